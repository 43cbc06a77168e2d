// Loading an equation picture into its control; a picture that cannot be read raises
// EInOutError instead of leaving the control silently empty.
#pragma once

#include <QString>

class QLabel;

namespace quillfer {

void LoadPicture(QLabel* image, const QString& path);

}  // namespace quillfer

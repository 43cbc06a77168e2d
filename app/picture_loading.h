// Loading an equation picture into its control; a picture that cannot be read raises
// EInOutError instead of leaving the control silently empty. The picture travels in the
// equation's record as the bytes of a PNG image.
#pragma once

#include <QByteArray>
#include <QString>

class QLabel;

namespace quillfer {

void LoadPicture(QLabel* image, const QString& path);

// The control's picture as PNG bytes; empty when it shows none.
QByteArray PictureBytes(const QLabel* image);

// Shows a stored picture; a picture that cannot be read leaves the control empty (false).
bool ShowStoredPicture(QLabel* image, const QByteArray& bytes);

}  // namespace quillfer

// The look of the whole application, read from a style file.
#pragma once

#include <QString>

namespace quillfer {

// Applies a style file to the whole application; a file that cannot be read changes nothing.
void ApplyStyleFile(const QString& path);

}  // namespace quillfer

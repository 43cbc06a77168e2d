// Equation pictures in the window's controls; reading and storing them is the core's
// (equation_picture.h).
#pragma once

#include <QByteArray>
#include <QString>

#include "app/core/equations/equation_picture.h"

class QLabel;

namespace quillfer {

// Shows the picture file in the control; raises EInOutError.
void LoadPicture(QLabel* image, const QString& path);

// The control's picture as PNG bytes; empty when it shows none.
QByteArray PictureBytes(const QLabel* image);

// Shows a stored picture; a picture that cannot be read leaves the control empty (false).
bool ShowStoredPicture(QLabel* image, const QByteArray& bytes);

}  // namespace quillfer

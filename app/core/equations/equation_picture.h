// Equation pictures: a picture file is read scaled down to what the window shows (its longer
// side at most StoredPictureSide pixels, aspect kept), and the record keeps the encoded bytes
// of that small picture, encoded once when the picture is chosen. A picture that cannot be read
// raises EInOutError saying why (too large, or not a picture) instead of leaving the control
// silently empty.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quillfer {

// The longest side, in pixels, of a picture as the record keeps it.
inline constexpr int StoredPictureSide = 256;

// Reads a picture file, scaled down to StoredPictureSide when larger; raises EInOutError.
QImage ReadPicture(const QString& path);

// The bytes a record keeps for a picture: PNG where it has transparency, JPEG otherwise.
QByteArray StoredPictureBytes(const QImage& picture);

// A picture as the record keeps it now: bytes stored whole by an earlier version (larger than
// StoredPictureSide) in their small form; none for bytes that declare a picture too large to
// decode (PictureTooLarge); any other bytes as they are.
QByteArray SmallStoredPicture(const QByteArray& bytes);

// Whether a picture of that size is too large to decode: it would take more memory than the
// image reader allows at full size. A few kilobytes of PNG can declare such a picture, so the
// declared size is checked before any decoding.
bool PictureTooLarge(const QSize& size);

// A picture from another peer as the record keeps it: as SmallStoredPicture makes it, and none
// for bytes that are no picture at all.
QByteArray ReceivedPicture(const QByteArray& bytes);

// Stored picture bytes decoded straight to fit within side x side pixels (aspect kept), never
// held at full size; null when they are no picture or one too large to decode.
QImage StoredPicture(const QByteArray& bytes, int side);

}  // namespace quillfer

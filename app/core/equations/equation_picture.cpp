#include "app/core/equations/equation_picture.h"

#include <QBuffer>
#include <QImageReader>

#include "app/platform/app_exceptions.h"

namespace quillfer {

namespace {

// The small size of a picture larger than StoredPictureSide; a narrow strip keeps at least one
// pixel across, where plain scaling would make it zero wide and the picture unreadable.
QSize SmallPictureSize(const QSize& size) {
  return size.scaled(StoredPictureSide, StoredPictureSide, Qt::KeepAspectRatio)
      .expandedTo(QSize(1, 1));
}

// Decodes the reader's picture (of that size) to the target size without holding it whole at
// 32 bits a pixel. A reader asked for a smaller size decodes a 32-bit PNG or a JPEG straight to
// it; a picture of one bit or one byte a pixel it decodes whole in that compact form and would
// then widen it to 32 bits to shrink it, so such a picture is first thinned by picking pixels
// (in its own form) to a few times the target, then shrunk smoothly.
QImage ReadScaled(QImageReader& reader, const QSize& size, const QSize& target) {
  switch (reader.imageFormat()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
      break;
    default:
      reader.setScaledSize(target);
      return reader.read();
  }
  QImage picture = reader.read();
  if (picture.isNull()) return picture;
  // A picture the reader turned upright comes with its sides swapped.
  const QSize want = picture.size() == size ? target : target.transposed();
  const QSize between = (want * 4).boundedTo(picture.size());
  if (between != picture.size())
    picture = picture.scaled(between, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return picture.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QImage ReadPicture(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // A large photo is decoded straight to the small size where its format can, so that it
  // never has to fit in memory at full size.
  QImage picture =
      size.isValid() && (size.width() > StoredPictureSide || size.height() > StoredPictureSide)
          ? ReadScaled(reader, size, SmallPictureSize(size))
          : reader.read();
  if (picture.isNull()) {
    const qint64 bytes = size.isValid() ? qint64(size.width()) * size.height() * 4 : 0;
    if (bytes > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
      throw EInOutError(
          QStringLiteral("The picture \"%1\" is too large to load: %2 x %3 pixels. Choose a "
                         "smaller picture.")
              .arg(path)
              .arg(size.width())
              .arg(size.height()));
    throw EInOutError(
        QStringLiteral("Cannot load picture \"%1\". %2").arg(path, reader.errorString()));
  }
  if (picture.width() > StoredPictureSide || picture.height() > StoredPictureSide)
    picture = picture.scaled(SmallPictureSize(picture.size()), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
  return picture;
}

QByteArray StoredPictureBytes(const QImage& picture) {
  if (picture.isNull()) return QByteArray();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (picture.hasAlphaChannel())
    picture.save(&buffer, "PNG");
  else
    picture.save(&buffer, "JPG", 90);
  return bytes;
}

bool PictureTooLarge(const QSize& size) {
  return qint64(size.width()) * size.height() * 4 >
         qint64(QImageReader::allocationLimit()) * 1024 * 1024;
}

QByteArray SmallStoredPicture(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (!size.isValid() || (size.width() <= StoredPictureSide && size.height() <= StoredPictureSide))
    return bytes;
  if (PictureTooLarge(size)) return QByteArray();
  const QImage picture = ReadScaled(reader, size, SmallPictureSize(size));
  return picture.isNull() ? bytes : StoredPictureBytes(picture);
}

QByteArray ReceivedPicture(const QByteArray& bytes) {
  if (bytes.isEmpty()) return bytes;
  const QByteArray small = SmallStoredPicture(bytes);
  // Decoded once here (a small picture cheaply), so that what is kept is known to be one.
  const QImage picture = StoredPicture(small, StoredPictureSide);
  if (picture.isNull()) return QByteArray();
  // A small picture in far more bytes than its pixels take carries something else besides.
  if (small.size() > qsizetype(picture.width()) * picture.height() * 4 + 4096)
    return StoredPictureBytes(picture);
  return small;
}

QImage StoredPicture(const QByteArray& bytes, int side) {
  if (bytes.isEmpty()) return QImage();
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (!size.isValid() || PictureTooLarge(size)) return QImage();
  if (size.width() <= side && size.height() <= side) return reader.read();
  return ReadScaled(reader, size,
                    size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
}

}  // namespace quillfer

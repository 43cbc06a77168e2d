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

}  // namespace

QImage ReadPicture(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // A large photo is decoded straight to the small size where its format can, so that it
  // never has to fit in memory at full size.
  if (size.isValid() && (size.width() > StoredPictureSide || size.height() > StoredPictureSide))
    reader.setScaledSize(SmallPictureSize(size));
  QImage picture = reader.read();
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

QByteArray SmallStoredPicture(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (!size.isValid() || (size.width() <= StoredPictureSide && size.height() <= StoredPictureSide))
    return bytes;
  reader.setScaledSize(SmallPictureSize(size));
  const QImage picture = reader.read();
  return picture.isNull() ? bytes : StoredPictureBytes(picture);
}

}  // namespace quillfer

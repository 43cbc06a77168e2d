/*
 * Moves equation pictures between files, a label control and stored PNG bytes: LoadPicture fills
 * the label from a file or raises EInOutError, PictureBytes encodes the shown picture,
 * ShowStoredPicture decodes bytes back.
 */
#include "app/picture_loading.h"

#include <QBuffer>
#include <QLabel>
#include <QPixmap>

#include "app/platform/app_exceptions.h"

namespace quillfer {

void LoadPicture(QLabel* image, const QString& path) {
  QPixmap picture;
  if (!picture.load(path))
    throw EInOutError(QStringLiteral("Cannot load picture \"%1\".").arg(path));
  image->setPixmap(picture);
}

QByteArray PictureBytes(const QLabel* image) {
  const QPixmap picture = image->pixmap();
  if (picture.isNull()) return QByteArray();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

bool ShowStoredPicture(QLabel* image, const QByteArray& bytes) {
  // Cleared first, so empty or unreadable bytes never leave an older picture showing.
  image->clear();
  QPixmap picture;
  if (bytes.isEmpty() || !picture.loadFromData(bytes)) return false;
  image->setPixmap(picture);
  return true;
}

}  // namespace quillfer

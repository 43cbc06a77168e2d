#include "app/gui/equations_tab/picture_loading.h"

#include <QBuffer>
#include <QLabel>
#include <QPixmap>

namespace quillfer {

void LoadPicture(QLabel* image, const QString& path) {
  image->setPixmap(QPixmap::fromImage(ReadPicture(path)));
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
  image->clear();
  // Pictures are stored small; one stored whole (or huge) is decoded straight to that size.
  const QImage picture = StoredPicture(bytes, StoredPictureSide);
  if (picture.isNull()) return false;
  image->setPixmap(QPixmap::fromImage(picture));
  return true;
}

}  // namespace quillfer

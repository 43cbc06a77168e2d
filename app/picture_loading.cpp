#include "app/picture_loading.h"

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

}  // namespace quillfer

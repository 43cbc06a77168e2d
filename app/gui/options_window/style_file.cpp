/*
 * Reads the style file as UTF-8 text and makes it the style sheet of the whole application.
 */
#include "app/gui/options_window/style_file.h"

#include <QApplication>
#include <QFile>

namespace quillfer {

void ApplyStyleFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

}  // namespace quillfer

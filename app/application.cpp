#include "app/application.h"

#include <QApplication>
#include <QMainWindow>

#include "engine/engine_startup.h"

namespace quillfer {

int RunApplication(QApplication& app) {
  engine::EngineStartup();
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Quillfer"));
  window.show();
  int rc = app.exec();
  engine::EngineShutdown();
  return rc;
}

}  // namespace quillfer

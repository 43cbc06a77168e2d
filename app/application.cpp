#include "app/application.h"

#include <QApplication>

#include "app/main_window.h"
#include "engine/engine_startup.h"

namespace quillfer {

void NameApplication() { QApplication::setApplicationName(QStringLiteral("Quillfer")); }

int RunApplication(QApplication& app) {
  // The engine's tables exist before any translator is made.
  engine::EngineStartup();
  NameApplication();
  int rc = 0;
  {
    TQuillfer1 window;
    window.show();
    rc = app.exec();
  }  // the window closes its tables, writing back what changed
  engine::EngineShutdown();
  return rc;
}

}  // namespace quillfer

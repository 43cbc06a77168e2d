// Test main of the desktop program's tests: a QApplication on the offscreen platform, the
// engine started once, "." as the engine's decimal separator and a fixed English locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "engine/engine_startup.h"
#include "engine/runtime/format_settings.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  engine::EngineStartup();
  engine::SetDecimalSeparator(u'.');
  const int rc = RUN_ALL_TESTS();
  engine::EngineShutdown();
  return rc;
}

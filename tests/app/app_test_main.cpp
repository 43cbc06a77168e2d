// Test main of the desktop program's tests: a QApplication on the offscreen platform, the
// engine started once, "." as the engine's decimal separator and a fixed English locale. The
// user's settings live in a temporary folder of this run, so that no test reads or writes the
// real user's settings, and programs a test starts inherit that folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/platform/gui/widget_dialogs.h"
#include "engine/engine_startup.h"
#include "support/test_run_settings.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QTemporaryDir settingsFolder;
  if (!settingsFolder.isValid()) return 2;
  quillfer::test::PointSettingsHomeAt(settingsFolder.path());
  QApplication app(argc, argv);
  quillfer::UseWidgetDialogs();
  quillfer::test::StartTestRun(settingsFolder.path());
  const int rc = RUN_ALL_TESTS();
  engine::EngineShutdown();
  return rc;
}

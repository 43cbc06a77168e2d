// Test main of the core's tests: a GUI application without widgets on the offscreen platform
// (fonts and pictures need one), the engine started once, "." as the engine's decimal separator
// and a fixed English locale. The user's settings live in a temporary folder of this run.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "engine/engine_startup.h"
#include "support/test_run_settings.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QTemporaryDir settingsFolder;
  if (!settingsFolder.isValid()) return 2;
  quillfer::test::PointSettingsHomeAt(settingsFolder.path());
  QGuiApplication app(argc, argv);
  quillfer::test::StartTestRun(settingsFolder.path());
  const int rc = RUN_ALL_TESTS();
  engine::EngineShutdown();
  return rc;
}

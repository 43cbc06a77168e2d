// Test main of the core's tests: a GUI application without widgets on the offscreen platform
// (fonts and pictures need one), the engine started once, "." as the engine's decimal separator
// and a fixed English locale. The user's settings live in a temporary folder of this run.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include "engine/engine_startup.h"
#include "engine/runtime/format_settings.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QTemporaryDir settingsFolder;
  if (!settingsFolder.isValid()) return 2;
  qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());
  QGuiApplication app(argc, argv);
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, settingsFolder.path());
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  engine::EngineStartup();
  engine::SetDecimalSeparator(u'.');
  const int rc = RUN_ALL_TESTS();
  engine::EngineShutdown();
  return rc;
}

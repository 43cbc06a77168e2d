// What every test main of the program sets up around its Qt application: the user's settings in
// a temporary folder of this run (so that no test reads or writes the real user's, and programs a
// test starts inherit that folder), a fixed English locale, and the engine started once with "."
// as its decimal separator.
#pragma once

#include <QLocale>
#include <QSettings>
#include <QString>

#include "engine/engine_startup.h"
#include "engine/runtime/format_settings.h"

namespace quillfer::test {

// Before the application exists, so that nothing has read a settings path yet.
inline void PointSettingsHomeAt(const QString& folder) {
  qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
}

// Once the application exists: every settings scope in the folder, the locale, the engine.
inline void StartTestRun(const QString& folder) {
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, folder);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ::engine::EngineStartup();
  ::engine::SetDecimalSeparator(u'.');
}

}  // namespace quillfer::test

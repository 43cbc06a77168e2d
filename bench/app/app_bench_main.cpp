// Entry point of the desktop program's benchmarks: a QApplication on the offscreen platform and
// the engine started once, as the program runs them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>

#include "app/platform/gui/widget_dialogs.h"
#include "engine/engine_startup.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication app(argc, argv);
  quillfer::UseWidgetDialogs();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  engine::EngineStartup();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  engine::EngineShutdown();
  return 0;
}

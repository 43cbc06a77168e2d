// Entry point of the desktop program's benchmarks: a QApplication on the offscreen platform and
// the engine started once, as the program runs them. The user's settings live in a temporary
// folder of this run, as the tests' do, so that no benchmark reads or writes the real user's. A
// results file in CSV takes every benchmark's counters, whichever each reports.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/platform/gui/widget_dialogs.h"
#include "bench/app/csv_results.h"
#include "engine/engine_startup.h"
#include "tests/support/test_run_settings.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool csvResults = quillfer::bench::CsvResultsAsked(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir settingsFolder;
  if (!settingsFolder.isValid()) return 2;
  quillfer::test::PointSettingsHomeAt(settingsFolder.path());
  QApplication app(argc, argv);
  quillfer::UseWidgetDialogs();
  quillfer::test::StartTestRun(settingsFolder.path());
  quillfer::bench::TCsvResults csv;
  benchmark::RunSpecifiedBenchmarks(nullptr, csvResults ? &csv : nullptr);
  benchmark::Shutdown();
  engine::EngineShutdown();
  return 0;
}

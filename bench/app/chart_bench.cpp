// The Graphs tab over data tables of 1,000, 10,000 and 100,000 rows, in a shown main window on
// the offscreen platform: switching to the tab (which draws the chart) and drawing each kind of
// chart with Go, each time painted as the screen would show it (bars and slices of so many rows
// are counted, and a note tells they are too many to read). Reports rows per second and the
// process's peak memory during the benchmark.
#include <benchmark/benchmark.h>

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPieSeries>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXYSeries>
#include <cmath>
#include <memory>

#include "app/core/equations/record_layouts.h"
#include "app/gui/graphs_tab/chart_series.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/shell/screen_area.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"
#include "bench/app/bench_support.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/window_shell_driver.h"

namespace {

using namespace quillfer;
using namespace quillfer::bench;
using namespace quillfer::records;

// The equation "Bench" over a and b with a data table of `rows` rows, its results calculated.
void WriteEquation(int rows) {
  WriteTable(Header::File, Header::Fields(),
             {{{Header::ID, 1}, {Header::FileName, "Bench"}, {Header::Equation, "2*a+sin(b)"}}});
  WriteTable(Variables::File, Variables::Fields(),
             {{{Variables::FileName, "Bench"}, {Variables::LinkID, 1}, {Variables::VarName, "a"}},
              {{Variables::FileName, "Bench"}, {Variables::LinkID, 1}, {Variables::VarName, "b"}}});
  QDir().mkpath(QStringLiteral("Files"));
  TTableStore table;
  table.SetFieldDefs(DataTable::Fields({QStringLiteral("a"), QStringLiteral("b")}));
  table.SetFileName(QStringLiteral("Files/Bench.cds"));
  table.CreateDataSet();
  for (int r = 0; r < rows; ++r) {
    const double a = r * 0.5, b = r % 360;
    table.Append();
    table.SetValue(QStringLiteral("a"), a);
    table.SetValue(QStringLiteral("b"), b);
    table.SetValue(DataTable::Result, 2 * a + std::sin(b));
    table.Post();
  }
  table.Close();
}

// Linux keeps the peak of the resident memory; writing 5 to clear_refs starts it again.
void ResetPeakMemory() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

double PeakMemoryMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// A shown main window in a working folder of its own, the equation opened on its first paint.
class TBenchWindow {
 public:
  explicit TBenchWindow(int rows) : FPrevious(QDir::currentPath()) {
    QDir::setCurrent(FFolder.path());
    SetDialogService(&Dialogs);
    SetScreenArea([] { return QRect(0, 0, 1920, 1080); });
    WriteEquation(rows);
    Window = std::make_unique<TQuillfer1>(Work);
    Window->show();
    for (int i = 0; i < 300 && !Shell(*Window).Painted(); ++i) QApplication::processEvents();
  }
  ~TBenchWindow() {
    Window.reset();
    SetScreenArea({});
    SetDialogService(nullptr);
    QDir::setCurrent(FPrevious);
  }
  // The chart painted as the screen would show it.
  void Paint() { benchmark::DoNotOptimize(GraphsTab(*Window).Chart1()->grab()); }

  TFailingDialogs Dialogs;
  TWorkspace Work;  // outlives the window, as the program's does
  std::unique_ptr<TQuillfer1> Window;

 private:
  QTemporaryDir FFolder;
  QString FPrevious;
};

// The values a series of any chart kind shows.
qsizetype Points(QAbstractSeries& series) {
  if (auto* xy = qobject_cast<QXYSeries*>(&series)) return xy->count();
  if (auto* pie = qobject_cast<QPieSeries*>(&series)) return pie->count();
  if (auto* bars = qobject_cast<QAbstractBarSeries*>(&series))
    return bars->count() == 0 ? 0 : bars->barSets().first()->count();
  return 0;
}

// Fails the benchmark when the program showed a message or drew no chart: a chart shows its
// values, or (bars and slices too many to read) a note that tells so.
bool Failed(benchmark::State& state, TBenchWindow& bench) {
  const QChart& chart = *GraphsTab(*bench.Window).Chart1()->chart();
  const QList<QAbstractSeries*> series = chart.series();
  return bench::Failed(state, bench.Dialogs.Failure) ||
         bench::Failed(state, series.isEmpty(), "no chart was drawn") ||
         bench::Failed(state, Points(*series.first()) == 0 && ChartNote(chart).isEmpty(),
                       "the chart shows no value and no note");
}

void Finish(benchmark::State& state, double peak) {
  state.counters["peak_MB"] = peak;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// From the Equations tab to the Graphs tab, which draws the line chart of the opened table.
void BM_GraphsTabShow(benchmark::State& state) {
  ResetPeakMemory();
  TBenchWindow bench(static_cast<int>(state.range(0)));
  TQuillfer1& w = *bench.Window;
  const TShellDriver shell(w);
  for (auto _ : state) {
    state.PauseTiming();
    shell.TabControl1()->setCurrentIndex(0);
    state.ResumeTiming();
    shell.TabControl1()->setCurrentWidget(shell.TabItem3());
    bench.Paint();
    if (Failed(state, bench)) break;
  }
  Finish(state, PeakMemoryMB());
}
BENCHMARK(BM_GraphsTabShow)->Apply(OverTableSizes);

// Go on the Graphs tab with the chart kind of that index: line, bar or pie.
void RunChartDraw(benchmark::State& state, int kind) {
  ResetPeakMemory();
  TBenchWindow bench(static_cast<int>(state.range(0)));
  TQuillfer1& w = *bench.Window;
  Shell(w).TabControl1()->setCurrentWidget(Shell(w).TabItem3());
  GraphsTab(w).CMBGRPHTYP()->setCurrentIndex(kind);
  QPushButton* go = GraphsTab(w).GoBtn3();
  for (auto _ : state) {
    go->click();
    bench.Paint();
    if (Failed(state, bench)) break;
  }
  Finish(state, PeakMemoryMB());
}

void BM_ChartDrawLine(benchmark::State& state) { RunChartDraw(state, 0); }
void BM_ChartDrawBar(benchmark::State& state) { RunChartDraw(state, 1); }
void BM_ChartDrawPie(benchmark::State& state) { RunChartDraw(state, 2); }
BENCHMARK(BM_ChartDrawLine)->Apply(OverTableSizes);
BENCHMARK(BM_ChartDrawBar)->Apply(OverTableSizes);
BENCHMARK(BM_ChartDrawPie)->Apply(OverTableSizes);

}  // namespace

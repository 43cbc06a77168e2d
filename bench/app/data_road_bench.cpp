// The road of a user with a large data table, step by step, at 1,000, 10,000 and 100,000 rows:
// import a CSV file, open the Data tab, Calculate, Go on one row, sort by a column, Total and
// export. Each step is a press of the program's own button (or a choice in its list) on the
// offscreen platform, with the window's events handled as a user would see them; a step that
// did not do its work fails its benchmark instead of reporting a time. Every benchmark reports the
// rows per second and the memory the process holds after the step (rss_MB) and at most (peak_MB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <memory>

#include "app/gui/main_window/main_window.h"
#include "app/platform/table_store.h"
#include "bench/app/bench_support.h"
#include "bench/app/window_folder.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"

namespace {

using namespace quillfer;
using quillfer::bench::OverTableSizes;
using quillfer::bench::ReportMemory;

// A CSV file as the program exports it: the equation Road, 2*a+sin(b), and `rows` rows of a,
// b and their Result.
void WriteRoadCsv(const QString& path, int rows) {
  QByteArray text =
      "QUILLFER1\r\n\"FileName\",\"FileDesc\",\"Equation\",\"EqntTotl\",\"EqtnComt\",\r\n"
      "\"Road\",\"a long road\",\"2*a+sin(b)\",\"0\",\"2*a+sin(b)\"\r\n\"a\",\"b\",\"Result\",\r\n";
  text.reserve(text.size() + rows * 40);
  for (int r = 0; r < rows; ++r) {
    text += "\"" + QByteArray::number(r * 0.25 + 0.125, 'g', 17) + "\",\"" +
            QByteArray::number((r * 7919) % 360) + "\",\"\"\r\n";
  }
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(text);
}

// A user's road from an empty folder: the first start, where the user saves a first equation
// (until then the Data tab and its Import wait for one), then the second start, with the road's
// CSV file of `rows` rows beside it.
class TRoad {
 public:
  explicit TRoad(int rows) {
    Folder.Start();
    SaveFirstEquation();
    Folder.Window.reset();
    Folder.Start();
    Window = Folder.Window.get();
    Csv = Folder.Path(QStringLiteral("Road.csv"));
    WriteRoadCsv(Csv, rows);
  }

  // Imports the road's CSV file by the Import button.
  void Import() {
    Folder.Dialogs.File = Csv;
    DataTab(*Window).ImportBtn()->click();
    QApplication::processEvents();
  }
  void ShowTab(int index) {
    Shell(*Window).TabControl1()->setCurrentIndex(index);
    QApplication::processEvents();
  }
  // The Data tab's grid, its totals rows among its rows.
  QAbstractItemModel& Grid() const { return *DataTab(*Window).StrGrid2()->model(); }
  // Fails the benchmark with the message the program showed, or with `why` when `done` is false.
  bool Failed(benchmark::State& state, bool done = true, const char* why = "") {
    return bench::Failed(state, Folder.Dialogs.Failure) || bench::Failed(state, !done, why);
  }

  bench::TWindowFolder Folder;
  TQuillfer1* Window = nullptr;
  QString Csv;

 private:
  // What a user types on the first start: a name, a formula of no variables, and Save.
  void SaveFirstEquation() {
    const TEquationsTabDriver equations(*Folder.Window);
    QTest::keyClicks(equations.Edit2(), QStringLiteral("Start"));
    QTest::keyClicks(equations.Edit1(), QStringLiteral("1+1"));
    QTest::mouseClick(equations.SaveBtn(), Qt::LeftButton);
    QApplication::processEvents();
  }
};

int Rows(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  ReportMemory(state);
}

// A road whose CSV file has been imported and whose Data tab is shown; the benchmark fails when
// the Data tab does not show every row.
std::unique_ptr<TRoad> ImportedRoad(benchmark::State& state) {
  auto road = std::make_unique<TRoad>(Rows(state));
  road->Import();
  road->ShowTab(1);
  road->Failed(state, road->Grid().rowCount() == Rows(state), "the imported rows are not shown");
  return road;
}

// Each import adds the road's equation anew, under a name of its own, with every row.
void BM_RoadImport(benchmark::State& state) {
  TRoad road(Rows(state));
  const TTableStore& header = road.Folder.Work().Header();
  int equations = header.RecordCount();
  for (auto _ : state) {
    road.Import();
    if (road.Failed(state, header.RecordCount() == ++equations, "no equation was imported") ||
        road.Failed(state, Inside(*road.Window).OpenTable()->Table().RecordCount() == Rows(state),
                    "rows lost"))
      break;
  }
  Finish(state);
}

void BM_RoadOpenDataTab(benchmark::State& state) {
  auto road = std::make_unique<TRoad>(Rows(state));
  road->Import();
  QTabWidget& tabs = *Shell(*road->Window).TabControl1();
  for (auto _ : state) {
    state.PauseTiming();
    road->ShowTab(0);
    // A grid that was edited is saved by the change of tab: the slower way in.
    Inside(*road->Window).Document()->Mark(TEditPart::DataTable);
    state.ResumeTiming();
    road->ShowTab(1);
    if (road->Failed(state, tabs.currentIndex() == 1, "the Data tab was not shown") ||
        road->Failed(state, road->Grid().rowCount() == Rows(state), "the rows are not shown"))
      break;
  }
  Finish(state);
}

// The Result of the road's rows, empty in its CSV file, is worked out by Calculate.
void BM_RoadCalculate(benchmark::State& state) {
  auto road = ImportedRoad(state);
  auto* const calcBtn = DataTab(*road->Window).CalcBtn();
  const QModelIndex lastResult = road->Grid().index(Rows(state) - 1, 3);
  for (auto _ : state) {
    calcBtn->click();
    QApplication::processEvents();
    if (road->Failed(state, !lastResult.data().toString().isEmpty(), "no Result was calculated"))
      break;
  }
  Finish(state);
}

void BM_RoadGoOneRow(benchmark::State& state) {
  auto road = ImportedRoad(state);
  const TDataTabDriver dataTab(*road->Window);
  dataTab.StrGrid2()->setCurrentIndex(road->Grid().index(Rows(state) - 1, 1));
  dataTab.Label10()->clear();
  for (auto _ : state) {
    dataTab.GoBtn2()->click();
    QApplication::processEvents();
    if (road->Failed(state, !dataTab.Label10()->text().isEmpty(), "Go showed no result")) break;
  }
  Finish(state);
}

void BM_RoadSortByColumn(benchmark::State& state) {
  auto road = ImportedRoad(state);
  QComboBox& sort = *DataTab(*road->Window).CMBSORT();
  QAbstractItemModel& grid = road->Grid();
  // Each press sorts anew: by b, whose values are out of order (the first row then holds the
  // smallest, 0), then back to the rows' order (the first row's a is 0.125 again).
  const int byB = sort.findText(QStringLiteral("b")),
            byDate = sort.findText(QStringLiteral("Date"));
  road->Failed(state, byB >= 0 && byDate >= 0, "the columns are not offered to sort by");
  bool sortedByB = false;
  for (auto _ : state) {
    sortedByB = !sortedByB;
    sort.setCurrentIndex(sortedByB ? byB : byDate);
    QApplication::processEvents();
    const QModelIndex first = grid.index(0, sortedByB ? 2 : 1);
    if (road->Failed(state, first.data().toDouble() == (sortedByB ? 0.0 : 0.125),
                     "the rows were not sorted"))
      break;
  }
  Finish(state);
}

// Each press adds a row of the columns' totals below the table's rows.
void BM_RoadTotal(benchmark::State& state) {
  auto road = ImportedRoad(state);
  auto* const colmnTotalBtn = DataTab(*road->Window).ColmnTotalBtn();
  int rows = road->Grid().rowCount();
  for (auto _ : state) {
    colmnTotalBtn->click();
    QApplication::processEvents();
    if (road->Failed(state, road->Grid().rowCount() == ++rows, "no Totals row was added")) break;
  }
  Finish(state);
}

void BM_RoadExport(benchmark::State& state) {
  auto road = ImportedRoad(state);
  QComboBox& sort = *DataTab(*road->Window).CMBSORT();
  sort.setCurrentIndex(sort.findText(QStringLiteral("b")));
  const QString exported = QDir::current().filePath(QStringLiteral("Exported.csv"));
  road->Folder.Dialogs.File = exported;
  auto* const exportBtn = DataTab(*road->Window).ExportBtn();
  for (auto _ : state) {
    exportBtn->click();
    QApplication::processEvents();
    // The header's four lines and a line a row.
    state.PauseTiming();
    QFile file(exported);
    const bool written =
        file.open(QIODevice::ReadOnly) && file.readAll().count('\n') == Rows(state) + 4;
    file.close();
    file.remove();
    if (road->Failed(state, written, "the rows were not exported")) break;
    state.ResumeTiming();
  }
  Finish(state);
}

// A CSV file of about 50 MB whose last line is faulty: read and refused. Reports the memory
// held once it is refused (rss_MB) beside the most held meanwhile (peak_MB).
void BM_RoadRefusedCsv(benchmark::State& state) {
  TRoad road(0);
  road.ShowTab(1);
  QByteArray text =
      "QUILLFER1\r\n\"FileName\",\"FileDesc\",\"Equation\",\"EqntTotl\",\"EqtnComt\",\r\n"
      "\"Road\",\"\",\"2*a+sin(b)\",\"0\",\"\"\r\n\"a\",\"b\",\"Result\",\r\n";
  const QByteArray row = "\"1.25\",\"2\",\"3.5\"\r\n";
  const int rows = 50 * 1024 * 1024 / static_cast<int>(row.size());
  text.reserve(text.size() + static_cast<qsizetype>(rows + 1) * row.size());
  for (int r = 0; r < rows; ++r) text += row;
  text += "\"1.25\",\"two\",\"3.5\"\r\n";  // no number
  road.Csv = road.Folder.Path(QStringLiteral("Hostile.csv"));
  {
    QFile file(road.Csv);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
  }
  text = QByteArray();
  for (auto _ : state) {
    road.Import();
    const QString& shown = road.Folder.Dialogs.Failure;
    if (!shown.startsWith(QStringLiteral("Cannot import"))) {
      bench::Failed(state, QStringLiteral("the file was not refused (shown: \"%1\")").arg(shown));
      break;
    }
    road.Folder.Dialogs.Failure.clear();
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rows) * row.size());
  ReportMemory(state);
}
BENCHMARK(BM_RoadRefusedCsv)->Unit(benchmark::kMillisecond);

// Timed by the wall clock, what the user waits for (a step also waits for the disk). The rows per
// second at each size show the growth with the rows: steady for every step over the whole
// table, growing with them for Go.
#define QF_ROAD_STEP(step) BENCHMARK(step)->Apply(OverTableSizes)->UseRealTime()

QF_ROAD_STEP(BM_RoadImport);
QF_ROAD_STEP(BM_RoadOpenDataTab);
QF_ROAD_STEP(BM_RoadCalculate);
QF_ROAD_STEP(BM_RoadGoOneRow);
QF_ROAD_STEP(BM_RoadSortByColumn);
QF_ROAD_STEP(BM_RoadTotal);
QF_ROAD_STEP(BM_RoadExport);

}  // namespace

// The road of a user with a large data table, step by step, at 1,000, 10,000 and 100,000 rows:
// import a CSV file, open the Data tab, Calculate, Go on one row, sort by a column, Total and
// export. Each step is a press of the program's own button (or a choice in its list) on the
// offscreen platform, with the window's events handled as a user would see them. Every
// benchmark reports the rows per second and the memory the process holds after the step
// (rss_MB) and at most (peak_MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <deque>
#include <memory>

#include "app/core/equations/record_layouts.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"
#include "bench/app/bench_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/window_shell_driver.h"

namespace {

using namespace quillfer;
using quillfer::bench::OverTableSizes;
using quillfer::bench::ReportMemory;

// Questions answered Yes, files chosen from a list; any other message is a failure.
class TRoadDialogs : public TDialogService {
 public:
  TModalResult MessageDlg(const QString& text, TMsgDlgType, TMsgDlgButtons buttons) override {
    if (buttons & mbYes) return TModalResult::mrYes;
    Failure = text;
    return TModalResult::mrOk;
  }
  void ShowException(const QString& message) override { Failure = message; }
  void ShowModal(QDialog&) override {}
  QString GetOpenFileName(const QString&) override { return File; }
  QString GetExistingDirectory(const QString&) override { return QString(); }
  QString GetOpenFileNameIn(const QString&, const QString&, int&) override { return File; }
  QString GetSaveFileName(const QString&, const QString&, const QString&) override { return File; }
  QString File;  // what every file dialog answers
  QString Failure;
};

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

// A started main window in a folder of its own, past its first run, with the road's CSV file
// of `rows` rows beside it.
class TRoad {
 public:
  explicit TRoad(int rows) {
    FPrevious = QDir::currentPath();
    QDir::setCurrent(FFolder.path());
    SetDialogService(&Dialogs);
    // The first start makes the record files; the road starts from the second, as a user's
    // every later day does.
    Start();
    Window.reset();
    Start();
    Csv = FFolder.filePath(QStringLiteral("Road.csv"));
    WriteRoadCsv(Csv, rows);
    Dialogs.Failure.clear();
  }
  ~TRoad() {
    Window.reset();
    SetDialogService(nullptr);
    QDir::setCurrent(FPrevious);
  }

  // Imports the road's CSV file by the Import button.
  void Import() {
    Dialogs.File = Csv;
    DataTab(*Window).ImportBtn()->click();
    QApplication::processEvents();
  }
  void ShowTab(int index) {
    Shell(*Window).TabControl1()->setCurrentIndex(index);
    QApplication::processEvents();
  }
  // Skips the benchmark when the program showed a message.
  bool Failed(benchmark::State& state) {
    if (Dialogs.Failure.isEmpty()) return false;
    state.SkipWithError(Dialogs.Failure.toStdString().c_str());
    return true;
  }

  TRoadDialogs Dialogs;
  std::unique_ptr<TQuillfer1> Window;
  QString Csv;

 private:
  void Start() {
    Window = std::make_unique<TQuillfer1>();
    Window->resize(1400, 900);
    Window->show();
    for (int i = 0; i < 50 && !Shell(*Window).Painted(); ++i) QApplication::processEvents();
    Window->FormPaint();
    QApplication::processEvents();
  }

  QTemporaryDir FFolder;
  QString FPrevious;
};

int Rows(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
  ReportMemory(state);
}

// A road whose CSV file has been imported and whose Data tab is shown.
std::unique_ptr<TRoad> ImportedRoad(int rows) {
  auto road = std::make_unique<TRoad>(rows);
  road->Import();
  road->ShowTab(1);
  return road;
}

void BM_RoadImport(benchmark::State& state) {
  TRoad road(Rows(state));
  for (auto _ : state) {
    road.Import();
    if (road.Failed(state)) break;
  }
  if (road.Window->OpenTable->Table().RecordCount() != Rows(state))
    state.SkipWithError("rows lost");
  Finish(state);
}

void BM_RoadOpenDataTab(benchmark::State& state) {
  auto road = std::make_unique<TRoad>(Rows(state));
  road->Import();
  for (auto _ : state) {
    state.PauseTiming();
    road->ShowTab(0);
    // A grid that was edited is saved by the change of tab: the slower way in.
    road->Window->Document->Mark(TEditPart::DataTable);
    state.ResumeTiming();
    road->ShowTab(1);
    if (road->Failed(state)) break;
  }
  Finish(state);
}

void BM_RoadCalculate(benchmark::State& state) {
  auto road = ImportedRoad(Rows(state));
  auto* const calcBtn = DataTab(*road->Window).CalcBtn();
  for (auto _ : state) {
    calcBtn->click();
    QApplication::processEvents();
    if (road->Failed(state)) break;
  }
  Finish(state);
}

void BM_RoadGoOneRow(benchmark::State& state) {
  auto road = ImportedRoad(Rows(state));
  TQuillfer1& w = *road->Window;
  const TDataTabDriver dataTab(w);
  QAbstractItemModel* grid = dataTab.StrGrid2()->model();
  dataTab.StrGrid2()->setCurrentIndex(grid->index(Rows(state) - 1, 1));
  for (auto _ : state) {
    dataTab.GoBtn2()->click();
    QApplication::processEvents();
    if (road->Failed(state)) break;
  }
  Finish(state);
}

void BM_RoadSortByColumn(benchmark::State& state) {
  auto road = ImportedRoad(Rows(state));
  QComboBox& sort = *DataTab(*road->Window).CMBSORT();
  // Each press sorts anew: by b, whose values are out of order, then back to the rows' order.
  const int columns[] = {sort.findText(QStringLiteral("b")), sort.findText(QStringLiteral("Date"))};
  int next = 0;
  for (auto _ : state) {
    sort.setCurrentIndex(columns[next]);
    QApplication::processEvents();
    next = 1 - next;
    if (road->Failed(state)) break;
  }
  Finish(state);
}

void BM_RoadTotal(benchmark::State& state) {
  auto road = ImportedRoad(Rows(state));
  auto* const colmnTotalBtn = DataTab(*road->Window).ColmnTotalBtn();
  for (auto _ : state) {
    colmnTotalBtn->click();
    QApplication::processEvents();
    if (road->Failed(state)) break;
  }
  Finish(state);
}

void BM_RoadExport(benchmark::State& state) {
  auto road = ImportedRoad(Rows(state));
  DataTab(*road->Window)
      .CMBSORT()
      ->setCurrentIndex(DataTab(*road->Window).CMBSORT()->findText(QStringLiteral("b")));
  road->Dialogs.File = QDir::current().filePath(QStringLiteral("Exported.csv"));
  auto* const exportBtn = DataTab(*road->Window).ExportBtn();
  for (auto _ : state) {
    exportBtn->click();
    QApplication::processEvents();
    if (road->Failed(state)) break;
  }
  Finish(state);
}

// A CSV file of about 50 MB whose last line is faulty: read and refused. Reports the memory
// held once it is refused (rss_MB) beside the most held meanwhile (peak_MB).
void BM_RoadRefusedCsv(benchmark::State& state) {
  TRoad road(0);
  QByteArray text =
      "QUILLFER1\r\n\"FileName\",\"FileDesc\",\"Equation\",\"EqntTotl\",\"EqtnComt\",\r\n"
      "\"Road\",\"\",\"2*a+sin(b)\",\"0\",\"\"\r\n\"a\",\"b\",\"Result\",\r\n";
  const QByteArray row = "\"1.25\",\"2\",\"3.5\"\r\n";
  const int rows = 50 * 1024 * 1024 / static_cast<int>(row.size());
  text.reserve(text.size() + static_cast<qsizetype>(rows + 1) * row.size());
  for (int r = 0; r < rows; ++r) text += row;
  text += "\"1.25\",\"nan\",\"3.5\"\r\n";
  road.Csv = QDir::current().filePath(QStringLiteral("Hostile.csv"));
  {
    QFile file(road.Csv);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
  }
  text = QByteArray();
  for (auto _ : state) {
    road.Import();
    if (!road.Dialogs.Failure.startsWith(QStringLiteral("Cannot import"))) {
      state.SkipWithError("the file was not refused");
      break;
    }
    road.Dialogs.Failure.clear();
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rows) * row.size());
  ReportMemory(state);
}
BENCHMARK(BM_RoadRefusedCsv)->Unit(benchmark::kMillisecond);

// The growth with the rows is fitted: proportional to them for every step over the whole table,
// constant for Go.
#define QF_ROAD_STEP(step) BENCHMARK(step)->Apply(OverTableSizes)->Complexity()

QF_ROAD_STEP(BM_RoadImport);
QF_ROAD_STEP(BM_RoadOpenDataTab);
QF_ROAD_STEP(BM_RoadCalculate);
QF_ROAD_STEP(BM_RoadGoOneRow);
QF_ROAD_STEP(BM_RoadSortByColumn);
QF_ROAD_STEP(BM_RoadTotal);
QF_ROAD_STEP(BM_RoadExport);

}  // namespace

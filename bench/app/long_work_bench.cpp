// Long work on a large data table, step by step, at 100,000 and 1,000,000 rows of an equation
// of three variables: each step is a press of the program's own button (or a choice in its
// list) in a shown main window on the offscreen platform, its events handled, exactly as a user
// would cause it. Beside them, the floor of any step that touches every row: reading the table
// file once and writing it once. scripts/bench_app.sh prints each step's cost at 1,000,000 rows
// as a ratio to its cost at 100,000 rows and to the floor at 1,000,000 rows, from one run.
//
// Times are wall-clock times (what a user waits for). Each benchmark reports the memory the
// process holds after the step (rss_MB) and the most it held from the start of the benchmark
// (peak_MB), its table setup included.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "app/core/equations/record_layouts.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/options_window/options_window.h"
#include "app/gui/print_window/print_window.h"
#include "app/gui/shell/screen_area.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "bench/app/bench_support.h"
#include "bench/app/window_folder.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/options_window_driver.h"
#include "drivers/print_window_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"

namespace {

using namespace quillfer;
using namespace quillfer::records;

double MegaBytes(double bytes) { return bytes / (1024.0 * 1024.0); }

// Linux keeps the peak of the resident memory; writing 5 to clear_refs starts it again, from
// what the process holds once the memory that earlier benchmarks freed is given back.
void ResetPeakMemory() {
  malloc_trim(0);
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

void ReportMemory(benchmark::State& state) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return;
  for (const QByteArray& line : status.readAll().split('\n')) {
    const double kB = line.mid(6).trimmed().split(' ').value(0).toDouble();
    if (line.startsWith("VmHWM:")) state.counters["peak_MB"] = kB / 1024;
    if (line.startsWith("VmRSS:")) state.counters["rss_MB"] = kB / 1024;
  }
}

const QStringList kVariables{"a", "b", "c"};
const QString kBig = QStringLiteral("Big");
// A small equation, first in name order, so that the window opens it at start.
const QString kOther = QStringLiteral("Another");

// The values of row r of the large table.
void RowValues(qint64 r, double& a, double& b, double& c) {
  a = static_cast<double>(r) * 0.25 + 0.125;
  b = static_cast<double>((r * 7919) % 360);
  c = static_cast<double>(r % 97) - 48;
}

// A data table of `rows` rows over a, b and c with their results, written a row at a time.
void WriteDataTable(const QString& path, qint64 rows) {
  TTableFileWriter writer(path, DataTable::Fields(kVariables));
  const QDateTime made = QDateTime::currentDateTimeUtc();
  for (qint64 r = 0; r < rows; ++r) {
    double a, b, c;
    RowValues(r, a, b, c);
    writer.Append({static_cast<qint64>(r + 1), a, b, c, a * b + c, made});
  }
  writer.Commit(static_cast<qint32>(rows + 1));
}

// The same rows as the program exports them.
void WriteCsv(const QString& path, qint64 rows) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(
      "QUILLFER1\r\n\"FileName\",\"FileDesc\",\"Equation\",\"EqntTotl\",\"EqtnComt\",\r\n"
      "\"Big\",\"a large table\",\"a*b+c\",\"0\",\"a*b+c\"\r\n\"a\",\"b\",\"c\",\"Result\",\r\n");
  QByteArray lines;
  for (qint64 r = 0; r < rows; ++r) {
    double a, b, c;
    RowValues(r, a, b, c);
    lines += '"' + QByteArray::number(a, 'g', 17) + "\",\"" + QByteArray::number(b) + "\",\"" +
             QByteArray::number(c) + "\",\"" + QByteArray::number(a * b + c, 'g', 17) + "\"\r\n";
    if (lines.size() > (1 << 20)) {
      file.write(lines);
      lines.clear();
    }
  }
  file.write(lines);
}

// The record files of the two equations: Another over x, Big over a, b and c.
void WriteRecords() {
  WriteTable(Header::File, Header::Fields(),
             {{{Header::FileName, kOther}, {Header::Equation, "x+1"}, {Header::EqntTotl, 2}},
              {{Header::FileName, kBig}, {Header::Equation, "a*b+c"}, {Header::EqntTotl, 0}}});
  QList<QVariantMap> variables{{{Variables::FileName, kOther},
                                {Variables::LinkID, 1},
                                {Variables::VarName, "x"},
                                {Variables::VarValue, 1}}};
  for (const QString& v : kVariables)
    variables << QVariantMap{{Variables::FileName, kBig},
                             {Variables::LinkID, 2},
                             {Variables::VarName, v},
                             {Variables::VarValue, 0.125}};
  WriteTable(Variables::File, Variables::Fields(), variables);
}

// A shown main window in a working folder of its own, holding the equations Another (opened)
// and Big with its table of `rows` rows.
class TLargeTable : public bench::TWindowFolder {
 public:
  explicit TLargeTable(qint64 rows) {
    WriteRecords();
    QDir().mkpath(QStringLiteral("Files"));
    WriteDataTable(QStringLiteral("Files/") + kBig + DataTable::Extension, rows);
    WriteDataTable(QStringLiteral("Files/") + kOther + DataTable::Extension, 1);
    Start();
  }
  QString TablePath(const QString& name) const {
    return Path(QStringLiteral("Files/") + name + DataTable::Extension);
  }
  // Chooses the equation in the equation list, as a user picks it there: the list tells of a
  // pick only by `activated`, which a change of its index in code does not send.
  void Choose(const QString& name) {
    const int index = EquationsTab(*Window).CMBFILE()->findText(name);
    EquationsTab(*Window).CMBFILE()->setCurrentIndex(index);
    emit EquationsTab(*Window).CMBFILE()->activated(index);
    QApplication::processEvents();
  }
  void ShowTab(int index) {
    Shell(*Window).TabControl1()->setCurrentIndex(index);
    QApplication::processEvents();
  }
  // One timed entry to the tab `index` from the Equations tab, after `prepare` (not timed);
  // false when the program showed a warning or an error.
  template <class Prepare>
  bool EnterTab(benchmark::State& state, int index, Prepare prepare) {
    state.PauseTiming();
    ShowTab(0);
    prepare();
    state.ResumeTiming();
    ShowTab(index);
    return !Failed(state);
  }
  static void Press(QPushButton* button) {
    button->click();
    QApplication::processEvents();
  }
  // Fails the benchmark when the program showed a warning or an error, or with `why` when `done`
  // is false.
  bool Failed(benchmark::State& state, bool done = true, const char* why = "") {
    return bench::Failed(state, Dialogs.Failure) || bench::Failed(state, !done, why);
  }
  // The rows of the table open in the window.
  int OpenRows() const { return Inside(*Window).OpenTable()->Table().RecordCount(); }
  static QDateTime Written(const QString& path) { return QFileInfo(path).lastModified(); }
};

qint64 Rows(const benchmark::State& state) { return state.range(0); }

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  ReportMemory(state);
}

// -- the floor: the table file read once and written once

void BM_LongFloorReadWrite(benchmark::State& state) {
  ResetPeakMemory();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("Big.cds"));
  const QString copy = folder.filePath(QStringLiteral("Copy.cds"));
  WriteDataTable(path, Rows(state));
  // Every record read and written, none held: what any step that touches every row pays.
  for (auto _ : state) {
    CopyTableFile(path, copy);
    if (bench::Failed(state, QFileInfo(copy).size() != QFileInfo(path).size(), "rows lost")) break;
  }
  Finish(state);
}

// -- opening and leaving the large table

// The large equation chosen in the equation list: its table opens in the data grid.
void BM_LongChooseEquation(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  for (auto _ : state) {
    road.Choose(kBig);
    if (road.Failed(state, road.OpenRows() == Rows(state), "the large table was not opened")) break;
    state.PauseTiming();
    road.Choose(kOther);
    state.ResumeTiming();
    if (road.Failed(state)) break;
  }
  Finish(state);
}

// Another equation chosen while the large one is open: the large table is closed.
void BM_LongLeaveEquation(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  for (auto _ : state) {
    state.PauseTiming();
    road.Choose(kBig);
    state.ResumeTiming();
    road.Choose(kOther);
    if (road.Failed(state, road.OpenRows() == 1, "the large table was not left")) break;
  }
  Finish(state);
}

// From the Equations tab to the Data tab with unsaved edits in the grid: the tab change saves.
void BM_LongDataTab(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  road.Choose(kBig);
  const auto* grid = DataTab(*road.Window).StrGrid2()->model();
  for (auto _ : state)
    if (!road.EnterTab(state, 1,
                       [&] { Inside(*road.Window).Document()->Mark(TEditPart::DataTable); }) ||
        road.Failed(state, grid->rowCount() == Rows(state), "the rows are not shown"))
      break;
  Finish(state);
}

// A variable renamed on the Equations tab, then the Data tab: the restructure question is
// answered Yes and every row is carried into the rebuilt table.
void BM_LongRestructure(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  road.Choose(kBig);
  int renamed = 0;
  for (auto _ : state)
    if (!road.EnterTab(state, 1,
                       [&] {
                         TVariableRows& rows = Inside(*road.Window).Document()->Variables();
                         rows.setData(rows.index(2, TVariableRows::NameColumn),
                                      QStringLiteral("c%1").arg(++renamed));
                       }) ||
        road.Failed(state, road.OpenRows() >= Rows(state), "rows lost") ||
        road.Failed(state,
                    Inside(*road.Window).OpenTable()->Table().FieldDefs()[3].Name ==
                        QStringLiteral("c%1").arg(renamed),
                    "the table was not restructured"))
      break;
  Finish(state);
}

// The large table shown on the Data tab, the file dialog answering with file: `run` times the
// steps on it.
template <class TRun>
void OnDataTab(benchmark::State& state, const QString& file, TRun run) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  road.Choose(kBig);
  road.ShowTab(1);
  if (!file.isEmpty()) road.Dialogs.File = road.Path(file);
  run(road);
}

// Calculate over every row, the engine included: the last row's result is shown once it is done.
void BM_LongCalculate(benchmark::State& state) {
  OnDataTab(state, QString(), [&](TLargeTable& road) {
    QLabel& result = *DataTab(*road.Window).Label10();
    for (auto _ : state) {
      result.clear();
      TLargeTable::Press(DataTab(*road.Window).CalcBtn());
      if (road.Failed(state, !result.text().isEmpty(), "nothing was calculated")) break;
    }
    Finish(state);
  });
}

// -- exchange

void BM_LongExport(benchmark::State& state) {
  OnDataTab(state, QStringLiteral("Exported.csv"), [&](TLargeTable& road) {
    for (auto _ : state) {
      TLargeTable::Press(DataTab(*road.Window).ExportBtn());
      state.PauseTiming();
      const bool written = QFileInfo(road.Dialogs.File).size() > 0;
      QFile::remove(road.Dialogs.File);
      if (road.Failed(state, written, "nothing was exported")) break;
      state.ResumeTiming();
    }
    Finish(state);
  });
}

// Import of a CSV file of the same rows: a new equation with its table, shown.
void BM_LongImport(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  road.ShowTab(1);
  road.Dialogs.File = road.Path(QStringLiteral("Big.csv"));
  WriteCsv(road.Dialogs.File, Rows(state));
  auto* const importBtn = DataTab(*road.Window).ImportBtn();
  const TTableStore& header = road.Work().Header();
  int equations = header.RecordCount();
  for (auto _ : state) {
    TLargeTable::Press(importBtn);
    if (road.Failed(state, header.RecordCount() == ++equations, "no equation was imported") ||
        road.Failed(state, road.OpenRows() == Rows(state), "rows lost"))
      break;
  }
  Finish(state);
}

// -- the Graphs tab and its charts

void BM_LongGraphsTab(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  road.Choose(kBig);
  auto* const chart1 = GraphsTab(*road.Window).Chart1();
  for (auto _ : state) {
    // Every entry is the first one after the equation was chosen, as a user comes to the tab
    // (the Data tab's table written then, as it is on that entry), not only the first of the
    // run.
    if (!road.EnterTab(state, 2, [&] {
          road.Choose(kOther);
          road.Choose(kBig);
        }))
      break;
    benchmark::DoNotOptimize(chart1->grab());
    if (road.Failed(state, !chart1->chart()->series().isEmpty(), "no chart was drawn")) break;
  }
  Finish(state);
}

// Go on the Graphs tab with the chart kind of that index, painted as the screen shows it.
void RunChart(benchmark::State& state, int kind) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  road.Choose(kBig);
  road.ShowTab(2);
  GraphsTab(*road.Window).CMBGRPHTYP()->setCurrentIndex(kind);
  auto* const goBtn3 = GraphsTab(*road.Window).GoBtn3();
  auto* const chart1 = GraphsTab(*road.Window).Chart1();
  for (auto _ : state) {
    TLargeTable::Press(goBtn3);
    benchmark::DoNotOptimize(chart1->grab());
    if (road.Failed(state, !chart1->chart()->series().isEmpty(), "no chart was drawn")) break;
  }
  Finish(state);
}

void BM_LongChartLine(benchmark::State& state) { RunChart(state, 0); }
void BM_LongChartBar(benchmark::State& state) { RunChart(state, 1); }
void BM_LongChartPie(benchmark::State& state) { RunChart(state, 2); }

// -- printing

// The Data tab's Print button: the print window opens on the large table. Closing it is not
// timed; rss_MB is what the process holds once it is closed.
void BM_LongPrintWindow(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  road.Choose(kBig);
  road.ShowTab(1);
  auto* const printBtn3 = DataTab(*road.Window).PrintBtn3();
  for (auto _ : state) {
    TLargeTable::Press(printBtn3);
    state.PauseTiming();
    const bool shown = PrintWindow(*road.Window)->isVisible();
    TLargeTable::Press(PrintWindow(*road.Window)->CancelBtn);
    if (road.Failed(state, shown, "the print window was not shown")) break;
    state.ResumeTiming();
  }
  Finish(state);
}

// The print window's Print on its Data tab, into a PDF file.
void BM_LongPrintTable(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  road.Choose(kBig);
  road.ShowTab(1);
  const QString pdf = road.Path(QStringLiteral("Table.pdf"));
  TPrntEqtn1& print = *PrintWindow(*road.Window);
  print.PrinterFactory = [pdf] {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setOutputFileName(pdf);
    return printer;
  };
  TLargeTable::Press(DataTab(*road.Window).PrintBtn3());
  for (auto _ : state) {
    QFile::remove(pdf);
    TLargeTable::Press(print.PrintBtn);
    if (road.Failed(state, QFileInfo(pdf).size() > 0, "nothing was printed")) break;
  }
  // A label, not a counter: the CSV report takes only counters that every benchmark has.
  state.SetLabel(QStringLiteral("PDF %1 MB")
                     .arg(MegaBytes(static_cast<double>(QFile(pdf).size())), 0, 'f', 1)
                     .toStdString());
  TLargeTable::Press(print.CancelBtn);
  Finish(state);
}

// -- Quit with the large table open and edited: the window closes and its tables are written.

void BM_LongQuit(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  int edits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!road.Window) road.Start();
    road.Choose(kBig);
    Inside(*road.Window).OpenTable()->Table().Edit();
    // A value it has not held yet: the same one again would change nothing to save. It is left
    // unposted, as typing leaves it: a posted row is written at once, and Quit writes this one.
    Inside(*road.Window).OpenTable()->Table().SetValue(QStringLiteral("a"), 1.5 + ++edits);
    const QDateTime before = TLargeTable::Written(road.TablePath(kBig));
    state.ResumeTiming();
    TLargeTable::Press(EquationsTab(*road.Window).QuitBtn());
    const bool closed = !road.Window->isVisible();
    road.Window.reset();
    if (road.Failed(state, closed, "the window did not close") ||
        road.Failed(state, TLargeTable::Written(road.TablePath(kBig)) != before,
                    "the edited table was not written"))
      break;
  }
  Finish(state);
}

// -- backup and restore of a data folder of 15 tables of a fifth of the rows each

constexpr int kBackupTables = 15;

// The large road with 15 more tables in its data folder, the options window on its
// Backup / Restore tab, and a folder for the backups outside the working folder.
struct TBackupRoad {
  explicit TBackupRoad(qint64 rows) : Road(1) {
    for (int t = 0; t < kBackupTables; ++t)
      WriteDataTable(Road.TablePath(QStringLiteral("Table%1").arg(t, 2, 10, QLatin1Char('0'))),
                     rows / 5);
    TLargeTable::Press(EquationsTab(*Road.Window).OptnBtn());
    Options().TabControl1->setCurrentWidget(Options().TabItemBackup);
  }
  TSetOptions1& Options() { return *OptionsWindow(*Road.Window); }
  QString BackupPath(const QString& name) const { return Backups.filePath(name); }
  TLargeTable Road;
  QTemporaryDir Backups;
};

void BM_LongBackup(benchmark::State& state) {
  ResetPeakMemory();
  TBackupRoad backup(Rows(state));
  backup.Options().RDBACKREST1->setChecked(true);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    backup.Road.Dialogs.Folder = backup.BackupPath(QStringLiteral("Backup%1").arg(++run));
    QDir().mkpath(backup.Road.Dialogs.Folder);
    state.ResumeTiming();
    TLargeTable::Press(backup.Options().BackRestBtn);
    if (backup.Road.Failed(state, !QDir(backup.Road.Dialogs.Folder).isEmpty(),
                           "nothing was backed up"))
      break;
  }
  Finish(state);
}

void BM_LongRestore(benchmark::State& state) {
  ResetPeakMemory();
  TBackupRoad backup(Rows(state));
  backup.Road.Dialogs.Folder = backup.BackupPath(QStringLiteral("Backup"));
  QDir().mkpath(backup.Road.Dialogs.Folder);
  backup.Options().RDBACKREST1->setChecked(true);
  TLargeTable::Press(backup.Options().BackRestBtn);
  backup.Options().RDBACKREST2->setChecked(true);
  const QString restored = backup.Road.TablePath(QStringLiteral("Table00"));
  for (auto _ : state) {
    const QDateTime before = TLargeTable::Written(restored);
    TLargeTable::Press(backup.Options().BackRestBtn);
    if (backup.Road.Failed(state, TLargeTable::Written(restored) != before,
                           "the tables were not restored"))
      break;
  }
  Finish(state);
}

// -- the window's answers while a step runs on a busy machine

// A loop per core that keeps every core busy while it lives, as other programs may: processes
// of a session of their own, as another program started by the user runs (the system shares the
// processors between sessions before it shares them between their threads).
class TBusyCores {
 public:
  TBusyCores() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    FGroup = fork();
    if (FGroup != 0) return;
    // Only calls that a forked child of a threaded process may make: no allocation, no lock.
    setsid();
    for (int i = 1; i < cores; ++i)
      if (fork() == 0) break;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (volatile quint64 spin = 0;;) spin = spin + 1;
  }
  ~TBusyCores() {
    if (FGroup <= 0) return;
    kill(-FGroup, SIGKILL);
    kill(FGroup, SIGKILL);
    waitpid(FGroup, nullptr, 0);
  }
  TBusyCores(const TBusyCores&) = delete;
  TBusyCores& operator=(const TBusyCores&) = delete;

 private:
  pid_t FGroup = -1;
};

// Watches the clock of the status bar while a step runs: it is asked to repaint every 5 ms, and
// each paint it gets is noted. The longest time between two paints (from the start of the step
// to the first, and from the last to its end, included) is how long the window stood still.
class TRepaintWatch : public QObject {
 public:
  explicit TRepaintWatch(TQuillfer1& window) : FWindow(window) {
    FAsk.setInterval(5);
    connect(&FAsk, &QTimer::timeout, this, [this] { Shell(FWindow).Label3()->update(); });
    Shell(FWindow).Label3()->installEventFilter(this);
  }
  ~TRepaintWatch() override { Shell(FWindow).Label3()->removeEventFilter(this); }

  void Start() {
    FClock.start();
    FLast = 0;
    FLongest = 0;
    FLongestAtEnd = 0;
    FLongestShown = 0;
    FShownBefore = false;
    FProgressAt = -1;
    FAsk.start();
  }
  void Stop() {
    FAsk.stop();
    Note();
  }
  double LongestGapMs() const { return static_cast<double>(FLongest); }
  // The longest of the gaps that ended once the progress bar had shown and gone again: how long
  // the window stood still as the work finished (the grid taking the new order of a sort).
  double LongestGapAtEndMs() const { return static_cast<double>(FLongestAtEnd); }
  // The longest of the gaps between two paints made while the progress bar showed: how long the
  // window stood still in the work itself, not at its start or at its end.
  double LongestGapShownMs() const { return static_cast<double>(FLongestShown); }
  // When the progress bar first showed, from the start; -1: never.
  double ProgressAfterMs() const { return static_cast<double>(FProgressAt); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && FAsk.isActive()) Note();
    return false;
  }

 private:
  void Note() {
    const qint64 now = FClock.elapsed();
    FLongest = std::max(FLongest, now - FLast);
    const bool shown = Shell(FWindow).WorkProgress()->isVisible();
    if (FProgressAt >= 0 && !shown) FLongestAtEnd = std::max(FLongestAtEnd, now - FLast);
    if (FShownBefore && shown) FLongestShown = std::max(FLongestShown, now - FLast);
    FShownBefore = shown;
    FLast = now;
    if (FProgressAt < 0 && shown) FProgressAt = now;
  }

  TQuillfer1& FWindow;
  QTimer FAsk;
  QElapsedTimer FClock;
  qint64 FLast = 0, FLongest = 0, FLongestAtEnd = 0, FLongestShown = 0, FProgressAt = -1;
  bool FShownBefore = false;
};

// Runs each timed step of a benchmark on a machine whose every core is busy, reporting the
// longest time the window stood still in any of them and the latest its progress showed.
template <class TPrepare, class TStep>
void RunWhileBusy(benchmark::State& state, TLargeTable& road, TPrepare prepare, TStep step) {
  TRepaintWatch watch(*road.Window);
  double longest = 0, atEnd = 0, shown = 0, progress = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    {
      const TBusyCores busy;
      state.ResumeTiming();
      watch.Start();
      step();
      watch.Stop();
      state.PauseTiming();
    }
    longest = std::max(longest, watch.LongestGapMs());
    atEnd = std::max(atEnd, watch.LongestGapAtEndMs());
    shown = std::max(shown, watch.LongestGapShownMs());
    progress = std::max(progress, watch.ProgressAfterMs());
    state.ResumeTiming();
    if (road.Failed(state)) break;
  }
  state.counters["gap_ms"] = longest;
  state.counters["end_gap_ms"] = atEnd;
  state.counters["work_gap_ms"] = shown;
  state.counters["progress_ms"] = progress;
  Finish(state);
}

// Chooses the column in the Data tab's sort list, as a user picks it there.
void SortBy(TLargeTable& road, const QString& column) {
  QComboBox* list = DataTab(*road.Window).CMBSORT();
  const int index = list->findText(column);
  list->setCurrentIndex(index);
  emit list->activated(index);
  QApplication::processEvents();
}

// The large table sorted by its column b (values in no order, repeated), from ID order.
void BM_BusySort(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  road.Choose(kBig);
  road.ShowTab(1);
  RunWhileBusy(
      state, road, [&] { SortBy(road, DataTable::ID); },
      [&] { SortBy(road, QStringLiteral("b")); });
}

// The large equation chosen in the equation list: its table is read and shown.
void BM_BusyOpen(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(Rows(state));
  RunWhileBusy(
      state, road, [&] { road.Choose(kOther); }, [&] { road.Choose(kBig); });
}

// Import of a CSV file of the rows: the new equation's table is written, then opened.
void BM_BusyImport(benchmark::State& state) {
  ResetPeakMemory();
  TLargeTable road(1);
  road.ShowTab(1);
  road.Dialogs.File = road.Path(QStringLiteral("Big.csv"));
  WriteCsv(road.Dialogs.File, Rows(state));
  RunWhileBusy(
      state, road, [] {}, [&] { TLargeTable::Press(DataTab(*road.Window).ImportBtn()); });
}

// A button of the Data tab pressed on the large table, shown on the tab.
void RunBusyButton(benchmark::State& state, QPushButton* (TDataTabDriver::*button)() const,
                   const QString& file = QString()) {
  OnDataTab(state, file, [&](TLargeTable& road) {
    RunWhileBusy(
        state, road, [] {}, [&] { TLargeTable::Press((DataTab(*road.Window).*button)()); });
  });
}

// Export of the large table to a CSV file.
void BM_BusyExport(benchmark::State& state) {
  RunBusyButton(state, &TDataTabDriver::ExportBtn, QStringLiteral("Exported.csv"));
}

// Calculate over every row of the large table, the engine included.
void BM_BusyCalculate(benchmark::State& state) { RunBusyButton(state, &TDataTabDriver::CalcBtn); }

void OverMillionsOfRows(benchmark::internal::Benchmark* b) {
  b->Arg(1000000)->Arg(3000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

BENCHMARK(BM_BusySort)->Apply(OverMillionsOfRows);
BENCHMARK(BM_BusyOpen)->Apply(OverMillionsOfRows);
BENCHMARK(BM_BusyImport)->Apply(OverMillionsOfRows);
BENCHMARK(BM_BusyExport)->Apply(OverMillionsOfRows);
BENCHMARK(BM_BusyCalculate)->Apply(OverMillionsOfRows);

// Slices that grow with the table (a buffer flushed whole, a column copied) stand out only at
// ten million rows; one pass each, as the table alone takes a while to write.
void OverTenMillionRows(benchmark::internal::Benchmark* b) {
  b->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

BENCHMARK(BM_BusySort)->Apply(OverTenMillionRows);
BENCHMARK(BM_BusyOpen)->Apply(OverTenMillionRows);
BENCHMARK(BM_BusyImport)->Apply(OverTenMillionRows);
BENCHMARK(BM_BusyCalculate)->Apply(OverTenMillionRows);

void OverLargeTables(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_LongFloorReadWrite)->Apply(OverLargeTables);
BENCHMARK(BM_LongChooseEquation)->Apply(OverLargeTables);
BENCHMARK(BM_LongLeaveEquation)->Apply(OverLargeTables);
BENCHMARK(BM_LongDataTab)->Apply(OverLargeTables);
BENCHMARK(BM_LongRestructure)->Apply(OverLargeTables);
BENCHMARK(BM_LongCalculate)->Apply(OverLargeTables);
BENCHMARK(BM_LongExport)->Apply(OverLargeTables);
BENCHMARK(BM_LongImport)->Apply(OverLargeTables);
BENCHMARK(BM_LongGraphsTab)->Apply(OverLargeTables);
BENCHMARK(BM_LongChartLine)->Apply(OverLargeTables);
BENCHMARK(BM_LongChartBar)->Apply(OverLargeTables);
BENCHMARK(BM_LongChartPie)->Apply(OverLargeTables);
BENCHMARK(BM_LongPrintWindow)->Apply(OverLargeTables);
BENCHMARK(BM_LongPrintTable)->Apply(OverLargeTables);
BENCHMARK(BM_LongQuit)->Apply(OverLargeTables);
BENCHMARK(BM_LongBackup)->Apply(OverLargeTables);
BENCHMARK(BM_LongRestore)->Apply(OverLargeTables);

}  // namespace

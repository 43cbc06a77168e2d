// A large library against a small one: 50 and 5,000 equations of three variables each, every
// tenth fed by a link from the one before it, each with a picture, a comment and a data table of
// a few rows. The record files are written through the program's own table store into a
// working folder of its own; every step is what a user does in a shown main window on the
// offscreen platform, its events handled. scripts/bench_app.sh prints each step's cost at
// 5,000 equations as a ratio to its cost at 50, from one run.
//
// Beside them, printing pages 1-100 of a data table of 1,000,000 and 3,000,000 rows: a page
// range costs in proportion to its pages, not to the table, on a printer set up in code and on
// one set up as the print dialog leaves it.
//
// Times are wall-clock times. Each benchmark reports the memory the process holds after the
// step (rss_MB); the print reports too what the process still holds, once the print window is
// closed, above what it held with only the table open (kept_MB).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

#include "app/core/equations/equation_picture.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/print_window/print_window.h"
#include "app/gui/shell/screen_area.h"
#include "app/gui/sort_window/sort_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "bench/app/bench_support.h"
#include "bench/app/window_folder.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/print_window_driver.h"
#include "drivers/sort_window_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"

namespace {

using namespace quillfer;
using namespace quillfer::records;

QString EquationName(int i) { return QStringLiteral("Eq%1").arg(i, 5, 10, QLatin1Char('0')); }

// A picture of the kind a user gives an equation, stored small as the program stores it.
QByteArray Picture(int i) {
  QImage image(96, 96, QImage::Format_ARGB32);
  image.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
  QPainter painter(&image);
  painter.drawEllipse(8 + i % 20, 8, 60, 40 + i % 30);
  painter.drawText(QRect(0, 0, 96, 96), Qt::AlignCenter, QString::number(i));
  painter.end();
  return StoredPictureBytes(image);
}

const QStringList kVariables{"a", "b", "c"};

// The record files of a library of `count` equations in the current folder, and a data table
// of four rows for each.
void WriteLibrary(int count) {
  const QString made = QDateTime::currentDateTime().toString(Qt::ISODate);
  QList<QVariantMap> headers, variables, links;
  for (int i = 1; i <= count; ++i) {
    const QString name = EquationName(i);
    headers << QVariantMap{{Header::FileName, name},
                           {Header::FileDesc, QStringLiteral("Equation number %1").arg(i)},
                           {Header::Equation, "a*b+c"},
                           {Header::EqntTotl, 7.0},
                           {Header::EqtnComt, QStringLiteral("a*b+c = 7 for a = 2, b = 3, c = 1; "
                                                             "d/da = b; notes on equation %1")
                                                  .arg(i)},
                           {Header::EqtnIcon, Picture(i)},
                           {Header::DateCreated, made}};
    const double values[] = {2, 3, 1};
    for (int v = 0; v < kVariables.size(); ++v)
      variables << QVariantMap{
          {Variables::FileName, name},
          {Variables::LinkID, i},
          {Variables::VarName, kVariables[v]},
          {Variables::VarDesc, QStringLiteral("variable %1").arg(kVariables[v])},
          {Variables::VarValue, values[v]},
          {Variables::DateCreated, made}};
    // Every tenth equation takes the result of the one before it into its variable a.
    if (i % 10 == 0)
      links << QVariantMap{{Links::PrimaryID, i},     {Links::SecondaryID, i - 1},
                           {Links::ComFieldNam, "a"}, {Links::TreeLevel, 0},
                           {Links::TreeIndex, 0},     {Links::DateCreated, made}};
  }
  WriteTable(Header::File, Header::Fields(), headers);
  WriteTable(Variables::File, Variables::Fields(), variables);
  WriteTable(Links::File, Links::Fields(), links);
  QDir().mkpath(QStringLiteral("Files"));
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 1; i <= count; ++i) {
    TTableFileWriter writer(QStringLiteral("Files/") + EquationName(i) + DataTable::Extension,
                            DataTable::Fields(kVariables));
    for (qint64 r = 1; r <= 4; ++r) writer.Append({r, 2.0 * r, 3.0, 1.0, 6.0 * r + 1, now});
    writer.Commit(5);
  }
}

// A working folder holding a library of `count` equations, and the main window on it.
class TLibrary : public bench::TWindowFolder {
 public:
  explicit TLibrary(int count) { WriteLibrary(count); }
  void Close() {
    Window.reset();
    QApplication::processEvents();
  }
  static void Press(QPushButton* button) {
    button->click();
    QApplication::processEvents();
  }
  // Fails the benchmark with the message the program showed, or with `why` when `done` is false.
  bool Failed(benchmark::State& state, bool done = true, const char* why = "") {
    return bench::Failed(state, Dialogs.Failure) || bench::Failed(state, !done, why);
  }
  int Stored() const { return Work().Header().RecordCount(); }
  qint64 Size() const {
    qint64 bytes = 0;
    for (const auto& file : {Header::File, Variables::File, Links::File})
      bytes += QFile(Path(file)).size();
    return bytes;
  }
};

int Equations(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void Finish(benchmark::State& state) { quillfer::bench::ReportMemory(state); }

// Megabytes the process holds in memory now.
double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return bench::MegaBytes(static_cast<double>(resident) *
                          static_cast<double>(sysconf(_SC_PAGESIZE)));
}

// -- the floor of start-up: the record files read once

void BM_LibraryReadRecords(benchmark::State& state) {
  TLibrary library(Equations(state));
  for (auto _ : state) {
    int records = 0;
    for (const auto& file : {Header::File, Variables::File, Links::File}) {
      TTableStore table;
      table.SetFileName(file);
      table.Open();
      records += table.RecordCount();
    }
    // An equation, its three variables, and a link every tenth.
    if (quillfer::bench::Failed(state, records != Equations(state) * 4 + Equations(state) / 10,
                                "records lost"))
      break;
  }
  state.counters["files_MB"] = quillfer::bench::MegaBytes(static_cast<double>(library.Size()));
  Finish(state);
}

// -- the floor of Save and Delete: the header and variable files written whole in one commit,
// each waited for on the disk, as a Save or a Delete writes them

void BM_LibraryWriteRecords(benchmark::State& state) {
  TLibrary library(Equations(state));
  TTableStore header, variables;
  for (auto [table, file] : {std::pair{&header, Header::File}, {&variables, Variables::File}}) {
    table->SetFileName(file);
    table->Open();
  }
  for (auto _ : state) {
    TFileCommit commit(QDir::currentPath());
    // Whole, as a table's first write or a compaction writes them: WriteTable would write only
    // what changed, here nothing.
    for (TTableStore* table : {&header, &variables})
      commit.WriteWith(table->FileName(),
                       [table](const QString& temporary) { table->WritePosted(temporary); });
    commit.Commit();
  }
  state.counters["files_MB"] = quillfer::bench::MegaBytes(static_cast<double>(library.Size()));
  Finish(state);
}

// -- start-up: the window made, shown and painted with the first equation open

void BM_LibraryStartUp(benchmark::State& state) {
  TLibrary library(Equations(state));
  for (auto _ : state) {
    library.Start();
    state.PauseTiming();
    malloc_trim(0);
    quillfer::bench::ReportMemory(state);
    const bool started = library.Stored() == Equations(state) &&
                         EquationsTab(*library.Window).TreeView1()->topLevelItemCount() > 0;
    library.Close();
    state.ResumeTiming();
    if (library.Failed(state, started, "the equations are not listed")) break;
  }
}

// -- Save of one changed value of the equation open

void BM_LibrarySave(benchmark::State& state) {
  TLibrary library(Equations(state));
  library.Start();
  TVariableRows& rows = Inside(*library.Window).Document()->Variables();
  int edits = 0;
  auto* const saveBtn = EquationsTab(*library.Window).SaveBtn();
  for (auto _ : state) {
    state.PauseTiming();
    rows.setData(rows.index(1, TVariableRows::ValueColumn), QString::number(4 + ++edits));
    state.ResumeTiming();
    TLibrary::Press(saveBtn);
    if (library.Failed(state, !Inside(*library.Window).Document()->Modified(),
                       "the change was not saved"))
      break;
  }
  Finish(state);
}

// -- Delete of the equation selected in the tree, answered Yes

void BM_LibraryDelete(benchmark::State& state) {
  TLibrary library(Equations(state));
  library.Start();
  QTreeWidget& tree = *EquationsTab(*library.Window).TreeView1();
  auto* const deleteBtn2 = EquationsTab(*library.Window).DeleteBtn2();
  for (auto _ : state) {
    state.PauseTiming();
    // An equation whose result feeds no other: the last of the tree, ...9 never feeds.
    QTreeWidgetItem* item = nullptr;
    for (int i = tree.topLevelItemCount() - 1; i >= 0 && !item; --i)
      if (!tree_item::Name(tree.topLevelItem(i)).endsWith(QLatin1Char('9')))
        item = tree.topLevelItem(i);
    tree.setCurrentItem(item);
    state.ResumeTiming();
    const int before = library.Stored();
    TLibrary::Press(deleteBtn2);
    if (library.Failed(state, library.Stored() == before - 1, "no equation was deleted")) break;
  }
  Finish(state);
}

// -- search of the list: the sort window's search text, then its Sort

void BM_LibrarySearch(benchmark::State& state) {
  TLibrary library(Equations(state));
  library.Start();
  TSortSelct1& sort = *SortWindow(*library.Window);
  int search = 0;
  auto* const sortBtn = EquationsTab(*library.Window).SortBtn();
  for (auto _ : state) {
    state.PauseTiming();
    const QString wanted = EquationName(1 + (++search * 7) % Equations(state));
    sort.Edit1->setText(wanted);
    state.ResumeTiming();
    TLibrary::Press(sortBtn);
    if (library.Failed(state, EquationsTab(*library.Window).Edit2()->text() == wanted,
                       "the equation searched for was not found"))
      break;
  }
  Finish(state);
}

void OverLibrarySizes(benchmark::internal::Benchmark* b) {
  b->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_LibraryReadRecords)->Apply(OverLibrarySizes);
BENCHMARK(BM_LibraryWriteRecords)->Apply(OverLibrarySizes);
BENCHMARK(BM_LibraryStartUp)->Apply(OverLibrarySizes);
BENCHMARK(BM_LibrarySave)->Apply(OverLibrarySizes);
// As many deletes at both sizes, fewer than the small library holds: a library emptied would
// time deletes of nothing.
BENCHMARK(BM_LibraryDelete)->Apply(OverLibrarySizes)->Iterations(20);
BENCHMARK(BM_LibrarySearch)->Apply(OverLibrarySizes);

// -- printing a page range of a large data table

// A shown window on one equation whose data table has `rows` rows, its Data tab shown and the
// print window open on it, printing into a PDF file. asDialog: the printer as the print dialog
// leaves it (the system's default page, A4 here, with the dialog's margins), the C locale of a
// system without a language set (its dates name their month) and a table whose rows were made
// at moments of their own, as a table calculated row by row; else a Letter page, the
// benchmarks' English locale and rows made at one moment.
void PrintPages(benchmark::State& state, bool asDialog) {
  const QLocale locale;
  if (asDialog) QLocale::setDefault(QLocale::c());
  QTemporaryDir folder;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  bench::TYesDialogs dialogs;
  SetDialogService(&dialogs);
  SetScreenArea([] { return QRect(0, 0, 1920, 1080); });
  WriteTable(Header::File, Header::Fields(),
             {{{Header::FileName, "Big"}, {Header::Equation, "a*b+c"}, {Header::EqntTotl, 0}}});
  QList<QVariantMap> variables;
  for (const QString& v : kVariables)
    variables << QVariantMap{{Variables::FileName, "Big"},
                             {Variables::LinkID, 1},
                             {Variables::VarName, v},
                             {Variables::VarValue, 0.125}};
  WriteTable(Variables::File, Variables::Fields(), variables);
  QDir().mkpath(QStringLiteral("Files"));
  {
    TTableFileWriter writer(QStringLiteral("Files/Big") + DataTable::Extension,
                            DataTable::Fields(kVariables));
    const QDateTime made = QDateTime::currentDateTimeUtc();
    for (qint64 r = 0; r < state.range(0); ++r) {
      const double a = static_cast<double>(r) * 0.25, b = static_cast<double>(r % 360);
      writer.Append({r + 1, a, b, 1.0, a * b + 1, asDialog ? made.addMSecs(r) : made});
    }
    writer.Commit(static_cast<qint32>(state.range(0) + 1));
  }
  {
    TWorkspace work;
    auto window = std::make_unique<TQuillfer1>(work);
    window->resize(1400, 900);
    window->show();
    for (int i = 0; i < 300 && !Shell(*window).Painted(); ++i) QApplication::processEvents();
    Shell(*window).TabControl1()->setCurrentIndex(1);
    QApplication::processEvents();
    TPrntEqtn1& print = *PrintWindow(*window);
    const double tableOnly = ResidentMB();
    const QString pdf = folder.filePath(QStringLiteral("Pages.pdf"));
    print.PrinterFactory = [pdf, asDialog] {
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      if (asDialog) {
        // What the print dialog's "Print to File (PDF)" sets on accepting pages 1 to 100.
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(QMarginsF(3.53, 3.53, 3.53, 3.53), QPageLayout::Millimeter);
      } else {
        printer->setPageSize(QPageSize(QPageSize::Letter));
      }
      printer->setOutputFileName(pdf);
      printer->setPrintRange(QPrinter::PageRange);
      printer->setFromTo(1, 100);
      return printer;
    };
    TLibrary::Press(DataTab(*window).PrintBtn3());
    for (auto _ : state) {
      QFile::remove(pdf);
      TLibrary::Press(print.PrintBtn);
      if (bench::Failed(state, dialogs.Failure) ||
          bench::Failed(state, QFile(pdf).size() == 0, "nothing was printed"))
        break;
    }
    state.SetLabel(QStringLiteral("PDF %1 kB").arg(QFile(pdf).size() / 1024).toStdString());
    TLibrary::Press(print.CancelBtn);
    Finish(state);
    state.counters["kept_MB"] = ResidentMB() - tableOnly;
  }
  SetScreenArea({});
  SetDialogService(nullptr);
  QDir::setCurrent(previous);
  QLocale::setDefault(locale);
}

void BM_LibraryPrintPages(benchmark::State& state) { PrintPages(state, false); }
void BM_LibraryPrintDialogPages(benchmark::State& state) { PrintPages(state, true); }

BENCHMARK(BM_LibraryPrintPages)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_LibraryPrintDialogPages)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

// Each long step on a large table keeps the window answering while it runs (its clock keeps
// ticking, its progress and Cancel show) and stops at Cancel leaving every file byte for byte as
// it was.
#include <sys/stat.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "app/core/data_tables/data_table_model.h"
#include "app/gui/options_window/options_window.h"
#include "app/gui/options_window/style_file.h"
#include "app/gui/print_window/print_window.h"
#include "app/gui/shell/current_equation.h"
#include "app/platform/file_commit.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/options_window_driver.h"
#include "drivers/print_window_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"
#include "long_work_support.h"

namespace quillfer {
namespace {

using namespace records;

// Rows enough for a few dozen steps of the runner, few enough for a test of about a second.
constexpr int kRows = 20000;

class LongWorkTest : public LongWorkFixture {
 protected:
  // Alpha, opened at the start, and Big with its large table.
  // Big's variables may be more than its table's columns a and b.
  TQuillfer1& StartOnBig(const QStringList& bigVariables = {"a", "b"}) {
    QList<QVariantMap> variables{VariableRecord(1, "Alpha", "x", 1)};
    for (const QString& v : bigVariables)
      variables << VariableRecord(2, "Big", v, static_cast<int>(variables.size()));
    Write({EquationRecord(1, "Alpha", "x"), EquationRecord(2, "Big", "a+b")}, variables, {},
          {{Options::StrtEquation, "Alpha"}});
    WriteData("Alpha", {"x"}, {Row({{"x", 1}})});
    WriteLargeTable("Big", {"a", "b"}, kRows);
    TQuillfer1& w = Open();
    EXPECT_EQ(EquationsTab(w).Current()->Name(), QStringLiteral("Alpha"));
    return w;
  }
  static QVariantMap Row(const QVariantMap& values) { return values; }

  // Picks the equation in the equation list with the keyboard.
  void ChooseEquation(const QString& name) {
    QComboBox* list = EquationsTab(*Window).CMBFILE();
    const int target = list->findText(name);
    ASSERT_GE(target, 0) << name.toStdString();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < target; ++i) QTest::keyClick(list, Qt::Key_Down);
  }
  // Big's table of `rows` rows open on the Data tab, its column b in an order of its own (each
  // value once, scattered over the rows), and "a" chosen in the sort list: a key press down the
  // list then chooses b.
  void WriteScrambledAndSortByA(int rows) {
    {
      TTableFileWriter writer(DataPath("Big"), DataTable::Fields({"a", "b"}));
      const QDateTime made = QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);
      for (int r = 0; r < rows; ++r)
        writer.Append({static_cast<qint64>(r + 1), r * 0.5,
                       static_cast<double>((static_cast<qint64>(r) * 7919) % rows), r * 2.0, made});
      writer.Commit(rows + 1);
    }
    ChooseEquation("Big");
    ClickTab(1);
    QComboBox* list = DataTab(*Window).CMBSORT();
    ASSERT_EQ(Inside(*Window).OpenTable()->Table().RecordCount(), rows);
    ASSERT_NE(Cell(1, "b"), QStringLiteral("1"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);  // ID
    QTest::keyClick(list, Qt::Key_Down);  // a
    ASSERT_EQ(list->currentText(), QStringLiteral("a"));
  }
  // Big's table open on the Data tab with an edit typed into its sixth row.
  void EditBig() {
    ChooseEquation("Big");
    ClickTab(1);
    ASSERT_EQ(Inside(*Window).OpenTable()->Table().RecordCount(), kRows);
    TypeIntoCell(DataTab(*Window).StrGrid2(), 5, Column("a"), "123");
    ASSERT_EQ(Cell(5, "a"), QStringLiteral("123"));
  }
  // Whether the window shows the progress of opening the data table of `name`.
  static bool Opening(TQuillfer1& w, const QString& name) {
    const QProgressBar* bar = Shell(w).WorkProgress();
    return bar->isVisible() && bar->format().startsWith("Opening the data table of " + name);
  }
  static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // The options window on its Backup / Restore tab with the choice made.
  TSetOptions1& BackupTab(bool backup) {
    TSetOptions1& o = *OptionsWindow(*Window);
    if (!o.isVisible()) Click(EquationsTab(*Window).OptnBtn());
    o.TabControl1->setCurrentWidget(o.TabItemBackup);
    // On the choice's mark: the radio button is wider than its mark and text.
    QRadioButton* choice = backup ? o.RDBACKREST1 : o.RDBACKREST2;
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
    EXPECT_TRUE(choice->isChecked());
    return o;
  }
  // A backup folder outside the working folder, where backups may go.
  QString BackupFolder() {
    const QString folder = FBackups.filePath("Backup");
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
  }

  // Each long step on Big: how to come to it and what the user does.
  struct TLongStep {
    const char* Name;
    QStringList BigVariables;
    std::function<void()> Prepare;     // up to the step
    std::function<void()> Step;        // what the user does
    bool CancelInPrintWindow = false;  // else the status bar's Cancel
  };
  std::vector<TLongStep> LongSteps() {
    const auto onBigsData = [this] {
      ChooseEquation("Big");
      ClickTab(1);
    };
    return {
        {"import",
         {"a", "b"},
         [this] {
           QByteArray text =
               "QUILLFER1\r\n\"FileName\",\"FileDesc\",\"Equation\",\"EqntTotl\",\"EqtnComt\",\r\n"
               "\"Wide\",\"\",\"p+q\",\"0\",\"p+q\"\r\n\"p\",\"q\",\"Result\",\r\n";
           for (int r = 0; r < kRows; ++r)
             text += QByteArray::number(r) + ",\"" + QByteArray::number(r * 2) + "\",\"" +
                     QByteArray::number(r * 3) + "\"\r\n";
           QFile file(Path("Wide.Txt"));
           ASSERT_TRUE(file.open(QIODevice::WriteOnly));
           file.write(text);
           ClickTab(1);
           Dialogs.OpenFiles.push_back(Path("Wide.Txt"));
         },
         [this] { ClickButton(DataTab(*Window).ImportBtn()); }},
        {"export",
         {"a", "b"},
         [this, onBigsData] {
           onBigsData();
           Dialogs.Answers.push_back(TModalResult::mrYes);
           Dialogs.SaveFiles.push_back(Path("Big.Txt"));
         },
         [this] { ClickButton(DataTab(*Window).ExportBtn()); }},
        {"restructure for a new variable",
         {"a", "b", "c"},
         [this] {
           ChooseEquation("Big");
           Dialogs.Answers.push_back(TModalResult::mrYes);
         },
         [this] { ClickTab(1); }},
        {"Graphs tab", {"a", "b"}, [this] { ChooseEquation("Big"); }, [this] { ClickTab(2); }},
        {"printing the table to a PDF file",
         {"a", "b"},
         [this, onBigsData] {
           onBigsData();
           ClickButton(DataTab(*Window).PrintBtn3());
           PrintWindow(*Window)->PrinterFactory = [this] {
             auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
             printer->setOutputFormat(QPrinter::PdfFormat);
             printer->setOutputFileName(Path("Big.pdf"));
             printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                QMarginsF(10, 10, 10, 10)));
             return printer;
           };
         },
         [this] { ClickButton(PrintWindow(*Window)->PrintBtn); },
         true},
        {"calculate", {"a", "b"}, onBigsData, [this] { ClickButton(DataTab(*Window).CalcBtn()); }},
        {"opening a large table", {"a", "b"}, [] {}, [this] { ChooseEquation("Big"); }},
    };
  }

 private:
  QTemporaryDir FBackups;
};

TEST_F(LongWorkTest, OpeningALargeTableAnswersMeanwhileAndCancelLeavesItUnopened) {
  TQuillfer1& w = StartOnBig();
  const auto before = FilesUnder();
  const TWatch stopped = RunWatched([&] { ChooseEquation("Big"); }, 3);
  ASSERT_TRUE(stopped.Cancelled);
  EXPECT_EQ(EquationsTab(w).Current()->Name(), QStringLiteral("Big"));
  EXPECT_FALSE(Inside(w).OpenTable()->Table().Active());
  EXPECT_EQ(Grid()->rowCount(), 0);
  EXPECT_EQ(Shell(w).Label9()->text(), QStringLiteral("The data table of Big was not opened."));
  EXPECT_EQ(FilesUnder(), before);

  // Chosen again it opens whole, the clock ticking on meanwhile.
  const TWatch opened = RunWatched(
      [&] {
        ChooseEquation("Alpha");
        ChooseEquation("Big");
      },
      0);
  EXPECT_GE(opened.TicksWithProgress, 3);
  EXPECT_EQ(Inside(w).OpenTable()->Table().RecordCount(), kRows);
  EXPECT_EQ(Shell(w).Label9()->text(), QStringLiteral("."));
  EXPECT_EQ(FilesUnder(), before);
}

// The window answers from the start of a long step, before its progress shows: a step that
// ends before then never stood still either.
TEST_F(LongWorkTest, OpeningALargeTableAnswersBeforeItsProgressShows) {
  TQuillfer1& w = StartOnBig();
  TLongWork::ShowAfterMs = 3600000;
  const TWatch opened = RunWatched([&] { ChooseEquation("Big"); }, 0, nullptr, 0);
  EXPECT_EQ(opened.TicksWithProgress, 0);
  EXPECT_GE(opened.Ticks, 3) << "the window stood still until the table was open";
  EXPECT_EQ(Inside(w).OpenTable()->Table().RecordCount(), kRows);
}

// The first paint chooses the equation shown first; its large table opens as a long work, whose
// repainting must not start that choice over inside itself.
TEST_F(LongWorkTest, StartingOnALargeTableOpensItOnce) {
  Write({EquationRecord(1, "Big", "a+b")},
        {VariableRecord(1, "Big", "a", 1), VariableRecord(1, "Big", "b", 2)});
  WriteLargeTable("Big", {"a", "b"}, kRows);
  TQuillfer1& w = StartWindow();
  for (int i = 0; i < 500 && !Shell(w).Painted(); ++i) QTest::qWait(10);
  EXPECT_TRUE(Shell(w).Painted()) << "the first paint's choice never ended";
  EXPECT_EQ(EquationsTab(w).Current()->Name(), QStringLiteral("Big"));
  ASSERT_TRUE(Inside(w).OpenTable()->Table().Active());
  EXPECT_EQ(Inside(w).OpenTable()->Table().RecordCount(), kRows);
}

// The grid takes the rows of a newly opened large table in slices, the window answering between
// them, whichever tab shows; it then has every row, the first current, and Ctrl+End reaches the
// last row and makes it the table's current record.
TEST_F(LongWorkTest, TheGridTakesALargeTableInSlicesAndShowsEveryRow) {
  const int rowsPerSlice = TDataTableModel::RowsPerSlice;
  const auto restore = qScopeGuard([&] { TDataTableModel::RowsPerSlice = rowsPerSlice; });
  TDataTableModel::RowsPerSlice = 1000;
  for (const int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    TQuillfer1& w = StartOnBig();
    ClickTab(tab);
    int ticksWithPartOfTheRows = 0;
    const QMetaObject::Connection counting =
        QObject::connect(Shell(w).Timer1(), &QTimer::timeout, [&] {
          if (Grid()->rowCount() > 0 && Grid()->rowCount() < kRows) ++ticksWithPartOfTheRows;
        });
    RunWatched([&] { ChooseEquation("Big"); }, 0, nullptr, 0);
    QObject::disconnect(counting);
    EXPECT_GE(ticksWithPartOfTheRows, 3) << "the grid took every row at once";
    ClickTab(1);
    QTableView* grid = DataTab(w).StrGrid2();
    ASSERT_EQ(Grid()->rowCount(), kRows);
    EXPECT_EQ(Cell(kRows - 1, "ID"), QString::number(kRows));
    EXPECT_EQ(SelectedRow(), 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(SelectedRow(), kRows - 1);
    EXPECT_EQ(Inside(w).OpenTable()->Table().RecNo(), kRows);
    const QRect last = grid->visualRect(Grid()->index(kRows - 1, Column("a")));
    EXPECT_TRUE(grid->viewport()->rect().contains(last)) << "the last row is out of view";
    CloseWindow();
  }
}

// The edits of the grid are saved when the Data tab is left and when the window closes. Once a
// save was cancelled, the next step that writes (the way back to the Data tab, Quit) writes them.
TEST_F(LongWorkTest, SavingEditsCanBeCancelledLeavingTheFileAndTheEdits) {
  struct TCase {
    const char* Name;
    std::function<void()> Save;
    std::function<void()> Again;
    bool Closes;
  };
  const std::vector<TCase> cases = {
      {"leaving the Data tab", [this] { ClickTab(0); }, [this] { ClickTab(1); }, false},
      {"Quit", [this] { Click(EquationsTab(*Window).QuitBtn()); },
       [this] { Click(EquationsTab(*Window).QuitBtn()); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuillfer1& w = StartOnBig();
    EditBig();
    const auto before = FilesUnder();
    const TWatch stopped = RunWatched([&] { c.Save(); }, 3);
    ASSERT_TRUE(stopped.Cancelled);
    EXPECT_EQ(FilesUnder(), before);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Cell(5, "a"), QStringLiteral("123")) << "the edits wait for the next save";

    const TWatch saved = RunWatched([&] { c.Again(); }, 0);
    EXPECT_GE(saved.TicksWithProgress, 3);
    EXPECT_EQ(w.isVisible(), !c.Closes);
    EXPECT_EQ(FileColumn(DataPath("Big"), "a")[5].toDouble(), 123.0);
    CloseWindow();
    ASSERT_TRUE(QFile::remove(DataPath("Big")));
  }
}

// Edits saved on the way to another table are written whole once begun: closing the window
// meanwhile cannot stop them, so the window closes once they are written instead of staying.
TEST_F(LongWorkTest, ClosingTheWindowWhileEditsAreSavedClosesItOnceTheyAre) {
  TQuillfer1& w = StartOnBig();
  EditBig();
  int shown = 0;
  const QMetaObject::Connection closing =
      QObject::connect(Shell(w).Timer1(), &QTimer::timeout, [&] {
        if (Shell(w).WorkProgress()->isVisible() && ++shown == 2)
          QTimer::singleShot(0, &w, &QWidget::close);
      });
  const TWatch saved = RunWatched([&] { ChooseEquation("Alpha"); }, 0);
  QObject::disconnect(closing);
  ASSERT_GE(saved.TicksWithProgress, 2);
  EXPECT_EQ(FileColumn(DataPath("Big"), "a")[5].toDouble(), 123.0);
  for (int i = 0; i < 50 && w.isVisible(); ++i) QTest::qWait(10);
  EXPECT_FALSE(w.isVisible()) << "the close was lost";
  EXPECT_TRUE(TakeDialogs().empty());
}

TEST_F(LongWorkTest, BackupShowsItsProgressInTheOptionsWindowAndCancelWritesNothing) {
  StartOnBig();
  const QString backup = BackupFolder();
  TSetOptions1& o = BackupTab(true);
  const auto before = FilesUnder();
  Dialogs.Folders.push_back(backup);
  const TWatch stopped = RunWatched([&] { Click(o.BackRestBtn); }, 3, o.CopyCancelBtn);
  ASSERT_TRUE(stopped.Cancelled);
  EXPECT_EQ(FilesUnder(), before) << "no copy, no temporary file, no folder of tables";
  EXPECT_FALSE(QDir(backup + "/Tables").exists());
  EXPECT_FALSE(o.CopyProgress->isVisible());

  Dialogs.Folders.push_back(backup);
  const TWatch done = RunWatched([&] { Click(o.BackRestBtn); }, 0, o.CopyCancelBtn);
  EXPECT_GE(done.TicksWithProgress, 3);
  EXPECT_EQ(FileBytes(backup + "/Tables/Big.cds"), FileBytes(DataPath("Big")));
}

TEST_F(LongWorkTest, RestoreCancelledWhileReadingTheBackupChangesNothing) {
  TQuillfer1& w = StartOnBig();
  const QString backup = BackupFolder();
  TSetOptions1& o = BackupTab(true);
  Dialogs.Folders.push_back(backup);
  Click(o.BackRestBtn);
  // The working folder then differs from its backup: Big's table lost rows.
  WriteLargeTable("Big", {"a", "b"}, 10);
  const auto before = FilesUnder();
  BackupTab(false);
  Dialogs.Folders.push_back(backup);
  const TWatch stopped = RunWatched([&] { Click(o.BackRestBtn); }, 3);
  ASSERT_TRUE(stopped.Cancelled);
  EXPECT_TRUE(TakeDialogs().empty()) << "no question is asked of a restore that was stopped";
  EXPECT_EQ(FilesUnder(), before) << "no file replaced, no copy left beside one";

  // Restored to its end, Big has its rows again.
  Dialogs.Folders.push_back(backup);
  // The options, Alpha's and Big's tables differ from their copies; the rest is as backed up.
  Dialogs.Answers.assign(3, TModalResult::mrYes);
  const TWatch done = RunWatched([&] { Click(o.BackRestBtn); }, 0);
  EXPECT_GE(done.TicksWithProgress, 3);
  TakeDialogs();
  EXPECT_EQ(ReadTable(DataPath("Big")).size(), kRows);
  EXPECT_EQ(EquationsTab(w).Current()->Name(), QStringLiteral("Alpha"));
}

// Sorting a large table by a column shows its progress before it begins ordering the rows, and
// keeps the window answering until the rows are in that column's order.
TEST_F(LongWorkTest, SortingALargeTableByAColumnAnswersMeanwhile) {
  TQuillfer1& w = StartOnBig();
  const TShellDriver shell(w);
  constexpr int kSorted = 200000;
  WriteScrambledAndSortByA(kSorted);
  int firstShown = -1;  // the bar's value when the window first answered with it shown
  const QMetaObject::Connection watching = QObject::connect(shell.Timer1(), &QTimer::timeout, [&] {
    if (firstShown < 0 && shell.WorkProgress()->isVisible())
      firstShown = shell.WorkProgress()->value();
  });
  const TWatch sorted = RunWatched([&] { QTest::keyClick(DataTab(w).CMBSORT(), Qt::Key_Down); }, 0);
  QObject::disconnect(watching);
  ASSERT_EQ(DataTab(w).CMBSORT()->currentText(), QStringLiteral("b"));
  EXPECT_GE(sorted.TicksWithProgress, 3) << "the clock ticked " << sorted.Ticks << " times";
  EXPECT_EQ(firstShown, 0) << "the window stood still until part of the rows was ordered";
  EXPECT_EQ(Cell(0, "b"), QStringLiteral("0"));
  EXPECT_EQ(Cell(1, "b"), QStringLiteral("1"));
  EXPECT_EQ(Cell(2, "b"), QStringLiteral("2"));
}

// A work just begun has done too little to fill a pixel of the bar; the bar still shows a chunk
// as soon as it shows, in the built-in look and in each shipped style, and says 0 %.
TEST_F(LongWorkTest, TheProgressBarShowsAChunkFromItsFirstReportInEveryStyle) {
  TQuillfer1& w = StartOnBig();
  const TShellDriver shell(w);
  WriteScrambledAndSortByA(200000);
  const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
  QComboBox* list = DataTab(w).CMBSORT();
  int key = Qt::Key_Down;  // to b, then back to a, and so on
  for (const QString& style : {QString(), QStringLiteral("Light.Style"),
                               QStringLiteral("Dark.style"), QStringLiteral("BlackLarge.style")}) {
    SCOPED_TRACE(style.toStdString());
    qApp->setStyleSheet(QString());
    if (!style.isEmpty())
      ApplyStyleFile(QStringLiteral(QF_TEST_SOURCE_DIR "/../assets/styles/") + style);
    QImage first;
    int firstValue = -1;
    QString firstText;
    const QMetaObject::Connection watching =
        QObject::connect(shell.Timer1(), &QTimer::timeout, [&] {
          QProgressBar* bar = shell.WorkProgress();
          if (!first.isNull() || !bar->isVisible()) return;
          firstValue = bar->value();
          firstText = bar->text();
          first = bar->grab().toImage();
        });
    RunWatched([&] { QTest::keyClick(list, key); }, 0);
    QObject::disconnect(watching);
    key = key == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down;
    ASSERT_FALSE(first.isNull()) << "the bar never showed";
    ASSERT_EQ(firstValue, 0) << "the first report was not the work's start";
    // The start of the bar against its far end, where nothing is filled yet.
    const int y = first.height() / 2;
    const QColor start = first.pixelColor(3, y), end = first.pixelColor(first.width() - 4, y);
    EXPECT_GT(std::abs(start.lightness() - end.lightness()) + std::abs(start.hue() - end.hue()), 40)
        << start.name().toStdString() << " against " << end.name().toStdString();
    EXPECT_TRUE(firstText.endsWith(QStringLiteral("  0%"))) << firstText.toStdString();
  }
}

// Cancel while a large table is sorted keeps the rows in the order they had, and the sort list
// names that order; the next choice sorts them.
TEST_F(LongWorkTest, SortingALargeTableCanBeCancelledKeepingTheOrder) {
  TQuillfer1& w = StartOnBig();
  const TDataTabDriver dataTab(w);
  // Rows enough that ordering them outlasts a few answers of the window.
  constexpr int kSorted = 1000000;
  WriteScrambledAndSortByA(kSorted);
  const QString firstB = Cell(0, "b"), secondB = Cell(1, "b");
  const TWatch stopped =
      RunWatched([&] { QTest::keyClick(dataTab.CMBSORT(), Qt::Key_Down); }, 2, nullptr, 0);
  ASSERT_TRUE(stopped.Cancelled);
  EXPECT_EQ(dataTab.CMBSORT()->currentText(), QStringLiteral("a"));
  EXPECT_EQ(Inside(w).OpenTable()->Table().IndexFieldNames(), QStringLiteral("a"));
  EXPECT_EQ(Cell(0, "b"), firstB);
  EXPECT_EQ(Cell(1, "b"), secondB);
  EXPECT_TRUE(TakeDialogs().empty()) << "Cancel is no error";

  QTest::keyClick(dataTab.CMBSORT(), Qt::Key_Down);
  ASSERT_EQ(dataTab.CMBSORT()->currentText(), QStringLiteral("b"));
  EXPECT_EQ(Cell(0, "b"), QStringLiteral("0"));
  EXPECT_EQ(Cell(1, "b"), QStringLiteral("1"));
}

// Deleting an equation of a library of thousands: its record files take a moment to write, the
// window answers meanwhile, and Cancel leaves every file and the tree as they were.
TEST_F(LongWorkTest, DeletingFromALargeLibraryAnswersMeanwhileAndCancelKeepsEveryFile) {
  constexpr int kEquations = 3000;
  QList<QVariantMap> equations, variables;
  const QString comment(2000, QLatin1Char('c'));
  for (int i = 1; i <= kEquations; ++i) {
    const QString name = QStringLiteral("Eq%1").arg(i, 4, 10, QLatin1Char('0'));
    equations << EquationRecord(i, name, "x+1", i, {{Header::EqtnComt, comment}});
    variables << VariableRecord(i, name, "x", i);
  }
  Write(equations, variables);
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  // Another program has touched the equation file since it was read (a backup, a sync): a
  // deletion writes it whole, which takes a while.
  {
    QFile file(Path(Header::File));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
  }
  eqTab.TreeView1()->setFocus();
  QTest::keyClick(eqTab.TreeView1(), Qt::Key_End);
  ASSERT_EQ(eqTab.TreeView1()->currentItem(), eqTab.TreeView1()->topLevelItem(kEquations - 1));
  const auto before = FilesUnder();
  const QString current = eqTab.Current()->Name();
  Dialogs.Answers.push_back(TModalResult::mrYes);
  const TWatch stopped = RunWatched([&] { ClickButton(eqTab.DeleteBtn2()); }, 3);
  ASSERT_TRUE(stopped.Cancelled) << "the clock ticked " << stopped.Ticks << " times";
  EXPECT_EQ(FilesUnder(), before);
  EXPECT_EQ(eqTab.Current()->Name(), current);
  EXPECT_EQ(eqTab.TreeView1()->topLevelItemCount(), kEquations);
  TakeDialogs();

  Dialogs.Answers.push_back(TModalResult::mrYes);
  const TWatch done = RunWatched([&] { ClickButton(eqTab.DeleteBtn2()); }, 0);
  EXPECT_GE(done.TicksWithProgress, 3);
  EXPECT_EQ(eqTab.TreeView1()->topLevelItemCount(), kEquations - 1);
  EXPECT_EQ(ReadTable(Path(Header::File)).size(), kEquations - 1);
  EXPECT_EQ(ReadTable(Path(Variables::File)).size(), kEquations - 1);
  TakeDialogs();
}

// A large table rebuilt for a new variable carries its rows into the new columns a stretch at a
// time, the window answering between stretches, so that Cancel is seen at once and leaves every
// file; let run, every row is in the new layout.
TEST_F(LongWorkTest, RestructuringALargeTableAnswersWhileCarryingItsRowsAndCancelKeepsEveryFile) {
  constexpr int kLarge = 200000;
  for (const int cancelAfter : {40, 0}) {
    SCOPED_TRACE(cancelAfter ? "cancelled" : "to its end");
    TQuillfer1& w = StartOnBig({"a", "b", "c"});
    WriteLargeTable("Big", {"a", "b"}, kLarge);
    ChooseEquation("Big");
    Dialogs.Answers.push_back(TModalResult::mrYes);
    const auto before = FilesUnder();
    // The clock ticks each time the window answers: ticks while the table still has its old
    // columns show that the rows are carried into the new ones in stretches, not at once.
    int ticksCarrying = 0;
    const QMetaObject::Connection watching =
        QObject::connect(Shell(w).Timer1(), &QTimer::timeout, [&] {
          if (Shell(w).WorkCancelBtn()->isVisible() &&
              Inside(w).OpenTable()->Table().FieldIndex("c") < 0)
            ++ticksCarrying;
        });
    const TWatch watch = RunWatched([this] { ClickTab(1); }, cancelAfter, nullptr, 0);
    QObject::disconnect(watching);
    TakeDialogs();
    if (cancelAfter) {
      EXPECT_TRUE(watch.Cancelled);
      EXPECT_EQ(ticksCarrying, watch.TicksWithProgress) << "Cancel was seen while carrying";
      EXPECT_EQ(FilesUnder(), before);
      EXPECT_EQ(Inside(w).OpenTable()->Table().FieldIndex("c"), -1);
      EXPECT_EQ(Inside(w).OpenTable()->Table().RecordCount(), kLarge);
    } else {
      EXPECT_GE(ticksCarrying, 100) << "of " << watch.TicksWithProgress << " ticks";
      // The mirror row stays as a row of its own beside the new one.
      EXPECT_EQ(Inside(w).OpenTable()->Table().RecordCount(), kLarge + 1);
      EXPECT_EQ(ReadTable(DataPath("Big")).size(), kLarge + 1);
      EXPECT_EQ(FileColumn(DataPath("Big"), "b")[kLarge - 1].toDouble(), (kLarge - 1) * 0.5 + 1);
    }
    CloseWindow();
  }
}

// Every other long step on Big's table: once it has shown its progress for a few ticks of the
// window's clock, Cancel stops it, and every file (the working folder, the data tables, what the
// step would write: a CSV text, a PDF) is byte for byte as before.
TEST_F(LongWorkTest, EveryLongStepAnswersMeanwhileAndCancelLeavesEveryFile) {
  for (const TLongStep& c : LongSteps()) {
    SCOPED_TRACE(c.Name);
    StartOnBig(c.BigVariables);
    c.Prepare();
    const auto before = FilesUnder();
    QAbstractButton* cancel = c.CancelInPrintWindow ? PrintWindow(*Window)->StopBtn : nullptr;
    const TWatch stopped = RunWatched(c.Step, 3, cancel);
    EXPECT_TRUE(stopped.Cancelled) << "the clock ticked " << stopped.Ticks << " times";
    EXPECT_EQ(FilesUnder(), before);
    TakeDialogs();
    if (PrintWindow(*Window)) PrintWindow(*Window)->close();
    CloseWindow();
  }
}

// A close asked during a long step stops it as Cancel does, leaving its files as they were, and
// then closes the window as Quit does rather than being lost.
TEST_F(LongWorkTest, ClosingTheWindowDuringEachLongStepStopsItAndQuits) {
  for (const TLongStep& c : LongSteps()) {
    SCOPED_TRACE(c.Name);
    TQuillfer1& w = StartOnBig(c.BigVariables);
    c.Prepare();
    const auto before = FilesUnder(Path("Files"));
    const TWatch stopped = RunWatched(c.Step, 3, nullptr, 1, [&w] { w.close(); });
    EXPECT_TRUE(stopped.Cancelled) << "the clock ticked " << stopped.Ticks << " times";
    for (int i = 0; i < 100 && w.isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(w.isVisible()) << "the close was lost";
    EXPECT_FALSE(QFile::exists(Path("Big.Txt")));
    // Quit writes the rows a stopped Calculate had calculated, as it writes any edit.
    if (c.Name != std::string("calculate")) {
      EXPECT_EQ(FilesUnder(Path("Files")), before);
    }
    TakeDialogs();
    if (PrintWindow(*Window)) PrintWindow(*Window)->close();
    CloseWindow();
  }
}

// The close box clicked while the rows are sorted, a backup is written or read back, or the
// table shown first is opened at the start stops the step as Cancel does and then closes the
// window, every file of the data folder as it was.
TEST_F(LongWorkTest, ClosingTheWindowDuringASortABackupARestoreOrTheFirstOpenQuits) {
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;  // up to the step, the window open
    std::function<void()> Step;     // what the user does
    bool OnOptions = false;         // the step shows its progress in the options window
  };
  QString backup;
  const std::vector<TCase> cases = {
      {"sort", [this] { WriteScrambledAndSortByA(200000); },
       [this] { QTest::keyClick(DataTab(*Window).CMBSORT(), Qt::Key_Down); }},
      {"backup",
       [&] {
         backup = BackupFolder();
         BackupTab(true);
         Dialogs.Folders.push_back(backup);
       },
       [this] { Click(OptionsWindow(*Window)->BackRestBtn); }, true},
      {"restore",
       [&] {
         backup = BackupFolder();
         BackupTab(true);
         Dialogs.Folders.push_back(backup);
         Click(OptionsWindow(*Window)->BackRestBtn);
         BackupTab(false);
         Dialogs.Folders.push_back(backup);
       },
       [this] { Click(OptionsWindow(*Window)->BackRestBtn); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuillfer1& w = StartOnBig();
    c.Prepare();
    const auto before = FilesUnder(Path("Files"));
    QAbstractButton* shown = c.OnOptions ? OptionsWindow(w)->CopyCancelBtn : nullptr;
    const TWatch stopped = RunWatched(c.Step, 3, shown, 1, [&w] { CloseAsTheUserDoes(w); });
    ASSERT_TRUE(stopped.Cancelled) << "the clock ticked " << stopped.Ticks << " times";
    for (int i = 0; i < 100 && w.isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(w.isVisible()) << "the close was lost";
    EXPECT_EQ(FilesUnder(Path("Files")), before);
    TakeDialogs();
    if (TSetOptions1* options = OptionsWindow(w)) options->close();
    CloseWindow();
    if (!backup.isEmpty()) QDir(backup).removeRecursively();
  }

  // The large table of the equation shown first opens as the window first paints.
  Write({EquationRecord(1, "Big", "a+b")},
        {VariableRecord(1, "Big", "a", 1), VariableRecord(1, "Big", "b", 2)});
  WriteLargeTable("Big", {"a", "b"}, kRows);
  const auto before = FilesUnder(Path("Files"));
  int shownTicks = 0;
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (Window && Shell(*Window).WorkProgress()->isVisible() && ++shownTicks == 3)
      CloseAsTheUserDoes(*Window);
  });
  watch.start();
  TQuillfer1& w = StartWindow();
  for (int i = 0; i < 500 && w.isVisible(); ++i) QTest::qWait(10);
  watch.stop();
  ASSERT_GE(shownTicks, 3) << "the first open showed no progress";
  EXPECT_FALSE(w.isVisible()) << "the close was lost";
  EXPECT_FALSE(Inside(w).OpenTable()->Table().Active()) << "the open was not stopped";
  EXPECT_EQ(FilesUnder(Path("Files")), before);
  TakeDialogs();
}

// The close box clicked in any phase of an import (reading its rows, putting its files in
// place, which cannot be stopped, or opening the new table it made) ends the import the safe way
// and then closes the window; a close box clicked again meanwhile is never ignored.
TEST_F(LongWorkTest, ClosingTheWindowInEachPhaseOfAnImportQuits) {
  enum class TPhase { Reading, Placing, OpeningTheNewTable };
  struct TCase {
    const char* Name;
    TPhase Phase;
    bool Imported;  // the import has come too far to be stopped
  };
  for (const TCase& c : {TCase{"reading its rows", TPhase::Reading, false},
                         TCase{"putting its files in place", TPhase::Placing, true},
                         TCase{"opening the new table", TPhase::OpeningTheNewTable, true}}) {
    for (const int closes : {1, 2}) {
      // Only a stretch that cannot be stopped runs on to see a second close.
      if (c.Phase != TPhase::Placing && closes == 2) continue;
      SCOPED_TRACE(std::string(c.Name) + (closes == 2 ? ", closed twice" : ""));
      const TLongStep import = LongSteps().front();
      TQuillfer1& w = StartOnBig(import.BigVariables);
      import.Prepare();
      std::atomic<int> placing{0};  // 1 while the files are put in place, 2 once they are
      TFileCommit::StepHook = [&placing](int step) {
        if (step != 0) {
          if (step > 0 && placing == 1) placing = 2;
          return;
        }
        placing = 1;
        QThread::msleep(100);
      };
      int closed = 0;
      const QMetaObject::Connection closing =
          QObject::connect(Shell(w).Timer1(), &QTimer::timeout, [&] {
            const bool shown = Shell(w).WorkProgress()->isVisible();
            if (closed >= closes || !shown) return;
            const bool now = c.Phase == TPhase::Reading
                                 ? placing == 0 && Shell(w).WorkProgress()->value() > 0
                             : c.Phase == TPhase::Placing ? placing == 1
                                                          : placing == 2 && Opening(w, "Wide");
            if (now) {
              ++closed;
              CloseAsTheUserDoes(w);
            }
          });
      RunWatched(import.Step, 0);
      QObject::disconnect(closing);
      TFileCommit::StepHook = nullptr;
      EXPECT_EQ(closed, closes) << "the phase was never seen";
      for (int i = 0; i < 200 && w.isVisible(); ++i) QTest::qWait(10);
      EXPECT_FALSE(w.isVisible()) << "the close was lost";
      EXPECT_EQ(QFile::exists(DataPath("Wide")), c.Imported);
      TakeDialogs();
      CloseWindow();
    }
  }
}

// The close box clicked as a sort or the first open of the start nears its end (its last
// steps, the switch to what it made) still closes the window.
TEST_F(LongWorkTest, ClosingTheWindowAsASortOrTheFirstOpenEndsQuits) {
  // How far the bar is (per mille) when the close box is clicked: the first open's bar stops
  // short of its end while the rows it read are laid out.
  for (const auto& [sortAt, openAt] : {std::pair{900, 750}, {990, 850}, {999, 870}}) {
    SCOPED_TRACE(sortAt);
    {
      TQuillfer1& w = StartOnBig();
      WriteScrambledAndSortByA(200000);
      bool closed = false;
      // Clicked as the bar reaches the mark, not at a later look at it: on a loaded machine the
      // sort may pass the last marks between two looks.
      const QMetaObject::Connection closing =
          QObject::connect(Shell(w).WorkProgress(), &QProgressBar::valueChanged, [&](int value) {
            if (!closed && Shell(w).WorkProgress()->isVisible() && value >= sortAt) {
              closed = true;
              CloseAsTheUserDoes(w);
            }
          });
      RunWatched([this] { QTest::keyClick(DataTab(*Window).CMBSORT(), Qt::Key_Down); }, 0);
      QObject::disconnect(closing);
      for (int i = 0; i < 200 && w.isVisible(); ++i) QTest::qWait(10);
      EXPECT_TRUE(closed) << "sort";
      EXPECT_FALSE(w.isVisible()) << "the close during the sort was lost";
      TakeDialogs();
      CloseWindow();
    }
    Write({EquationRecord(1, "Big", "a+b")},
          {VariableRecord(1, "Big", "a", 1), VariableRecord(1, "Big", "b", 2)});
    WriteLargeTable("Big", {"a", "b"}, kRows);
    bool closed = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!closed && Window && Shell(*Window).WorkProgress()->isVisible() &&
          Shell(*Window).WorkProgress()->value() >= openAt) {
        closed = true;
        CloseAsTheUserDoes(*Window);
      }
    });
    watch.start();
    TQuillfer1& w = StartWindow();
    for (int i = 0; i < 500 && (w.isVisible() || !closed); ++i) QTest::qWait(10);
    watch.stop();
    EXPECT_TRUE(closed) << "first open";
    EXPECT_FALSE(w.isVisible()) << "the close during the first open was lost";
    TakeDialogs();
    CloseWindow();
  }
}

// Putting an action's files in place (its journal, syncs and renames) can take long on a busy
// disk: the window keeps answering meanwhile, its progress showing, and the action completes.
TEST_F(LongWorkTest, TheWindowAnswersWhileAnImportIsPutInPlace) {
  const TLongStep import = LongSteps().front();
  ASSERT_EQ(import.Name, std::string("import"));
  TQuillfer1& w = StartOnBig(import.BigVariables);
  import.Prepare();
  std::atomic<bool> placing{false};
  TFileCommit::StepHook = [&placing](int step) {
    if (step != 0) return;
    placing = true;
    QThread::msleep(300);  // a disk slow to take a rename
    placing = false;
  };
  int ticksWhilePlacing = 0;
  const QMetaObject::Connection counting =
      QObject::connect(Shell(w).Timer1(), &QTimer::timeout, [&] {
        if (placing && Shell(w).WorkProgress()->isVisible()) ++ticksWhilePlacing;
      });
  RunWatched(import.Step, 0);
  QObject::disconnect(counting);
  TFileCommit::StepHook = nullptr;
  EXPECT_GE(ticksWhilePlacing, 3) << "the window's thread waited for the disk";
  EXPECT_TRUE(QFile::exists(DataPath("Wide")));
  TakeDialogs();
  CloseWindow();
}

// A file whose rows come slowly (a pipe, a share on a slow network) is read while the window
// answers: the import waits for its rows apart from the window's thread, and takes them all.
TEST_F(LongWorkTest, TheWindowAnswersWhileAnImportWaitsForItsRows) {
  StartOnBig();
  ClickTab(1);
  const QString pipe = Path("Slow.Txt");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  Dialogs.OpenFiles.push_back(pipe);
  const auto rows = [](int from, int to) {
    QByteArray text;
    for (int r = from; r < to; ++r)
      text += QByteArray::number(r) + ",\"" + QByteArray::number(r * 2) + "\"\r\n";
    return text;
  };
  std::atomic<int> ticksWhileWaiting{0};
  std::atomic<bool> waiting{false};
  std::thread writer([&] {
    QFile file(pipe);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(
        "QUILLFER1\r\n\"FileName\",\"FileDesc\",\"Equation\",\"EqntTotl\",\"EqtnComt\",\r\n"
        "\"Slow\",\"\",\"p*2\",\"0\",\"p*2\"\r\n\"p\",\"Result\",\r\n");
    // Fewer rows than a step of the reading takes between two reports.
    file.write(rows(0, 100));
    file.flush();
    // The rest comes once the window has answered a few times, or, when it never does, after
    // long enough for the test to fail rather than hang.
    waiting = true;
    for (int i = 0; i < 1000 && ticksWhileWaiting < 10; ++i) QThread::msleep(10);
    waiting = false;
    file.write(rows(100, 3000));
  });
  const QMetaObject::Connection counting =
      QObject::connect(Shell(*Window).Timer1(), &QTimer::timeout, [&] {
        if (waiting && Shell(*Window).WorkProgress()->isVisible()) ++ticksWhileWaiting;
      });
  RunWatched([this] { ClickButton(DataTab(*Window).ImportBtn()); }, 0);
  QObject::disconnect(counting);
  writer.join();
  EXPECT_GE(ticksWhileWaiting, 10) << "the window's thread waited for the file's rows";
  ASSERT_TRUE(QFile::exists(DataPath("Slow")));
  EXPECT_EQ(EquationsTab(*Window).Current()->Name(), QStringLiteral("Slow"));
  EXPECT_EQ(Inside(*Window).OpenTable()->Table().RecordCount(), 3000);
  TakeDialogs();
  CloseWindow();
}

}  // namespace
}  // namespace quillfer

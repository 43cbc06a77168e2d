/*
 * Starts the main window over record files written in the fixture's folder and checks what
 * start-up makes, loads, writes and reports. HeaderRecord and VariableRecord build the field maps
 * that WriteTable takes, and each variable is tied to its equation by the equation's name. The
 * cases begin with a first run in an empty folder and move on to saved equations and their
 * variables, a quit that must leave every file's time alone, record stamping and Add. The last
 * cases are start-ups that meet an unreadable equation file, a default picture that cannot be
 * loaded, or a folder that cannot be made.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "app/core/equations/date_texts.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/main_window.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/lan_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"

namespace quillfer {
namespace {

using namespace records;

// Only the name and the equation are set; every other header field stays unset, so DateCreated,
// for one, stays null.
QVariantMap HeaderRecord(const QString& name, const QString& equation = QString()) {
  return {{Header::FileName, name}, {Header::Equation, equation}};
}

QVariantMap VariableRecord(const QString& equationName, const QString& name, double value) {
  return {{Variables::FileName, equationName},
          {Variables::VarName, name},
          {Variables::VarValue, value}};
}

using StartUpTest = AppTest;

TEST_F(StartUpTest, FirstRunInAnEmptyFolderStartsOnAnUnsavedFirstEquation) {
  TQuillfer1& w = StartWindow();
  const TEquationsTabDriver eqTab(w);
  ASSERT_TRUE(Inside(w).ShowHandlerRan());
  // Start-up makes each of these folders and writes the default picture into Bmps, which the
  // equation tab then shows.
  for (const char* folder : {"Styles", "Bmps", "Files", "RecdFiles", "SendFiles"})
    EXPECT_TRUE(QDir(Path(folder)).exists()) << folder;
  EXPECT_TRUE(QFile::exists(Path("Bmps/quillferIC.Ico")));
  EXPECT_FALSE(eqTab.Image1()->pixmap().isNull());
  EXPECT_TRUE(Work().FIRSTDATA_FLG);
  EXPECT_TRUE(Work().Values.RUNQKSTRT_FLG);
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("First Equation"));
  EXPECT_EQ(Work().ROOTPATH, QDir::currentPath());
  EXPECT_EQ(Work().DFLTICON_PATH, QDir::currentPath() + "/Bmps/quillferIC.Ico");
  EXPECT_EQ(Work().FILE_PATH, QDir::currentPath() + "/Files/");
  // With no equation saved, the second and third tabs and every button except Save stay off.
  EXPECT_FALSE(Shell(w).TabControl1()->isTabEnabled(1));
  EXPECT_FALSE(Shell(w).TabControl1()->isTabEnabled(2));
  for (QPushButton* b :
       {eqTab.MatchBtn(), eqTab.DeleteBtn2(), eqTab.SortBtn(), eqTab.PrintBtn(), eqTab.OptnBtn()})
    EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(eqTab.SaveBtn()->isEnabled());
  EXPECT_EQ(w.geometry().topLeft(), QPoint(100, 100));
  EXPECT_EQ(w.width(), 1310);
  EXPECT_EQ(w.height(), 800) << "775 is below the minimum height";
  EXPECT_TRUE(Lan(w).ProfileText().startsWith("QuillferApp1:"));

  EXPECT_FALSE(QFile::exists(Path(Header::File))) << "nothing is written before Save or exit";
  // The options file is made at once, with no record in it.
  EXPECT_TRUE(QFile::exists(Path(Options::File)));
  EXPECT_TRUE(ReadTable(Path(Options::File)).isEmpty());

  CloseWindow();
  // Closed without a Save, nothing of the unsaved first equation is written: the next start is
  // a first run again.
  for (const QString name : {Header::File, Variables::File, Links::File})
    EXPECT_FALSE(QFile::exists(Path(name))) << name.toStdString();
  EXPECT_TRUE(ReadTable(Path(Options::File)).isEmpty()) << "a first run writes no window bounds";
  // The second start finds no equation file, so it is a first run again.
  StartWindow();
  EXPECT_TRUE(Work().FIRSTDATA_FLG);
}

// A start followed by Quit rewrote every record file although nothing had changed.
TEST_F(StartUpTest, AQuitWithoutChangesWritesNoFile) {
  WriteTable(Path(Header::File), Header::Fields(),
             {HeaderRecord("Volume", "l*w*h"), HeaderRecord("Wall", "l*w")});
  WriteTable(Path(Variables::File), Variables::Fields(),
             {VariableRecord("Volume", "w", 2.5), VariableRecord("Wall", "a", 1)});
  WriteTable(Path(Links::File), Links::Fields(), {});
  // Starts and waits for the first paint, which opens the first equation.
  const auto start = [this]() -> TQuillfer1& {
    TQuillfer1& w = StartWindow();
    // Waits 10 ms at a time, up to 300 times or 3 seconds in all. A start that never paints fails
    // the check but still returns the window.
    for (int i = 0; i < 300 && !Shell(w).Painted(); ++i) QTest::qWait(10);
    EXPECT_TRUE(Shell(w).Painted());
    return w;
  };
  // The first start writes the options (the window bounds) and the data table it makes.
  QTest::mouseClick(EquationsTab(start()).QuitBtn(), Qt::LeftButton);
  CloseWindow();
  // Every file dated far back: a file written again would carry today's date.
  const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
  QStringList files;
  for (const QString& folder : {Path(""), Path("Files")})
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
      QFile file(QDir(folder).filePath(name));
      // The file is opened for appending so that setFileTime has an open file to act on without
      // cutting its contents.
      ASSERT_TRUE(file.open(QIODevice::Append));
      ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
      files << file.fileName();
    }
  // Besides the three record files written above, the first start wrote the options and a data
  // table, so fewer than six means a file was missed.
  ASSERT_GE(files.size(), 6) << files.join(' ').toStdString();
  TQuillfer1& w = start();
  const TEquationsTabDriver eqTab(w);
  eqTab.CMBFILE()->setFocus();
  // Down in the equation list moves from Volume to Wall, the next name. This change of equation
  // must not count as an edit.
  QTest::keyClick(eqTab.CMBFILE(), Qt::Key_Down);  // another equation chosen, nothing typed
  ASSERT_EQ(eqTab.Edit2()->text(), QStringLiteral("Wall"));
  QTest::mouseClick(eqTab.QuitBtn(), Qt::LeftButton);
  CloseWindow();
  // A file written again would carry the current time rather than the old time set above.
  for (const QString& path : files)
    EXPECT_EQ(QFileInfo(path).lastModified(), old) << path.toStdString();
}

// An equation file with no records still counts as data: the tabs and Match are on, though the
// name shown is the same "First Equation" that a first run gives.
TEST_F(StartUpTest, AnExistingEmptyEquationFileIsNotAFirstRun) {
  WriteTable(Path(Header::File), Header::Fields(), {});
  TQuillfer1& w = StartWindow();
  EXPECT_FALSE(Work().FIRSTDATA_FLG);
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("First Equation"));
  EXPECT_TRUE(Shell(w).TabControl1()->isTabEnabled(1));
  EXPECT_TRUE(Shell(w).TabControl1()->isTabEnabled(2));
  EXPECT_TRUE(EquationsTab(w).MatchBtn()->isEnabled());
}

TEST_F(StartUpTest, SavedEquationsOpenWithTheCurrentEquationsVariablesInIndexOrder) {
  WriteTable(Path(Header::File), Header::Fields(),
             {HeaderRecord("Volume", "l*w*h"), HeaderRecord("Wall", "l*w")});
  // Volume comes first in name order, so it is the equation the window opens.
  WriteTable(Path(Variables::File), Variables::Fields(),
             {VariableRecord("Volume", "w", 2.5), VariableRecord("Wall", "a", 1),
              VariableRecord("Volume", "h", 3)});
  TQuillfer1& w = StartWindow();
  const TEquationsTabDriver eqTab(w);
  const TGraphsTabDriver graphsTab(w);
  EXPECT_FALSE(Work().FIRSTDATA_FLG);
  // The opened equation's record is already in edit state.
  EXPECT_EQ(Work().Header().State(), TDataSetState::dsEdit);
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Volume"));
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("l*w*h"));
  EXPECT_TRUE(w.windowTitle().startsWith("Quillfer - "));
  // Volume has two variables and Wall's a is not counted. They come in name order, h then w,
  // though w was written first. The grid's third column holds the value, so row 1 shows w's 2.5.
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 2);
  EXPECT_EQ(eqTab.SpinBox1()->value(), 2);
  EXPECT_EQ(eqTab.StrGrid1()->Text(0, 0), QStringLiteral("h"));
  EXPECT_EQ(eqTab.StrGrid1()->Text(1, 0), QStringLiteral("w"));
  EXPECT_EQ(eqTab.StrGrid1()->Text(1, 2), QStringLiteral("2.5"));
  // The first graph list holds the two variables and then Result. The two lists start on different
  // rows, 0 and 1.
  ASSERT_EQ(graphsTab.ListBox1()->count(), 3);
  EXPECT_EQ(graphsTab.ListBox1()->item(2)->text(), QStringLiteral("Result"));
  EXPECT_EQ(graphsTab.ListBox1()->currentRow(), 0);
  EXPECT_EQ(graphsTab.ListBox2()->currentRow(), 1);
}

TEST_F(StartUpTest, TwentyFiveVariablesAreCutToTheSpinBoxMaximum) {
  WriteTable(Path(Header::File), Header::Fields(), {HeaderRecord("Many")});
  QList<QVariantMap> variables;
  // Zero-padded names, v00 to v24, keep name order the same as number order. Of the 25 variables,
  // the spin box and the grid stop at 20.
  for (int i = 0; i < 25; ++i)
    variables << VariableRecord("Many", QStringLiteral("v%1").arg(i, 2, 10, QLatin1Char('0')), i);
  WriteTable(Path(Variables::File), Variables::Fields(), variables);
  TQuillfer1& w = StartWindow();
  EXPECT_EQ(EquationsTab(w).SpinBox1()->value(), 20);
  EXPECT_EQ(EquationsTab(w).StrGrid1()->rowCount(), 20);
}

TEST_F(StartUpTest, NewRecordsAreStampedInTheTableThatMadeThem) {
  WriteTable(Path(Header::File), Header::Fields(), {HeaderRecord("Area")});
  StartWindow();
  // Taken before the record is made, so a stamp made during the test compares at or above it as
  // text, as stamps of 14 digits of fixed width do.
  const QString before = FlopDate(QDateTime::currentDateTime());
  // A table of the header's layout besides the header table, as a LAN send's transfer table.
  TTableStore view;
  view.SetFieldDefs(Header::Fields());
  view.CreateDataSet();
  // The view uses the work object's new-record and before-post handlers, as a table of the
  // header's layout other than the header table does.
  view.OnNewRecord = [&work = Work()](TTableStore& t) { work.HeaderNewRecord(t); };
  view.BeforePost = [&work = Work()](TTableStore& t) { work.HeaderBeforePost(t); };
  view.Append();
  view.SetValue(Header::FileName, "Copy");
  // The new-record handler fills DateCreated on Append. LastUpDated waits for Post, where the
  // before-post handler fills it.
  EXPECT_GE(view.AsString(Header::DateCreated), before);
  EXPECT_EQ(view.AsString(Header::DateCreated).size(), 14);
  EXPECT_TRUE(view.IsNull(Header::LastUpDated));
  view.Post();
  EXPECT_FALSE(view.IsNull(Header::LastUpDated));
  // The stamps land in the view's record only. The header table still sits on Area, which
  // HeaderRecord gave no creation date.
  EXPECT_EQ(Work().Header().AsString(Header::FileName), QStringLiteral("Area"));
  EXPECT_TRUE(Work().Header().IsNull(Header::DateCreated))
      << "the header table's record is untouched";
}

TEST_F(StartUpTest, AddStartsANewUnsavedEquation) {
  WriteTable(Path(Header::File), Header::Fields(), {HeaderRecord("Area", "l*w")});
  WriteTable(Path(Variables::File), Variables::Fields(),
             {VariableRecord("Area", "l", 4), VariableRecord("Area", "w", 2)});
  TQuillfer1& w = StartWindow();
  const TEquationsTabDriver eqTab(w);
  // Clear starts a new record in insert state: the fields are empty, the spin box drops from 2 to
  // 1, and the record is stamped with a creation date at once.
  eqTab.ClearBtn()->click();
  EXPECT_EQ(Work().Header().State(), TDataSetState::dsInsert);
  EXPECT_EQ(eqTab.Edit2()->text(), QString());
  EXPECT_EQ(eqTab.Edit1()->text(), QString());
  EXPECT_EQ(eqTab.SpinBox1()->value(), 1);
  EXPECT_EQ(eqTab.StrGrid1()->rowCount(), 1)
      << "the spin box changed from 2, so the grid follows with one row";
  EXPECT_EQ(Work().Header().AsString(Header::DateCreated).size(), 14);
  CloseWindow();
  // After the close the equation file still holds only Area's record.
  EXPECT_EQ(ReadTable(Path(Header::File)).size(), 1) << "nothing is saved until Save";
}

// An unreadable equation file once stopped the start-up half way, leaving a window whose every
// action failed; it is kept aside and the start-up goes on (damaged_record_file_test.cpp).
TEST_F(StartUpTest, UnreadableEquationFileIsKeptAsideAndTheStartUpGoesOn) {
  QFile bad(Path(Header::File));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a table");
  bad.close();
  TQuillfer1& w = StartWindow();
  // The bad file draws one plain message that names it, not an exception. Start-up then opens the
  // variable file and shows a new first equation.
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].IsException);
  EXPECT_TRUE(shown[0].Text.contains(Header::File));
  EXPECT_TRUE(Work().Variables().Active()) << "the variable file is opened after it";
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("First Equation"));
}

TEST_F(StartUpTest, DefaultPictureThatCannotBeLoadedStopsTheStartUp) {
  ASSERT_TRUE(QDir().mkpath(Path("Bmps")));
  QFile bad(Path("Bmps/quillferIC.Ico"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("garbage");
  bad.close();
  TQuillfer1& w = StartWindow();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.contains("quillferIC.Ico"));
  // The failed picture stops start-up before the options are read or written and before the
  // equation table opens.
  EXPECT_FALSE(QFile::exists(Path(Options::File))) << "the options are not loaded";
  EXPECT_FALSE(Work().Header().Active());

  // The window stays open; an equation typed there and saved is refused with a word, not
  // silently dropped.
  QTest::keyClicks(EquationsTab(w).Edit2(), QStringLiteral("Volume"));
  // With the equation table closed, Save reports the native path of the file it could not write,
  // and no such file appears.
  QTest::mouseClick(EquationsTab(w).SaveBtn(), Qt::LeftButton);
  const auto refused = TakeDialogs();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_TRUE(refused[0].Text.startsWith(QStringLiteral("The equation was not saved")))
      << refused[0].Text.toStdString();
  EXPECT_TRUE(refused[0].Text.contains(QDir::toNativeSeparators(Path(Header::File))));
  EXPECT_FALSE(QFile::exists(Path(Header::File)));
}

TEST_F(StartUpTest, FolderThatCannotBeCreatedIsReportedWithTheInputOutputError) {
  // Styles is made before Bmps, so a file in its place stops every later folder, and the error
  // arrives as an exception's message.
  QFile blocker(Path("Styles"));  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  StartWindow();
  const auto shown = TakeDialogs();
  ASSERT_GE(shown.size(), 1u);
  EXPECT_TRUE(shown[0].IsException);
  EXPECT_TRUE(shown[0].Text.contains("Styles")) << shown[0].Text.toStdString();
  EXPECT_FALSE(QDir(Path("Bmps")).exists()) << "the folders after the failing one are not made";
}

}  // namespace
}  // namespace quillfer

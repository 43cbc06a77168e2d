/*
 * Tests how the equations tab saves an equation. Each test starts the window over record files
 * that the fixture writes or leaves absent, then drives the name box, the variable grid and the
 * buttons as a user would. It then reads the header file, the variables file and the equation's
 * data table back to check what was stored. Dialogs are answered from the Dialogs queues filled
 * before the click and read back through TakeDialogs. A refused save is checked by comparing each
 * file's bytes before and after the click.
 */
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/shell/current_equation.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

class SaveTest : public AppTest {
 protected:
  // A first run: the window starts with the unsaved record "First Equation".
  TQuillfer1& Start() {
    TQuillfer1& w = StartWindow();
    UseFakeEngine();
    return w;
  }
  // Works on the window the fixture holds in Window, so Start must have run first. The name goes
  // in through setText, with no key events, and FillGrid puts the rows into the grid.
  void Equation(const QString& name, const std::vector<TGridRow>& rows) {
    EquationsTab(*Window).Edit2()->setText(name);
    FillGrid(*Window, rows);
  }
  // Data table that a save of the equation named "Area" writes under Files/, beside the record
  // files.
  QString AreaTable() const { return Path("Files/Area.cds"); }
  // Types into a cell of the variable grid as the user does: a click makes it current, F2 opens
  // its editor, Return closes it.
  static void TypeCell(TQuillfer1& w, int row, int column, const QString& text) {
    TVariableGrid* grid = EquationsTab(w).StrGrid1();
    // Clicks the centre of the cell's visual rectangle so that the click lands on that cell and
    // makes it current.
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    // A failed ASSERT here returns from this helper only, not from the calling test, so callers go
    // on after a failed cell.
    ASSERT_EQ(grid->currentRow(), row);
    ASSERT_EQ(grid->currentColumn(), column);
    QTest::keyClick(grid, Qt::Key_F2);
    // The open editor is found as the cell's index widget; null means F2 opened no editor on this
    // cell.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, column)));
    ASSERT_NE(editor, nullptr) << "no editor opened at row " << row << ", column " << column;
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes the text and closes the editor on its next turn of the event loop.
    QCoreApplication::processEvents();
    // processEvents does not run deferred deletes, so they are sent here to finish closing the
    // editor before the cell's text is read back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(grid->Text(row, column), text);
  }
};

// Add after an equation with one variable left a grid of no rows while the spin box showed 1
// (the spin box did not change, so the grid did not follow) and what was typed next was lost;
// Add on the first run stored the unsaved "First Equation" record.
TEST_F(SaveTest, AddLeavesOneEmptyRowToTypeIntoAndStoresNothingUnsaved) {
  // Three passes: 0 is the first run with no stored equation, 1 is the one-variable case of the
  // comment above, and 2 has two variables.
  for (const int stored : {0, 1, 2}) {
    SCOPED_TRACE(QStringLiteral("variables of the equation before: %1").arg(stored).toStdString());
    // Every .cds file and the Files folder are removed, so each pass starts without the files the
    // previous pass saved.
    for (const QString& name : QDir(Path("")).entryList({"*.cds"}, QDir::Files))
      ASSERT_TRUE(QFile::remove(Path(name)));
    QDir(Path("Files")).removeRecursively();
    QStringList before;
    if (stored > 0) {  // otherwise the first run
      // Stores the equation "Box" with ID 1, which its variable records reach through LinkID 1.
      WriteTable(Path(Header::File), Header::Fields(),
                 {{{Header::ID, 1}, {Header::FileName, "Box"}}});
      QList<QVariantMap> variables;
      // Writes variables v0 up to v(stored-1), each with value 1; for example, stored 2 writes v0
      // and v1.
      for (int i = 0; i < stored; ++i)
        variables << QVariantMap{{Variables::FileName, "Box"},
                                 {Variables::LinkID, 1},
                                 {Variables::VarName, QStringLiteral("v%1").arg(i)},
                                 {Variables::VarValue, 1}};
      WriteTable(Path(Variables::File), Variables::Fields(), variables);
      before << "Box";
    }
    // A new window for each pass; CloseWindow at the end of the pass ends it before the next one
    // starts.
    TQuillfer1& w = Start();
    const TEquationsTabDriver eqTab(w);
    // The first paint opens the first equation; Add comes after it, as a user's would.
    for (int i = 0; i < 300 && !Shell(w).Painted(); ++i) QTest::qWait(10);
    ASSERT_TRUE(Shell(w).Painted());
    // This click on ClearBtn is the Add the test is about; it must leave one empty row that
    // matches the spin box's 1.
    QTest::mouseClick(eqTab.ClearBtn(), Qt::LeftButton);
    EXPECT_EQ(eqTab.SpinBox1()->value(), 1);
    ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 1);
    for (int column = 0; column < 3; ++column) {
      EXPECT_TRUE(eqTab.StrGrid1()->Text(0, column).isEmpty()) << "column " << column;
    }
    QTest::keyClicks(eqTab.Edit2(), "Area");
    TypeCell(w, 0, 0, "r");
    TypeCell(w, 0, 2, "3");
    QTest::mouseClick(eqTab.SaveBtn(), Qt::LeftButton);
    QStringList names;
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      names << r[Header::FileName].toString();
    // In the first run, before is empty, so only "Area" may be stored and the unsaved "First
    // Equation" record may not.
    EXPECT_EQ(names, before + QStringList{"Area"});
    QStringList areaVariables;
    for (const QVariantMap& r : ReadTable(Path(Variables::File)))
      if (r[Variables::FileName] == "Area")
        areaVariables << r[Variables::VarName].toString() + "=" + r[Variables::VarValue].toString();
    // The stored value 3 reads back as the text "3", so the one variable of Area shows as "r=3".
    EXPECT_EQ(areaVariables, QStringList{"r=3"});
    CloseWindow();
  }
}

TEST_F(SaveTest, SaveStoresTheEquationItsVariablesAndItsDataTableAndUpdatesThemWhenSavedAgain) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  // FIRSTDATA_FLG is set before the first save and is checked again after it.
  ASSERT_TRUE(Work().FIRSTDATA_FLG);
  Equation("Area", {{"r", "radius", "2"}});
  eqTab.Edit1()->setText("pi*r^2");
  QTest::keyClicks(eqTab.Edit3(), "circle");
  ASSERT_TRUE(Inside(w).Document()->Modified());
  eqTab.SaveBtn()->click();

  auto headers = ReadTable(Path(Header::File));
  ASSERT_EQ(headers.size(), 1);
  const qint64 id = headers[0][Header::ID].toLongLong();
  EXPECT_EQ(headers[0][Header::FileName].toString(), QStringLiteral("Area"));
  EXPECT_EQ(headers[0][Header::FileDesc].toString(), QStringLiteral("circle"));
  EXPECT_EQ(headers[0][Header::Equation].toString(), QStringLiteral("pi*r^2"));
  EXPECT_FALSE(headers[0][Header::EqtnIcon].toByteArray().isEmpty()) << "the picture is stored";
  EXPECT_FALSE(headers[0][Header::LastUpDated].isNull());
  auto variables = ReadTable(Path(Variables::File));
  ASSERT_EQ(variables.size(), 1) << "no empty record of the new variable file is stored";
  EXPECT_EQ(variables[0][Variables::FileName].toString(), QStringLiteral("Area"));
  EXPECT_EQ(variables[0][Variables::LinkID].toLongLong(), id);
  EXPECT_EQ(variables[0][Variables::VarName].toString(), QStringLiteral("r"));
  EXPECT_EQ(variables[0][Variables::VarDesc].toString(), QStringLiteral("radius"));
  EXPECT_EQ(variables[0][Variables::VarValue].toDouble(), 2.0);
  // The data table has ID, one column for each variable in grid order, then Result and Date.
  EXPECT_EQ(FieldNames(AreaTable()), (QStringList{"ID", "r", "Result", "Date"}));
  auto rows = ReadTable(AreaTable());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]["r"].toDouble(), 2.0);
  EXPECT_FALSE(rows[0][DataTable::Date].isNull());

  EXPECT_FALSE(Inside(w).Document()->Modified());
  EXPECT_FALSE(Work().FIRSTDATA_FLG) << "the first save ends the first run";
  EXPECT_TRUE(Shell(w).TabControl1()->isTabEnabled(1));
  EXPECT_TRUE(Shell(w).TabControl1()->isTabEnabled(2));
  for (QPushButton* b :
       {eqTab.MatchBtn(), eqTab.DeleteBtn2(), eqTab.SortBtn(), eqTab.PrintBtn(), eqTab.OptnBtn()})
    EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer - Area"));

  // The second save has an empty description cell and a new value, 3 in place of 2.
  FillGrid(w, {{"r", "", "3"}});
  eqTab.SaveBtn()->click();
  headers = ReadTable(Path(Header::File));
  ASSERT_EQ(headers.size(), 1);
  // The header keeps the ID of the first save, so the second save updated the record and added
  // none.
  EXPECT_EQ(headers[0][Header::ID].toLongLong(), id);
  variables = ReadTable(Path(Variables::File));
  ASSERT_EQ(variables.size(), 1) << "the same record is updated";
  EXPECT_EQ(variables[0][Variables::VarValue].toDouble(), 3.0);
  EXPECT_EQ(variables[0][Variables::VarDesc].toString(), QStringLiteral("radius"))
      << "an empty description cell keeps the stored one";
  rows = ReadTable(AreaTable());
  ASSERT_EQ(rows.size(), 1) << "the first row mirrors the equation";
  EXPECT_EQ(rows[0]["r"].toDouble(), 3.0);
}

TEST_F(SaveTest, TypingInTheDescriptionNoLongerTrapsTheUserOnceSaved) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Equation("Area", {{"r", "", "2"}});
  eqTab.SaveBtn()->click();
  QTest::keyClicks(eqTab.Edit3(), "more");
  // Cancel is queued before Quit, so the close question is answered with Cancel and the window
  // must stay open.
  Dialogs.Answers.push_back(TModalResult::mrCancel);
  eqTab.QuitBtn()->click();
  // TakeDialogs also empties the list of shown dialogs, so each later check counts only new ones.
  ASSERT_EQ(TakeDialogs().size(), 1u) << "the close asks while the typing is unsaved";
  ASSERT_TRUE(w.isVisible());
  eqTab.SaveBtn()->click();
  EXPECT_EQ(ReadTable(Path(Header::File)).value(0)[Header::FileDesc].toString(),
            QStringLiteral("more"));
  // No answer is queued here; once the description is saved, Quit closes the window without
  // asking.
  eqTab.QuitBtn()->click();
  EXPECT_FALSE(w.isVisible());
}

// The program's own file names are refused in any letter case now; an equation stored earlier
// under such a name (here "a", beside the restructuring file "A.cds") still opens and saves.
TEST_F(SaveTest, AnEquationStoredUnderANameNowRefusedStillSavesWhileNewOnesAreRefused) {
  // Stores the equation "a" with ID 1 and one variable x, linked by LinkID 1.
  WriteTable(Path(Header::File), Header::Fields(), {{{Header::ID, 1}, {Header::FileName, "a"}}});
  WriteTable(Path(Variables::File), Variables::Fields(),
             {{{Variables::FileName, "a"},
               {Variables::LinkID, 1},
               {Variables::VarName, "x"},
               {Variables::VarValue, 1}}});
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  for (int i = 0; i < 300 && !Shell(w).Painted(); ++i) QTest::qWait(10);  // the first paint
  // The first paint opens the stored equation, so the current header is "a".
  ASSERT_EQ(Work().Header().AsString(Header::FileName), QStringLiteral("a"));
  QTest::keyClicks(eqTab.Edit3(), "kept");
  QTest::mouseClick(eqTab.SaveBtn(), Qt::LeftButton);
  EXPECT_EQ(ReadTable(Path(Header::File)).value(0)[Header::FileDesc].toString(),
            QStringLiteral("kept"));

  // A new equation is then refused under "options", with the same message a refused name gets
  // elsewhere.
  QTest::mouseClick(eqTab.ClearBtn(), Qt::LeftButton);
  QTest::keyClicks(eqTab.Edit2(), "options");
  TypeCell(w, 0, 0, "y");
  TypeCell(w, 0, 2, "2");
  QTest::mouseClick(eqTab.SaveBtn(), Qt::LeftButton);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, RefusedEquationNameMessage("options", EquationNameFault("options")));
  // The header file still holds only the record of "a".
  EXPECT_EQ(ReadTable(Path(Header::File)).size(), 1);
}

TEST_F(SaveTest, NewEquationUnderAnExistingNameIsRefusedAndNothingIsSaved) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Equation("Area", {{"r", "", "2"}});
  eqTab.SaveBtn()->click();
  // Byte snapshots of both record files, compared after the refused save.
  const QByteArray headerFile = FileBytes(Path(Header::File));
  const QByteArray variableFile = FileBytes(Path(Variables::File));

  eqTab.ClearBtn()->click();
  Equation("Area", {{"h", "", "5"}});
  eqTab.SaveBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("Equation Name already Exists. Please enter new name or "
                                          "attach number to Name."));
  // The message offers only the OK button.
  EXPECT_EQ(shown[0].Buttons, unsigned(mbOK));
  EXPECT_EQ(FileBytes(Path(Header::File)), headerFile);
  EXPECT_EQ(FileBytes(Path(Variables::File)), variableFile);
  // The refused record stays in insert state, so the user can change the name and save again.
  EXPECT_EQ(Work().Header().State(), TDataSetState::dsInsert) << "the record stays unsaved";
  // A taken name gets "LAN1" appended, while a free name comes back unchanged.
  EXPECT_EQ(UniqueEquationName(Work().Header(), "Area"), QStringLiteral("AreaLAN1"));
  EXPECT_EQ(UniqueEquationName(Work().Header(), "Volume"), QStringLiteral("Volume"));
}

TEST_F(SaveTest, RenamingAnEquationToTheNameOfAnotherIsRefused) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Equation("Area", {{"r", "", "2"}});
  eqTab.SaveBtn()->click();
  eqTab.ClearBtn()->click();
  Equation("Volume", {{"h", "", "5"}});
  eqTab.SaveBtn()->click();
  // Volume is the current equation at this point, so the rename below is a rename of Volume.
  const QByteArray headerFile = FileBytes(Path(Header::File));
  const QByteArray variableFile = FileBytes(Path(Variables::File));

  eqTab.Edit2()->setText("Area");
  eqTab.SaveBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, NameOfAnotherEquationMessage("Area"));
  EXPECT_EQ(FileBytes(Path(Header::File)), headerFile);
  EXPECT_EQ(FileBytes(Path(Variables::File)), variableFile);

  // Nor can the rename reach the file by another way: any post of the header is checked.
  EXPECT_THROW(Work().Header().Post(), EEquationName);
}

// After the rename, the variables record carries the new name, and the data table file moves from
// Files/Area.cds to Files/Circle.cds.
TEST_F(SaveTest, RenamedEquationTakesItsVariablesAndDataTableAlong) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Equation("Area", {{"r", "", "2"}});
  eqTab.SaveBtn()->click();
  eqTab.Edit2()->setText("Circle");
  eqTab.SaveBtn()->click();
  const auto variables = ReadTable(Path(Variables::File));
  ASSERT_EQ(variables.size(), 1) << "no record stays behind under the old name";
  EXPECT_EQ(variables[0][Variables::FileName].toString(), QStringLiteral("Circle"));
  EXPECT_FALSE(QFile::exists(AreaTable()));
  EXPECT_TRUE(QFile::exists(Path("Files/Circle.cds")));
  // The name check is asked about "Area" again to show that no record still holds that name.
  EXPECT_EQ(UniqueEquationName(Work().Header(), "Area"), QStringLiteral("Area"))
      << "the old name is free";
}

// Regression: a value cell that is not a number stopped Save halfway, with the header and the
// earlier rows stored.
TEST_F(SaveTest, BadCellStopsSaveBeforeAnythingIsWritten) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Equation("Area", {{"r", "", "2"}});
  eqTab.SaveBtn()->click();
  // Snapshots of the header file, the variables file and the data table, compared after each
  // refused save.
  const QByteArray headerFile = FileBytes(Path(Header::File));
  const QByteArray variableFile = FileBytes(Path(Variables::File));
  const QByteArray dataTable = FileBytes(AreaTable());

  const struct {
    TGridRow Bad;
    const char* Message;
  } cases[] = {
      {{"h", "", "2x"}, "The Value \"2x\" of Variable \"h\" is not a Number."},
      {{"h", "", "abc"}, "The Value \"abc\" of Variable \"h\" is not a Number."},
      // A longer name would be cut on storing, and the next save would add a second record.
      {{"a_name_of_twenty_ones", "", "1"},
       "The Variable Name \"a_name_of_twenty_ones\" is longer than 20 characters."},
  };
  // Each case puts its bad row between two good rows and changes the description, so a save that
  // wrote anything before checking the cells would change at least one of the three files.
  for (const auto& c : cases) {
    eqTab.Edit3()->setText("changed");
    FillGrid(w, {{"r", "", "5"}, c.Bad, {"k", "", "1"}});
    eqTab.SaveBtn()->click();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u) << c.Message;
    EXPECT_EQ(shown[0].Text, QString::fromUtf8(c.Message));
    EXPECT_EQ(FileBytes(Path(Header::File)), headerFile) << c.Message;
    EXPECT_EQ(FileBytes(Path(Variables::File)), variableFile) << c.Message;
    EXPECT_EQ(FileBytes(AreaTable()), dataTable) << c.Message;
  }
}

TEST_F(SaveTest, NameBoxTakesNoMoreThanTheNameFieldKeeps) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  eqTab.Edit2()->clear();
  // Types 60 keys; the box keeps 50, so 60 − 50 = 10 keys are refused, each with its own dialog.
  QTest::keyClicks(eqTab.Edit2(), QString(60, QLatin1Char('n')));
  EXPECT_EQ(eqTab.Edit2()->text().size(), 50);
  EXPECT_EQ(TakeDialogs().size(), 10u) << "each key beyond the name's size is refused and said";
}

TEST_F(SaveTest, EmptyValueCellIsStoredEmptyAndRowsWithoutANameAreNoVariables) {
  TQuillfer1& w = Start();
  // The middle row has no name, so only r and h are stored; r, whose value cell is empty, is
  // stored with a null value.
  Equation("Area", {{"r", "", ""}, {"", "", ""}, {"h", "", "4"}});
  EquationsTab(w).SaveBtn()->click();
  const auto variables = ReadTable(Path(Variables::File));
  ASSERT_EQ(variables.size(), 2);
  EXPECT_EQ(variables[0][Variables::VarName].toString(), QStringLiteral("r"));
  EXPECT_TRUE(variables[0][Variables::VarValue].isNull());
  EXPECT_EQ(variables[1][Variables::VarName].toString(), QStringLiteral("h"));
  // The nameless row gets no column, so the data table holds ID, r, h, Result and Date.
  EXPECT_EQ(FieldNames(AreaTable()), (QStringList{"ID", "r", "h", "Result", "Date"}));
}

TEST_F(SaveTest, RefusedNameStopsSaveBeforeAnythingIsWritten) {
  TQuillfer1& w = Start();
  Equation("../Area", {{"r", "", "2"}});
  EquationsTab(w).SaveBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  // A refused name writes nothing. There is no header file, no Area.cds in the work folder, where
  // "../" from Files would reach, and nothing in Files.
  EXPECT_EQ(shown[0].Text, RefusedEquationNameMessage("../Area", EquationNameFault("../Area")));
  EXPECT_FALSE(QFile::exists(Path(Header::File)));
  EXPECT_FALSE(QFile::exists(Path("Area.cds")));
  EXPECT_TRUE(QDir(Path("Files")).isEmpty());
}

TEST_F(SaveTest, EveryPostOfTheHeaderPassesTheNameCheck) {
  Start();
  // Sets the name straight on the header dataset, with no tab in between, to show that the check
  // sits in Post itself.
  Work().Header().SetValue(Header::FileName, "Files/../Options");
  EXPECT_THROW(Work().Header().Post(), EEquationName);
  // The throwing Post leaves the record in insert state.
  EXPECT_EQ(Work().Header().State(), TDataSetState::dsInsert);
}

TEST_F(SaveTest, QuoteInTheNameStaysInsideItsFilter) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  // "Bob's Area" and "Bob" are both saved, so a name filter cut at the quote would also match
  // "Bob".
  Equation("Bob's Area", {{"r", "", "2"}});
  eqTab.SaveBtn()->click();
  eqTab.ClearBtn()->click();
  Equation("Bob", {{"h", "", "7"}});
  eqTab.SaveBtn()->click();
  ASSERT_TRUE(eqTab.Current()->ChooseName("Bob's Area"));
  // Choosing "Bob's Area" loads only its own variable r, one row, and not the h of "Bob".
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 1);
  EXPECT_EQ(eqTab.StrGrid1()->Text(0, 0), QStringLiteral("r"));
}

}  // namespace
}  // namespace quillfer

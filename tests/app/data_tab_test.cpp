/*
 * Drives the Data tab of the main window through its widgets and checks the data table each
 * equation gets. The behaviour covered is the table file created with a mirror row, Go and
 * Calculate taking values from the columns named by the variables, and grid-only Totals and Mean
 * rows. It also covers deletion with confirmation, sorting, the navigator buttons, locale-aware
 * text, writes on post and on leaving the tab, table rebuilds after variables are renamed, copying
 * of dependents' results, and a Calculate stopped by an error, Cancel or closing. Each test writes
 * its equation, variable and data files through the fixture before opening the window. It then
 * reads results back either from the grid or from the table file on disk, so each check shows
 * whether a value is only displayed or also stored.
 */
#include "app/gui/data_tab/data_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/core/data_tables/data_table_model.h"
#include "app/gui/equations_tab/record_navigator.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/table_store.h"
#include "data_tab_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// The question both delete paths show; several tests compare a captured dialog's text with it, so
// the wording here and in the tab must stay the same.
const QString kDeleteRow = QStringLiteral("Do you want to Delete this Row of Data ?");

// Sum (1) adds its variables a and b; its stored result is 5.
class DataTabTest : public DataTabFixture {
 protected:
  // Writes equation 1, Sum, with a=2, b=3 and a stored result of 5. A data file is written only
  // when rows are given or the columns differ from a, b. A bare WriteSum() therefore leaves no
  // table, and the window must create one on first opening, which the first test checks.
  void WriteSum(const QList<QVariantMap>& rows = {}, const QStringList& columns = {"a", "b"}) {
    Write({EquationRecord(1, "Sum", "a+b", 5)},
          {VariableRecord(1, "Sum", "a", 2), VariableRecord(1, "Sum", "b", 3)});
    if (!rows.isEmpty() || columns != QStringList{"a", "b"}) WriteData("Sum", columns, rows);
  }
  // Opens the window, installs the default row engine, then selects tab index 1, the Data tab,
  // which puts the equation's table into the grid.
  TQuillfer1& OpenSum() {
    TQuillfer1& w = Open();
    UseRowEngine();
    Shell(w).TabControl1()->setCurrentIndex(1);
    return w;
  }
};

TEST_F(DataTabTest, OpeningAnEquationTheFirstTimeCreatesItsTableWithTheMirrorRow) {
  WriteSum();
  // One second of slack on the lower bound, since the stored Date need not keep QDateTime's
  // milliseconds and a fast run could otherwise store a time just below the check.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  TQuillfer1& w = OpenSum();
  const TDataTabDriver dataTab(w);
  ASSERT_TRUE(QFile::exists(DataPath("Sum")));
  // The layout is ID, then the variables in their order, then Result and Date; Layout() further
  // down builds the same list for the rebuild tests.
  EXPECT_EQ(FieldNames(DataPath("Sum")), (QStringList{"ID", "a", "b", "Result", "Date"}));
  // A single row that mirrors the equation: its variable values 2 and 3 and its stored result 5.
  const auto rows = ReadTable(DataPath("Sum"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]["a"].toDouble(), 2.0);
  EXPECT_EQ(rows[0]["b"].toDouble(), 3.0);
  EXPECT_EQ(rows[0]["Result"].toDouble(), 5.0);
  const QDateTime made = rows[0]["Date"].toDateTime();
  EXPECT_GE(made, before);
  EXPECT_LE(made, QDateTime::currentDateTime());

  EXPECT_EQ(Inside(w).OpenTable()->Path(), DataPath("Sum"));
  EXPECT_EQ(Grid()->rowCount(), 1);
  // Hiding column 0 makes a the first visible column.
  EXPECT_TRUE(dataTab.StrGrid2()->isColumnHidden(0)) << "the ID column is hidden";
  EXPECT_EQ(dataTab.StrGrid2()->columnWidth(Column("a")), 200);
  EXPECT_EQ(Entries(dataTab.CMBSORT()), (QStringList{"ID", "a", "b", "Result", "Date"}));
  // No sort column is chosen yet, so the rows stay in stored order.
  EXPECT_EQ(dataTab.CMBSORT()->currentIndex(), -1);
  EXPECT_EQ(dataTab.Memo2()->toPlainText(), QStringLiteral("a+b"));
}

TEST_F(DataTabTest, GoCalculatesTheSelectedRowWithTheValuesOfTheColumnsOfItsVariablesNames) {
  // The table's columns stand in another order than the variables: values go by name.
  WriteSum({Row({{"b", 10}, {"a", 1}}), Row({{"b", 20}, {"a", 0.25}}), Row({{"b", 30}, {"a", 3}})},
           {"b", "a"});
  TQuillfer1& w = OpenSum();
  QMap<QString, double> given;
  // Records what the engine is given and returns a*100+b as text. For the selected row, a=0.25 and
  // b=20 give 25+20 = 45. Pairing the values with the wrong names would give 20*100+0.25 =
  // 2000.25, so 45 proves the values were taken by name.
  UseRowEngine([&](const QMap<QString, double>& values) {
    given = values;
    return QStringLiteral("%1").arg(values["a"] * 100 + values["b"]);
  });
  // Grid row 1 is the second written row, since no sort is chosen.
  Select(1);
  DataTab(w).GoBtn2()->click();
  EXPECT_EQ(given, (QMap<QString, double>{{"a", 0.25}, {"b", 20}}));
  EXPECT_EQ(Cell(1, "Result"), QStringLiteral("45"));
  EXPECT_EQ(DataTab(w).Label10()->text(), QStringLiteral("45"));
  EXPECT_TRUE(Cell(0, "Result").isEmpty()) << "only the selected row is calculated";
  // After Go the table is back in browse state, so the result was posted, not left in an open
  // edit.
  EXPECT_EQ(Inside(w).OpenTable()->Table().State(), TDataSetState::dsBrowse) << "the row is posted";
  Shell(w).TabControl1()->setCurrentIndex(2);  // the tab change saves the posted row
  // Index 1 of the file's Result column is the same second row, because the file keeps the written
  // order.
  EXPECT_EQ(FileColumn(DataPath("Sum"), "Result")[1].toDouble(), 45.0);
}

TEST_F(DataTabTest, GoShowsTheResultCutFourCharactersAfterThePoint) {
  WriteSum({Row({{"a", 1}, {"b", 2}})});
  TQuillfer1& w = OpenSum();
  // Returns a fixed text so that only the label's shortening is under test.
  UseRowEngine([](const QMap<QString, double>&) { return QStringLiteral("3.14159265"); });
  Select(0);
  DataTab(w).GoBtn2()->click();
  // The label cuts the text, it does not round it: 3.14159265 shows as 3.1415 where rounding would
  // give 3.1416, while the Result field keeps the full double.
  EXPECT_EQ(DataTab(w).Label10()->text(), QStringLiteral("3.1415"));
  EXPECT_DOUBLE_EQ(Inside(w).OpenTable()->Table().AsFloat("Result"), 3.14159265);
}

TEST_F(DataTabTest, TotalAndMeanAddGridOnlyRowsThatLaterTotalsIgnore) {
  WriteSum({Row({{"a", 1.5}, {"b", 1000}}), Row({{"a", 2}, {"b", 2000}})});
  TQuillfer1& w = OpenSum();
  const TDataTabDriver dataTab(w);
  dataTab.ColmnTotalBtn()->click();
  // Totals appends grid row 2, where a sums 1.5+2 = 3.5.
  EXPECT_EQ(ColumnTexts("a"), (QStringList{"1.5", "2", "3.5"}));
  // b sums 1000+2000 = 3000, shown with the locale's group separator.
  EXPECT_EQ(Cell(2, "b"), QStringLiteral("3,000"));
  EXPECT_EQ(Cell(2, "Date"), QStringLiteral("Totals"));
  dataTab.ColmnTotalBtn()->click();
  // A second Totals row adds the two records only; had it counted the first Totals row, a would
  // read 7.
  EXPECT_EQ(Cell(3, "a"), QStringLiteral("3.5")) << "the first Totals row is not summed";
  dataTab.ColMeanBtn()->click();
  // The mean covers the two records only, (1.5+2)/2 = 1.75, with both Totals rows left out.
  EXPECT_EQ(Cell(4, "a"), QStringLiteral("1.75"));
  EXPECT_EQ(Cell(4, "Date"), QStringLiteral("Mean"));
  // Totals and Mean exist only in the grid: the table and the file still hold two rows.
  EXPECT_EQ(Inside(w).OpenTable()->Table().RecordCount(), 2) << "grid-only rows are no records";
  EXPECT_EQ(ReadTable(DataPath("Sum")).size(), 2);
}

TEST_F(DataTabTest, MeanOfNoRowsShowsNothingRatherThanNaN) {
  WriteSum({Row({{"a", 1}})});
  TQuillfer1& w = OpenSum();
  // Yes is queued for the delete question, so the only record goes.
  Dialogs.Answers = {TModalResult::mrYes};
  DataTab(w).DeleteBtn3()->click();
  // Takes the confirmation dialog that the delete showed.
  TakeDialogs();
  ASSERT_EQ(Inside(w).OpenTable()->Table().RecordCount(), 0);
  DataTab(w).ColMeanBtn()->click();
  // With no records the grid holds only the Mean row. A mean over zero rows would be 0/0, yet each
  // cell stays empty rather than showing NaN.
  ASSERT_EQ(Grid()->rowCount(), 1);
  for (const QString column : {"a", "b", "Result"})
    EXPECT_EQ(Cell(0, column), QString()) << column.toStdString();
  EXPECT_EQ(Cell(0, "Date"), QStringLiteral("Mean"));
}

TEST_F(DataTabTest, GridOnlyRowsAreNeverTreatedAsRecords) {
  WriteSum({Row({{"a", 1}, {"b", 2}}), Row({{"a", 3}, {"b", 4}})});
  TQuillfer1& w = OpenSum();
  const TDataTabDriver dataTab(w);
  dataTab.ColmnTotalBtn()->click();
  // Row 2 is the Totals row appended after the two records.
  Select(2);
  dataTab.GoBtn2()->click();
  // TranslatorsMade stays 0, so Go on a grid-only row never reached the engine.
  EXPECT_EQ(TranslatorsMade, 0) << "Go on a Totals row calculates nothing";
  // The table's current record keeps a null Result, so nothing was written to a record either.
  EXPECT_TRUE(Inside(w).OpenTable()->Table().IsNull("Result"));
  dataTab.CalcBtn()->click();
  // RowsCalculated is 2, one per record; the Totals row is not walked.
  EXPECT_EQ(RowsCalculated, 2) << "Calculate walks the records only";
  // The results 1+2 = 3 and 3+4 = 7 are written, and the Totals row is recomputed to 3+7 = 10
  // after the run.
  EXPECT_EQ(ColumnTexts("Result"), (QStringList{"3", "7", "10"}))
      << "the Totals row adds up the new results";
  EXPECT_EQ(ColumnTexts("Date").last(), QStringLiteral("Totals"));
}

TEST_F(DataTabTest, DeletingAGridOnlyRowRemovesEveryGridOnlyRowAndNoRecord) {
  WriteSum({Row({{"a", 1}}), Row({{"a", 2}})});
  TQuillfer1& w = OpenSum();
  const TDataTabDriver dataTab(w);
  // Two records, then Totals at row 2 and Mean at row 3: four grid rows.
  dataTab.ColmnTotalBtn()->click();
  dataTab.ColMeanBtn()->click();
  Select(2);
  // No at the question keeps every row.
  Dialogs.Answers = {TModalResult::mrNo};
  dataTab.DeleteBtn3()->click();
  EXPECT_EQ(Grid()->rowCount(), 4) << "No deletes nothing";
  Select(2);
  // Clears the DataTable edit mark, so the Has check below can only pass if removing the grid-only
  // rows set it again.
  Inside(w).Document()->Clear(TEditPart::DataTable);
  Dialogs.Answers = {TModalResult::mrYes};
  dataTab.DeleteBtn3()->click();
  // Deleting the selected Totals row also removes the Mean row, leaving the two records and no
  // record deleted.
  EXPECT_EQ(Grid()->rowCount(), 2);
  EXPECT_EQ(Inside(w).OpenTable()->Table().RecordCount(), 2);
  EXPECT_TRUE(Inside(w).Document()->Has(TEditPart::DataTable));
  const auto shown = TakeDialogs();
  // Two questions were shown, the one answered No and then this one answered Yes, and the second
  // carries the delete text.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text, kDeleteRow);

  // Row 0 is a record, a=1; deleting it removes the record, so only a=2 is left.
  Select(0);
  Dialogs.Answers = {TModalResult::mrYes};
  dataTab.DeleteBtn3()->click();
  TakeDialogs();
  EXPECT_EQ(ColumnTexts("a"), QStringList{"2"}) << "a record row deletes its record";
}

TEST_F(DataTabTest, SortingByAColumnOrdersTheRowsAndDateGivesTheIDOrder) {
  WriteSum({Row({{"a", 3}}), Row({{"a", 1}}), Row({{"a", 2}})});
  TQuillfer1& w = OpenSum();
  const TDataTabDriver dataTab(w);
  // Sorting by a reorders the rows written as 3, 1, 2.
  ChooseSortColumn("a");
  EXPECT_EQ(ColumnTexts("a"), (QStringList{"1", "2", "3"}));
  // Go on the row shown first calculates that row, wherever its record is stored.
  UseRowEngine(
      [](const QMap<QString, double>& values) { return QString::number(values["a"] * 10); });
  // Grid row 0 now shows a=1, the second stored record; Go must calculate that record, giving 1*10
  // = 10.
  ClickCell(dataTab.StrGrid2(), 0, Column("b"));
  ClickButton(dataTab.GoBtn2());
  EXPECT_EQ(ColumnTexts("Result"), (QStringList{"10", "", ""}));
  // Sorting by Result puts the two empty results before 10, so a reads 3, 2, 1.
  ChooseSortColumn("Result");
  EXPECT_EQ(ColumnTexts("a"), (QStringList{"3", "2", "1"})) << "empty results sort first";
  // A result that moves its row in the order takes the selection along.
  ClickCell(dataTab.StrGrid2(), 0, Column("b"));
  ClickButton(dataTab.GoBtn2());
  EXPECT_EQ(ColumnTexts("a"), (QStringList{"2", "1", "3"}));
  EXPECT_EQ(ColumnTexts("Result"), (QStringList{"", "10", "30"}));
  EXPECT_EQ(SelectedRow(), 2);
  // Choosing Date sets the index to ID rather than Date, which brings back the written order 3, 1,
  // 2.
  ChooseSortColumn("Date");
  EXPECT_EQ(Inside(w).OpenTable()->Table().IndexFieldNames(), QStringLiteral("ID"));
  EXPECT_EQ(ColumnTexts("a"), (QStringList{"3", "1", "2"}));
}

TEST_F(DataTabTest, NavigatorMovesAddsDeletesPostsAndCancels) {
  WriteSum({Row({{"a", 1}}), Row({{"a", 2}}), Row({{"a", 3}})});
  TQuillfer1& w = OpenSum();
  const TDataTabDriver dataTab(w);
  TTableStore& table = Inside(w).OpenTable()->Table();
  // Presses a navigator button after asserting it is enabled; the cast puts the button's enum
  // value into the failure message.
  const auto press = [&](TNavigateBtn which) {
    QToolButton* b = dataTab.BindNavigator1()->Button(which);
    ASSERT_TRUE(b->isEnabled()) << static_cast<int>(which);
    b->click();
  };
  press(TNavigateBtn::nbLast);
  EXPECT_EQ(table.RecNo(), 3);
  // The navigator moves the table, and the grid's selection follows to the last row.
  EXPECT_EQ(SelectedRow(), 2) << "the grid follows the table";
  EXPECT_FALSE(dataTab.BindNavigator1()->Button(TNavigateBtn::nbNext)->isEnabled());
  press(TNavigateBtn::nbPrior);
  EXPECT_EQ(SelectedRow(), 1);
  press(TNavigateBtn::nbFirst);
  EXPECT_EQ(table.RecNo(), 1);
  // On the first record Prior is disabled, as Next was on the last.
  EXPECT_FALSE(dataTab.BindNavigator1()->Button(TNavigateBtn::nbPrior)->isEnabled());
  press(TNavigateBtn::nbNext);
  // Next from the first record lands on the second, a=2.
  EXPECT_EQ(table.AsFloat("a"), 2.0);

  // Insert: a new row, selected at its first variable for typing; Cancel drops it.
  press(TNavigateBtn::nbInsert);
  EXPECT_EQ(table.State(), TDataSetState::dsInsert);
  EXPECT_EQ(Grid()->rowCount(), 4);
  EXPECT_EQ(SelectedRow(), 3);
  EXPECT_EQ(dataTab.StrGrid2()->currentIndex().column(), Column("a"));
  EXPECT_FALSE(table.IsNull("Date")) << "a new row is dated";
  press(TNavigateBtn::nbCancel);
  EXPECT_EQ(Grid()->rowCount(), 3);

  // Insert, type, Post: the row is kept.
  press(TNavigateBtn::nbInsert);
  // While the table is in insert state, typing into grid row 3 writes to the inserted record.
  EXPECT_TRUE(Grid()->setData(Grid()->index(3, Column("a")), "7.5"));
  press(TNavigateBtn::nbPost);
  EXPECT_EQ(table.RecordCount(), 4);
  // After Post the new row is a record; with no sort chosen it shows last.
  EXPECT_EQ(ColumnTexts("a"), (QStringList{"1", "2", "3", "7.5"}));

  // Edit then Cancel keeps the old value; Delete removes the current record.
  press(TNavigateBtn::nbFirst);
  press(TNavigateBtn::nbEdit);
  // Writes straight into the record being edited; Cancel must discard it, so the grid still shows
  // 1.
  table.SetValue("a", 99);
  press(TNavigateBtn::nbCancel);
  EXPECT_EQ(Cell(0, "a"), QStringLiteral("1"));
  Dialogs.Answers = {TModalResult::mrYes};
  press(TNavigateBtn::nbDelete);
  // Deleting a stored record asks once.
  EXPECT_EQ(TakeDialogs().size(), 1u);
  EXPECT_EQ(ColumnTexts("a"), (QStringList{"2", "3", "7.5"}));
}

// The navigator's Delete takes a stored row only when the user says so; a row still being
// inserted is only dropped.
TEST_F(DataTabTest, TheNavigatorsDeleteAsksBeforeAStoredRowGoes) {
  WriteSum({Row({{"a", 1}}), Row({{"a", 2}})});
  TQuillfer1& w = OpenSum();
  const auto press = [&](TNavigateBtn which) {
    QToolButton* b = DataTab(w).BindNavigator1()->Button(which);
    ASSERT_TRUE(b->isEnabled()) << static_cast<int>(which);
    // A real mouse click rather than click(), so the press takes the same event path as a user's.
    QTest::mouseClick(b, Qt::LeftButton);
  };
  // Selects the second row, a=2, the one the navigator's Delete acts on.
  ClickCell(DataTab(w).StrGrid2(), 1, Column("a"));
  Dialogs.Answers = {TModalResult::mrNo};
  press(TNavigateBtn::nbDelete);
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, kDeleteRow);
  EXPECT_EQ(ColumnTexts("a"), (QStringList{"1", "2"})) << "No keeps the row";
  // After No, the file still holds both rows.
  EXPECT_EQ(FileColumn(DataPath("Sum"), "a"), (QList<QVariant>{1.0, 2.0}));

  Dialogs.Answers = {TModalResult::mrYes};
  press(TNavigateBtn::nbDelete);
  shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, kDeleteRow);
  EXPECT_EQ(ColumnTexts("a"), QStringList{"1"});
  EXPECT_EQ(FileColumn(DataPath("Sum"), "a"), QList<QVariant>{1.0}) << "the file follows";

  press(TNavigateBtn::nbInsert);
  // The row inserted just before is not stored yet, so its Delete shows no question.
  press(TNavigateBtn::nbDelete);
  EXPECT_TRUE(TakeDialogs().empty()) << "a row not stored yet goes without a question";
  EXPECT_EQ(ColumnTexts("a"), QStringList{"1"});
}

// Calculate changes only the values of the rows: the grid keeps the cell the user is on (its
// column too), the rows selected and where it is scrolled to, and shows the new results.
TEST_F(DataTabTest, CalculateKeepsTheGridsCurrentCellSelectionAndScrollAndShowsTheResults) {
  QList<QVariantMap> rows;
  // 300 rows, so the grid has to scroll; each row's result will be a+1000 with a equal to its row.
  for (int i = 0; i < 300; ++i) rows << Row({{"a", i}, {"b", 1000}});
  WriteSum(rows);
  TQuillfer1& w = OpenSum();
  const TDataTabDriver dataTab(w);
  QTableView* grid = dataTab.StrGrid2();
  // Starts at row 3, column b, pages down four times and widens the selection by one row with
  // Shift+Down. This gives a scrolled view, a current row past 20 and a selection of several
  // cells.
  ClickCell(grid, 3, Column("b"));
  for (int i = 0; i < 4; ++i) QTest::keyClick(grid, Qt::Key_PageDown);
  QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
  // Lets the view finish scrolling before the position is read.
  QApplication::processEvents();
  const QModelIndex current = grid->currentIndex();
  const int scrolled = grid->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  ASSERT_GT(current.row(), 20);
  const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
  ASSERT_GT(selected.size(), 1);
  QTest::mouseClick(dataTab.CalcBtn(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(grid->currentIndex().row(), current.row());
  EXPECT_EQ(grid->currentIndex().column(), Column("b"));
  EXPECT_EQ(grid->selectionModel()->selectedIndexes(), selected);
  EXPECT_EQ(grid->verticalScrollBar()->value(), scrolled);
  // The current row's result is its a plus 1000; likewise the last row, 299, gives 1299.
  EXPECT_EQ(Cell(current.row(), "Result"), QString::number(current.row() + 1000));
  EXPECT_EQ(Cell(299, "Result"), QStringLiteral("1299"));
}

// What the user posts is in the table's file at once, as a program stopped right afterwards
// leaves it: no tab change, Save or close is needed for it.
TEST_F(DataTabTest, EveryPostedRowIsInTheFileAtOnce) {
  WriteSum({Row({{"a", 1}, {"b", 10}}), Row({{"a", 2}, {"b", 20}})});
  TQuillfer1& w = OpenSum();
  const TDataTabDriver dataTab(w);
  const auto press = [&](TNavigateBtn which) {
    QToolButton* b = dataTab.BindNavigator1()->Button(which);
    ASSERT_TRUE(b->isEnabled()) << static_cast<int>(which);
    QTest::mouseClick(b, Qt::LeftButton);
  };
  // A row inserted, typed and posted.
  press(TNavigateBtn::nbInsert);
  // Row 2 is the inserted row, after the two written ones.
  TypeIntoCell(dataTab.StrGrid2(), 2, Column("a"), "7.5");
  press(TNavigateBtn::nbPost);
  EXPECT_EQ(FileColumn(DataPath("Sum"), "a"), (QList<QVariant>{1.0, 2.0, 7.5}));
  // A cell typed over, posted by choosing another row.
  TypeIntoCell(dataTab.StrGrid2(), 0, Column("b"), "11");
  // The typed value waits in the grid until its row is posted.
  EXPECT_EQ(FileColumn(DataPath("Sum"), "b").value(0), QVariant(10.0)) << "still being typed";
  // Choosing another row posts the edited one, and only then does 11 reach the file.
  ClickCell(dataTab.StrGrid2(), 1, Column("a"));
  EXPECT_EQ(FileColumn(DataPath("Sum"), "b").value(0), QVariant(11.0));
  // Calculate's results.
  QTest::mouseClick(dataTab.CalcBtn(), Qt::LeftButton);
  // The default engine adds a and b: 1+11 = 12 and 2+20 = 22, while the inserted row with no b
  // stores 7.5.
  EXPECT_EQ(FileColumn(DataPath("Sum"), "Result"), (QList<QVariant>{12.0, 22.0, 7.5}));
  // Go's result for one row.
  ClickCell(dataTab.StrGrid2(), 2, Column("a"));
  // b=1 on the inserted row makes Go store 7.5+1 = 8.5.
  TypeIntoCell(dataTab.StrGrid2(), 2, Column("b"), "1");
  QTest::mouseClick(dataTab.GoBtn2(), Qt::LeftButton);
  EXPECT_EQ(FileColumn(DataPath("Sum"), "Result"), (QList<QVariant>{12.0, 22.0, 8.5}));
  EXPECT_EQ(Inside(w).OpenTable()->Table().ChangeCount(), 0) << "nothing is left to write";
}

// A value typed and ended by Return is in the file as soon as the Data tab is left, whichever
// tab is chosen: nothing waits for another equation or for Quit (a crash would lose it).
TEST_F(DataTabTest, LeavingTheDataTabWritesTheValueEndedByReturn) {
  WriteSum({Row({{"a", 1}, {"b", 10}}), Row({{"a", 2}, {"b", 20}})});
  // Open rather than OpenSum: each step selects the Data tab itself through ClickTab.
  TQuillfer1& w = Open();
  // Row and Typed say where b is typed, LeaveTo which tab is chosen afterwards, and Stored the
  // file's b column expected then.
  struct TStep {
    int Row;
    const char* Typed;
    int LeaveTo;
    QList<QVariant> Stored;
  };
  // The steps leave to tab 0, then tab 2, then tab 0 again, and each writes only its own cell. The
  // third step's 12 replaces the first step's 11, while the second step's 21 stays.
  for (const TStep& s : {TStep{0, "11", 0, {11.0, 20.0}}, TStep{1, "21", 2, {11.0, 21.0}},
                         TStep{0, "12", 0, {12.0, 21.0}}}) {
    SCOPED_TRACE(s.Typed);
    ClickTab(1);
    // The file's b column before typing, so the next check can show that typing alone stores
    // nothing.
    const QList<QVariant> before = FileColumn(DataPath("Sum"), "b");
    TypeIntoCell(DataTab(w).StrGrid2(), s.Row, Column("b"), s.Typed);
    ASSERT_EQ(Cell(s.Row, "b"), s.Typed);
    EXPECT_EQ(FileColumn(DataPath("Sum"), "b"), before) << "still in the grid";
    ClickTab(s.LeaveTo);
    ASSERT_EQ(Shell(w).TabControl1()->currentIndex(), s.LeaveTo);
    EXPECT_EQ(FileColumn(DataPath("Sum"), "b"), s.Stored);
    EXPECT_EQ(Inside(w).OpenTable()->Table().ChangeCount(), 0) << "nothing is left to write";
  }
  EXPECT_TRUE(TakeDialogs().empty());
}

TEST_F(DataTabTest, LeavingTheDataTabWritesAValueStillBeingTypedOnWhicheverRowItIs) {
  WriteSum({Row({{"a", 1}, {"b", 10}}), Row({{"a", 2}, {"b", 20}})});
  TQuillfer1& w = Open();
  const TDataTabDriver dataTab(w);
  struct TStep {
    int Row;  // the first row's first variable cell is the grid's current cell when the tab opens
    const char* Typed;
    QList<QVariant> Stored;
  };
  // Values for column a: 4242 replaces 1 on row 0, then 77 replaces 2 on row 1 while the first
  // step's value stays.
  for (const TStep& s : {TStep{0, "4242", {4242.0, 2.0}}, TStep{1, "77", {4242.0, 77.0}}}) {
    SCOPED_TRACE(s.Typed);
    ClickTab(1);
    // Header 1 reads a because column 0 is the hidden ID.
    ASSERT_EQ(Grid()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("a"));
    ClickCell(dataTab.StrGrid2(), s.Row, Column("a"));
    // The first key opens the cell's editor; the rest go into it. No Return ends the typing.
    const QString typed = QString::fromLatin1(s.Typed);
    // Only the first key goes to the grid; it opens the cell's editor holding that one character.
    QTest::keyClick(dataTab.StrGrid2(), typed.at(0).toLatin1());
    QLineEdit* editor = nullptr;
    // The open editor is the visible QLineEdit in the viewport; hidden ones are skipped.
    for (QLineEdit* e : dataTab.StrGrid2()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr) << "typing opened no editor";
    QTest::keyClicks(editor, typed.mid(1));
    ASSERT_EQ(editor->text(), typed);
    // Leaving the tab with the editor still open must commit, post and write the text.
    ClickTab(0);
    ASSERT_EQ(Shell(w).TabControl1()->currentIndex(), 0);
    EXPECT_EQ(FileColumn(DataPath("Sum"), "a"), s.Stored);
    EXPECT_EQ(Inside(w).OpenTable()->Table().State(), TDataSetState::dsBrowse)
        << "the row is posted";
    EXPECT_EQ(Inside(w).OpenTable()->Table().ChangeCount(), 0) << "nothing is left to write";
  }
  EXPECT_TRUE(TakeDialogs().empty());
}

TEST_F(DataTabTest, NumbersAreStoredPlainAndShownAndTypedInTheUsersLocale) {
  WriteSum({Row({{"a", 1.5}}), Row({{"a", 1234.25}})});
  // Switches the default locale to German. restore sets the previous locale back when it goes out
  // of scope, so a failing ASSERT cannot leave German in place for later tests.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  struct TRestore {
    QLocale L;
    ~TRestore() { QLocale::setDefault(L); }
  } restore{previous};
  TQuillfer1& w = OpenSum();
  // The file holds plain doubles, and the grid shows them with a decimal comma.
  EXPECT_EQ(ColumnTexts("a"), (QStringList{"1,5", "1234,25"}));
  EXPECT_TRUE(Grid()->setData(Grid()->index(0, Column("b")), "2,75"));
  // Text with a point is read too, and it is shown back with a comma.
  EXPECT_TRUE(Grid()->setData(Grid()->index(1, Column("b")), "0.5")) << "a point reads too";
  EXPECT_EQ(ColumnTexts("b"), (QStringList{"2,75", "0,5"}));
  DataTab(w).ColmnTotalBtn()->click();
  // The Totals of a, 1.5+1234.25 = 1235.75, shows the German group point and decimal comma.
  EXPECT_EQ(Cell(2, "a"), QStringLiteral("1.235,75"));
  // Text that reads as a number in neither form is refused with one message naming the value and
  // the variable.
  EXPECT_FALSE(Grid()->setData(Grid()->index(0, Column("b")), "abc"));
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("The Value \"abc\" of Variable \"b\" is not a Number."));
  // Tab 2 writes the table; the file holds the plain doubles 2.75 and 0.5.
  Shell(w).TabControl1()->setCurrentIndex(2);
  EXPECT_EQ(FileColumn(DataPath("Sum"), "b"), (QList<QVariant>{2.75, 0.5}));
}

// Imported columns keep four significant digits in their file's layout; the grid still shows
// every value so that it reads back, and gives it in full to the editor and the tooltip.
TEST_F(DataTabTest, CellsShowValuesReadablyAndGiveThemInFullToTheEditorAndTheTooltip) {
  Write({EquationRecord(1, "Sum", "a+b", 5)},
        {VariableRecord(1, "Sum", "a", 2), VariableRecord(1, "Sum", "b", 3)});
  // The usual field layout for a and b, with the precision of each float field set to 4.
  QVector<TFieldDef> fields = DataTable::Fields({"a", "b"});
  for (TFieldDef& f : fields)
    if (f.DataType == TFieldType::ftFloat) f.Precision = 4;
  // The folder has to exist before WriteTable writes the table file into it.
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  WriteTable(DataPath("Sum"), fields,
             {Row({{"a", 1234.5678}, {"b", 0.1 + 0.2}}), Row({{"a", -2.5e-7}, {"b", 1e21}})});
  TQuillfer1& w = Open();
  ClickTab(1);
  struct TCase {
    int Row;
    const char* Column;
    QString Shown, Full;
  };
  // Shown is the shortest text that reads back to the same double, and Full is what the editor and
  // tooltip give. 0.1+0.2 is not exactly 0.3 in binary, so the grid shows 0.3 and the editor gets
  // all 17 digits. The other three values read back from their short forms.
  const std::vector<TCase> cases{{0, "a", "1234.5678", "1234.5678"},
                                 {0, "b", "0.3", "0.30000000000000004"},
                                 {1, "a", "-2.5E-07", "-2.5E-07"},
                                 {1, "b", "1E+21", "1E+21"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Column);
    const QModelIndex cell = Grid()->index(c.Row, Column(c.Column));
    EXPECT_EQ(cell.data().toString(), c.Shown);
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), c.Full);
    QLineEdit* editor = OpenEditor(DataTab(w).StrGrid2(), c.Row, Column(c.Column));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), c.Full);
    // Enter on the text as given changes nothing, not even the last bit.
    QTest::keyClick(editor, Qt::Key_Return);
  }
  TypeIntoCell(DataTab(w).StrGrid2(), 1, Column("a"), "9876.54321");
  // A value with more digits than the field's precision is shown as typed.
  EXPECT_EQ(Cell(1, "a"), QStringLiteral("9876.54321"));
  CloseWindow();  // closing writes the edits
  // b is stored with its last bit intact, so the Return presses in the loop changed nothing.
  EXPECT_EQ(FileColumn(DataPath("Sum"), "b"), (QList<QVariant>{0.1 + 0.2, 1e21}));
  EXPECT_EQ(FileColumn(DataPath("Sum"), "a"), (QList<QVariant>{1234.5678, 9876.54321}));
  // Opens the file outside the window to check that field 1, a, still has precision 4 once the
  // edits are written.
  TTableStore file;
  file.SetFileName(DataPath("Sum"));
  file.Open();
  EXPECT_EQ(file.FieldDefs()[1].Precision, 4) << "the file keeps its layout";
}

// Variables changed in the variables grid, then the Data tab chosen and the rebuild accepted:
// every row stays, and each variable keeps its values under its new name, wherever a name
// typed over another's row moved it: a column belongs to the variable's record, not to a name.
struct TRestructureCase {
  const char* What;
  std::vector<std::pair<int, QString>> Typed;  // names typed into the variables grid's rows
  QStringList Columns;                         // the table's variable columns afterwards
  // For each of those columns, the old column whose values it holds; empty for none.
  QStringList CarriedFrom;
};

// Named by what it tries, so that test listings do not print the case's bytes.
void PrintTo(const TRestructureCase& c, std::ostream* os) { *os << c.What; }

// The columns of a data table of these variables.
QStringList Layout(const QStringList& variables) {
  // Builds the full field list with ID first and Result and Date last, matching the layout the
  // first test checks.
  return QStringList{"ID"} + variables + QStringList{"Result", "Date"};
}

class RestructureTest : public DataTabTest,
                        public ::testing::WithParamInterface<TRestructureCase> {};

TEST_P(RestructureTest, KeepsEveryRowAndEveryValueOfAColumnThatKeptOrChangedItsName) {
  const TRestructureCase& c = GetParam();
  // A fixed stored date, earlier than the run, so each copied row's new Date can be told from its
  // old one.
  const QDateTime made(QDate(2024, 5, 6), QTime(7, 8, 9));
  // Three rows with IDs 1, 9 and 12, gaps included, and a null b in the last, so both ID keeping
  // and null carrying show.
  WriteSum({Row({{"ID", 1}, {"a", 1}, {"b", 10}, {"Result", 11}, {"Date", made}}),
            Row({{"ID", 9}, {"a", 2}, {"b", 20}, {"Result", 22}, {"Date", made}}),
            Row({{"ID", 12}, {"a", 3}, {"b", QVariant()}, {"Result", 33}, {"Date", made}})});
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  UseRowEngine();
  const auto before = ReadTable(DataPath("Sum"));
  for (const auto& [row, name] : c.Typed) {
    // A row past the grid's end is made first by stepping SpinBox1 up once.
    if (row >= eqTab.StrGrid1()->rowCount()) {
      eqTab.SpinBox1()->setFocus();
      QTest::keyClick(eqTab.SpinBox1(), Qt::Key_Up);
    }
    TypeIntoCell(eqTab.StrGrid1(), row, 0, name);
  }
  // Every variable row with an empty column 2 gets r+7, so the values the mirror row must hold are
  // known.
  for (int r = 0; r < eqTab.StrGrid1()->rowCount(); ++r)
    if (eqTab.StrGrid1()->Text(r, 2).isEmpty())
      TypeIntoCell(eqTab.StrGrid1(), r, 2, QString::number(r + 7));

  // No at the rebuild question must leave the file exactly as read before.
  Dialogs.Answers = {TModalResult::mrNo};
  ClickTab(1);
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, AdjustQuestion("Sum"));
  EXPECT_EQ(ReadTable(DataPath("Sum")), before) << "No keeps the table as it was";

  ClickTab(0);
  // Back to tab 0 and Yes queued, so choosing the Data tab again asks once more and the rebuild
  // goes ahead.
  Dialogs.Answers = {TModalResult::mrYes};
  // A second early: a stored date keeps its own precision.
  const QDateTime copied = QDateTime::currentDateTime().addSecs(-1);
  ClickTab(1);
  shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(FieldNames(DataPath("Sum")), Layout(c.Columns));
  EXPECT_EQ(QDir(Path("Files")).entryList(QDir::Files), QStringList{"Sum.cds"})
      << "no copy of the old table is left behind";
  const auto rows = ReadTable(DataPath("Sum"));
  // The rebuild adds one row: the mirror row for the changed variables comes first.
  ASSERT_EQ(rows.size(), before.size() + 1) << "every row is kept and the equation gets a new one";
  // The first row mirrors the equation: the grid's values and its stored result.
  EXPECT_EQ(rows[0]["ID"], before[0]["ID"]);
  for (int k = 0; k < c.Columns.size(); ++k)
    EXPECT_EQ(rows[0][c.Columns[k]], QVariant(eqTab.StrGrid1()->Text(k, 2).toDouble()));
  EXPECT_EQ(rows[0]["Result"], QVariant(5.0));
  // Every old row follows with its values, the old mirror row last under the next number.
  for (int r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    // Rows 1 to n-1 pair with the same index in before. The last row pairs with the old mirror
    // row, before[0], which moves to the end with an ID above the old largest, 12.
    const auto& old = before[r < before.size() ? r : 0];
    if (r < before.size())
      EXPECT_EQ(rows[r]["ID"], old["ID"]);
    else
      EXPECT_GT(rows[r]["ID"].toLongLong(), before.back()["ID"].toLongLong());
    // Every copied row is redated by the rebuild, so its Date is at least copied.
    EXPECT_GE(rows[r]["Date"].toDateTime(), copied) << "a copied row is dated by the copy";
    for (int k = 0; k < c.Columns.size(); ++k) {
      const QString& column = c.Columns[k];
      SCOPED_TRACE(column.toStdString());
      // A column that carries nothing, such as Appended's d, is null on every old row.
      if (c.CarriedFrom[k].isEmpty())
        EXPECT_TRUE(rows[r][column].isNull());
      else
        EXPECT_EQ(rows[r][column], old[c.CarriedFrom[k]]);
    }
    // Results are copied unchanged.
    EXPECT_EQ(rows[r]["Result"], old["Result"]);
  }
  EXPECT_EQ(Entries(DataTab(w).CMBSORT()), Layout(c.Columns));
  EXPECT_EQ(Grid()->rowCount(), before.size() + 1);
  // Grid row 1 is the old row with ID 9; its first variable shows the carried value, or nothing.
  EXPECT_EQ(Cell(1, c.Columns[0]), c.CarriedFrom[0].isEmpty()
                                       ? QString()
                                       : QString::number(before[1][c.CarriedFrom[0]].toDouble()));
}

// Each case gives the typed names, the variable columns afterwards and, for each column, the old
// column whose values it holds; the lambda names each test by What.
INSTANTIATE_TEST_SUITE_P(
    RenamedReorderedOrAppended, RestructureTest,
    ::testing::Values(
        TRestructureCase{"RenamedInPlace", {{1, "c"}}, {"a", "c"}, {"a", "b"}},
        TRestructureCase{"BothRenamed", {{0, "x"}, {1, "y"}}, {"x", "y"}, {"a", "b"}},
        // a's row now reads c and b's row a: a's values go with c, b's with the new a.
        TRestructureCase{"NewNameBeforeAKeptOne", {{0, "c"}, {1, "a"}}, {"c", "a"}, {"a", "b"}},
        TRestructureCase{"Appended", {{2, "d"}}, {"a", "b", "d"}, {"a", "b", ""}},
        // a is renamed to b's old name and b to c: each keeps its own values.
        TRestructureCase{"NameMoved", {{0, "b"}, {1, "c"}}, {"b", "c"}, {"a", "b"}}),
    [](const ::testing::TestParamInfo<TRestructureCase>& info) { return info.param.What; });

TEST_F(DataTabTest, CalculateCopiesTheDependentsResultsIntoTheColumnOfTheLinkThenEveryRow) {
  // Total uses x and y, and Part computes p*2; the link record names x as the column of Total that
  // gets Part's results.
  Write({EquationRecord(1, "Total", "x+y", 0), EquationRecord(2, "Part", "p*2", 0)},
        {VariableRecord(1, "Total", "y", 1), VariableRecord(1, "Total", "x", 0),
         VariableRecord(2, "Part", "p", 1)},
        {LinkRecord(1, 2, "x")});
  WriteData("Total", {"y", "x"},
            {Row({{"y", 1}, {"x", 0}}), Row({{"y", 2}, {"x", 0}}), Row({{"y", 3}, {"x", 0}})});
  // Part's results are 10, null and 30.
  WriteData("Part", {"p"},
            {Row({{"p", 5}, {"Result", 10}}), Row({{"p", 10}, {"Result", QVariant()}}),
             Row({{"p", 15}, {"Result", 30}})});
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  // The window opens on Part, so Total is chosen before the Data tab is selected.
  ASSERT_EQ(eqTab.CMBFILE()->currentText(), QStringLiteral("Part"));
  ChooseEntry(eqTab.CMBFILE(), eqTab.CMBFILE()->findText("Total"));
  UseRowEngine();
  Shell(w).TabControl1()->setCurrentIndex(1);
  ASSERT_EQ(Inside(w).OpenTable()->Path(), DataPath("Total"));
  // With dependents used, Calculate first copies Part's Result row by row into x, then calculates
  // each row.
  DataTab(w).CHKUSEDEP()->setChecked(true);
  DataTab(w).CalcBtn()->click();
  // Part's second Result is null, so that row's x keeps its 0.
  EXPECT_EQ(ColumnTexts("x"), (QStringList{"10", "0", "30"})) << "an empty Result copies nothing";
  // x+y gives 10+1, 0+2 and 30+3.
  EXPECT_EQ(ColumnTexts("Result"), (QStringList{"11", "2", "33"}));
  EXPECT_EQ(TranslatorsMade, 1) << "one translator for the run, given each row's values";
  EXPECT_EQ(RowsCalculated, 3);
}

TEST_F(DataTabTest, AnEngineErrorStopsCalculateAtItsRowAndTheRowsBeforeKeepTheirResults) {
  WriteSum({Row({{"a", 1}}), Row({{"a", 2}}), Row({{"a", -1}}), Row({{"a", 4}})});
  TQuillfer1& w = OpenSum();
  // Throws for a negative a, which the third row has.
  UseRowEngine([](const QMap<QString, double>& values) -> QString {
    if (values["a"] < 0) throw EConvertError(QStringLiteral("negative"));
    return QString::number(values["a"] * 2);
  });
  DataTab(w).CalcBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("negative"));
  // Rows one and two keep their results 2 and 4; the failing row and the row after it stay empty.
  EXPECT_EQ(ColumnTexts("Result"), (QStringList{"2", "4", "", ""}));
  // After the error the table is back in browse state, the tab reports no run, and the tabs are
  // enabled again.
  EXPECT_EQ(Inside(w).OpenTable()->Table().State(), TDataSetState::dsBrowse);
  EXPECT_FALSE(DataTab(w).Tab()->Calculating());
  EXPECT_TRUE(Shell(w).TabControl1()->isEnabled());
}

// A long Calculate shows its progress, keeps answering events and stops at Cancel, or when
// the window is closed (which then closes), with every row before it calculated and posted.
class StoppedCalculateTest : public DataTabTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedCalculateTest, KeepsTheRowsCalculatedPosted) {
  // true stops the run by closing the window, false by clicking Cancel.
  const bool byClosing = GetParam();
  QList<QVariantMap> rows;
  for (int r = 0; r < 400; ++r) rows << Row({{"a", r}});
  WriteSum(rows);
  TQuillfer1& w = OpenSum();
  const TShellDriver shell(w);
  bool progressSeen = false;
  bool stopQueued = false;
  UseRowEngine([&](const QMap<QString, double>& values) {
    // Slows each row so that the run lasts long enough to show its progress.
    QTest::qSleep(2);
    // The stop is queued only once, the first time the progress bar is visible; progressSeen also
    // records that Cancel shows and the tabs are disabled then.
    if (shell.WorkProgress()->isVisible() && !stopQueued) {
      progressSeen = shell.WorkCancelBtn()->isVisible() && !shell.TabControl1()->isEnabled();
      // Delivered only if the run lets the window answer its events.
      if (byClosing)
        QTimer::singleShot(0, &w, &QWidget::close);
      else
        QTimer::singleShot(0, shell.WorkCancelBtn(), &QPushButton::click);
      stopQueued = true;
    }
    return QString::number(values["a"] + 1000);
  });
  DataTab(w).CalcBtn()->click();
  EXPECT_TRUE(progressSeen);
  // Once the run ends, the progress bar is hidden and the tabs are enabled again.
  EXPECT_FALSE(shell.WorkProgress()->isVisible());
  EXPECT_TRUE(shell.TabControl1()->isEnabled());
  int done = 0;
  if (byClosing) {
    // The run stopped, then the window closes as Quit closes it, writing what was posted.
    for (int i = 0; i < 100 && w.isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(w.isVisible()) << "the close was lost";
    const auto stored = FileColumn(DataPath("Sum"), "Result");
    while (done < stored.size() && !stored[done].isNull()) ++done;
  } else {
    EXPECT_TRUE(w.isVisible());
    const QStringList results = ColumnTexts("Result");
    // The first empty Result marks where the run stopped.
    done = static_cast<int>(results.indexOf(QString()));
    ASSERT_GT(done, 0);
    ASSERT_LT(done, 400) << "the run stopped";
    for (int r = 0; r < 400; ++r)
      EXPECT_EQ(results[r], r < done ? QString::number(r + 1000) : QString()) << r;
    EXPECT_EQ(Inside(w).OpenTable()->Table().State(), TDataSetState::dsBrowse);
    CloseWindow();  // closing writes what was posted
  }
  // With both endings, the run must have stopped after some rows and before the last.
  ASSERT_GT(done, 0);
  ASSERT_LT(done, 400) << "the run stopped";
  const auto stored = FileColumn(DataPath("Sum"), "Result");
  // Row done-1 has a = done-1, so it stores done-1+1000, and the next row has nothing: no row was
  // left half written.
  EXPECT_EQ(stored[done - 1].toDouble(), done - 1 + 1000.0);
  EXPECT_TRUE(stored[done].isNull());
}

INSTANTIATE_TEST_SUITE_P(CancelOrClose, StoppedCalculateTest, ::testing::Bool());

TEST_F(DataTabTest, SavingTheEquationKeepsTheOpenTablesEditsAndUpdatesItsMirrorRow) {
  WriteSum({Row({{"a", 1}, {"b", 1}}), Row({{"a", 2}, {"b", 2}})});
  TQuillfer1& w = OpenSum();
  // An edit to the open table's second row, b=8.
  EXPECT_TRUE(Grid()->setData(Grid()->index(1, Column("b")), "8"));
  Shell(w).TabControl1()->setCurrentIndex(0);
  // Sets the equation's values to 6 and 7 in the variables grid: name in column 0, value in column
  // 2.
  FillGrid(w, {{"a", "", "6"}, {"b", "", "7"}});
  EquationsTab(w).SaveBtn()->click();
  TakeDialogs();
  // Saving keeps the edit, 8, and rewrites the mirror row with 6 and 7 without adding a row.
  const auto rows = ReadTable(DataPath("Sum"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]["a"].toDouble(), 6.0);
  EXPECT_EQ(rows[0]["b"].toDouble(), 7.0);
  EXPECT_EQ(rows[1]["b"].toDouble(), 8.0);
}

// The rebuild of one equation's table touches no other table: A.cds is the table of the
// equation A.
TEST_F(DataTabTest, RebuildingATableLeavesTheTableOfAnEquationNamedAAlone) {
  Write({EquationRecord(1, "Sum", "a+b", 5), EquationRecord(2, "A", "z", 4)},
        {VariableRecord(1, "Sum", "a", 2), VariableRecord(1, "Sum", "b", 3),
         VariableRecord(2, "A", "z", 4)});
  WriteData("Sum", {"a", "b"}, {Row({{"a", 1}, {"b", 10}})});
  // A's table holds two rows, one with ID 1, so any change the rebuild of Sum made to it would
  // show.
  WriteData("A", {"z"}, {Row({{"ID", 1}, {"z", 4}, {"Result", 4}}), Row({{"z", 42}})});
  TQuillfer1& w = Open();
  Click(EquationsTab(w).TreeItem("Sum"));
  ASSERT_EQ(Inside(w).OpenTable()->Path(), DataPath("Sum"));
  const auto a = ReadTable(DataPath("A"));
  // Renaming Sum's b to c means Sum's table needs a rebuild.
  TypeIntoCell(EquationsTab(w).StrGrid1(), 1, 0, "c");
  Dialogs.Answers = {TModalResult::mrYes};
  ClickTab(1);
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, AdjustQuestion("Sum"));
  EXPECT_EQ(FieldNames(DataPath("Sum")), (QStringList{"ID", "a", "c", "Result", "Date"}));
  EXPECT_EQ(ReadTable(DataPath("A")), a) << "A's rows are A's";
  QStringList files = QDir(Path("Files")).entryList(QDir::Files);
  files.sort();
  // After the rebuild, only the two tables are in the folder, with no copy left.
  EXPECT_EQ(files, (QStringList{"A.cds", "Sum.cds"}));
}

TEST_F(DataTabTest, DeletingAnEquationWithItsTableOpenLeavesNoTableUnderItsName) {
  Write({EquationRecord(1, "Sum", "a+b", 5), EquationRecord(2, "Other", "c", 1)},
        {VariableRecord(1, "Sum", "a", 2), VariableRecord(2, "Other", "c", 1)});
  WriteData("Sum", {"a"}, {Row({{"a", 1}})});
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  // The window opens on Other's table first.
  ASSERT_EQ(Inside(w).OpenTable()->Path(), DataPath("Other"));
  ChooseEntry(eqTab.CMBFILE(), eqTab.CMBFILE()->findText("Sum"));
  ASSERT_EQ(Inside(w).OpenTable()->Path(), DataPath("Sum"));
  // An edit to Sum's open table that is not yet in the file.
  EXPECT_TRUE(Grid()->setData(Grid()->index(0, Column("a")), "9"));
  eqTab.TreeView1()->setCurrentItem(eqTab.TreeItem("Sum"));
  Dialogs.Answers = {TModalResult::mrYes};
  eqTab.DeleteBtn2()->click();
  TakeDialogs();
  CloseWindow();
  EXPECT_FALSE(QFile::exists(DataPath("Sum")));
  EXPECT_EQ(FileColumn(Path("Files/Sum@1.cds"), "a"), QList<QVariant>{9.0});
}

}  // namespace
}  // namespace quillfer

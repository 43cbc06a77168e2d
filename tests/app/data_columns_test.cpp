// Faults of the data tables fixed by giving each column to its variable's record, each one
// played as a user met it: variables renamed, removed and added in the variables grid, the
// Data tab's question answered, rows deleted, sorted, exported and imported, calculated.
#include "app/core/data_tables/data_columns.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "app/core/engine_door/equation_engine.h"
#include "app/core/equations/equation_text.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/shell/data_table_file.h"
#include "app/platform/table_file_format.h"
#include "data_tables_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "record_builders.h"

namespace quillfer {
namespace {

using namespace records;

// One column of a table file by ID.
std::map<qint64, QVariant> ColumnByID(const QString& path, const QString& column) {
  std::map<qint64, QVariant> values;
  for (const QVariantMap& r : ReadTable(path))
    values[r.value(DataTable::ID).toLongLong()] = r[column];
  return values;
}

std::map<qint64, QVariant> ByID(std::initializer_list<std::pair<qint64, QVariant>> values) {
  return std::map<qint64, QVariant>(values.begin(), values.end());
}

class DataColumnsTest : public DataTablesFixture {
 protected:
  // The equation `name` (ID 1) with its variables, written in the order given (their records
  // get IDs 1, 2, ...), and a data table whose columns are named as given, with those rows.
  void WriteEquation(const QString& name, const QString& formula, double total,
                     const std::vector<std::pair<QString, double>>& variables,
                     const QStringList& columns, const QList<QVariantMap>& rows) {
    QList<QVariantMap> records;
    for (const auto& [variable, value] : variables)
      records << VariableRecord(1, name, variable, value);
    Write({EquationRecord(1, name, formula, total)}, records);
    WriteData(name, columns, rows);
  }
  QStringList GridNames() const {
    QStringList names;
    for (int r = 0; r < EquationsTab(*Window).StrGrid1()->rowCount(); ++r)
      names << Cell(EquationsTab(*Window).StrGrid1(), r, 0);
    return names;
  }
  int GridRowNamed(const QString& name) const {
    return static_cast<int>(GridNames().indexOf(name));
  }
  void UseRealEngine() { Inside(*Window).Translators().Factory = nullptr; }
};

// Variables typed m, x, b come back from the variable file as b, m, x; renaming m to k then
// carries m's column, every row of it, to k, and Save stores the rename in m's own record.
TEST_F(DataColumnsTest, RenamingAVariableOfUnsortedVariablesKeepsEveryRowsValues) {
  WriteEquation("Line", "m+x+b", 6, {{"m", 2}, {"x", 3}, {"b", 1}}, {"m", "x", "b"},
                {Row({{"ID", 1}, {"m", 2}, {"x", 3}, {"b", 1}, {"Result", 6}}),
                 Row({{"ID", 2}, {"m", 10}, {"x", 20}, {"b", 30}}),
                 Row({{"ID", 3}, {"m", 100}, {"x", 200}, {"b", 300}})});
  Restart();
  ASSERT_EQ(GridNames(), (QStringList{"b", "m", "x"}));
  TypeCell(GridRowNamed("m"), 0, "k");
  Dialogs.Answers = {TModalResult::mrYes};
  ClickTab(1);
  ASSERT_EQ(TakeDialogs().size(), 1u);
  EXPECT_EQ(GridColumns(), (QStringList{"ID", "b", "k", "x", "Result", "Date"}));
  using TRow = std::map<QString, QString>;
  EXPECT_EQ(GridRecords()[2], (TRow{{"b", "30"}, {"k", "10"}, {"x", "20"}, {"Result", ""}}));
  EXPECT_EQ(GridRecords()[3], (TRow{{"b", "300"}, {"k", "100"}, {"x", "200"}, {"Result", ""}}));
  Press(DataTab(*Window).CalcBtn());
  EXPECT_EQ(GridCell(GridRowOf(2), "Result"), "60");
  EXPECT_EQ(GridCell(GridRowOf(3), "Result"), "600");

  ClickTab(0);
  TypeInto(EquationsTab(*Window).Edit1(),
           "k+x+b");  // Save refuses a formula naming m, which is gone
  Press(EquationsTab(*Window).SaveBtn());
  EXPECT_EQ(GridNames(), (QStringList{"b", "k", "x"})) << "m does not come back";
  QStringList stored;
  for (const QVariantMap& r : ReadTable(Path(Variables::File)))
    stored << r[Variables::VarName].toString() + "=" + r[Variables::ID].toString();
  EXPECT_EQ(stored, (QStringList{"k=1", "x=2", "b=3"})) << "the rename kept m's record";
  ClickTab(1);
  EXPECT_TRUE(TakeDialogs().empty()) << "nothing is asked again";
  CloseWindow();
  // The rebuild kept the old first row as row 4 and wrote the equation into a new first row.
  EXPECT_EQ(ColumnByID(DataPath("Line"), "k"), ByID({{1, 2.0}, {2, 10.0}, {3, 100.0}, {4, 2.0}}));
  EXPECT_EQ(ColumnByID(DataPath("Line"), "Result"),
            ByID({{1, 6.0}, {2, 60.0}, {3, 600.0}, {4, 6.0}}));
  const QVector<TFieldDef> fields = ReadTableFile(DataPath("Line")).FieldDefs;
  EXPECT_EQ(fields[2].Name, "k");
  EXPECT_EQ(fields[2].Owner, 1) << "the column names its variable's record";
}

// a + b + c: b deleted and c renamed z at once. z keeps c's values; b's values go to no other
// variable but stay in a copy of the table, which the user is told about.
TEST_F(DataColumnsTest, RemovingOneVariableAndRenamingAnotherKeepsEachVariablesValues) {
  WriteEquation("Abc", "a+b+c", 6, {{"a", 1}, {"b", 2}, {"c", 3}}, {"a", "b", "c"},
                {Row({{"ID", 1}, {"a", 1}, {"b", 2}, {"c", 3}}),
                 Row({{"ID", 2}, {"a", 10}, {"b", 20}, {"c", 30}}),
                 Row({{"ID", 3}, {"a", 100}, {"b", 200}, {"c", 300}})});
  Restart();
  TypeInto(EquationsTab(*Window).Edit1(), "a+c");
  ClickCell(GridRowNamed("b"), 0);
  Dialogs.Answers = {TModalResult::mrYes};
  Press(EquationsTab(*Window).DeleteBtn());
  ASSERT_EQ(TakeDialogs().size(), 1u);
  TypeCell(GridRowNamed("c"), 0, "z");
  Dialogs.Answers = {TModalResult::mrYes};
  ClickTab(1);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Text, AdjustQuestion("Abc"));
  EXPECT_TRUE(shown[1].Text.contains("The values of b, which Abc no longer has"))
      << shown[1].Text.toStdString();
  EXPECT_TRUE(shown[1].Text.endsWith(QDir::toNativeSeparators(DataPath("Abc@1"))))
      << shown[1].Text.toStdString();
  EXPECT_EQ(GridColumns(), (QStringList{"ID", "a", "z", "Result", "Date"}));
  const auto rows = GridRecords();
  EXPECT_EQ(rows.at(2).at("z"), "30");
  EXPECT_EQ(rows.at(3).at("z"), "300");
  EXPECT_EQ(rows.at(3).at("a"), "100");
  EXPECT_EQ(ColumnByID(DataPath("Abc@1"), "b"), ByID({{1, 2.0}, {2, 20.0}, {3, 200.0}}));
  // The old first row stays as row 4.
  EXPECT_EQ(ColumnByID(DataPath("Abc"), "z"), ByID({{1, 3.0}, {2, 30.0}, {3, 300.0}, {4, 3.0}}));
}

// m*w+b after x was renamed w and saved, the Data tab's question answered No: the table stays
// as it is and w is still read from x's column, its own. A variable added and refused its
// column is no variable Calculate or Go can read: they say so and change nothing.
TEST_F(DataColumnsTest, ARefusedRestructureLeavesTheTableAndNeverReadsAVariableAsZero) {
  WriteEquation("Line", "m*x+b", 7, {{"m", 2}, {"x", 3}, {"b", 1}}, {"m", "x", "b"},
                {Row({{"ID", 1}, {"m", 2}, {"x", 3}, {"b", 1}, {"Result", 7}}),
                 Row({{"ID", 2}, {"m", 1}, {"x", 1}, {"b", 1}, {"Result", 2}}),
                 Row({{"ID", 3}, {"m", 1}, {"x", 5}, {"b", 1}, {"Result", 6}})});
  Restart();
  if (!EngineCalculates()) GTEST_SKIP() << "the engine does not calculate yet";
  UseRealEngine();
  TypeCell(GridRowNamed("x"), 0, "w");
  TypeInto(EquationsTab(*Window).Edit1(), "m*w+b");
  Press(EquationsTab(*Window).SaveBtn());
  Dialogs.Answers = {TModalResult::mrNo};
  ClickTab(1);
  ASSERT_EQ(TakeDialogs().size(), 1u);
  EXPECT_EQ(GridColumns(), (QStringList{"ID", "m", "x", "b", "Result", "Date"}));
  Press(DataTab(*Window).CalcBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  for (const auto& [id, result] : std::map<qint64, QString>{{1, "7"}, {2, "2"}, {3, "6"}})
    EXPECT_EQ(GridCell(GridRowOf(id), "Result"), result) << id;

  ClickTab(0);
  TypeRowCount(4);
  TypeCell(3, 0, "n");
  TypeCell(3, 2, "4");
  TypeInto(EquationsTab(*Window).Edit1(), "m*w+b+n");
  Press(EquationsTab(*Window).SaveBtn());
  Dialogs.Answers = {TModalResult::mrNo};
  ClickTab(1);
  ASSERT_EQ(TakeDialogs().size(), 1u);
  const auto before = GridRecords();
  for (QPushButton* button : {DataTab(*Window).CalcBtn(), DataTab(*Window).GoBtn2()}) {
    ClickDataCell(GridRowOf(2), "m");
    Press(button);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u) << button->text().toStdString();
    EXPECT_TRUE(shown[0].Text.startsWith("The Data Table of - Line has no column for n"))
        << shown[0].Text.toStdString();
    EXPECT_EQ(GridRecords(), before) << "nothing was written";
  }
}

// The first row mirrors the equation. Once the user deletes it, Save makes it anew instead of
// writing the equation over the user's own next row.
TEST_F(DataColumnsTest, SaveAfterTheFirstRowWasDeletedWritesANewFirstRowNotTheUsers) {
  WriteEquation("Sum", "a+b", 5, {{"a", 2}, {"b", 3}}, {"a", "b"},
                {Row({{"ID", 1}, {"a", 2}, {"b", 3}, {"Result", 5}}),
                 Row({{"ID", 2}, {"a", 7}, {"b", 8}, {"Result", 15}})});
  Restart();
  ClickTab(1);
  DeleteDataRow(1);
  ASSERT_EQ(TakeDialogs().size(), 1u);
  ClickTab(0);
  TypeCell(GridRowNamed("a"), 2, "4");
  Press(EquationsTab(*Window).SaveBtn());
  const auto a = ColumnByID(DataPath("Sum"), "a");
  EXPECT_EQ(a, ByID({{1, 4.0}, {2, 7.0}}));
  EXPECT_EQ(ColumnByID(DataPath("Sum"), "Result"), ByID({{1, 5.0}, {2, 15.0}}));
}

// A table exported while sorted by its results starts with another row than its first; the
// import takes the equation's values and result from the same row, so a Save straight after
// it changes no row.
TEST_F(DataColumnsTest, ASaveRightAfterImportingASortedExportChangesNoRow) {
  WriteEquation("Sum", "a+b", 5, {{"a", 2}, {"b", 3}}, {"a", "b"},
                {Row({{"ID", 1}, {"a", 2}, {"b", 3}, {"Result", 5}}),
                 Row({{"ID", 2}, {"a", 1}, {"b", 1}, {"Result", 2}}),
                 Row({{"ID", 3}, {"a", 9}, {"b", 0}, {"Result", 9}})});
  Restart();
  ClickTab(1);
  ChooseSortColumn("Result");
  Dialogs.Answers = {TModalResult::mrYes};
  Dialogs.SaveFiles = {Path("Sorted.csv")};
  Press(DataTab(*Window).ExportBtn());
  TakeDialogs();
  Dialogs.OpenFiles = {Path("Sorted.csv")};
  Press(DataTab(*Window).ImportBtn());
  ASSERT_EQ(EquationsTab(*Window).Current()->Name(), "Sorted");
  const auto imported = ReadTable(DataPath("Sorted"));
  ASSERT_EQ(imported.size(), 3);
  EXPECT_EQ(imported[0]["Result"], QVariant(2.0)) << "the file's first row is the first";
  EXPECT_EQ(EquationsTab(*Window).Label4()->text(), "2") << "its result is the equation's";
  ClickTab(0);
  Press(EquationsTab(*Window).SaveBtn());
  EXPECT_EQ(ReadTable(DataPath("Sorted")), imported);
}

// The results of the linked equation go to the rows in the order they were made, however the
// grid is sorted.
TEST_F(DataColumnsTest, ResultsFromDependentsPairRowsInIDOrderWhateverTheSort) {
  Write({EquationRecord(1, "Total", "x+y", 0), EquationRecord(2, "Part", "p", 0)},
        {VariableRecord(1, "Total", "x", 0), VariableRecord(1, "Total", "y", 0),
         VariableRecord(2, "Part", "p", 1)},
        {LinkRecord(1, 2, "x")});
  WriteData("Total", {"x", "y"},
            {Row({{"ID", 1}, {"y", 3}}), Row({{"ID", 2}, {"y", 1}}), Row({{"ID", 3}, {"y", 2}})});
  WriteData("Part", {"p"},
            {Row({{"ID", 1}, {"Result", 10}}), Row({{"ID", 2}, {"Result", 20}}),
             Row({{"ID", 3}, {"Result", 30}})});
  Restart();
  ChooseInList(EquationsTab(*Window).CMBFILE(), "Total");
  ClickTab(1);
  ChooseSortColumn("y");
  ASSERT_EQ(GridIDs(), (std::vector<qint64>{2, 3, 1}));
  Press(DataTab(*Window).CHKUSEDEP());
  Press(DataTab(*Window).CalcBtn());
  const auto rows = GridRecords();
  EXPECT_EQ(rows.at(1).at("x"), "10");
  EXPECT_EQ(rows.at(2).at("x"), "20");
  EXPECT_EQ(rows.at(3).at("Result"), "32");
}

// 1/x at x = 0 and its kin have no finite value: the row's Result is left empty and the user is
// told how many rows failed and why the first did; a single row's Go says so too.
TEST_F(DataColumnsTest, RowsWithoutAFiniteValueAreLeftEmptyAndCounted) {
  WriteEquation("Inv", "1/x", 1, {{"x", 1}}, {"x"},
                {Row({{"ID", 1}, {"x", 1}, {"Result", 1}}), Row({{"ID", 2}, {"x", 0}}),
                 Row({{"ID", 3}, {"x", 2}}), Row({{"ID", 4}, {"x", 0}, {"Result", 99}})});
  Restart();
  if (!EngineCalculates()) GTEST_SKIP() << "the engine does not calculate yet";
  UseRealEngine();
  ClickTab(1);
  // By the time the warning shows, the grid has been told of the results it speaks of.
  QSignalSpy resets(Grid(), &QAbstractItemModel::modelReset);
  QSignalSpy changes(Grid(), &QAbstractItemModel::dataChanged);
  qsizetype toldAtWarning = -1;
  Dialogs.WhileShown = [&](const QString&) { toldAtWarning = resets.count() + changes.count(); };
  Press(DataTab(*Window).CalcBtn());
  Dialogs.WhileShown = nullptr;
  EXPECT_GT(toldAtWarning, 0);
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text,
            "2 of 4 rows have no finite Result; their Result is left empty. The first is row 2 "
            "(x = 0): the formula gives INF.");
  std::map<qint64, QString> results;
  for (const auto& [id, row] : GridRecords()) results[id] = row.at("Result");
  EXPECT_EQ(results, (std::map<qint64, QString>{{1, "1"}, {2, ""}, {3, "0.5"}, {4, ""}}));

  // Each formula's failing value through Go on its row.
  struct TCase {
    const char* Formula;
    const char* X;
  } cases[] = {{"ln(x)", "-1"}, {"ln(x)", "0"}, {"x^0.5", "-4"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Formula);
    ClickTab(0);
    TypeInto(EquationsTab(*Window).Edit1(), c.Formula);
    Press(EquationsTab(*Window).SaveBtn());
    ClickTab(1);
    TypeIntoDataCell(GridRowOf(3), "x", c.X);
    ClickDataCell(GridRowOf(3), "x");
    Press(DataTab(*Window).GoBtn2());
    shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("The formula has no finite value for "
                                                        "this row (x = %1)")
                                             .arg(c.X)))
        << shown[0].Text.toStdString();
    EXPECT_EQ(GridCell(GridRowOf(3), "Result"), "");
  }
}

// Calculate gives each row only its values for a formula read once: every row gets exactly the
// Result that a translator of its own gives it, whatever the rows before it gave.
TEST_F(DataColumnsTest, CalculateGivesEveryRowWhatATranslatorOfItsOwnGives) {
  Restart();
  if (!EngineCalculates()) GTEST_SKIP() << "the engine does not calculate yet";
  const QList<QVariantMap> rows{
      Row({{"ID", 1}, {"a", 2}, {"b", 3}}), Row({{"ID", 2}, {"a", -1.5}, {"b", 0}}),
      Row({{"ID", 3}, {"a", 0}, {"b", 0.25}}), Row({{"ID", 4}, {"a", 1e10}, {"b", -7}}),
      Row({{"ID", 5}, {"a", 4}})};  // b empty: 0
  for (const QString formula : {"a*b+1", "sin(a)+b^2", "a/b", "(a+b)^0.5", "a", "2^0.5*b"}) {
    SCOPED_TRACE(formula.toStdString());
    CloseWindow();
    WriteEquation("Mix", formula, 0, {{"a", 2}, {"b", 3}}, {"a", "b"}, rows);
    Restart();
    UseRealEngine();
    ClickTab(1);
    Press(DataTab(*Window).CalcBtn());
    TakeDialogs();  // the rows without a finite value, told
    TTableStore& table = Inside(*Window).OpenTable()->Table();
    int checked = 0;
    for (table.First(); !table.Eof(); table.Next(), ++checked) {
      const double a = table.AsFloat("a"), b = table.AsFloat("b");
      auto own = NewTranslator();
      own->Add("a", a);
      own->Add("b", b);
      QString text = own->Calculate(formula);
      text.replace(EngineDecimalSeparator(), QLatin1Char('.'));
      double expected = 0;
      const QVariant result = table.Value(DataTable::Result);
      if (ReadFiniteNumber(text, expected))
        EXPECT_EQ(result, QVariant(expected)) << "a = " << a << ", b = " << b;
      else
        EXPECT_TRUE(result.isNull()) << "a = " << a << ", b = " << b;
    }
    EXPECT_EQ(checked, rows.size());
  }
}

// The Totals and Mean rows add up the records as they stand, an edit typed in included.
TEST_F(DataColumnsTest, TotalsAndMeansFollowAnEdit) {
  WriteEquation("Sum", "a+b", 5, {{"a", 2}, {"b", 3}}, {"a", "b"},
                {Row({{"ID", 1}, {"a", 2}, {"b", 3}}), Row({{"ID", 2}, {"a", 4}, {"b", 1}})});
  Restart();
  ClickTab(1);
  Press(DataTab(*Window).ColmnTotalBtn());
  Press(DataTab(*Window).ColMeanBtn());
  EXPECT_EQ(GridCell(2, "a"), "6");
  EXPECT_EQ(GridCell(3, "a"), "3");
  TypeIntoDataCell(1, "a", "10");
  EXPECT_EQ(GridCell(2, "a"), "12");
  EXPECT_EQ(GridCell(3, "a"), "6");
  EXPECT_EQ(GridCell(2, "Date"), "Totals");
}

// After Insert (+) on the navigator, what the user types goes into the new row.
TEST_F(DataColumnsTest, TypingAfterInsertFillsTheNewRow) {
  WriteEquation("Sum", "a+b", 5, {{"a", 2}, {"b", 3}}, {"a", "b"},
                {Row({{"ID", 1}, {"a", 2}, {"b", 3}})});
  Restart();
  Window->activateWindow();
  ClickTab(1);
  PressNavigator(TNavigateBtn::nbInsert);
  // Each key goes where the keyboard focus is when it is pressed, as a user's keys do.
  for (const QChar c : QStringLiteral("7.5")) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, c.toLatin1());
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(GridCell(1, "a"), "7.5");
}

// A new equation has no table until Save makes one. Its Data tab shows none, and what the user
// does there (delete a row, insert one and type into it) never reaches the table of the
// equation shown before Add.
TEST_F(DataColumnsTest, TheDataTabOfANewEquationNeverWorksOnTheTableOfTheOneBefore) {
  WriteEquation("Sum", "a+b", 5, {{"a", 2}, {"b", 3}}, {"a", "b"},
                {Row({{"ID", 1}, {"a", 2}, {"b", 3}, {"Result", 5}}),
                 Row({{"ID", 2}, {"a", 7}, {"b", 8}, {"Result", 15}})});
  Restart();
  const auto before = ReadTable(DataPath("Sum"));
  Window->activateWindow();
  Press(EquationsTab(*Window).ClearBtn());
  TypeInto(EquationsTab(*Window).Edit2(), "Pq");
  TypeInto(EquationsTab(*Window).Edit1(), "p");
  TypeCell(0, 0, "p");
  TypeCell(0, 2, "1");
  ClickTab(1);
  EXPECT_EQ(Grid()->rowCount(), 0) << "the rows of Sum are no rows of the new equation";
  Dialogs.Answers = {TModalResult::mrYes};
  Press(DataTab(*Window).DeleteBtn3());
  TakeDialogs();
  QTest::mouseClick(DataTab(*Window).BindNavigator1()->Button(TNavigateBtn::nbInsert),
                    Qt::LeftButton);
  QTest::keyClicks(DataTab(*Window).StrGrid2(), "9");
  QTest::keyClick(DataTab(*Window).StrGrid2(), Qt::Key_Return);
  QApplication::processEvents();
  ClickTab(0);
  Press(EquationsTab(*Window).SaveBtn());
  EXPECT_EQ(ReadTable(DataPath("Sum")), before);
  const auto made = ReadTable(DataPath("Pq"));
  ASSERT_EQ(made.size(), 1) << "the new equation's table holds its mirror row";
  EXPECT_EQ(made[0]["p"], QVariant(1.0));
}

// Columns of text (written by an older copy, or edited outside the program) are never dropped
// unseen: a text column of a variable's name gives it the texts that read as numbers, and the
// rest of it, like a text column of no variable, stays in the copy of the table as it was.
TEST_F(DataColumnsTest, TextColumnsAreCarriedOverOrKeptInACopyAndTheUserIsTold) {
  const TFieldDef text{QString(), TFieldType::ftString, 20};
  struct TCase {
    const char* What;
    QStringList Variables;  // as the grid shows them (by name)
    QStringList Columns;    // between ID and Result; those in Texts are text columns
    QStringList Texts;
    QList<QVariantMap> Rows;
    QString Said;                                        // the message's first sentence
    std::map<qint64, QVariant> L;                        // L of the adjusted table
    std::map<QString, std::map<qint64, QVariant>> Kept;  // in Area@1
  } cases[] = {
      {"a variable's column of texts",
       {"L", "W"},
       {"L", "W"},
       {"L"},
       {Row({{"ID", 1}, {"L", "3"}, {"W", 4}, {"Result", 12}}),
        Row({{"ID", 2}, {"L", "five"}, {"W", 6}, {"Result", 30}}),
        Row({{"ID", 3}, {"L", " 7.5 "}, {"W", 8}, {"Result", 60}})},
       "The values of L that are not numbers are not in the adjusted Data Table.",
       ByID({{1, 3.0}, {2, QVariant()}, {3, 7.5}, {4, 3.0}}),
       {{"L", ByID({{1, "3"}, {2, "five"}, {3, " 7.5 "}})}}},
      {"a column of notes, and a variable added",
       {"H", "L", "W"},
       {"L", "W", "Notes"},
       {"Notes"},
       {Row({{"ID", 1}, {"L", 3}, {"W", 4}, {"Notes", "first"}, {"Result", 12}}),
        Row({{"ID", 2}, {"L", 5}, {"W", 6}, {"Notes", "second"}, {"Result", 30}})},
       "The values of Notes, which Area no longer has, are not in the adjusted Data Table.",
       ByID({{1, 3.0}, {2, 5.0}, {3, 3.0}}),
       {{"Notes", ByID({{1, "first"}, {2, "second"}})}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    QList<QVariantMap> variables;
    for (const QString& v : c.Variables) variables << VariableRecord(1, "Area", v, 3);
    Write({EquationRecord(1, "Area", c.Variables.join('*'), 12)}, variables);
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
    QFile::remove(DataPath("Area@1"));
    QVector<TFieldDef> fields = DataTable::Fields(c.Columns);
    for (TFieldDef& f : fields)
      if (c.Texts.contains(f.Name)) f = {f.Name, text.DataType, text.Size};
    WriteTable(DataPath("Area"), fields, c.Rows);
    Restart();
    Dialogs.Answers = {TModalResult::mrYes};
    ClickTab(1);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, AdjustQuestion("Area"));
    EXPECT_EQ(shown[1].Text, c.Said + " They are kept in a copy of the table as it was: " +
                                 QDir::toNativeSeparators(DataPath("Area@1")));
    EXPECT_EQ(GridColumns(), (QStringList{"ID"} + c.Variables + QStringList{"Result", "Date"}));
    CloseWindow();
    EXPECT_EQ(ColumnByID(DataPath("Area"), "L"), c.L);
    for (const auto& [column, values] : c.Kept)
      EXPECT_EQ(ColumnByID(DataPath("Area@1"), column), values) << column.toStdString();
  }
}

// The variable file was lost and the equation's variables typed again: their new records do not
// own the table's columns, which name records no longer known. Each column goes to the variable
// of its name, with every value; nothing is asked, nothing set aside.
TEST_F(DataColumnsTest, ColumnsOfUnknownRecordsGoToTheVariablesOfTheirNames) {
  Write({EquationRecord(1, "Box", "A*H", 10)},
        {VariableRecord(1, "Box", "A", 5), VariableRecord(1, "Box", "H", 2)});
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  QVector<TFieldDef> fields = DataTable::Fields({"A", "H"});
  fields[1].Owner = 17;  // records of the lost variable file
  fields[2].Owner = 18;
  WriteTable(DataPath("Box"), fields,
             {Row({{"ID", 1}, {"A", 5}, {"H", 2}, {"Result", 10}}),
              Row({{"ID", 2}, {"A", 3}, {"H", 4}, {"Result", 12}})});
  Restart();
  ClickTab(1);
  EXPECT_TRUE(TakeDialogs().empty()) << "the columns are the variables'";
  using TRow = std::map<QString, QString>;
  EXPECT_EQ(GridRecords()[2], (TRow{{"A", "3"}, {"H", "4"}, {"Result", "12"}}));
  ClickTab(0);
  Press(EquationsTab(*Window).SaveBtn());
  ClickTab(1);
  EXPECT_TRUE(TakeDialogs().empty());
  CloseWindow();
  EXPECT_EQ(ColumnByID(DataPath("Box"), "A"), ByID({{1, 5.0}, {2, 3.0}}));
  EXPECT_EQ(ColumnByID(DataPath("Box"), "H"), ByID({{1, 2.0}, {2, 4.0}}));
  const QVector<TFieldDef> saved = ReadTableFile(DataPath("Box")).FieldDefs;
  EXPECT_EQ(saved[1].Owner, 1) << "the column now names its variable's record";
  EXPECT_EQ(saved[2].Owner, 2);
  EXPECT_FALSE(QFile::exists(DataPath("Box@1")));
}

// A variable file that could not be read is replaced; the data tables keep the columns of its lost
// records. A new variable must not take the ID of one of them, or it would take that column's
// values for its own.
TEST_F(DataColumnsTest, AReplacedVariableFileGivesNoIdThatAColumnStillNames) {
  Write({EquationRecord(1, "Box", "A*H", 10)}, {VariableRecord(1, "Box", "A", 5)});
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  QVector<TFieldDef> fields = DataTable::Fields({"A", "H"});
  fields[1].Owner = 17;  // records of the lost variable file
  fields[2].Owner = 18;
  WriteTable(DataPath("Box"), fields, {Row({{"ID", 1}, {"A", 5}, {"H", 2}, {"Result", 10}})});
  {
    QFile damaged(Path(Variables::File));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("QFTB\x00\x01", 6);
  }
  Restart();
  ASSERT_EQ(TakeDialogs().size(), 1u) << "the damaged file is told";
  EXPECT_EQ(ReadTableFile(Path(Variables::File)).NextAutoInc, 19);
}

// A table without a Result column (made elsewhere, restored from a backup) opens and saves; its
// Calculate said "Field 'Result' not found". The Data tab offers to adjust it, which adds one.
TEST_F(DataColumnsTest, ATableWithoutAResultColumnIsAdjustedBeforeCalculate) {
  Write({EquationRecord(1, "Area", "L*W", 12)},
        {VariableRecord(1, "Area", "L", 3), VariableRecord(1, "Area", "W", 4)});
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  QVector<TFieldDef> fields = DataTable::Fields({"L", "W"});
  fields.removeIf([](const TFieldDef& f) { return f.Name == "Result"; });
  WriteTable(DataPath("Area"), fields,
             {Row({{"ID", 1}, {"L", 3}, {"W", 4}}), Row({{"ID", 2}, {"L", 5}, {"W", 6}})});
  Restart();
  Dialogs.Answers = {TModalResult::mrYes};
  ClickTab(1);
  ASSERT_EQ(TakeDialogs().size(), 1u) << "the adjust question";
  EXPECT_TRUE(GridColumns().contains("Result"));
  Press(DataTab(*Window).CalcBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_FALSE(GridCell(GridRowOf(2), "Result").isEmpty());
  EXPECT_EQ(GridCell(GridRowOf(2), "L"), "5") << "the values stay";
}

// Which column holds which variable: the one its record owns, else an unowned one of its name;
// a name never takes an owned column, and a column serves one variable only.
TEST(BoundColumnsTest, OwnersFirstThenUnownedColumnsByName) {
  const auto fields = [](std::vector<std::pair<QString, qint64>> columns) {
    QStringList names;
    for (const auto& c : columns) names << c.first;
    QVector<TFieldDef> f = DataTable::Fields(names);
    for (size_t i = 0; i < columns.size(); ++i)
      f[static_cast<int>(i) + 1].Owner = columns[i].second;
    return f;
  };
  struct TCase {
    const char* What;
    std::vector<std::pair<QString, qint64>> Columns;
    std::vector<TTableVariable> Variables;
    std::vector<int> Bound;
    bool Differ;
  } cases[] = {
      {"renamed", {{"m", 1}, {"x", 2}}, {{1, "k"}, {2, "x"}}, {1, 2}, true},
      {"reordered", {{"m", 1}, {"x", 2}}, {{2, "x"}, {1, "m"}}, {2, 1}, false},
      {"old table by name", {{"m", 0}, {"x", 0}}, {{7, "x"}, {8, "m"}}, {2, 1}, false},
      {"a name never takes an owned column", {{"m", 1}}, {{5, "m"}}, {-1}, true},
      {"a new variable", {{"m", 1}}, {{1, "m"}, {0, "n"}}, {1, -1}, true},
      {"removed variables are no change", {{"m", 1}, {"x", 2}}, {{2, "x"}}, {2}, false},
      {"one column for two of one name", {{"m", 0}}, {{1, "m"}, {2, "m"}}, {1, -1}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(BoundColumns(fields(c.Columns), c.Variables), c.Bound);
    EXPECT_EQ(ColumnsDiffer(fields(c.Columns), c.Variables), c.Differ);
  }
}

// A restructure keeps the ID and Result, takes each variable's values from its column, leaves
// the Date to the copy and names the columns that no variable keeps.
TEST(BoundColumnsTest, ARestructuredLayoutTakesEachColumnFromItsVariable) {
  QVector<TFieldDef> old = DataTable::Fields({"a", "b", "c"});
  for (int c = 1; c <= 3; ++c) old[c].Owner = c;
  old[3].Precision = 4;
  const TRestructure made = RestructuredLayout(old, {{3, "z"}, {1, "a"}, {0, "d"}});
  QStringList names;
  for (const TFieldDef& f : made.Fields) names << f.Name;
  EXPECT_EQ(names, (QStringList{"ID", "z", "a", "d", "Result", "Date"}));
  EXPECT_EQ(made.From, (std::vector<int>{0, 3, 1, -1, 4, -1}));
  EXPECT_EQ(made.Fields[1].Owner, 3);
  EXPECT_EQ(made.Fields[1].Precision, 4) << "a column keeps its digits";
  EXPECT_EQ(made.Dropped, std::vector<int>{2});
}

// A table from another copy of the program names that copy's records as owners; once adopted
// here, each column belongs to the variable of its name, and no row changed.
TEST_F(DataColumnsTest, AReceivedTableForgetsTheSendersOwners) {
  QVector<TFieldDef> fields = DataTable::Fields({"x", "y"});
  fields[1].Owner = 41;
  fields[2].Owner = 42;
  ASSERT_TRUE(QDir().mkpath(Path("in")));
  WriteTableFile(Path("in/T.cds"), {fields, 3, {{1, 1.5, 2.5, 4.0, QVariant()}}});
  AdoptReceivedDataTable(Path("in/T.cds"));
  const TTableFileContent adopted = ReadTableFile(Path("in/T.cds"));
  for (const TFieldDef& f : adopted.FieldDefs) EXPECT_EQ(f.Owner, 0) << f.Name.toStdString();
  EXPECT_EQ(BoundColumns(adopted.FieldDefs, {{1, "y"}, {2, "x"}}), (std::vector<int>{2, 1}));
  ASSERT_EQ(adopted.Rows.size(), 1u);
  EXPECT_EQ(adopted.Rows[0][2], QVariant(2.5));
}

}  // namespace
}  // namespace quillfer

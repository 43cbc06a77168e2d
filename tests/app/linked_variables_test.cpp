// A link names the receiving variable, and stays with that variable record: renamed in the
// grid, the link follows it (its tree label, the sub-equation totals, Match and the Data tab's
// Calculate with dependents all find it); deleted, its links go with it; and a link that names
// no variable of its equation is reported wherever it would be used, never passed over.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <tuple>

#include "app/core/equations/record_layouts.h"
#include "app/core/equations/variable_links.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/table_filter.h"
#include "app/platform/table_store.h"
#include "data_tables_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/window_inside.h"
#include "record_builders.h"

namespace quillfer {
namespace {

using namespace records;

// Vol = a*h takes Area's result in a. Area's table holds the results 18, 20 and 10; Vol's
// rows hold h = 10, 20, 1 and old values of a. Height (2*y = 4) supplies no one unless asked.
// The tree shows Area, Height, Vol.
class LinkedVariablesTest : public DataTablesFixture {
 protected:
  void WriteEquations(const QList<QVariantMap>& links = {LinkRecord(2, 1, "a")}) {
    Write({EquationRecord(1, "Area", "l*w", 18), EquationRecord(2, "Vol", "a*h", 180),
           EquationRecord(3, "Height", "2*y", 4)},
          {VariableRecord(1, "Area", "l", 3), VariableRecord(1, "Area", "w", 6),
           VariableRecord(2, "Vol", "a", 18), VariableRecord(2, "Vol", "h", 10),
           VariableRecord(3, "Height", "y", 2)},
          links);
    WriteData("Area", {"l", "w"},
              {Row({{"ID", 1}, {"l", 3}, {"w", 6}, {"Result", 18}}),
               Row({{"ID", 2}, {"Result", 20}}), Row({{"ID", 3}, {"Result", 10}})});
    WriteData("Vol", {"a", "h"},
              {Row({{"ID", 1}, {"a", 18}, {"h", 10}, {"Result", 180}}),
               Row({{"ID", 2}, {"a", 7}, {"h", 20}}), Row({{"ID", 3}, {"a", 8}, {"h", 1}})});
  }
  // Starts over the files with a translator that multiplies the values it is given, and opens
  // Vol.
  void OpenVol() {
    Restart();
    Inside(*Window).Translators().Factory = [this]() -> std::unique_ptr<TEquationEngine> {
      return std::make_unique<TRowEngine>(
          [](const QMap<QString, double>& values) {
            double product = 1;
            for (double v : values) product *= v;
            return QString::number(product, 'g', 15);
          },
          &TranslatorsMade, &RowsCalculated);
    };
    ClickTreeItem(2);
    ASSERT_EQ(EquationsTab(*Window).Edit2()->text(), QStringLiteral("Vol"));
  }
  int GridRowNamed(const QString& name) const {
    for (int r = 0; r < EquationsTab(*Window).StrGrid1()->rowCount(); ++r)
      if (Cell(EquationsTab(*Window).StrGrid1(), r, 0) == name) return r;
    ADD_FAILURE() << "no grid row " << name.toStdString();
    return 0;
  }
  QString GridValue(const QString& name) const {
    return Cell(EquationsTab(*Window).StrGrid1(), GridRowNamed(name), 2);
  }
  QStringList StoredLinkFields() const {
    QStringList fields;
    for (const QVariantMap& link : ReadTable(Path(Links::File)))
      fields << link[Links::ComFieldNam].toString();
    return fields;
  }
  QStringList LinkLabels(int top) const {
    QStringList labels;
    for (int i = 0; i < Top(top)->childCount(); ++i)
      labels << Parts(Top(top)->child(i))->LinkLabel->text();
    return labels;
  }
  // The Data tab: its question answered Yes when asked, then Calculate with the results of the
  // linked equations.
  void CalculateWithDependents() {
    Dialogs.Answers = {TModalResult::mrYes};
    ClickTab(1);
    Dialogs.Answers.clear();
    if (!DataTab(*Window).CHKUSEDEP()->isChecked()) Press(DataTab(*Window).CHKUSEDEP());
    Press(DataTab(*Window).CalcBtn());
  }
  std::map<qint64, QString> ColumnTexts(const QString& column) const {
    std::map<qint64, QString> texts;
    for (const auto& [id, row] : GridRecords())
      texts[id] = row.count(column) ? row.at(column) : "-";
    return texts;
  }
  using TByID = std::map<qint64, QString>;
  int TranslatorsMade = 0;
  int RowsCalculated = 0;
};

// A translator that multiplies the variables its formula names, and refuses a name it was not
// given, as the engine does; it fails on a row where a value is `refused`.
class TProductEngine : public TEquationEngine {
 public:
  explicit TProductEngine(double refused) : FRefused(refused) {}
  bool Add(const QString& name, double value) override {
    if (FValues.contains(name)) return false;
    FValues[name] = value;
    return true;
  }
  bool SetValue(const QString& name, double value) override {
    if (!FValues.contains(name)) return false;
    FValues[name] = value;
    return true;
  }
  void CheckSyntax(const QString&) override {}
  QString Calculate(const QString& text) override {
    double product = 1;
    for (const QString& name : text.split(QLatin1Char('*'))) {
      if (!FValues.contains(name))
        throw EConvertError(QStringLiteral("Variable NOT found \"%1\"").arg(name));
      if (FValues[name] == FRefused) throw EConvertError(QStringLiteral("refused"));
      product *= FValues[name];
    }
    return QString::number(product, 'g', 15);
  }
  QString Derivative(const QString&, const QString&) override { return {}; }
  QString Integral(const QString&, const QString&) override { return {}; }

 private:
  double FRefused;
  QMap<QString, double> FValues;
};

// Calculate with dependents that cannot calculate every row changes nothing: no row keeps a
// dependent's result beside a Result worked out from its old value. After a rename in the grid
// that is not saved (the formula still names a), it says what to save first. It once copied
// Area's results into base, failed on the formula's a, and kept those rows in the file.
TEST_F(LinkedVariablesTest, CalculateWithDependentsThatCannotFinishChangesNothing) {
  const struct {
    const char* Case;
    const char* Rename;  // the new name typed over a; empty for none
    double Refused;      // the translator fails on a row with this value
    const char* Shown;   // a part of the message shown
  } cases[] = {
      {"unsaved rename", "base", -1, "were renamed and not saved (a to base)"},
      {"failing row", "", 1, "refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    WriteEquations();
    OpenVol();
    const double refused = c.Refused;
    Inside(*Window).Translators().Factory = [refused] {
      return std::make_unique<TProductEngine>(refused);
    };
    const QString column = *c.Rename ? QString::fromLatin1(c.Rename) : QStringLiteral("a");
    if (*c.Rename) TypeCell(GridRowNamed("a"), 0, column);
    Dialogs.Answers = {TModalResult::mrYes};
    ClickTab(1);
    Dialogs.Answers.clear();
    TakeDialogs();
    ASSERT_EQ(GridColumns(), (QStringList{"ID", column, "h", "Result", "Date"}));
    const QList<QVariantMap> before = ReadTable(DataPath("Vol"));
    const TByID valuesBefore = ColumnTexts(column), resultsBefore = ColumnTexts("Result");
    if (!DataTab(*Window).CHKUSEDEP()->isChecked()) Press(DataTab(*Window).CHKUSEDEP());
    Press(DataTab(*Window).CalcBtn());
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Text.contains(QString::fromLatin1(c.Shown)))
        << shown[0].Text.toStdString();
    EXPECT_EQ(ColumnTexts(column), valuesBefore);
    EXPECT_EQ(ColumnTexts("Result"), resultsBefore);
    EXPECT_TRUE(ReadTable(DataPath("Vol")) == before) << "nothing written";
    // A rename stays the user's, unsaved.
    EXPECT_EQ(Inside(*Window).Document()->Has(TEditPart::Variables), *c.Rename != 0);
    CloseWindow();
  }
}

// The testers' fault: a renamed to base, Save, the Data tab's question answered Yes, Calculate
// with dependents. The link kept the name a, Calculate passed over it without a word and read
// base from its old column: 180, 140, 8 instead of 180, 400, 10.
TEST_F(LinkedVariablesTest, RenamingALinkedVariableKeepsItsLinkThroughSaveAndCalculate) {
  WriteEquations();
  OpenVol();
  TypeCell(GridRowNamed("a"), 0, "base");
  TypeInto(EquationsTab(*Window).Edit1(), "base*h");
  Press(EquationsTab(*Window).SaveBtn());
  EXPECT_EQ(StoredLinkFields(), QStringList{"base"}) << "the link follows its variable";
  EXPECT_EQ(LinkLabels(2), QStringList{"base = 18"});

  Dialogs.Answers = {TModalResult::mrYes};
  ClickTab(1);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, AdjustQuestion("Vol"));
  // The column follows its variable record: a's values are base's. The old first row stays as
  // row 4; the dependent's three rows reach the first three.
  EXPECT_EQ(GridColumns(), (QStringList{"ID", "base", "h", "Result", "Date"}));
  EXPECT_EQ(ColumnTexts("base"), (TByID{{1, "18"}, {2, "7"}, {3, "8"}, {4, "18"}}));

  Press(DataTab(*Window).CHKUSEDEP());
  Press(DataTab(*Window).CalcBtn());
  EXPECT_EQ(ColumnTexts("base"), (TByID{{1, "18"}, {2, "20"}, {3, "10"}, {4, "18"}}));
  EXPECT_EQ(ColumnTexts("Result"), (TByID{{1, "180"}, {2, "400"}, {3, "10"}, {4, "180"}}));

  // Match of the same variable again finds the link under its new name: no second link.
  ClickTab(0);
  ClickTreeItem(2);
  ClickCell(GridRowNamed("base"), 0);
  ChooseInList(EquationsTab(*Window).CMBFILE(), "Area");
  Press(EquationsTab(*Window).MatchBtn());
  EXPECT_EQ(StoredLinkFields(), QStringList{"base"});
}

// A variable the formula uses, renamed and saved, left the formula naming a variable that no
// longer exists, without a word: the next Go could not calculate it. Save now says so, naming
// the old name, stores nothing and leaves the formula as the user typed it.
TEST_F(LinkedVariablesTest, SaveTellsWhenTheFormulaStillNamesARenamedVariable) {
  WriteEquations();
  OpenVol();
  const QList<QVariantMap> before = ReadTable(Path(Variables::File));
  TypeCell(GridRowNamed("h"), 0, "height");
  Press(EquationsTab(*Window).SaveBtn());
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << "Save tells the user";
  EXPECT_EQ(shown[0].Text,
            QStringLiteral("The Equation a*h uses h (now named height), which no Variable is "
                           "named any longer, so it cannot be calculated. Please change the "
                           "Equation to the new name, or give the Variable its old name back, "
                           "then Save again."));
  EXPECT_EQ(EquationsTab(*Window).Edit1()->text(), QStringLiteral("a*h"))
      << "the formula is not rewritten";
  EXPECT_EQ(ReadTable(Path(Variables::File)), before) << "nothing is stored";
  EXPECT_TRUE(Inside(*Window).Document()->Modified()) << "the rename waits for the next Save";

  TypeInto(EquationsTab(*Window).Edit1(), "a*height");
  Press(EquationsTab(*Window).SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  QStringList names;
  for (const QVariantMap& v : ReadTable(Path(Variables::File)))
    if (v[Variables::LinkID].toLongLong() == 2) names << v[Variables::VarName].toString();
  EXPECT_EQ(names, (QStringList{"a", "height"}));
  EXPECT_EQ(StoredLinkFields(), QStringList{"a"});
}

// After that refusal the equation list went back to the first equation while the name box and
// the caption still showed Vol, and choosing that first equation then did nothing.
TEST_F(LinkedVariablesTest, RefusedSaveLeavesTheEquationListOnTheCurrentEquation) {
  WriteEquations();
  OpenVol();
  TypeCell(GridRowNamed("h"), 0, "height");
  Press(EquationsTab(*Window).SaveBtn());
  ASSERT_EQ(TakeDialogs().size(), 1u) << "Save is refused";
  EXPECT_EQ(EquationsTab(*Window).CMBFILE()->currentText(), QStringLiteral("Vol"));
  EXPECT_EQ(GraphsTab(*Window).CMBXAXIS()->currentText(), QStringLiteral("Vol"));
  EXPECT_EQ(EquationsTab(*Window).TreeView1()->currentItem(),
            EquationsTab(*Window).TreeItem("Vol"));
  EXPECT_EQ(EquationsTab(*Window).Edit2()->text(), QStringLiteral("Vol"));

  // The rename is dropped when asked, and Area is shown.
  Dialogs.Answers = {TModalResult::mrNo};
  ChooseInList(EquationsTab(*Window).CMBFILE(), "Area");
  ASSERT_EQ(TakeDialogs().size(), 1u);
  EXPECT_EQ(EquationsTab(*Window).Edit2()->text(), QStringLiteral("Area"));
  EXPECT_EQ(EquationsTab(*Window).CMBFILE()->currentText(), QStringLiteral("Area"));
}

// h renamed x and a renamed h in one Save: the link goes with a's record to its new name h,
// not on to x where a name-by-name rewrite would carry it.
TEST_F(LinkedVariablesTest, RenamesInOneSaveMoveEachLinkWithItsOwnVariable) {
  WriteEquations({LinkRecord(2, 1, "a"), LinkRecord(2, 3, "h")});
  OpenVol();
  TypeInto(EquationsTab(*Window).Edit1(), "h*x");
  TypeCell(GridRowNamed("h"), 0, "x");
  TypeCell(GridRowNamed("a"), 0, "h");
  Press(EquationsTab(*Window).SaveBtn());
  EXPECT_EQ(StoredLinkFields(), (QStringList{"h", "x"}));
  EXPECT_EQ(LinkLabels(2), (QStringList{"h = 18", "x = 4"}));
}

// Before Save, the grid's row of a renamed variable is still the linked one: the sub-equation
// totals and Calculate with dependents put the linked results into it.
TEST_F(LinkedVariablesTest, AnUnsavedRenameStillTakesTheLinkedResults) {
  WriteEquations();
  OpenVol();
  TypeCell(GridRowNamed("a"), 0, "base");
  TypeCell(GridRowNamed("base"), 2, "7");
  Press(EquationsTab(*Window).CHKUSESUBEQTN());
  EXPECT_EQ(GridValue("base"), QStringLiteral("18"));
  EXPECT_EQ(EquationsTab(*Window).Label4()->text(), QStringLiteral("180"));
  Press(EquationsTab(*Window).CHKUSESUBEQTN());

  TypeCell(GridRowNamed("a"), 0, "base");
  CalculateWithDependents();
  EXPECT_EQ(TakeDialogs().size(), 1u) << "the question of the Data tab only";
  EXPECT_EQ(ColumnTexts("Result"), (TByID{{1, "180"}, {2, "400"}, {3, "10"}, {4, "180"}}));
}

// Delete Row of a linked variable says the link goes with it, and both leave the files in one
// step: no link is left to name a variable that is gone.
TEST_F(LinkedVariablesTest, DeletingALinkedVariableDeletesItsLinkWithIt) {
  WriteEquations();
  OpenVol();
  TypeInto(EquationsTab(*Window).Edit1(), "h");
  ClickCell(GridRowNamed("a"), 0);
  Dialogs.Answers = {TModalResult::mrNo};
  Press(EquationsTab(*Window).DeleteBtn());
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.startsWith("Do you want to Delete this Variable - a ?"))
      << shown[0].Text.toStdString();
  EXPECT_TRUE(shown[0].Text.contains("Area")) << shown[0].Text.toStdString();
  EXPECT_EQ(StoredLinkFields(), QStringList{"a"}) << "No keeps both";

  Dialogs.Answers = {TModalResult::mrYes};
  Press(EquationsTab(*Window).DeleteBtn());
  shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(StoredLinkFields().isEmpty());
  QStringList variables;
  for (const QVariantMap& v : ReadTable(Path(Variables::File)))
    if (v[Variables::LinkID].toLongLong() == 2) variables << v[Variables::VarName].toString();
  EXPECT_EQ(variables, QStringList{"h"});
  EXPECT_EQ(Top(2)->childCount(), 0) << "the tree no longer shows the link";
}

// A link left by an older version to a variable its equation no longer has is named when it
// would be used, and the links that do name a variable are still followed.
TEST_F(LinkedVariablesTest, ALinkToAVariableThatIsGoneIsReportedWhereItWouldBeUsed) {
  WriteEquations({LinkRecord(2, 1, "a"), LinkRecord(2, 1, "z")});
  OpenVol();
  TypeCell(GridRowNamed("a"), 2, "7");
  Press(EquationsTab(*Window).CHKUSESUBEQTN());
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.contains("z") && shown[0].Text.contains("Vol") &&
              shown[0].Text.contains("Area"))
      << shown[0].Text.toStdString();
  EXPECT_EQ(GridValue("a"), QStringLiteral("18"));
  Press(EquationsTab(*Window).CHKUSESUBEQTN());

  CalculateWithDependents();
  shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.contains("z") && shown[0].Text.contains("Vol"))
      << shown[0].Text.toStdString();
  EXPECT_EQ(ColumnTexts("Result"), (TByID{{1, "180"}, {2, "400"}, {3, "10"}}));
}

// Which variable a link reaches: the one standing for the record stored under the link's name,
// whatever it is called now; else a new one of that name, never one that another stored record
// was renamed to.
TEST(LinkedVariableTest, ALinkReachesTheVariableOfItsRecord) {
  const std::vector<TTableVariable> stored{{1, "a"}, {2, "h"}};
  struct TCase {
    const char* What;
    std::vector<TTableVariable> Current;
    const char* Field;
    int Reached;
  } cases[] = {
      {"unchanged", {{1, "a"}, {2, "h"}}, "a", 0},
      {"renamed", {{2, "h"}, {1, "base"}}, "a", 1},
      {"renamed, and a new one of the old name", {{1, "base"}, {0, "a"}}, "a", 0},
      {"swapped", {{1, "h"}, {2, "a"}}, "h", 1},
      {"its record is not shown: a new one of its name", {{2, "h"}, {0, "a"}}, "a", 1},
      {"its record is not shown, another renamed to its name", {{2, "a"}}, "a", -1},
      {"never stored: by name", {{1, "a"}, {0, "z"}}, "z", 1},
      {"removed", {{2, "h"}}, "a", -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(LinkedVariable(stored, c.Current, c.Field), c.Reached);
  }
}

// The renames of one Save are applied at once, to the links of that equation only, and the link
// table keeps the filter it had.
TEST(LinkedVariableTest, RenamesOfOneSaveMoveEachLinkOnce) {
  TTableStore links;
  links.SetFieldDefs(Links::Fields());
  links.CreateDataSet();
  for (const auto& [primary, secondary, field] : std::vector<std::tuple<int, int, QString>>{
           {2, 1, "a"}, {2, 3, "h"}, {5, 1, "a"}, {2, 4, "y"}}) {
    links.Append();
    links.SetValue(Links::PrimaryID, primary);
    links.SetValue(Links::SecondaryID, secondary);
    links.SetValue(Links::ComFieldNam, field);
    links.Post();
  }
  links.SetFilter(FieldEquals(Links::PrimaryID, qint64{5}));
  links.SetFiltered(true);
  EXPECT_TRUE(RenameLinkedVariables(links, 2, {{"a", "h"}, {"h", "x"}}));
  EXPECT_FALSE(RenameLinkedVariables(links, 2, {{"q", "r"}}));
  EXPECT_EQ(links.RecordCount(), 1) << "the filter is put back";
  links.SetFiltered(false);
  QStringList fields;
  for (int recNo = 1; recNo <= links.RecordCount(); ++recNo)
    fields << links.StoredValue(recNo, Links::ComFieldNam).toString();
  EXPECT_EQ(fields, (QStringList{"h", "x", "a", "y"}));
}

// Leaving the equation with "Use Sub Equation Totals" ticked and coming back shows its stored
// values; the box says so, and ticking it brings the linked result again.
TEST_F(LinkedVariablesTest, TheSubEquationTotalsBoxShowsWhatTheGridShowsOnReturn) {
  WriteEquations({LinkRecord(2, 3, "a")});
  OpenVol();
  Press(EquationsTab(*Window).CHKUSESUBEQTN());
  ASSERT_TRUE(EquationsTab(*Window).CHKUSESUBEQTN()->isChecked());
  ASSERT_EQ(GridValue("a"), QStringLiteral("4")) << "Height's result";
  Dialogs.Answers = {TModalResult::mrNo};  // the substituted value is not saved
  ClickTreeItem(1);
  TakeDialogs();
  ASSERT_EQ(EquationsTab(*Window).Edit2()->text(), QStringLiteral("Area"));
  EXPECT_FALSE(EquationsTab(*Window).CHKUSESUBEQTN()->isChecked())
      << "Area shows its stored values";
  ClickTreeItem(2);
  ASSERT_EQ(EquationsTab(*Window).Edit2()->text(), QStringLiteral("Vol"));
  EXPECT_EQ(GridValue("a"), QStringLiteral("18")) << "the stored value";
  EXPECT_FALSE(EquationsTab(*Window).CHKUSESUBEQTN()->isChecked());
  Press(EquationsTab(*Window).CHKUSESUBEQTN());
  EXPECT_TRUE(EquationsTab(*Window).CHKUSESUBEQTN()->isChecked());
  EXPECT_EQ(GridValue("a"), QStringLiteral("4"));
}

}  // namespace
}  // namespace quillfer

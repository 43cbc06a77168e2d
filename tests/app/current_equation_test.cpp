// Short fixed sequences, each a way in which the views once showed one equation while the
// actions changed another.
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSpinBox>

#include "app/core/equations/equation_library.h"
#include "app/gui/print_window/print_window.h"
#include "current_equation_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/print_window_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// Three saved equations in name order a, b, c; entered in the order c, a, b.
class CurrentEquationTest : public CurrentEquationFixture {
 protected:
  TQuillfer1& Start() {
    Write({EquationRecord(1, "c", "x+y", 0, {{Header::DateCreated, "20240101000001"}}),
           EquationRecord(2, "a", "r", 0, {{Header::DateCreated, "20240101000003"}}),
           EquationRecord(3, "b", "p+q+s", 0, {{Header::DateCreated, "20240101000002"}})},
          {VariableRecord(1, "c", "x", 1), VariableRecord(1, "c", "y", 2),
           VariableRecord(2, "a", "r", 3), VariableRecord(3, "b", "p", 4),
           VariableRecord(3, "b", "q", 5), VariableRecord(3, "b", "s", 6)});
    return Restart();
  }
  void ExpectC() { ExpectViewsShow(1, "c", "x+y", {{"x", 1}, {"y", 2}}, "20240101000001"); }
  void ExpectA() { ExpectViewsShow(2, "a", "r", {{"r", 3}}, "20240101000003"); }
  void ExpectB() {
    ExpectViewsShow(3, "b", "p+q+s", {{"p", 4}, {"q", 5}, {"s", 6}}, "20240101000002");
  }
  std::map<QString, double> StoredValues(qint64 id) const {
    std::map<QString, double> values;
    for (const QVariantMap& r : ReadTable(Path(Variables::File)))
      if (r.value(Variables::LinkID).toLongLong() == id)
        values[r.value(Variables::VarName).toString()] = r.value(Variables::VarValue).toDouble();
    return values;
  }
  QList<QVariantMap> Headers() const { return ReadTable(Path(Header::File)); }
};

TEST_F(CurrentEquationTest, SortKeepsTheCurrentEquationAndSaveWritesItsOwnValues) {
  TQuillfer1& w = Start();
  ExpectA();
  ClickTreeItem(1);
  ExpectC();
  Sort(3, QString());
  ExpectC();
  EXPECT_EQ(TreeNames(), QStringList({"c", "a", "b"}));
  Sort(2, QString());
  ExpectC();
  EXPECT_EQ(TreeNames(), QStringList({"c", "b", "a"}));
  Press(EquationsTab(w).SaveBtn());
  EXPECT_EQ(StoredValues(2), (std::map<QString, double>{{"r", 3}}));
  EXPECT_EQ(StoredValues(1), (std::map<QString, double>{{"x", 1}, {"y", 2}}));
}

TEST_F(CurrentEquationTest, SortWithoutSearchKeepsEveryViewOnTheCurrentEquation) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(3);
  for (int order : {1, 2, 3}) {
    SCOPED_TRACE(order);
    Sort(order, QString());
    ExpectB();
  }
  // The close box and Escape are Cancel: the order stays by date.
  Dialogs.Modals.push_back([](QDialog& d) {
    auto& s = static_cast<TSortSelct1&>(d);
    Press(s.RDSORT2);
    d.close();
  });
  Press(eqTab.SortBtn());
  const auto* order = qobject_cast<const TEquationOrder*>(eqTab.CMBFILE()->model());
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->Order(), TEquationOrder::TBy::ID) << "close box";
  Dialogs.Modals.push_back([](QDialog& d) {
    auto& s = static_cast<TSortSelct1&>(d);
    Press(s.RDSORT1);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  Press(eqTab.SortBtn());
  EXPECT_EQ(order->Order(), TEquationOrder::TBy::ID) << "Escape";
  ExpectB();
}

TEST_F(CurrentEquationTest, SearchIgnoresLetterCaseAsTheListsDo) {
  Write({EquationRecord(1, "a01", "x"), EquationRecord(2, "B02", "x"),
         EquationRecord(3, "E05", "x"), EquationRecord(4, "f06", "x")});
  TQuillfer1& w = Restart();
  EXPECT_EQ(TreeNames(), QStringList({"a01", "B02", "E05", "f06"}));
  const struct {
    const char* Search;
    const char* Found;
  } cases[] = {{"E05", "E05"}, {"e05", "E05"}, {"b", "B02"}, {"C", "E05"}, {"zz", "E05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Search);
    Sort(1, c.Search);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer - ") + c.Found);
    EXPECT_EQ(EquationsTab(w).CMBFILE()->currentText(), c.Found);
    EXPECT_EQ(tree_item::Name(EquationsTab(w).TreeView1()->currentItem()), c.Found);
  }
}

TEST_F(CurrentEquationTest, SavedNewEquationStaysCurrentAndTheDataTabShowsIt) {
  TQuillfer1& w = Start();
  AddAndSave("Z", {{"m", "7"}, {"n", "8"}});
  const QList<QVariantMap> headers = Headers();
  QString created;
  for (const QVariantMap& r : headers)
    if (r.value(Header::FileName) == "Z") created = r.value(Header::DateCreated).toString();
  ExpectViewsShow(4, "Z", "m+n", {{"m", 7}, {"n", 8}}, created);

  ClickTab(1);
  EXPECT_TRUE(TakeDialogs().empty()) << "no question about restructuring Z";
  EXPECT_TRUE(QFile::exists(Path("Files/Z.cds")));
  EXPECT_EQ(ReadTable(Path("Files/a.cds")).size(), 1) << "a's table gained no row";
  EXPECT_EQ(DataTab(w).Memo2()->toPlainText(), QStringLiteral("m+n"));
  ClickTab(0);

  Dialogs.Answers.push_back(TModalResult::mrNo);
  Press(EquationsTab(w).DeleteBtn2());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.endsWith(QStringLiteral("- Z ?"))) << shown[0].Text.toStdString();
}

TEST_F(CurrentEquationTest, AddShowsTheNewRecordsLabelsAndNoneOfThePreviousEquation) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  const TDataTabDriver dataTab(w);
  ClickTreeItem(3);
  ClickTab(1);
  Press(dataTab.CalcBtn());
  ASSERT_FALSE(dataTab.Label10()->text().isEmpty());
  ClickTab(0);
  Press(eqTab.ClearBtn());
  EXPECT_TRUE(eqTab.Current()->IsNew());
  EXPECT_NE(eqTab.Label6()->text(), SetupDate("20240101000002"));
  EXPECT_TRUE(dataTab.Label10()->text().isEmpty());
  EXPECT_TRUE(dataTab.Memo2()->toPlainText().isEmpty());
  EXPECT_EQ(eqTab.CMBFILE()->currentIndex(), -1);
  EXPECT_EQ(eqTab.TreeView1()->currentItem(), nullptr);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer"));
  ClickTreeItem(2);
  ExpectA();
}

// The views follow the header table's current record after each action that moves it or stores
// the equation, whichever it is, without the action telling them.
TEST_F(CurrentEquationTest, EveryActionLeavesEveryViewOnTheHeadersCurrentEquation) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(3);
  ExpectB();
  {
    SCOPED_TRACE("Save of a variable added, the header record unchanged");
    TypeRowCount(4);
    TypeCell(3, 0, "z");
    TypeCell(3, 2, "1");
    Press(eqTab.SaveBtn());
    EXPECT_TRUE(TakeDialogs().empty());
    ExpectViewsShow(3, "b", "p+q+s", {{"p", 4}, {"q", 5}, {"s", 6}, {"z", 1}}, "20240101000002");
  }
  {
    SCOPED_TRACE("sort with a search");
    Sort(1, "c");
    ExpectC();
  }
  {
    SCOPED_TRACE("Delete of the current equation");
    Dialogs.Answers.push_back(TModalResult::mrYes);
    Press(eqTab.DeleteBtn2());
    ASSERT_EQ(TakeDialogs().size(), 1u);
    EXPECT_NE(eqTab.Current()->ID(), 1);
    ASSERT_TRUE(eqTab.Current()->ID() == 2 || eqTab.Current()->ID() == 3) << eqTab.Current()->ID();
    if (eqTab.Current()->ID() == 2)
      ExpectA();
    else
      ExpectViewsShow(3, "b", "p+q+s", {{"p", 4}, {"q", 5}, {"s", 6}, {"z", 1}}, "20240101000002");
  }
  {
    SCOPED_TRACE("Add");
    Press(eqTab.ClearBtn());
    EXPECT_TRUE(eqTab.Current()->IsNew());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer"));
    EXPECT_TRUE(eqTab.Edit2()->text().isEmpty());
    EXPECT_EQ(eqTab.StrGrid1()->rowCount(), 1);
    EXPECT_TRUE(Cell(eqTab.StrGrid1(), 0, 0).isEmpty());
    EXPECT_EQ(ListTexts(GraphsTab(w).ListBox1()), QStringList({"Result"}));
    EXPECT_EQ(eqTab.TreeView1()->currentItem(), nullptr);
  }
}

// The current equation is its ID: a walk of the header table that leaves its cursor on another
// equation (as look-ups of names and IDs once did) shows no other equation, and the value typed
// and not saved yet is the one Save stores, into the current equation's record.
TEST_F(CurrentEquationTest, AWalkOfTheHeaderTableShowsNoOtherEquationAndKeepsTheTypedValue) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(2);
  ExpectA();
  TypeCell(0, 2, "9");
  Work().Header().Locate(Header::ID, {3});
  Work().Header().Last();
  EXPECT_EQ(eqTab.Current()->ID(), 2);
  EXPECT_EQ(Work().Header().AsInteger(Header::ID), 2) << "the cursor is back on it";
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("a"));
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 0, 2).toDouble(), 9) << "the typed value stays";
  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(StoredValues(2), (std::map<QString, double>{{"r", 9}}));
  EXPECT_EQ(StoredValues(3), (std::map<QString, double>{{"p", 4}, {"q", 5}, {"s", 6}}));
}

// What is stored of the current equation is what the views show, whoever wrote it (a merge, an
// import, a restore); a write of another equation's records replaces nothing the user typed.
TEST_F(CurrentEquationTest, StoredChangesOfTheCurrentEquationAreShownAndOthersChangeNothing) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(2);
  ExpectA();
  Work().Variables().ReplaceWhere(Variables::LinkID, 2, Variables::VarValue, 3.0, 7.0);
  ExpectViewsShow(2, "a", "r", {{"r", 7}}, "20240101000003");
  TypeCell(0, 2, "8");
  Work().Variables().ReplaceWhere(Variables::LinkID, 3, Variables::VarValue, 4.0, 40.0);
  Work().Header().ReplaceWhere(Header::ID, 1, Header::Equation, QStringLiteral("x+y"),
                               QStringLiteral("x*y"));
  EXPECT_EQ(eqTab.Current()->ID(), 2);
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 0, 2).toDouble(), 8) << "the typed value stays";
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("r"));
}

// A sort that leaves the same equation current is no move: values typed into the grid and not
// saved yet stay, and Save stores them.
// A sort re-reads the equations: it asks about an unsaved edit first. Cancel keeps the edit and
// sorts nothing; Yes saves it whole and then sorts. (The re-sort once posted the typed header
// and reloaded the grid over the typed value.)
TEST_F(CurrentEquationTest, ASortAsksAboutAnUnsavedEditFirst) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(3);
  TypeCell(1, 2, "50");
  Dialogs.Answers.push_back(TModalResult::mrCancel);
  Press(eqTab.SortBtn());
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << "asked, and no sort window opened";
  EXPECT_TRUE(shown[0].Text.contains(QStringLiteral("Save the changes")))
      << shown[0].Text.toStdString();
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 1, 2), QStringLiteral("50")) << "Cancel keeps the typed value";
  EXPECT_NE(StoredValues(3).at("q"), 50);
  for (int order : {2, 3, 1}) {
    SCOPED_TRACE(order);
    if (order == 2) Dialogs.Answers.push_back(TModalResult::mrYes);
    Sort(order, QString());
    EXPECT_EQ(TakeDialogs().size(), order == 2 ? 1u : 0u) << "asked while the edit was unsaved";
    EXPECT_EQ(eqTab.Current()->ID(), 3);
    EXPECT_EQ(Cell(eqTab.StrGrid1(), 1, 2), QStringLiteral("50"));
    EXPECT_EQ(tree_item::ID(eqTab.TreeView1()->currentItem()), 3);
  }
  EXPECT_EQ(StoredValues(3), (std::map<QString, double>{{"p", 4}, {"q", 50}, {"s", 6}}));
}

TEST_F(CurrentEquationTest, ChoosingAnotherEquationMovesTheDataMemoThatCalculateUses) {
  TQuillfer1& w = Start();
  ClickTab(1);
  ClickTab(0);
  ChooseInList(EquationsTab(w).CMBFILE(), "b");
  ExpectB();
  ClickTab(1);
  Press(DataTab(w).CalcBtn());
  EXPECT_EQ(DataTab(w).Label10()->text().toDouble(), 15) << "b's values, with b's formula";
  ClickTab(0);
}

TEST_F(CurrentEquationTest, MatchLinksTheRowClickedOnTheReceivingEquation) {
  TQuillfer1& w = Start();
  ClickTreeItem(3);  // b receives
  ClickCell(1, 0);   // in q
  ChooseInList(EquationsTab(w).CMBFILE(), "a");
  ExpectA();
  Press(EquationsTab(w).MatchBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  const QList<QVariantMap> links = ReadTable(Path(Links::File));
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links[0].value(Links::PrimaryID).toLongLong(), 3);
  EXPECT_EQ(links[0].value(Links::SecondaryID).toLongLong(), 2);
  EXPECT_EQ(links[0].value(Links::ComFieldNam).toString(), QStringLiteral("q"));
  ExpectA();
}

TEST_F(CurrentEquationTest, MatchRefusesAFieldThatIsNoVariableOfTheReceivingEquation) {
  TQuillfer1& w = Start();
  ClickTreeItem(2);      // a receives
  TypeCell(0, 0, "zz");  // a row renamed but not saved, then chosen
  ClickCell(0, 2);
  // Leaving a asks about the rename; No drops it.
  Dialogs.Answers.push_back(TModalResult::mrNo);
  ChooseInList(EquationsTab(w).CMBFILE(), "c");
  Press(EquationsTab(w).MatchBtn());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("Do you want to Save the changes to a first? No drops "
                                          "them, Cancel goes back to them."));
  EXPECT_TRUE(shown[1].Text.contains(QStringLiteral("\"zz\" is not a Variable of a")))
      << shown[1].Text.toStdString();
  EXPECT_FALSE(QFile::exists(Path(Links::File)));
}

TEST_F(CurrentEquationTest, GraphsAndPrintPreviewFollowTheCurrentEquation) {
  TQuillfer1& w = Start();
  const TGraphsTabDriver graphsTab(w);
  Press(EquationsTab(w).PrintBtn());
  ASSERT_TRUE(PrintWindow(w)->isVisible());
  ClickTreeItem(3);
  EXPECT_EQ(PrintWindow(w)->CMBFILE->currentText(), QStringLiteral("b"));
  EXPECT_EQ(PrintWindow(w)->Label3->text(), QStringLiteral("p+q+s"));
  ClickTab(2);
  EXPECT_TRUE(graphsTab.Chart1()->chart()->title().startsWith(QStringLiteral("b : p+q+s")));
  EXPECT_EQ(graphsTab.CMBXAXIS()->currentText(), QStringLiteral("b"));
  EXPECT_EQ(ListTexts(graphsTab.ListBox1()), QStringList({"p", "q", "s", "Result"}));
  ClickTab(0);
  PrintWindow(w)->close();
}

TEST_F(CurrentEquationTest, OpeningAndRestartingWriteNoRecordNoOneChanged) {
  Start();
  const QList<QVariantMap> headers = Headers();
  const QList<QVariantMap> variables = ReadTable(Path(Variables::File));
  ClickTreeItem(1);
  ClickTreeItem(3);
  Restart();
  Restart();
  EXPECT_EQ(Headers(), headers);
  EXPECT_EQ(ReadTable(Path(Variables::File)), variables);
}

TEST_F(CurrentEquationTest, AnEmptyVariableFileGetsNoBlankRecord) {
  Write({EquationRecord(1, "c", "1")});
  TQuillfer1& w = Restart();
  Press(EquationsTab(w).SaveBtn());
  Restart();
  EXPECT_TRUE(ReadTable(Path(Variables::File)).isEmpty());
}

// Delete Row after Add once deleted the variable of that name of the equation shown before Add
// (the variable table stayed filtered to it), and the next Save stored the deletion.
TEST_F(CurrentEquationTest, DeleteRowAfterAddLeavesTheEquationShownBeforeAlone) {
  TQuillfer1& w = Start();
  ClickTreeItem(3);  // b: p, q, s
  Add("N", {{"s", "1"}, {"p", "2"}}, "p");
  DeleteRow(0);
  EXPECT_EQ(TakeDialogs().size(), 1u) << "asked";
  EXPECT_EQ(StoredValues(3), (std::map<QString, double>{{"p", 4}, {"q", 5}, {"s", 6}}));
  Press(EquationsTab(w).SaveBtn());
  EXPECT_EQ(StoredValues(3), (std::map<QString, double>{{"p", 4}, {"q", 5}, {"s", 6}}));
  EXPECT_EQ(StoredValues(4), (std::map<QString, double>{{"p", 2}}));
}

// Delete Row of a saved equation deletes its own record, at once, and no one else's.
TEST_F(CurrentEquationTest, DeleteRowStoresTheShownEquationsDeletionAtOnce) {
  Write({EquationRecord(1, "Area", "x"), EquationRecord(2, "Box", "x")},
        {VariableRecord(1, "Area", "x", 1), VariableRecord(1, "Area", "y", 2),
         VariableRecord(2, "Box", "x", 3), VariableRecord(2, "Box", "y", 4)});
  TQuillfer1& w = Restart();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(2);
  DeleteRow(1);
  EXPECT_EQ(TakeDialogs().size(), 1u);
  EXPECT_EQ(StoredValues(2), (std::map<QString, double>{{"x", 3}}));
  EXPECT_EQ(StoredValues(1), (std::map<QString, double>{{"x", 1}, {"y", 2}}));
  EXPECT_EQ(ListTexts(GraphsTab(w).ListBox1()), QStringList({"x", "Result"}));
  // The row the grid moved to was not chosen: Match has no row of Box to link.
  ChooseInList(eqTab.CMBFILE(), "Area");
  Press(eqTab.MatchBtn());
  ASSERT_EQ(TakeDialogs().size(), 1u);
  EXPECT_FALSE(QFile::exists(Path(Links::File)));
  // Another equation's Save carries nothing of it.
  ClickTreeItem(1);
  Press(eqTab.SaveBtn());
  EXPECT_EQ(StoredValues(1), (std::map<QString, double>{{"x", 1}, {"y", 2}}));
  EXPECT_EQ(StoredValues(2), (std::map<QString, double>{{"x", 3}}));
}

// Delete Row on the only row left a grid without rows while the spin box showed 1, and what was
// typed then went nowhere.
TEST_F(CurrentEquationTest, DeleteRowOnTheOnlyRowLeavesOneEmptyRowToTypeInto) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Add("N", {{"z", "1"}}, "2");
  DeleteRow(0);
  EXPECT_EQ(TakeDialogs().size(), 1u);
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 1);
  EXPECT_EQ(eqTab.SpinBox1()->value(), 1);
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 0, 0), QString());
  TypeCell(0, 0, "w");
  TypeCell(0, 2, "3");
  Press(eqTab.SaveBtn());
  EXPECT_EQ(StoredValues(4), (std::map<QString, double>{{"w", 3}}));
}

// A second Match after another equation was clicked in the tree, with no row of it clicked,
// stored a link on the equation of the first Match, with its field, without a word.
TEST_F(CurrentEquationTest, MatchAfterATreeClickWithoutARowIsRefusedWithAMessage) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(3);
  ClickCell(1, 0);  // b's q
  ChooseInList(eqTab.CMBFILE(), "a");
  Press(eqTab.MatchBtn());
  ASSERT_TRUE(TakeDialogs().empty());
  const QList<QVariantMap> links = ReadTable(Path(Links::File));
  ASSERT_EQ(links.size(), 1);

  ClickTreeItem(1);  // c receives, but no row of it is chosen
  ChooseInList(eqTab.CMBFILE(), "a");
  Press(eqTab.MatchBtn());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.contains(QStringLiteral("click the row of the Variable")))
      << shown[0].Text.toStdString();
  EXPECT_EQ(ReadTable(Path(Links::File)), links);

  // With a row of c chosen, the same Match links c.
  ClickTreeItem(1);
  ClickCell(0, 0);
  ChooseInList(eqTab.CMBFILE(), "a");
  Press(eqTab.MatchBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(ReadTable(Path(Links::File)).size(), 2);
}

// The window after a Sort, after Save of a new equation and after a change of equation, kept
// under the build folder for a look by eye.
TEST_F(CurrentEquationTest, ScreenshotsOfTheViewsFollowingTheCurrentEquation) {
  TQuillfer1& w = Start();
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto shoot = [&](const char* name) {
    QTest::qWait(20);
    EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/current_equation_%1.png").arg(name)));
  };
  ClickTreeItem(1);
  Sort(3, QString());
  ExpectC();
  shoot("after_sort");
  AddAndSave("Z", {{"m", "7"}, {"n", "8"}});
  EXPECT_EQ(EquationsTab(w).CMBFILE()->currentText(), QStringLiteral("Z"));
  EXPECT_EQ(StoredValues(4), (std::map<QString, double>{{"m", 7}, {"n", 8}}));
  ExpectViewsShow(4, "Z", "m+n", {{"m", 7}, {"n", 8}},
                  Work().Header().AsString(Header::DateCreated));
  shoot("after_save_of_new");
  ChooseInList(EquationsTab(w).CMBFILE(), "b");
  ExpectB();
  shoot("after_change");
}

}  // namespace
}  // namespace quillfer

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/platform/table_store.h"
#include "current_equation_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"

namespace quillfer {
namespace {

using namespace records;

// Area receives, in its variable r, the results of Circle (5678.5) or Square (98765.5).
class EquationLinksTest : public CurrentEquationFixture {
 protected:
  void WriteEquations(const QList<QVariantMap>& links = {}) {
    Write({EquationRecord(1, "Area", "r*2", 2), EquationRecord(2, "Circle", "pi*d", 5678.5),
           EquationRecord(3, "Square", "s^2", 98765.5)},
          {VariableRecord(1, "Area", "r", 1), VariableRecord(1, "Area", "k", 3),
           VariableRecord(2, "Circle", "d", 2)},
          links);
  }
  // The user's way to a link: the receiving equation in the tree, the row of its variable in
  // the grid, then the supplying equation chosen in the equation list.
  void PrepareMatch(QTreeWidgetItem* primaryItem, const QString& variable,
                    const QString& secondary) {
    TQuillfer1& w = *Window;
    const TEquationsTabDriver eqTab(w);
    Click(primaryItem);
    for (int r = 0; r < eqTab.StrGrid1()->rowCount(); ++r)
      if (eqTab.StrGrid1()->Text(r, 0) == variable) ClickCell(r, 0);
    ASSERT_EQ(EquationsTab(w).Tab()->CURFIELD, variable);
    ChooseInList(eqTab.CMBFILE(), secondary);
  }
  QList<QVariantMap> StoredLinks() const { return ReadTable(Path(Links::File)); }
  QString GridValue(const QString& variable) const {
    for (int r = 0; r < EquationsTab(*Window).StrGrid1()->rowCount(); ++r)
      if (EquationsTab(*Window).StrGrid1()->Text(r, 0) == variable)
        return EquationsTab(*Window).StrGrid1()->Text(r, 2);
    return QStringLiteral("<no such row>");
  }
};

TEST_F(EquationLinksTest, MatchStoresOneLinkAndShowsTheSuppliedResultUnderTheReceiver) {
  WriteEquations();
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  PrepareMatch(Top(0), "r", "Circle");
  Press(eqTab.MatchBtn());

  QList<QVariantMap> links = StoredLinks();
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links[0][Links::PrimaryID].toLongLong(), 1);
  EXPECT_EQ(links[0][Links::SecondaryID].toLongLong(), 2);
  EXPECT_EQ(links[0][Links::ComFieldNam].toString(), QStringLiteral("r"));
  EXPECT_EQ(links[0][Links::TreeLevel].toInt(), 1);
  EXPECT_EQ(links[0][Links::TreeIndex].toLongLong(), 0);
  EXPECT_EQ(links[0][Links::DateCreated].toString().size(), 14);
  EXPECT_FALSE(links[0][Links::LastUpDated].isNull());

  ASSERT_EQ(ChildNames(Top(0)), QStringList{"Circle"});
  QTreeWidgetItem* child = Top(0)->child(0);
  EXPECT_EQ(Parts(child)->LinkLabel->text(), QStringLiteral("r = 5,678.5"));
  EXPECT_EQ(tree_item::ID(child), 2);
  EXPECT_EQ(tree_item::OwnerID(child), 1);
  EXPECT_EQ(tree_item::Value(child), 5678.5);
  EXPECT_EQ(tree_item::Level(child), 2);
  ASSERT_NE(eqTab.TreeView1()->currentItem(), nullptr);
  EXPECT_EQ(tree_item::ID(eqTab.TreeView1()->currentItem()), 2)
      << "the tree shows the current equation";
  EXPECT_EQ(TreeNames(), QStringList({"Area", "Circle", "Square"}));

  // The same link again: the record is updated, not repeated, and shown once.
  Press(eqTab.MatchBtn());
  EXPECT_EQ(StoredLinks().size(), 1);
  EXPECT_EQ(ChildNames(Top(0)), QStringList{"Circle"});

  // A second variable of the same pair is a link of its own.
  PrepareMatch(Top(0), "k", "Circle");
  Press(eqTab.MatchBtn());
  EXPECT_EQ(StoredLinks().size(), 2);
  EXPECT_EQ(ChildNames(Top(0)), QStringList({"Circle", "Circle"}));
}

TEST_F(EquationLinksTest, MatchAfterOpeningAnotherEquationDoesNotRepeatTheLink) {
  WriteEquations({LinkRecord(1, 2, "r")});
  TQuillfer1& w = Open();
  Click(Top(2));  // lists Square's links: the link table now passes Square's only
  PrepareMatch(Top(0), "r", "Circle");
  Press(EquationsTab(w).MatchBtn());
  EXPECT_EQ(StoredLinks().size(), 1);
  EXPECT_EQ(ChildNames(Top(0)), QStringList{"Circle"});
}

TEST_F(EquationLinksTest, MatchFromALinkedItemLinksTheEquationItShows) {
  WriteEquations({LinkRecord(1, 2, "r")});
  TQuillfer1& w = Open();
  // Circle, shown under Area, receives Square's result in d.
  PrepareMatch(Top(0)->child(0), "d", "Square");
  Press(EquationsTab(w).MatchBtn());
  const QList<QVariantMap> links = StoredLinks();
  ASSERT_EQ(links.size(), 2);
  EXPECT_EQ(links[1][Links::PrimaryID].toLongLong(), 2);
  EXPECT_EQ(links[1][Links::SecondaryID].toLongLong(), 3);
  EXPECT_EQ(links[1][Links::ComFieldNam].toString(), QStringLiteral("d"));
  EXPECT_EQ(ChildNames(Top(1)), QStringList{"Square"}) << "shown under Circle's own item";
}

// Showing the stored values again (the box unticked) loads the rows anew; that is no choice of a
// row, so Match still links the variable the user chose.
TEST_F(EquationLinksTest, StoredValuesShownAgainKeepTheRowChosenForMatch) {
  WriteEquations({LinkRecord(1, 3, "r")});
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine();
  Click(Top(0));
  Press(eqTab.CHKUSESUBEQTN());
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 2);
  const QString chosen = eqTab.StrGrid1()->Text(1, 0);
  ASSERT_NE(chosen, eqTab.StrGrid1()->Text(0, 0));
  ClickCell(1, 0);
  ASSERT_EQ(EquationsTab(w).Tab()->CURFIELD, chosen);
  Press(eqTab.CHKUSESUBEQTN());
  EXPECT_EQ(EquationsTab(w).Tab()->CURFIELD, chosen)
      << "showing the stored values is no choice of a row";

  // The substituted values and the result are dropped when Circle is chosen.
  Dialogs.Answers.push_back(TModalResult::mrNo);
  ChooseInList(eqTab.CMBFILE(), "Circle");
  ASSERT_EQ(TakeDialogs().size(), 1u);
  Press(eqTab.MatchBtn());
  QStringList linked;
  for (const QVariantMap& link : StoredLinks())
    if (link[Links::SecondaryID].toLongLong() == 2) linked << link[Links::ComFieldNam].toString();
  EXPECT_EQ(linked, QStringList{chosen});
}

TEST_F(EquationLinksTest, LinkingAnEquationToItselfIsRefused) {
  WriteEquations();
  TQuillfer1& w = Open();
  // Before any row of a receiving equation was chosen, Match stores nothing and says why.
  Click(Top(1));
  Press(EquationsTab(w).MatchBtn());
  const auto first = TakeDialogs();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(
      first[0].Text.startsWith(QStringLiteral("Select the Variable that takes the result")));
  EXPECT_FALSE(QFile::exists(Path(Links::File)));

  Click(Top(0));
  ClickCell(0, 0);
  Press(EquationsTab(w).MatchBtn());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text,
            QStringLiteral("You cannot select the same equation for precalculation."));
  EXPECT_EQ(shown[0].Buttons, unsigned(mbOK));
  EXPECT_FALSE(QFile::exists(Path(Links::File)));
  EXPECT_EQ(Top(0)->childCount(), 0);
}

TEST_F(EquationLinksTest, StoredLinksAreShownUnderTheirReceiversAndListedOnTheDataTab) {
  WriteEquations({LinkRecord(1, 3, "r"), LinkRecord(1, 2, "k", 0), LinkRecord(1, 9, "r"),
                  LinkRecord(9, 2, "x")});
  TQuillfer1& w = Open();
  EXPECT_EQ(TreeNames(), QStringList({"Area", "Circle", "Square"}));
  EXPECT_EQ(ChildNames(Top(0)), QStringList({"Circle", "Square"}))
      << "in index order; links to missing equations are left out";
  EXPECT_EQ(Parts(Top(0)->child(0))->LinkLabel->text(), QStringLiteral("k = 5,678.5"));
  EXPECT_EQ(Parts(Top(0)->child(1))->LinkLabel->text(), QStringLiteral("r = 98,765.5"));
  EXPECT_EQ(DataTab(w).Memo2()->toPlainText(), QStringLiteral("r*2\npi*d\ns^2"));
  EXPECT_TRUE(EquationsTab(w).Tab()->GetMatchData(2));
  EXPECT_EQ(Top(0)->childCount(), 2) << "shown once however often the links are added";

  Click(Top(2));
  EXPECT_EQ(DataTab(w).Memo2()->toPlainText(), QStringLiteral("s^2"))
      << "no links: the formula alone";
  EXPECT_FALSE(EquationsTab(w).Tab()->ListLinkedEquations(3));
}

// Area takes both r and k from Circle. Deleting the item "k = ..." under Area once removed the
// link of r, and the file kept the link the user deleted.
TEST_F(EquationLinksTest, DeletingALinkedItemDeletesExactlyItsLink) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Delete key" : "Delete button");
    WriteEquations({LinkRecord(1, 2, "r"), LinkRecord(1, 2, "k")});
    TQuillfer1& w = Open();
    const TEquationsTabDriver eqTab(w);
    ASSERT_EQ(ChildNames(Top(0)), QStringList({"Circle", "Circle"}));
    QTreeWidgetItem* k = Top(0)->child(1);
    ASSERT_EQ(tree_item::LinkField(k), QStringLiteral("k"));
    Click(k);
    Dialogs.Answers.push_back(TModalResult::mrYes);
    if (byKey)
      QTest::keyClick(eqTab.TreeView1(), Qt::Key_Delete);
    else
      Press(eqTab.DeleteBtn2());
    EXPECT_EQ(TakeDialogs().size(), 1u);
    const QList<QVariantMap> links = StoredLinks();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0][Links::ComFieldNam].toString(), QStringLiteral("r"));
    ASSERT_EQ(Top(0)->childCount(), 1);
    EXPECT_EQ(Parts(Top(0)->child(0))->LinkLabel->text(), QStringLiteral("r = 5,678.5"));
    // Circle's own item is selected, not its other link, which a second Delete would take.
    EXPECT_EQ(eqTab.TreeView1()->currentItem(), Top(1));
    EXPECT_EQ(TreeNames(), QStringList({"Area", "Circle", "Square"})) << "the equations stay";
    CloseWindow();
  }
}

TEST_F(EquationLinksTest, UsingSubEquationTotalsSubstitutesTheLinkedResultsAndCalculates) {
  WriteEquations({LinkRecord(1, 2, "r"), LinkRecord(1, 3, "r")});
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine();
  ASSERT_EQ(eqTab.Edit2()->text(), QStringLiteral("Area"));
  TVariableRows& rows = Inside(w).Document()->Variables();
  rows.setData(rows.index(1, TVariableRows::ValueColumn), "7");  // typed, never saved

  eqTab.CHKUSESUBEQTN()->click();
  EXPECT_EQ(GridValue("r"), QStringLiteral("98765.5"))
      << "of two links to one variable the larger supplying ID wins";
  EXPECT_EQ(GridValue("k"), QStringLiteral("3"));
  ASSERT_FALSE(EngineLog->Calls.empty());
  EXPECT_EQ(EngineLog->Calls.back(), QStringLiteral("Calculate r*2"));
  EXPECT_EQ(EngineLog->Added, (std::vector<std::pair<QString, double>>{{"k", 3}, {"r", 98765.5}}));

  EngineLog->Added.clear();
  eqTab.CHKUSESUBEQTN()->click();
  EXPECT_EQ(GridValue("r"), QStringLiteral("1")) << "the stored values come back";
  EXPECT_EQ(GridValue("k"), QStringLiteral("3"));
  EXPECT_EQ(EngineLog->Added, (std::vector<std::pair<QString, double>>{{"k", 3}, {"r", 1}}));
}

}  // namespace
}  // namespace quillfer

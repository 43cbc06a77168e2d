// Sort by Group: "All Groups" orders by group and shows every equation; a chosen group shows
// its own. Whatever the view, Save, Delete and the tree act on the equation shown.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/gui/sort_window/sort_window.h"
#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/sort_window_driver.h"

namespace quillfer {
namespace {

using namespace records;

// Circle (Math, r = 1), Ring (Physics, r = 5), Cube (Math, a = 2).
class GroupViewTest : public CurrentEquationFixture {
 protected:
  TQuillfer1& Start(const QList<QVariantMap>& links = {}) {
    Write({EquationRecord(1, "Circle", "r", 0, {{Header::GroupName, "Math"}}),
           EquationRecord(2, "Ring", "r", 0, {{Header::GroupName, "Physics"}}),
           EquationRecord(3, "Cube", "a", 0, {{Header::GroupName, "Math"}})},
          {VariableRecord(1, "Circle", "r", 1), VariableRecord(2, "Ring", "r", 5),
           VariableRecord(3, "Cube", "a", 2)},
          links);
    return Restart();
  }
  // Every variable record: equation ID/name = value.
  QStringList Stored() const {
    QStringList values;
    for (const QVariantMap& r : ReadTable(Path(Variables::File)))
      values << QStringLiteral("%1/%2/%3=%4")
                    .arg(r[Variables::LinkID].toString(), r[Variables::FileName].toString(),
                         r[Variables::VarName].toString(), r[Variables::VarValue].toString());
    values.sort();
    return values;
  }
  QString StoredGroup(qint64 id) const {
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      if (r[Header::ID].toLongLong() == id) return r[Header::GroupName].toString();
    return QStringLiteral("<none>");
  }
  void ExpectCurrent(const QString& name) {
    TQuillfer1& w = *Window;
    const TEquationsTabDriver eqTab(w);
    EXPECT_EQ(eqTab.Current()->Name(), name);
    EXPECT_EQ(eqTab.Edit2()->text(), name);
    EXPECT_EQ(eqTab.CMBFILE()->currentText(), name);
    ASSERT_NE(eqTab.TreeView1()->currentItem(), nullptr);
    EXPECT_EQ(tree_item::Name(eqTab.TreeView1()->currentItem()), name);
  }
};

TEST_F(GroupViewTest, AllGroupsShowsEveryEquationByGroupAndAGroupShowsItsOwn) {
  TQuillfer1& w = Start();
  Sort(4, QString());
  EXPECT_EQ(TreeNames(), QStringList({"Circle", "Cube", "Ring"}));
  Sort(4, QString(), "Physics");
  EXPECT_EQ(TreeNames(), QStringList({"Ring"}));
  ExpectCurrent("Ring");
  // Opening a data table refilled the sort window's groups with the first one chosen; the
  // choice stays.
  ClickTab(1);
  ClickTab(0);
  EXPECT_EQ(SortWindow(w)->CMBGROUP2->itemText(0), TSortSelct1::AllGroups());
  EXPECT_EQ(SortWindow(w)->CMBGROUP2->currentText(), QStringLiteral("Physics"));
  Sort(4, QString());
  EXPECT_EQ(TreeNames(), QStringList({"Circle", "Cube", "Ring"}));
  ExpectCurrent("Ring");
}

// While Math was shown, Circle moved to Physics and saved stored its variables under another
// equation of the group (Ring's r became 1); a new Tank (Physics, r = 7) set Circle's r to 7
// and got no variable; and when the group shown had no equation left, Save refused an empty
// name that was not empty.
TEST_F(GroupViewTest, SaveOutsideTheGroupShownStoresTheShownEquationsOwnRecords) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Sort(4, QString(), "Math");
  ExpectCurrent("Circle");
  ChooseInList(eqTab.CMBGROUP(), "Physics");
  TypeCell(0, 2, "9");
  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(Stored(), QStringList({"1/Circle/r=9", "2/Ring/r=5", "3/Cube/a=2"}));
  EXPECT_EQ(StoredGroup(1), QStringLiteral("Physics"));
  // The view shows every group again, so that the saved equation stays in view and current.
  EXPECT_EQ(TreeNames(), QStringList({"Cube", "Circle", "Ring"}));
  ExpectCurrent("Circle");
  EXPECT_EQ(SortWindow(w)->ChosenGroup(), QString());

  Sort(4, QString(), "Math");
  ExpectCurrent("Cube");
  Add("Tank", {{"r", "7"}});
  ChooseInList(eqTab.CMBGROUP(), "Physics");
  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(Stored(), QStringList({"1/Circle/r=9", "2/Ring/r=5", "3/Cube/a=2", "4/Tank/r=7"}));
  EXPECT_EQ(StoredGroup(4), QStringLiteral("Physics"));
  ExpectCurrent("Tank");

  // Cube, the last of Math, moves out: nothing is refused, and Cube stays current.
  Sort(4, QString(), "Math");
  ExpectCurrent("Cube");
  ChooseInList(eqTab.CMBGROUP(), "Algebra");
  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(StoredGroup(3), QStringLiteral("Algebra"));
  ExpectCurrent("Cube");
  EXPECT_EQ(Stored(), QStringList({"1/Circle/r=9", "2/Ring/r=5", "3/Cube/a=2", "4/Tank/r=7"}));
}

TEST_F(GroupViewTest, AGroupWithoutEquationsStartsANewEquationInIt) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Sort(4, QString(), "Biology");
  EXPECT_TRUE(TreeNames().isEmpty());
  EXPECT_TRUE(eqTab.Current()->IsNew());
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Biology"));
  EXPECT_EQ(eqTab.StrGrid1()->rowCount(), 1);
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 0, 0), QString()) << "nothing of the equation shown before";
  TypeInto(eqTab.Edit2(), QStringLiteral("Cell"));
  TypeInto(eqTab.Edit1(), QStringLiteral("n"));
  TypeCell(0, 0, "n");
  TypeCell(0, 2, "4");
  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(StoredGroup(4), QStringLiteral("Biology"));
  EXPECT_EQ(TreeNames(), QStringList({"Cell"}));
  ExpectCurrent("Cell");
}

// Ring (Physics) takes Circle's (Math) result in r. With Physics shown, Circle's item under Ring
// cannot open Circle; it stays selected, and Delete takes that link, not Ring.
TEST_F(GroupViewTest, ALinkedItemOfAnEquationOutsideTheGroupDeletesOnlyItsLink) {
  TQuillfer1& w = Start({LinkRecord(2, 1, "r")});
  const TEquationsTabDriver eqTab(w);
  Sort(4, QString(), "Physics");
  ASSERT_EQ(ChildNames(Top(0)), QStringList({"Circle"}));
  Click(Top(0)->child(0));
  EXPECT_EQ(eqTab.Current()->Name(), QStringLiteral("Ring"));
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Ring"));
  EXPECT_EQ(eqTab.TreeView1()->currentItem(), Top(0)->child(0));
  Dialogs.Answers.push_back(TModalResult::mrYes);
  Press(eqTab.DeleteBtn2());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.endsWith(QStringLiteral("- Circle ?"))) << shown[0].Text.toStdString();
  EXPECT_TRUE(ReadTable(Path(Links::File)).isEmpty());
  EXPECT_EQ(ReadTable(Path(Header::File)).size(), 3) << "both equations stay";
  EXPECT_EQ(Stored(), QStringList({"1/Circle/r=1", "2/Ring/r=5", "3/Cube/a=2"}));
}

}  // namespace
}  // namespace quillfer

// The group lists as views: the main window's list and the sort window's follow the groups file
// and the groups of the saved equations as they change, whichever window changed them.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/gui/groups_window/groups_window.h"
#include "app/gui/sort_window/sort_window.h"
#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/groups_window_driver.h"
#include "drivers/sort_window_driver.h"

namespace quillfer {
namespace {

using namespace records;

class GroupListViewsTest : public CurrentEquationFixture {
 protected:
  static QStringList Entries(const QComboBox* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
    return names;
  }
  // What the sort window offers when the user opens it; it is cancelled.
  QStringList SortWindowGroups() {
    QStringList offered;
    Dialogs.Modals.push_back([&offered](QDialog& d) {
      auto& s = static_cast<TSortSelct1&>(d);
      offered = Entries(s.CMBGROUP2);
      Press(s.CancelBtn);
    });
    Press(EquationsTab(*Window).SortBtn());
    return offered;
  }
};

TEST_F(GroupListViewsTest, AGroupAddedAndTheGroupsWindowClosedIsOfferedAtOnceByBothLists) {
  Write({EquationRecord(1, "Circle", "r", 0, {{Header::GroupName, "Math"}})},
        {VariableRecord(1, "Circle", "r", 1)});
  TQuillfer1& w = Restart();
  Press(EquationsTab(w).GrpBtn());
  TGroup1& groups = *GroupsWindow(w);
  ASSERT_TRUE(groups.isVisible());
  Press(groups.AddBtn);
  QTest::keyClicks(groups.Edit1, "Art");
  // Closed with Escape, which keeps the group typed.
  QTest::keyClick(groups.Edit1, Qt::Key_Escape);
  ASSERT_FALSE(groups.isVisible());

  EXPECT_EQ(Entries(EquationsTab(w).CMBGROUP()).mid(0, 3),
            QStringList({"Algebra", "Art", "Astronomy"}))
      << "in name order";
  EXPECT_EQ(EquationsTab(w).CMBGROUP()->currentText(), QStringLiteral("Math"))
      << "the equation's group stays";
  const QStringList sorting = SortWindowGroups();
  ASSERT_FALSE(sorting.isEmpty());
  EXPECT_EQ(sorting.first(), TSortSelct1::AllGroups());
  EXPECT_EQ(sorting.mid(1), Entries(EquationsTab(w).CMBGROUP()));
}

// Ring's group, Optics, is in no groups file: it is offered while Ring is saved in it, whatever
// equation is shown, and goes with the last equation that held it.
TEST_F(GroupListViewsTest, AGroupOnlyEquationsHoldIsOfferedWhileASavedEquationHoldsIt) {
  Write({EquationRecord(1, "Circle", "r", 0, {{Header::GroupName, "Math"}}),
         EquationRecord(2, "Ring", "r", 0, {{Header::GroupName, "Optics"}})},
        {VariableRecord(1, "Circle", "r", 1), VariableRecord(2, "Ring", "r", 5)});
  TQuillfer1& w = Restart();
  ASSERT_EQ(EquationsTab(w).Current()->Name(), QStringLiteral("Circle"));
  EXPECT_TRUE(Entries(EquationsTab(w).CMBGROUP()).contains("Optics"));
  Sort(4, QString(), "Optics");
  EXPECT_EQ(TreeNames(), QStringList({"Ring"}));

  ClickTreeItem(2);
  ASSERT_EQ(EquationsTab(w).CMBGROUP()->currentText(), QStringLiteral("Optics"));
  ChooseInList(EquationsTab(w).CMBGROUP(), "Physics");
  Press(EquationsTab(w).SaveBtn());
  EXPECT_FALSE(Entries(EquationsTab(w).CMBGROUP()).contains("Optics"));
  EXPECT_EQ(EquationsTab(w).CMBGROUP()->currentText(), QStringLiteral("Physics"));
  EXPECT_FALSE(SortWindowGroups().contains("Optics"));
  EXPECT_EQ(SortWindow(w)->ChosenGroup(), QString()) << "the group gone gives way to All Groups";
  EXPECT_EQ(TreeNames(), QStringList({"Circle", "Ring"}));
}

}  // namespace
}  // namespace quillfer

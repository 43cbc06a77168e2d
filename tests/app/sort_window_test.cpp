/*
 * Drives the sort window through the main window's Sort button and checks what each choice does to
 * the equation tree, the equation list and the graph axis list. OpenSorted writes four equations
 * and one link, in which Base supplies Area's x. Sort queues a handler in Dialogs.Modals before it
 * clicks, so the handler acts on the modal window while it shows. The checks then run after the
 * window has closed.
 */
#include "app/gui/sort_window/sort_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/gui/shell/current_equation.h"
#include "app/platform/table_store.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/sort_window_driver.h"
#include "tree_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// Four equations whose name, creation, entry and group orders all differ.
class SortWindowTest : public TreeFixture {
 protected:
  TQuillfer1& OpenSorted() {
    Write(
        {EquationRecord(1, "Base", "b", 0,
                        {{Header::DateCreated, "20240301000000"}, {Header::GroupName, "Kid's"}}),
         EquationRecord(2, "Area", "a", 0,
                        {{Header::DateCreated, "20230101000000"}, {Header::GroupName, "Math"}}),
         EquationRecord(3, "Arc", "c", 0,
                        {{Header::DateCreated, "20250101000000"}, {Header::GroupName, "Algebra"}}),
         EquationRecord(4, "Cone", "d", 0,
                        {{Header::DateCreated, "20220101000000"}, {Header::GroupName, "Math"}})},
        {}, {LinkRecord(2, 1, "x")});
    TQuillfer1& w = Open();
    EquationsTab(w).CMBGROUP()->addItems({"Algebra", "Kid's", "Math", "Physics"});
    return w;
  }
  // Presses Sort on the main window; `choose` acts in the sort window as the user does.
  void Sort(const std::function<void(TSortSelct1&)>& choose) {
    // Queued before the click, since the window is modal and is no longer showing once the click
    // returns.
    Dialogs.Modals.push_back([this, choose](QDialog& dialog) {
      EXPECT_TRUE(SortWindow(*Window)->Showing()) << "the sort window is showing";
      choose(static_cast<TSortSelct1&>(dialog));
    });
    EquationsTab(*Window).SortBtn()->click();
    EXPECT_FALSE(SortWindow(*Window)->Showing());
  }
  QString Selected() const {
    const auto selected = EquationsTab(*Window).TreeView1()->selectedItems();
    return selected.isEmpty() ? QStringLiteral("<none>") : tree_item::Name(selected.first());
  }
};

TEST_F(SortWindowTest, EachOrderRebuildsTheListsAndTheTree) {
  struct TCase {
    const char* Name;
    QRadioButton* TSortSelct1::*Choice;
    const char* Group;  // chosen in the group list; nullptr for none
    QStringList Order;
  };
  // The orders follow from OpenSorted's records: by creation date Cone, Area, Base, Arc; by entry
  // the ids 1 to 4; by group Algebra, Kid's, then Math's two. The last case shows that a chosen
  // group counts only under the group order.
  const std::vector<TCase> cases{
      {"name", &TSortSelct1::RDSORT1, nullptr, {"Arc", "Area", "Base", "Cone"}},
      {"date", &TSortSelct1::RDSORT2, nullptr, {"Cone", "Area", "Base", "Arc"}},
      {"entry", &TSortSelct1::RDSORT3, nullptr, {"Base", "Area", "Arc", "Cone"}},
      {"group", &TSortSelct1::RDSORT4, nullptr, {"Arc", "Base", "Area", "Cone"}},
      {"one group", &TSortSelct1::RDSORT4, "Math", {"Area", "Cone"}},
      {"a group's name with a quote", &TSortSelct1::RDSORT4, "Kid's", {"Base"}},
      {"a group under another order is ignored",
       &TSortSelct1::RDSORT2,
       "Math",
       {"Cone", "Area", "Base", "Arc"}},
  };
  TQuillfer1& w = OpenSorted();
  const TEquationsTabDriver eqTab(w);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Sort([&](TSortSelct1& s) {
      (s.*c.Choice)->setChecked(true);
      // An index of -1 leaves no group chosen.
      s.CMBGROUP2->setCurrentIndex(c.Group ? s.CMBGROUP2->findText(c.Group) : -1);
      s.SortBtn->click();
    });
    EXPECT_EQ(TreeNames(), c.Order);
    EXPECT_EQ(Entries(eqTab.CMBFILE()), c.Order);
    EXPECT_EQ(Entries(GraphsTab(w).CMBXAXIS()), c.Order);
    // The current equation stays current and selected, unless the group leaves it out.
    const QString current = eqTab.Current()->Name();
    EXPECT_TRUE(c.Order.contains(current));
    EXPECT_EQ(eqTab.CMBFILE()->currentText(), current);
    EXPECT_EQ(Selected(), current);
    // Area's place in the new order, or -1 when the group leaves it out. Base supplies Area, so
    // after the rebuild it must show below Area again.
    const int area = static_cast<int>(c.Order.indexOf("Area"));
    if (area >= 0) {
      EXPECT_EQ(ChildNames(Top(area)), QStringList{"Base"}) << "links shown again";
    }
  }
}

TEST_F(SortWindowTest, SearchSelectsTheFirstNameNotBeforeTheText) {
  TQuillfer1& w = OpenSorted();
  struct TCase {
    QRadioButton* TSortSelct1::*Choice;
    const char* Text;
    const char* Selected;
  };
  // The search picks the first name, in the chosen order, that is not before the text. "Ar" gives
  // Arc. "  Are " is taken as Are, which Arc precedes, so Area. No name comes at or after "Zed",
  // and the test expects Area, left from the case before. By date Cone already comes after "B". By
  // entry Base comes after "Arc".
  for (const TCase& c :
       {TCase{&TSortSelct1::RDSORT1, "Ar", "Arc"}, TCase{&TSortSelct1::RDSORT1, "  Are ", "Area"},
        TCase{&TSortSelct1::RDSORT1, "Zed", "Area"}, TCase{&TSortSelct1::RDSORT2, "B", "Cone"},
        TCase{&TSortSelct1::RDSORT3, "Arc", "Base"}}) {
    SCOPED_TRACE(c.Text);
    Sort([&](TSortSelct1& s) {
      (s.*c.Choice)->setChecked(true);
      s.Edit1->setText(c.Text);
      s.SortBtn->click();
    });
    EXPECT_EQ(Selected(), QString::fromLatin1(c.Selected));
  }
  EXPECT_EQ(SortWindow(w)->Edit1->text(), QStringLiteral("Arc")) << "the search text stays";
}

TEST_F(SortWindowTest, CancelEscapeAndTheCloseBoxChangeNothing) {
  TQuillfer1& w = OpenSorted();
  // In name order Top(2) is Base, the selection that every check below expects.
  EquationsTab(w).TreeView1()->setCurrentItem(Top(2));
  const QStringList byName{"Arc", "Area", "Base", "Cone"};
  Sort([](TSortSelct1& s) {
    s.RDSORT2->setChecked(true);
    s.Edit1->setText("C");
    s.CancelBtn->click();
  });
  EXPECT_EQ(TreeNames(), byName);
  EXPECT_EQ(Selected(), QStringLiteral("Base"));
  EXPECT_EQ(Work().Header().IndexFieldNames(), QStringLiteral("FileName"));

  Sort([](TSortSelct1& s) { QTest::keyClick(&s, Qt::Key_Escape); });
  EXPECT_EQ(TreeNames(), byName);
  EXPECT_EQ(Selected(), QStringLiteral("Base"));

  Sort([](TSortSelct1& s) {
    EXPECT_TRUE(s.RDSORT2->isChecked()) << "the choices stay as the user left them";
    s.close();
  });
  EXPECT_EQ(TreeNames(), byName);
  EXPECT_EQ(Selected(), QStringLiteral("Base"));
  EXPECT_EQ(Work().Header().IndexFieldNames(), QStringLiteral("FileName"));

  // A cancel holds only for its own showing: the next Sort pressed applies its order.
  Sort([](TSortSelct1& s) { s.SortBtn->click(); });
  // This Sort keeps the date choice left from the cancelled showings, so the tree comes back in
  // date order.
  EXPECT_EQ(TreeNames(), QStringList({"Cone", "Area", "Base", "Arc"}));
}

}  // namespace
}  // namespace quillfer

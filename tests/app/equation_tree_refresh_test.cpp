// Save, Delete and Sort bring the equation tree and the equation lists up to date in place: what
// they show afterwards is what a refill from the record files shows (order, items, linked items,
// texts, selection), and the items of the equations they did not touch stay as they were.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/gui/shell/current_equation.h"
#include "app/gui/sort_window/sort_window.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "tree_test_support.h"

namespace quillfer {
namespace {

using namespace records;

QVariantMap More(const char* description, const char* comment, const char* created,
                 const char* group) {
  return {{Header::FileDesc, description},
          {Header::EqtnComt, comment},
          {Header::DateCreated, created},
          {Header::GroupName, group}};
}

class TreeRefreshTest : public TreeFixture {
 protected:
  // Six equations whose name, creation and group orders differ; Cone takes results of Area (as
  // its r) and of Base (as its h), Area takes the result of Disc.
  TQuillfer1& OpenLibrary() {
    Write({EquationRecord(1, "Base", "b*2", 4, More("base", "", "20240301000000", "Math")),
           EquationRecord(2, "Area", "r*r", 9, More("area", "round", "20230101000000", "Math")),
           EquationRecord(3, "Cone", "r*h", 0, More("cone", "tall", "20250101000000", "Solid")),
           EquationRecord(4, "Disc", "d", 2, More("disc", "", "20220101000000", "Math")),
           EquationRecord(5, "Edge", "e+1", 1, More("edge", "", "20210101000000", "Solid")),
           EquationRecord(6, "Frame", "f", 5, More("frame", "flat", "20260101000000", "Math"))},
          {VariableRecord(1, "Base", "b", 2), VariableRecord(2, "Area", "r", 3),
           VariableRecord(3, "Cone", "r", 1), VariableRecord(3, "Cone", "h", 1),
           VariableRecord(4, "Disc", "d", 2), VariableRecord(5, "Edge", "e", 0),
           VariableRecord(6, "Frame", "f", 5)},
          {LinkRecord(3, 2, "r"), LinkRecord(3, 1, "h"), LinkRecord(2, 4, "r")});
    TQuillfer1& w = Open();
    EquationsTab(w).CMBGROUP()->addItems({"Math", "Solid"});
    return w;
  }

  // One line per item (linked items indented under theirs), then the lists and what is
  // selected: everything a user sees of the tree and the lists.
  QStringList Shown() {
    QApplication::processEvents();
    QTreeWidget& tree = *EquationsTab(*Window).TreeView1();
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = tree.topLevelItem(i);
      lines << Describe(top);
      for (int c = 0; c < top->childCount(); ++c)
        lines << QStringLiteral("  ") + Describe(top->child(c));
    }
    for (const QComboBox* list : {EquationsTab(*Window).CMBFILE(), GraphsTab(*Window).CMBXAXIS(),
                                  GraphsTab(*Window).CMBYAXIS()})
      lines << Entries(list).join(QLatin1Char(',')) + QStringLiteral(" at ") +
                   QString::number(list->currentIndex());
    QTreeWidgetItem* current = tree.currentItem();
    lines << QStringLiteral("current item: ") +
                 (current ? Describe(current) : QStringLiteral("none"));
    lines << QStringLiteral("TREE_INDEX ") +
                 QString::number(EquationsTab(*Window).Tab()->TREE_INDEX);
    return lines;
  }
  QString Describe(QTreeWidgetItem* item) {
    QStringList s{QString::number(tree_item::ID(item)),
                  tree_item::Name(item),
                  tree_item::Formula(item),
                  QString::number(tree_item::Value(item)),
                  QString::number(tree_item::OwnerID(item)),
                  tree_item::LinkField(item),
                  item->isExpanded() ? QStringLiteral("open") : QStringLiteral("shut")};
    if (TEquationItemWidget* parts = Parts(item))
      s << parts->NameLabel->text() << parts->DescriptionLabel->text()
        << parts->EquationLabel->text()
        << (parts->LinkLabel ? parts->LinkLabel->text() : QStringLiteral("-"))
        << (parts->CommentMemo ? parts->CommentMemo->toPlainText() : QStringLiteral("-"));
    else
      s << QStringLiteral("no widget");
    return s.join(QLatin1Char('|'));
  }
  // What the window shows now, and then what a refill of the lists and the tree from the header
  // table shows: the two must be the same.
  void ExpectAsRefilled(const char* step) {
    SCOPED_TRACE(step);
    const QStringList kept = Shown();
    Window->ShowEquationList();
    const QStringList refilled = Shown();
    EXPECT_EQ(kept, refilled);
  }
  QTreeWidgetItem* Item(const QString& name) const {
    for (int i = 0; i < EquationsTab(*Window).TreeView1()->topLevelItemCount(); ++i)
      if (tree_item::Name(Top(i)) == name) return Top(i);
    return nullptr;
  }
  // Opens the equation as a user does, with a click on its item.
  void OpenEquation(const QString& name) {
    QTreeWidgetItem* item = Item(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    EquationsTab(*Window).TreeView1()->scrollToItem(item);
    QApplication::processEvents();
    Click(item);
    ASSERT_EQ(EquationsTab(*Window).Current()->Name(), name);
  }
  void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  void PressSave() {
    QTest::mouseClick(EquationsTab(*Window).SaveBtn(), Qt::LeftButton);
    ASSERT_TRUE(Dialogs.Shown.empty()) << Dialogs.Shown.front().Text.toStdString();
  }
  void Sort(QRadioButton* TSortSelct1::*choice, const char* group = nullptr,
            const char* search = "") {
    Dialogs.Modals.push_back([=](QDialog& dialog) {
      auto& s = static_cast<TSortSelct1&>(dialog);
      // On the round box: the button takes no click beyond its text.
      QRadioButton* button = s.*choice;
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
      ASSERT_TRUE(button->isChecked());
      s.CMBGROUP2->setCurrentIndex(group ? s.CMBGROUP2->findText(group) : 0);
      s.Edit1->setText(QString::fromLatin1(search));
      QTest::mouseClick(s.SortBtn, Qt::LeftButton);
    });
    QTest::mouseClick(EquationsTab(*Window).SortBtn(), Qt::LeftButton);
  }
  // The items (and their widgets) of every equation but the one named.
  std::vector<std::pair<QTreeWidgetItem*, QWidget*>> OtherItems(const QString& except) {
    std::vector<std::pair<QTreeWidgetItem*, QWidget*>> items;
    for (int i = 0; i < EquationsTab(*Window).TreeView1()->topLevelItemCount(); ++i)
      if (tree_item::Name(Top(i)) != except) items.emplace_back(Top(i), Parts(Top(i)));
    return items;
  }
};

TEST_F(TreeRefreshTest, SaveShowsTheSavedEquationInPlaceAsARefillWould) {
  TQuillfer1& w = OpenLibrary();
  const TEquationsTabDriver eqTab(w);
  ExpectAsRefilled("start-up");

  // Area feeds Cone and is fed by Disc: its own item, the item under Cone and the lists change.
  OpenEquation("Area");
  auto others = OtherItems("Area");
  Retype(eqTab.Edit3(), "circle area");
  PressSave();
  EXPECT_EQ(OtherItems("Area"), others) << "the other items stay as they were";
  ASSERT_NE(Parts(Item("Area")), nullptr);
  EXPECT_EQ(Parts(Item("Area"))->DescriptionLabel->text(), "circle area");
  ASSERT_EQ(Item("Cone")->childCount(), 2);
  EXPECT_EQ(Parts(Item("Cone")->child(1))->DescriptionLabel->text(), "circle area");
  ExpectAsRefilled("a new description");

  // A new name moves it to its place in name order, in the tree and in each list.
  OpenEquation("Area");
  Retype(eqTab.Edit2(), "Zone");
  PressSave();
  EXPECT_EQ(TreeNames(), (QStringList{"Base", "Cone", "Disc", "Edge", "Frame", "Zone"}));
  EXPECT_EQ(eqTab.CMBFILE()->currentText(), "Zone");
  ExpectAsRefilled("a new name");

  // And back to the front, with its linked item.
  OpenEquation("Zone");
  Retype(eqTab.Edit2(), "Arch");
  PressSave();
  EXPECT_EQ(ChildNames(Item("Arch")), QStringList{"Disc"});
  EXPECT_EQ(ChildNames(Item("Cone")), (QStringList{"Base", "Arch"}));
  ExpectAsRefilled("a name back at the front");

  // A new equation gets its item at its place.
  QTest::mouseClick(eqTab.ClearBtn(), Qt::LeftButton);
  QTest::keyClicks(eqTab.Edit2(), "Dome");
  PressSave();
  EXPECT_EQ(TreeNames(), (QStringList{"Arch", "Base", "Cone", "Disc", "Dome", "Edge", "Frame"}));
  EXPECT_EQ(GraphsTab(w).CMBXAXIS()->itemText(4), "Dome");
  ExpectAsRefilled("a new equation");
}

TEST_F(TreeRefreshTest, SaveUnderAnotherOrderOrAGroupViewShowsWhatARefillShows) {
  TQuillfer1& w = OpenLibrary();
  const TEquationsTabDriver eqTab(w);
  // By date, a new equation is the last one.
  Sort(&TSortSelct1::RDSORT2);
  QTest::mouseClick(eqTab.ClearBtn(), Qt::LeftButton);
  QTest::keyClicks(eqTab.Edit2(), "Apex");
  PressSave();
  EXPECT_EQ(TreeNames().last(), "Apex");
  ExpectAsRefilled("a new equation by date");

  // In the view of one group, an equation saved into another group lifts the group view.
  Sort(&TSortSelct1::RDSORT4, "Math");
  EXPECT_EQ(TreeNames(), (QStringList{"Base", "Area", "Disc", "Frame", "Apex"}));
  OpenEquation("Base");
  ASSERT_EQ(eqTab.CMBGROUP()->currentText(), "Math");
  eqTab.CMBGROUP()->setFocus();
  QTest::keyClicks(eqTab.CMBGROUP(), "Solid");
  ASSERT_EQ(eqTab.CMBGROUP()->currentText(), "Solid");
  PressSave();
  EXPECT_EQ(TreeNames().size(), 7) << "every group shows again";
  ExpectAsRefilled("a group view lifted");
}

TEST_F(TreeRefreshTest, DeleteRemovesOneItemAsARefillWould) {
  TQuillfer1& w = OpenLibrary();
  // A linked item: the link goes, the equation stays.
  OpenEquation("Cone");
  Click(Item("Cone")->child(0));
  Dialogs.Answers.push_back(TModalResult::mrYes);
  QTest::mouseClick(EquationsTab(w).DeleteBtn2(), Qt::LeftButton);
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  Dialogs.Shown.clear();
  EXPECT_EQ(ChildNames(Item("Cone")), QStringList{"Area"});
  ExpectAsRefilled("a link deleted");

  // An equation with the links that feed it.
  auto others = OtherItems("Cone");
  OpenEquation("Cone");
  Dialogs.Answers.push_back(TModalResult::mrYes);
  QTest::mouseClick(EquationsTab(w).DeleteBtn2(), Qt::LeftButton);
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  Dialogs.Shown.clear();
  EXPECT_EQ(TreeNames(), (QStringList{"Area", "Base", "Disc", "Edge", "Frame"}));
  EXPECT_EQ(OtherItems("Cone"), others) << "the other items stay as they were";
  ExpectAsRefilled("an equation deleted");
}

TEST_F(TreeRefreshTest, SortMovesTheItemsItKeepsAsARefillWould) {
  TQuillfer1& w = OpenLibrary();
  OpenEquation("Cone");
  const auto byName = OtherItems(QString());

  // The order shown already, with a search: the items stay, and the search opens Disc.
  Sort(&TSortSelct1::RDSORT1, nullptr, "D");
  EXPECT_EQ(EquationsTab(w).Current()->Name(), "Disc");
  EXPECT_EQ(OtherItems(QString()), byName) << "no item made anew";
  ExpectAsRefilled("the same order, a search");

  struct TCase {
    const char* Name;
    QRadioButton* TSortSelct1::*Choice;
    const char* Group;
    QStringList Order;
  };
  for (const TCase& c : {
           TCase{"by date",
                 &TSortSelct1::RDSORT2,
                 nullptr,
                 {"Edge", "Disc", "Area", "Base", "Cone", "Frame"}},
           TCase{"by entry",
                 &TSortSelct1::RDSORT3,
                 nullptr,
                 {"Base", "Area", "Cone", "Disc", "Edge", "Frame"}},
           TCase{"one group", &TSortSelct1::RDSORT4, "Solid", {"Cone", "Edge"}},
           TCase{"every group",
                 &TSortSelct1::RDSORT4,
                 nullptr,
                 {"Base", "Area", "Disc", "Frame", "Cone", "Edge"}},
           TCase{"by name",
                 &TSortSelct1::RDSORT1,
                 nullptr,
                 {"Area", "Base", "Cone", "Disc", "Edge", "Frame"}},
       }) {
    Sort(c.Choice, c.Group);
    EXPECT_EQ(TreeNames(), c.Order) << c.Name;
    ExpectAsRefilled(c.Name);
  }
}

}  // namespace
}  // namespace quillfer

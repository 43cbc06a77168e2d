// The Share page on its own: the share tree lists every equation with the equations that supply
// it below, and a tick on such a supplying item goes to that equation's own item, which is what
// Send reads.
#include "app/share_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include "app/main_window.h"
#include "app/record_layouts.h"
#include "app_fixture.h"
#include "record_builders.h"

namespace quillfer {
namespace {

using namespace records;

class ShareTabTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Area feeds Volume (field A) and Mass (field V is fed by Volume).
    WriteTable(Path(Header::File), Header::Fields(),
               {EquationRecord(1, "Area", "x*y", 0, {{Header::FileDesc, "rectangle"}}),
                EquationRecord(2, "Mass", "V*rho"), EquationRecord(3, "Volume", "A*h")});
    WriteTable(Path(Links::File), Links::Fields(),
               {LinkRecord(3, 1, "A"), LinkRecord(2, 3, "V"), LinkRecord(2, 1, "B")});
    StartWindow();
    Tab = Window->ShareTab1;
    Tab->FillShareTree();
  }

  QTreeWidgetItem* Top(const QString& name) const {
    for (int i = 0; i < Tab->TreeView1->topLevelItemCount(); ++i)
      if (Tab->TreeView1->topLevelItem(i)->data(0, TShareTab::TagStringRole) == name)
        return Tab->TreeView1->topLevelItem(i);
    return nullptr;
  }

  QStringList Ticked() const {
    QStringList names;
    for (const auto& [id, name] : Tab->TickedEquations()) names << name;
    return names;
  }

  TShareTab* Tab = nullptr;
};

TEST_F(ShareTabTest, TheTreeHoldsEveryEquationWithItsSuppliersBelow) {
  QStringList shown;
  for (int i = 0; i < Tab->TreeView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = Tab->TreeView1->topLevelItem(i);
    QString line = top->data(0, TShareTab::TagStringRole).toString() + ":";
    for (int c = 0; c < top->childCount(); ++c)
      line += " " + top->child(c)->data(0, TShareTab::TagStringRole).toString();
    shown << line;
  }
  EXPECT_EQ(shown, QStringList({"Area:", "Mass: Area Volume", "Volume: Area"}));
  EXPECT_EQ(Top("Volume")->data(0, TShareTab::TagRole).toLongLong(), 3);
  EXPECT_EQ(Top("Area")->flags() & Qt::ItemIsUserCheckable, Qt::ItemIsUserCheckable);
  // The main tree keeps its own items while the share tree is filled.
  EXPECT_EQ(Window->TreeView1->topLevelItem(1)->childCount(), 2);
  EXPECT_FALSE(Window->FRMOPTNS_FLG);
}

TEST_F(ShareTabTest, ATickOnASupplierGoesToItsOwnItemAndBack) {
  QTreeWidgetItem* areaUnderVolume = Top("Volume")->child(0);
  Tab->TreeView1->setCurrentItem(areaUnderVolume);
  areaUnderVolume->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Ticked(), QStringList({"Area"}));
  areaUnderVolume->setCheckState(0, Qt::Unchecked);
  EXPECT_TRUE(Ticked().isEmpty());
}

// Regression: re-applying every child's state after each change took a directly ticked
// equation's tick away again whenever the equation also appeared, unticked, as a supplier.
TEST_F(ShareTabTest, ATickedSupplyingEquationStaysTicked) {
  // As a click does, the item is selected when its box is ticked.
  Tab->TreeView1->setCurrentItem(Top("Area"));
  Top("Area")->setCheckState(0, Qt::Checked);
  Tab->TreeView1->setCurrentItem(Top("Mass"));
  Top("Mass")->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Ticked(), QStringList({"Area", "Mass"}));
}

TEST_F(ShareTabTest, SendWithoutAChosenUserSaysSoAndWritesNothing) {
  Top("Area")->setCheckState(0, Qt::Checked);
  Tab->SendBtnClick();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "Please select a LAN User to send to.");
  EXPECT_FALSE(QFile::exists(Path("SendFiles/Transfer.cds")));
}

}  // namespace
}  // namespace quillfer

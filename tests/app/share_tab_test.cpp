// The Share page on its own: the share tree lists every equation with the equations that supply
// it below, and a tick on such a supplying item goes to that equation's own item, which is what
// Send reads.
#include "app/gui/options_window/share_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/core/equations/record_layouts.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/options_window/lan_password_dialog.h"
#include "app/platform/gui/spake2.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/lan_driver.h"
#include "drivers/options_window_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_shell_driver.h"
#include "lan_test_support.h"
#include "record_builders.h"

namespace quillfer {
namespace {

using namespace records;

QSettings UserSettings() {
  return QSettings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
}
// What the settings keep of the LAN password: its pairing key, in hex; empty when none.
QString StoredKey() { return UserSettings().value("LAN/PasswordKey").toString(); }
QString KeyOf(const QString& password) {
  return QString::fromLatin1(TSpake2::PasswordScalar(password).toHex());
}

class ShareTabTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (!PasswordChosen) UserSettings().remove("LAN/Password");
    // Area feeds Volume (field A) and Mass (field V is fed by Volume).
    WriteTable(Path(Header::File), Header::Fields(),
               {EquationRecord(1, "Area", "x*y", 0, {{Header::FileDesc, "rectangle"}}),
                EquationRecord(2, "Mass", "V*rho"), EquationRecord(3, "Volume", "A*h")});
    WriteTable(Path(Links::File), Links::Fields(),
               {LinkRecord(3, 1, "A"), LinkRecord(2, 3, "V"), LinkRecord(2, 1, "B")});
    StartWindow();
    Tab = SharePage(*Window);
    Tab->FillShareTree();
    // The page on a screen of its own, as the options window shows it.
    Tab->resize(700, 500);
    Tab->show();
    QCoreApplication::processEvents();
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
  bool PasswordChosen = true;  // whether the user chose a LAN password before the start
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
  EXPECT_EQ(EquationsTab(*Window).TreeView1()->topLevelItem(1)->childCount(), 2);
  // The main tree's next listing of links is its own again; the share tree keeps one copy.
  EquationsTab(*Window).Tab()->GetMatchData(2);
  EXPECT_EQ(EquationsTab(*Window).TreeView1()->topLevelItem(1)->childCount(), 2);
  EXPECT_EQ(Top("Mass")->childCount(), 2);
}

TEST_F(ShareTabTest, AClickOnTheBoxTicksAndUnticksTheEquation) {
  ClickCheckBox(*Tab->TreeView1, Top("Mass"));
  EXPECT_EQ(Ticked(), QStringList({"Mass"}));
  ClickCheckBox(*Tab->TreeView1, Top("Area"));
  EXPECT_EQ(Ticked(), QStringList({"Area", "Mass"}));
  ClickCheckBox(*Tab->TreeView1, Top("Mass"));
  EXPECT_EQ(Ticked(), QStringList({"Area"}));
}

TEST_F(ShareTabTest, SpaceTicksTheCurrentItemAndASuppliersTickGoesToItsOwnItemAndBack) {
  QTreeWidget& tree = *Tab->TreeView1;
  tree.setFocus();
  // Down from Volume's item to the Area below it, as a user walks the tree.
  tree.expandAll();
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                    tree.visualItemRect(Top("Volume")).center());
  QTest::keyClick(tree.viewport(), Qt::Key_Down);
  ASSERT_EQ(tree.currentItem(), Top("Volume")->child(0));
  QTest::keyClick(tree.viewport(), Qt::Key_Space);
  EXPECT_EQ(Top("Volume")->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(Ticked(), QStringList({"Area"}));
  QTest::keyClick(tree.viewport(), Qt::Key_Space);
  EXPECT_TRUE(Ticked().isEmpty());
  // A child's box clicked with the mouse does the same.
  ClickCheckBox(tree, Top("Mass")->child(1));
  EXPECT_EQ(Ticked(), QStringList({"Volume"}));
}

// Regression: re-applying every child's state after each change took a directly ticked
// equation's tick away again whenever the equation also appeared, unticked, as a supplier.
TEST_F(ShareTabTest, ATickedSupplyingEquationStaysTicked) {
  ClickCheckBox(*Tab->TreeView1, Top("Area"));
  ClickCheckBox(*Tab->TreeView1, Top("Mass"));
  EXPECT_EQ(Ticked(), QStringList({"Area", "Mass"}));
}

TEST_F(ShareTabTest, SendWithoutAChosenUserSaysSoAndWritesNothing) {
  ClickCheckBox(*Tab->TreeView1, Top("Area"));
  Tab->SendBtnClick();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "Please select a LAN User to send to.");
  EXPECT_FALSE(QFile::exists(Path("SendFiles/Transfer.cds")));
}

// Send needs a user to send to, from the first showing of the options window on: with none
// listed it cannot be pressed, so it asks for no password it could not use.
TEST_F(ShareTabTest, SendIsOffUntilAUserIsListed) {
  // A copy past its first run, whose options window opens.
  CloseWindow();
  WriteTable(Path(Options::File), Options::Fields(), {{{Options::StrtEquation, "Area"}}});
  StartWindow();
  Tab = SharePage(*Window);
  ASSERT_TRUE(WaitFor([&] { return Shell(*Window).Painted(); }));
  TSetOptions1& options = *OptionsWindow(*Window);
  QTest::mouseClick(EquationsTab(*Window).OptnBtn(), Qt::LeftButton);
  ASSERT_TRUE(options.isVisible());
  QTabBar* bar = options.TabControl1->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->tabRect(options.TabControl1->indexOf(options.TabItemShare)).center());
  ASSERT_TRUE(Tab->isVisible());
  ClickCheckBox(*Tab->TreeView1, Top("Area"));
  EXPECT_EQ(Tab->CMBUSERS->count(), 0);
  EXPECT_FALSE(Tab->SendBtn->isEnabled());
  QTest::mouseClick(Tab->SendBtn, Qt::LeftButton);
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_FALSE(QFile::exists(Path("SendFiles/Transfer.cds")));
  // A user listed and gone again turns Send on and off.
  Tab->CMBUSERS->addItem("QuillferApp1:Bob 7");
  EXPECT_TRUE(Tab->SendBtn->isEnabled());
  Tab->CMBUSERS->clear();
  EXPECT_FALSE(Tab->SendBtn->isEnabled());
}

// The page sets the password: typed as dots, said to be needed on both computers, taken at once
// for pairing and kept in the settings, never left in the field or shown.
TEST_F(ShareTabTest, ThePageSetsTheLanPasswordTypedAsDots) {
  EXPECT_EQ(Tab->PasswordEdit->echoMode(), QLineEdit::Password);
  bool noted = false;
  for (const QLabel* label : Tab->findChildren<QLabel*>())
    noted = noted || label->text() == "Both computers need the same password to pair.";
  EXPECT_TRUE(noted);
  QTest::mouseClick(Tab->PasswordEdit, Qt::LeftButton);
  QTest::keyClicks(Tab->PasswordEdit, "blue kettle 42");
  QTest::mouseClick(Tab->PasswordBtn, Qt::LeftButton);
  EXPECT_EQ(StoredKey(), KeyOf("blue kettle 42"));
  EXPECT_FALSE(UserSettings().contains("LAN/Password"));
  EXPECT_EQ(Lan(*Window).TethMangr1()->Password, "blue kettle 42");
  EXPECT_TRUE(Tab->PasswordEdit->text().isEmpty());
  for (const QLabel* label : Window->findChildren<QLabel*>())
    EXPECT_FALSE(label->text().contains("kettle")) << label->text().toStdString();
}

// A short password is warned of in words before it is set; No keeps the one set before.
TEST_F(ShareTabTest, AShortPasswordIsWarnedOfBeforeItIsSet) {
  const QString before = StoredKey();
  Dialogs.Answers = {TModalResult::mrNo, TModalResult::mrYes};
  for (const char* typed : {"1", "0000"}) {
    QTest::mouseClick(Tab->PasswordEdit, Qt::LeftButton);
    QTest::keyClicks(Tab->PasswordEdit, typed);
    QTest::mouseClick(Tab->PasswordBtn, Qt::LeftButton);
    if (std::string(typed) == "1") {
      EXPECT_EQ(StoredKey(), before);
    }
  }
  EXPECT_EQ(StoredKey(), KeyOf("0000"));
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& d : shown)
    EXPECT_TRUE(d.Text.startsWith("This password has fewer than 8 characters"))
        << d.Text.toStdString();
}

// A user who never chose a password is asked at the first Connect: a password typed, one the
// copy makes (shown to be typed on the other computer) or the old one kept; Cancel connects
// nothing and asks again next time; once chosen it is never asked again.
class ShareTabFirstPasswordTest : public ShareTabTest {
 protected:
  ShareTabFirstPasswordTest() { PasswordChosen = false; }
};

TEST_F(ShareTabFirstPasswordTest, TheFirstConnectAsksForThePassword) {
  enum class TAnswer { Type, Make, Keep, Cancel };
  QString made;
  for (const TAnswer answer : {TAnswer::Cancel, TAnswer::Type, TAnswer::Make, TAnswer::Keep}) {
    SCOPED_TRACE(static_cast<int>(answer));
    UserSettings().remove("LAN/Password");
    UserSettings().remove("LAN/PasswordKey");
    Lan(*Window).LanSettings().PasswordChosen = false;
    Dialogs.Modals.push_back([&](QDialog& dialog) {
      auto* d = dynamic_cast<TLanPasswordDialog*>(&dialog);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->PasswordEdit->echoMode(), QLineEdit::Password);
      switch (answer) {
        case TAnswer::Type:
          QTest::keyClicks(d->PasswordEdit, "tea-pot-42");
          QTest::mouseClick(d->SetBtn, Qt::LeftButton);
          break;
        case TAnswer::Make:
          QTest::mouseClick(d->MakeBtn, Qt::LeftButton);
          made = d->PasswordEdit->text();
          EXPECT_TRUE(d->MadeLabel->isVisible());
          EXPECT_TRUE(d->MadeLabel->text().endsWith(made));
          QTest::mouseClick(d->SetBtn, Qt::LeftButton);
          break;
        case TAnswer::Keep:
          // Warned that every copy knows it: No stays in the dialog, Yes keeps it.
          Dialogs.Answers = {TModalResult::mrNo, TModalResult::mrYes};
          QTest::mouseClick(d->KeepBtn, Qt::LeftButton);
          EXPECT_TRUE(StoredKey().isEmpty());
          QTest::mouseClick(d->KeepBtn, Qt::LeftButton);
          break;
        case TAnswer::Cancel:
          dialog.reject();
          break;
      }
    });
    QTest::mouseClick(Tab->ConnectBtn, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Modals.empty());
    const QString stored = StoredKey();
    EXPECT_FALSE(UserSettings().contains("LAN/Password"));
    switch (answer) {
      case TAnswer::Type:
        EXPECT_EQ(stored, KeyOf("tea-pot-42"));
        break;
      case TAnswer::Make:
        EXPECT_EQ(stored, KeyOf(made));
        EXPECT_EQ(made.size(), 19);
        EXPECT_NE(made, MakeStrongPassword());
        break;
      case TAnswer::Keep: {
        EXPECT_EQ(stored, KeyOf("0864"));
        const auto shown = TakeDialogs();
        ASSERT_EQ(shown.size(), 2u);
        for (const auto& w : shown)
          EXPECT_TRUE(w.Text.startsWith("The old password is the same on every copy"))
              << w.Text.toStdString();
        break;
      }
      case TAnswer::Cancel:
        EXPECT_TRUE(stored.isEmpty());
        EXPECT_FALSE(Lan(*Window).LanSettings().PasswordChosen);
        continue;
    }
    EXPECT_EQ(QString::fromLatin1(Lan(*Window).TethMangr1()->PasswordKey.toHex()), stored);
    // Chosen: the next Connect asks nothing.
    QTest::mouseClick(Tab->ConnectBtn, Qt::LeftButton);
  }
}

}  // namespace
}  // namespace quillfer

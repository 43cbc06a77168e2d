// What the users of two copies do while equations travel between them, through the mouse and the
// keyboard: every name that can be saved arrives, a ticked equation is sent under the name it
// bears when Send is pressed, an arrival waits for the receiver's own edit and for any question
// that is open, and neither loses anything.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "app/gui/options_window/options_window.h"
#include "app/platform/dialog_service.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/lan_driver.h"
#include "drivers/options_window_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_shell_driver.h"
#include "lan_peers.h"

namespace quillfer {
namespace {

class LanUserRoadTest : public LanPeersTest {
 protected:
  // B's record of that equation; empty when B has none.
  QVariantMap HeaderB(const QString& name) const {
    return Find(ReadTable(PathB(Header::File)), Header::FileName, name);
  }
  QStringList VariablesB(const QString& name) const {
    QStringList found;
    for (const QVariantMap& v : ReadTable(PathB(Variables::File)))
      if (v.value(Variables::FileName) == name)
        found << v.value(Variables::VarName).toString() + "=" +
                     v.value(Variables::VarValue).toString();
    return found;
  }
  // The x of the first row of B's data table of that equation; -1 when it has none.
  double TableXB(const QString& name) const {
    if (!QFile::exists(PathB("Files/" + name + ".cds"))) return -1;
    return ReadTable(PathB("Files/" + name + ".cds")).value(0).value("x").toDouble();
  }
  bool AskedB() const {
    for (const auto& d : Dialogs.Shown)
      if (d.Text.startsWith("Do You want to Add this Data")) return true;
    return false;
  }
  // Presses Send on A, answers A's question, and waits until B shows why the arrival waits.
  void SendAndSeeItWait(const QString& why) {
    Dialogs.Answers = {TModalResult::mrYes, TModalResult::mrYes};
    QTest::mouseClick(SharePage(*Window)->SendBtn, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Shell(*WindowB).Label9()->text().contains(why); }))
        << Shell(*WindowB).Label9()->text().toStdString();
    // A while later it still waits: nothing was asked nor written.
    QTest::qWait(300);
    EXPECT_FALSE(AskedB());
    EXPECT_EQ(Dialogs.Answers.size(), 1u);
  }
};

// A data table of one row whose x tells which equation it belongs to.
void WriteTableOf(const QString& path, double x) {
  WriteTable(path, DataTable::Fields({"x", "y"}), {{{"x", x}, {"y", 1.0}}});
}

// Names the program saves beside each other: differing only in letter case, ending in a dot.
TEST_F(LanUserRoadTest, NamesThatDifferInCaseOrEndInADotArriveWithTheirTables) {
  TSeed a = SenderSeed();
  a.Headers << EquationRecord(3, "area", "u") << EquationRecord(4, "Vol.", "v");
  a.Variables << VariableRecord(3, "area", "u", 3) << VariableRecord(4, "Vol.", "v", 4);
  StartPeers(a, ReceiverSeed());
  WriteTableOf(Path("Files/Area.cds"), 1);
  WriteTableOf(Path("Files/area.cds"), 3);
  WriteTableOf(Path("Files/Vol..cds"), 4);
  Tick({"Area", "area", "Vol."});
  Send(TModalResult::mrYes);
  EXPECT_EQ(Report(),
            Lan(*WindowB).ProfileText() + " added 3 equation(s): Area as AreaLAN2; area; Vol..");
  TakeDialogs();
  EXPECT_EQ(TableXB("AreaLAN2"), 1);
  EXPECT_EQ(TableXB("area"), 3);
  EXPECT_EQ(TableXB("Vol."), 4);
  EXPECT_EQ(VariablesB("area"), QStringList({"u=3"}));
  EXPECT_EQ(VariablesB("Vol."), QStringList({"v=4"}));
  EXPECT_TRUE(QDir(PathB("RecdFiles")).isEmpty());
}

// The options window stays open while its user renames a ticked equation and saves, then gives it
// a new description and saves: the tree follows both, and Send sends the equation under its new
// name with its table.
TEST_F(LanUserRoadTest, ATickedEquationRenamedWhileTheOptionsWindowIsOpenTravelsWhole) {
  TSeed a = SenderSeed();
  a.Headers = {EquationRecord(1, "Circle", "pi*r^2")};
  a.Variables = {VariableRecord(1, "Circle", "r", 2)};
  a.Tables = {"Circle"};
  a.Links.clear();
  StartPeers(a, ReceiverSeed());
  QTest::mouseClick(EquationsTab(*Window).OptnBtn(), Qt::LeftButton);
  TSetOptions1& options = *OptionsWindow(*Window);
  ASSERT_TRUE(WaitFor([&] { return options.isVisible(); }));
  QTabBar* tabs = options.TabControl1->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  QTreeWidget& tree = *SharePage(*Window)->TreeView1;
  ASSERT_TRUE(WaitFor([&] { return tree.isVisible(); }));
  ClickCheckBox(tree, tree.topLevelItem(0));
  ASSERT_EQ(SharePage(*Window)->TickedEquations().size(), 1);

  ClickEquation(*Window, "Circle");
  TypeInto(EquationsTab(*Window).Edit2(), "Ring");
  QTest::mouseClick(EquationsTab(*Window).SaveBtn(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] {
    return tree.topLevelItem(0)->data(0, TShareTab::TagStringRole).toString() == "Ring";
  }));
  EXPECT_EQ(tree.topLevelItem(0)->checkState(0), Qt::Checked);
  ASSERT_TRUE(QFile::exists(Path("Files/Ring.cds")));
  // Saved again under the same name, with a new description: the tree shows the one it has now.
  TypeInto(EquationsTab(*Window).Edit3(), "a flat ring");
  QTest::mouseClick(EquationsTab(*Window).SaveBtn(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] {
    return tree.topLevelItem(0)->data(0, TShareTab::DescriptionRole).toString() == "a flat ring";
  }));
  EXPECT_EQ(tree.topLevelItem(0)->checkState(0), Qt::Checked);

  Send(TModalResult::mrYes);
  EXPECT_EQ(Report(), Lan(*WindowB).ProfileText() + " added 1 equation(s): Ring.");
  TakeDialogs();
  EXPECT_EQ(HeaderB("Ring").value(Header::FileDesc).toString(), "a flat ring");
  EXPECT_EQ(VariablesB("Ring"), QStringList({"r=2"}));
  EXPECT_EQ(TableXB("Ring"), 1.5);
  options.close();
}

// Description and a grid value typed into a saved equation: the arrival waits until Save, which
// keeps both, and then arrives in full beside it.
TEST_F(LanUserRoadTest, AnArrivalWaitsUntilTheEditOfASavedEquationIsSaved) {
  StartPeers(SenderSeed(), ReceiverSeed());
  Tick({"Area"});
  TQuillfer1& b = *WindowB;
  const TEquationsTabDriver eqTab(b);
  ClickEquation(b, "Area");
  TypeInto(eqTab.Edit3(), "typed, not saved");
  TypeIntoCell(eqTab.StrGrid1(), 0, 2, "9");
  const QByteArray headers = Bytes(PathB(Header::File));
  SendAndSeeItWait("wait until the changes to Area are saved or left");
  EXPECT_EQ(Bytes(PathB(Header::File)), headers);
  EXPECT_EQ(eqTab.Edit3()->text(), "typed, not saved");
  EXPECT_EQ(eqTab.StrGrid1()->Text(0, 2), "9");

  QTest::mouseClick(eqTab.SaveBtn(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty() && !Report().isEmpty(); }));
  TakeDialogs();
  EXPECT_EQ(HeaderB("Area").value(Header::FileDesc), "typed, not saved");
  EXPECT_EQ(VariablesB("Area"), QStringList({"a=9"}));
  EXPECT_EQ(HeaderB("AreaLAN2").value(Header::Equation), "x*y");
  EXPECT_EQ(VariablesB("AreaLAN2"), QStringList({"x=1.5", "y=2.5"}));
  EXPECT_EQ(TableXB("AreaLAN2"), 1.5);
  // The user's equation stays the one shown.
  EXPECT_EQ(eqTab.Edit2()->text(), "Area");
  EXPECT_EQ(eqTab.StrGrid1()->Text(0, 2), "9");
}

// A second Send while the receiver's user has not answered the first: the sender is told in
// plain words that the other user has not accepted the earlier send yet, and to try again after
// they answer; the receiver hears that the send waits for its own answer, not the sender's
// words. Once they answered, a send goes through.
TEST_F(LanUserRoadTest, ASecondSendBeforeTheReceiverAnswersTellsTheSenderToWait) {
  StartPeers(SenderSeed(), ReceiverSeed());
  Tick({"Area"});
  TQuillfer1& b = *WindowB;
  ClickEquation(b, "Area");
  TypeInto(EquationsTab(b).Edit3(), "typed, not saved");
  SendAndSeeItWait("wait until the changes to Area are saved or left");
  TakeDialogs();
  Dialogs.Answers = {TModalResult::mrYes, TModalResult::mrYes};
  QTest::mouseClick(SharePage(*Window)->SendBtn, Qt::LeftButton);
  const auto refusal = [&] {
    for (const auto& d : Dialogs.Shown)
      if (d.Text.startsWith("The Equations could not be sent")) return d.Text;
    return QString();
  };
  ASSERT_TRUE(WaitFor([&] { return !refusal().isEmpty(); }));
  EXPECT_EQ(refusal(), "The Equations could not be sent: " + Lan(b).ProfileText() +
                           " has not yet accepted the Equations you sent earlier. Try again "
                           "after they answer.");
  const QString told = Shell(b).Label9()->text();
  EXPECT_TRUE(told.startsWith("A transfer from " + Lan(*Window).ProfileText() + " at "))
      << told.toStdString();
  EXPECT_TRUE(told.endsWith(": it waits for your answer to its earlier send."))
      << told.toStdString();
  // The first send is answered once the edit is saved.
  QTest::mouseClick(EquationsTab(b).SaveBtn(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty() && !Report().isEmpty(); }));
  TakeDialogs();
  EXPECT_EQ(HeaderB("AreaLAN2").value(Header::Equation), "x*y");
}

// A second send refused while the receiver's user is being asked about the first: the line
// that tells it waits for their answer gives way to the answer's once they answered.
TEST_F(LanUserRoadTest, TheRefusalOfASecondSendGivesWayOnceTheFirstIsAnswered) {
  StartPeers(SenderSeed(), ReceiverSeed());
  Tick({"Area"});
  const QLabel* status = Shell(*WindowB).Label9();
  const auto refusalShown = [&] {
    return status->text().endsWith(": it waits for your answer to its earlier send.");
  };
  const auto toldOnA = [&] {
    for (const auto& d : Dialogs.Shown)
      if (d.Text.startsWith("The Equations could not be sent")) return true;
    return false;
  };
  bool sentAgain = false;
  Dialogs.WhileShown = [&](const QString& text) {
    if (sentAgain || !text.startsWith("Do You want to Add this Data")) return;
    sentAgain = true;
    // A's user sends again while B's user is asked about the first.
    QTest::mouseClick(SharePage(*Window)->SendBtn, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return refusalShown() && toldOnA(); }))
        << status->text().toStdString();
  };
  // A's two sends and B's Yes to the first.
  Dialogs.Answers = {TModalResult::mrYes, TModalResult::mrYes, TModalResult::mrYes};
  QTest::mouseClick(SharePage(*Window)->SendBtn, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty() && !Report().isEmpty(); }));
  Dialogs.WhileShown = {};
  EXPECT_TRUE(sentAgain);
  EXPECT_TRUE(Report().contains(" added 1 equation(s): Area")) << Report().toStdString();
  EXPECT_EQ(status->text(), "You answered the transfer from " + Lan(*Window).ProfileText() + ".");
  TakeDialogs();
}

// A new equation after Add, named as the one that arrives: it is saved as the user made it, and
// the arriving one in full under a free name.
TEST_F(LanUserRoadTest, AnArrivalWaitsForANewEquationOfTheSameNameAndTakesAFreeName) {
  StartPeers(SenderSeed(), ReceiverSeed());
  Tick({"Volume"});
  TQuillfer1& b = *WindowB;
  const TEquationsTabDriver eqTab(b);
  QTest::mouseClick(eqTab.ClearBtn(), Qt::LeftButton);
  TypeInto(eqTab.Edit2(), "Volume");
  TypeInto(eqTab.Edit1(), "w");
  TypeIntoCell(eqTab.StrGrid1(), 0, 0, "w");
  TypeIntoCell(eqTab.StrGrid1(), 0, 2, "3");
  SendAndSeeItWait("wait until the new equation is saved or left");

  QTest::mouseClick(eqTab.SaveBtn(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty() && !Report().isEmpty(); }));
  // Volume's link to Area, which was not sent, stays behind.
  EXPECT_EQ(Report(), Lan(b).ProfileText() +
                          " added 1 equation(s): Volume as VolumeLAN1. 1 link(s) not added.");
  TakeDialogs();
  EXPECT_EQ(HeaderB("Volume").value(Header::Equation), "w");
  EXPECT_EQ(VariablesB("Volume"), QStringList({"w=3"}));
  EXPECT_EQ(HeaderB("VolumeLAN1").value(Header::Equation), "A*h");
  EXPECT_EQ(VariablesB("VolumeLAN1"), QStringList({"A=3.75", "h=2"}));
  EXPECT_EQ(TableXB("VolumeLAN1"), 1.5);
}

// The receiver's Delete question is open when a transfer arrives: it is asked about once Delete
// has been answered, and both actions end as answered, without a crash.
TEST_F(LanUserRoadTest, AnArrivalIsAskedAboutOnlyOnceAnOpenQuestionIsAnswered) {
  StartPeers(SenderSeed(), ReceiverSeed());
  Tick({"Area"});
  TQuillfer1& b = *WindowB;
  ClickEquation(b, "Zeta");
  bool askedUnderDelete = false, stored = false;
  Dialogs.WhileShown = [&](const QString& text) {
    if (!text.startsWith("Do you want to Delete this Item")) return;
    QTest::mouseClick(SharePage(*Window)->SendBtn, Qt::LeftButton);
    stored = WaitFor(
        [&] { return Shell(b).Label9()->text().contains("wait until the action under way"); });
    QTest::qWait(300);
    askedUnderDelete = AskedB();
  };
  // A's Send question comes while B's Delete question is open, then Delete, then the arrival.
  Dialogs.Answers = {TModalResult::mrYes, TModalResult::mrYes, TModalResult::mrYes};
  QTest::mouseClick(EquationsTab(b).DeleteBtn2(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty() && !Report().isEmpty(); }));
  Dialogs.WhileShown = nullptr;
  TakeDialogs();
  EXPECT_TRUE(stored);
  EXPECT_FALSE(askedUnderDelete);
  EXPECT_EQ(Names(ReadTable(PathB(Header::File))), QStringList({"Area", "AreaLAN1", "AreaLAN2"}));
  EXPECT_EQ(EquationsTab(b).TreeView1()->topLevelItemCount(), 3);
  EXPECT_EQ(TableXB("AreaLAN2"), 1.5);
}

}  // namespace
}  // namespace quillfer

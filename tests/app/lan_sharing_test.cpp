// Two copies of the program in one process, each in its own working folder, sharing over the
// loopback address: they find and list each other, and equations ticked on one arrive on the
// other with their variables, links and data tables after the question, under names that do
// not clash. A transfer that is not what the receiver expects changes nothing.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/sharing/transfer_tables.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/options_window/lan_password_dialog.h"
#include "app/gui/options_window/share_tab.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/exception_display.h"
#include "app/platform/file_commit.h"
#include "app/platform/gui/tethering.h"
#include "app/platform/zip_archive.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/lan_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_shell_driver.h"
#include "lan_peers.h"
#include "lan_test_support.h"
#include "record_builders.h"

namespace quillfer {
namespace {

using namespace records;

class LanSharingTest : public LanPeersTest {};

TEST_F(LanSharingTest, PeersListEachOtherByProfileText) {
  StartPeers(SenderSeed(), ReceiverSeed());
  EXPECT_TRUE(SharePage(*Window)->CMBUSERS->itemText(0).startsWith("QuillferApp1:Bob "));
  EXPECT_EQ(SharePage(*Window)->CMBUSERS->itemText(0), Lan(*WindowB).ProfileText());
  EXPECT_EQ(SharePage(*WindowB)->CMBUSERS->itemText(0), Lan(*Window).ProfileText());
  const QString number = Lan(*Window).ProfileText().section(' ', 1);
  EXPECT_TRUE(Lan(*Window).ProfileText().startsWith("QuillferApp1:Ann "));
  EXPECT_GE(number.toInt(), 0);
  EXPECT_LT(number.toInt(), 150);
  EXPECT_TRUE(SharePage(*Window)->SendBtn->isEnabled());
  EXPECT_TRUE(Lan(*Window).Connected());
}

TEST_F(LanSharingTest, StrangersAreNeitherPairedNorListedAndLeaversLeaveTheList) {
  StartPeers(SenderSeed(), ReceiverSeed());
  // Two more peers on the loopback: one whose manager is not this program's, one of this
  // program's manager whose profile is not this program's.
  const auto stranger = [](const QString& managerText, const QString& profileText) {
    auto m = std::make_unique<TTetheringManager>();
    m->Text = managerText;
    m->Password = "0864";
    m->OnRequestManagerPassword = [](const TTetheringManagerInfo&, QString& p) { p = "0864"; };
    TLanEndpoint e;
    e.DiscoveryPort = FreeLoopbackPort();
    m->Enable(e);
    auto* profile = new TTetheringAppProfile(*m, m.get());
    profile->Text = profileText;
    return m;
  };
  auto other = stranger("Tarnwick", "QuillferApp1:Mallory 1");
  auto foreign = stranger("Quillfer", "TarnwickApp1:Eve 2");
  Lan(*Window).LanSettings().Endpoint.DiscoveryTargets.append(
      {QHostAddress(QHostAddress::LocalHost), other->DiscoveryPort()});
  Lan(*Window).LanSettings().Endpoint.DiscoveryTargets.append(
      {QHostAddress(QHostAddress::LocalHost), foreign->DiscoveryPort()});
  // The endpoint is read when the network starts; restart it with the longer target list.
  Lan(*Window).TethMangr1()->Disable();
  bool listed = false;
  QObject::connect(Lan(*Window).TethMangr1(), &TTetheringManager::EndProfilesDiscovery,
                   [&] { listed = true; });
  SharePage(*Window)->ConnectBtnClick();
  ASSERT_TRUE(
      WaitFor([&] { return listed && Lan(*Window).TethMangr1()->PairedManagers().size() == 2; }));
  QTest::qWait(100);
  QStringList paired;
  for (const auto& m : Lan(*Window).TethMangr1()->PairedManagers()) paired << m.ManagerText;
  EXPECT_EQ(paired, QStringList({"Quillfer", "Quillfer"}));
  EXPECT_FALSE(Lan(*Window).TethMangr1()->IsPaired(other->Identifier()));
  EXPECT_TRUE(Lan(*Window).TethMangr1()->IsPaired(foreign->Identifier()));
  ASSERT_EQ(SharePage(*Window)->CMBUSERS->count(), 1);
  EXPECT_EQ(SharePage(*Window)->CMBUSERS->itemText(0), Lan(*WindowB).ProfileText());

  WindowB.reset();
  ASSERT_TRUE(WaitFor([&] { return SharePage(*Window)->CMBUSERS->count() == 0; }));
  EXPECT_FALSE(SharePage(*Window)->SendBtn->isEnabled());
}

// A copy whose user never chose a password neither answers pairing nor pairs at its start: the
// old shared password is known to all. Once its user keeps it at the first Connect, they pair.
TEST_F(LanSharingTest, ACopyWithoutAChosenPasswordPairsWithNoOneUntilTheUserChooses) {
  StartBoth(SenderSeed(), ReceiverSeed(),
            [](TQuillfer1& b) { Lan(b).LanSettings().PasswordChosen = false; });
  ASSERT_TRUE(WaitFor([&] { return Shell(*Window).Painted() && Shell(*WindowB).Painted(); }));
  // A's search at its start ends within its 200 ms; B would have paired with it by then.
  QTest::qWait(600);
  EXPECT_FALSE(Lan(*WindowB).TethMangr1()->Enabled());
  EXPECT_TRUE(Lan(*Window).TethMangr1()->PairedManagers().isEmpty());
  EXPECT_EQ(SharePage(*WindowB)->CMBUSERS->count(), 0);
  Dialogs.Modals.push_back([this](QDialog& dialog) {
    auto* d = dynamic_cast<TLanPasswordDialog*>(&dialog);
    ASSERT_NE(d, nullptr);
    Dialogs.Answers.push_back(TModalResult::mrYes);  // the warning that every copy knows it
    QTest::mouseClick(d->KeepBtn, Qt::LeftButton);
  });
  QTest::mouseClick(SharePage(*WindowB)->ConnectBtn, Qt::LeftButton);
  EXPECT_TRUE(Dialogs.Modals.empty());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.startsWith("The old password is the same on every copy"));
  EXPECT_TRUE(WaitFor([&] {
    return SharePage(*Window)->CMBUSERS->count() == 1 &&
           SharePage(*WindowB)->CMBUSERS->count() == 1;
  }));
}

// Users whose passwords differ are both told: the one asked that a wrong password was given,
// the one asking, in its status bar (it asked by itself), that it was refused for a wrong
// password.
TEST_F(LanSharingTest, AWrongPasswordIsToldOnBothSides) {
  StartBoth(SenderSeed(), ReceiverSeed(),
            [](TQuillfer1& b) { Lan(b).LanSettings().Password = "1234"; });
  const auto told = [&](const QString& part) {
    return std::any_of(Dialogs.Shown.begin(), Dialogs.Shown.end(),
                       [&](const auto& d) { return d.Text.contains(part); });
  };
  const auto inStatus = [&](const QString& part) {
    return Shell(*Window).Label9()->text().contains(part) ||
           Shell(*WindowB).Label9()->text().contains(part);
  };
  ASSERT_TRUE(WaitFor([&] {
    return inStatus("did not pair with you: wrong password.") &&
           told("gave a wrong password when pairing (1 in a row).");
  }));
  EXPECT_FALSE(told("did not pair with you"));
  EXPECT_EQ(SharePage(*Window)->CMBUSERS->count(), 0);
  EXPECT_EQ(SharePage(*WindowB)->CMBUSERS->count(), 0);
  WindowB.reset();
  Window.reset();
  TakeDialogs();
}

TEST_F(LanSharingTest, SentEquationsArriveUnderFreeNamesWithVariablesTablesAndLinks) {
  StartPeers(SenderSeed(), ReceiverSeed());
  const QByteArray senderHeaders = Bytes(Path(Header::File));
  Tick({"Area", "Volume"});
  Send(TModalResult::mrYes);

  // The question names the receiver's own profile, as peers of this program word it, and who
  // sent it.
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].Text,
            "Do you want to Send this Selected Equations to selected PC or Device ?");
  // The sender is told what the receiver did, once it did it.
  EXPECT_EQ(shown[2].Text,
            Lan(*WindowB).ProfileText() + " added 2 equation(s): Area as AreaLAN2; Volume.");
  const QString question =
      "Do You want to Add this Data Quillfer^|^" + Lan(*WindowB).ProfileText() + " just Sent ?";
  EXPECT_TRUE(shown[1].Text.startsWith(question)) << shown[1].Text.toStdString();
  EXPECT_TRUE(shown[1].Text.contains(Lan(*Window).ProfileText()));
  EXPECT_TRUE(shown[1].Text.contains("127.0.0.1"));
  EXPECT_EQ(shown[1].Buttons, mbYes | mbNo);

  // The archive: the three tables first, then the data tables in share-tree order.
  QStringList entries;
  for (const TZipEntry& e : ZipEntries(Path("SendFiles/Transfer.Zip"))) entries << e.Name;
  EXPECT_EQ(entries, QStringList({"Transfer.cds", "Transfer2.cds", "Transfer3.cds", "Area.cds",
                                  "Volume.cds"}));
  EXPECT_EQ(Bytes(Path(Header::File)), senderHeaders);  // sending changes nothing here

  const QList<QVariantMap> headers = ReadTable(PathB(Header::File));
  EXPECT_EQ(Names(headers), QStringList({"Area", "AreaLAN1", "Zeta", "AreaLAN2", "Volume"}));
  const QVariantMap area = Find(headers, Header::FileName, "AreaLAN2");
  EXPECT_EQ(area.value(Header::Equation), "x*y");
  EXPECT_EQ(area.value(Header::FileDesc), "rectangle");
  EXPECT_DOUBLE_EQ(area.value(Header::EqntTotl).toDouble(), 3.75);
  const qint64 areaID = area.value(Header::ID).toLongLong();
  const qint64 volumeID = Find(headers, Header::FileName, "Volume").value(Header::ID).toLongLong();

  QStringList variables;
  for (const QVariantMap& v : ReadTable(PathB(Variables::File)))
    variables << QStringLiteral("%1 %2 %3 %4")
                     .arg(v.value(Variables::FileName).toString(),
                          v.value(Variables::LinkID).toString(),
                          v.value(Variables::VarName).toString(),
                          v.value(Variables::VarValue).toString());
  const QString a = QString::number(areaID), vo = QString::number(volumeID);
  EXPECT_EQ(variables,
            QStringList({"Area 1 a 1", "AreaLAN2 " + a + " x 1.5", "AreaLAN2 " + a + " y 2.5",
                         "Volume " + vo + " A 3.75", "Volume " + vo + " h 2"}));

  EXPECT_TRUE(QFile::exists(PathB("Files/AreaLAN2.cds")));
  EXPECT_TRUE(QFile::exists(PathB("Files/Volume.cds")));
  // B's own Area keeps its own table.
  EXPECT_EQ(ReadTable(PathB("Files/Area.cds")).value(0).value("a").toDouble(), 1);
  EXPECT_EQ(ReadTable(PathB("Files/AreaLAN2.cds")).value(0).value("y").toDouble(), 2.5);
  // Nothing of the transfer stays behind once it is merged.
  EXPECT_TRUE(QDir(PathB("RecdFiles")).isEmpty());

  const QList<QVariantMap> links = ReadTable(PathB(Links::File));
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links[0].value(Links::PrimaryID).toLongLong(), volumeID);
  EXPECT_EQ(links[0].value(Links::SecondaryID).toLongLong(), areaID);
  EXPECT_EQ(links[0].value(Links::ComFieldNam), "A");
  EXPECT_EQ(links[0].value(Links::TreeIndex).toLongLong(), 5 - 1);
  // The receiver's tree shows the new equations and the link under Volume.
  EXPECT_EQ(EquationsTab(*WindowB).TreeView1()->topLevelItemCount(), 5);
}

// The values of an equation's removed variables (<name>@<k>.cds) stayed behind when the
// equation was sent; they travel with it and arrive under its new name.
TEST_F(LanSharingTest, KeptValuesOfRemovedVariablesTravelWithTheirEquation) {
  StartPeers(SenderSeed(), ReceiverSeed());
  WriteTable(Path("Files/Area@1.cds"), DataTable::Fields({"x", "z"}),
             {{{"x", 1.0}, {"z", 8.0}, {"Result", 9.0}}});
  const QList<QVariantMap> kept = ReadTable(Path("Files/Area@1.cds"));
  Tick({"Area"});
  Send(TModalResult::mrYes);
  TakeDialogs();
  QStringList entries;
  for (const TZipEntry& e : ZipEntries(Path("SendFiles/Transfer.Zip"))) entries << e.Name;
  EXPECT_TRUE(entries.contains("Area@1.cds")) << entries.join(' ').toStdString();
  EXPECT_EQ(Names(ReadTable(PathB(Header::File))).last(), QStringLiteral("AreaLAN2"));
  EXPECT_EQ(ReadTable(PathB("Files/AreaLAN2@1.cds")), kept);
  EXPECT_FALSE(QFile::exists(PathB("Files/Area@1.cds"))) << "the receiver's own Area has none";
  EXPECT_TRUE(QDir(PathB("RecdFiles")).isEmpty());
}

TEST_F(LanSharingTest, NoToTheQuestionChangesNothing) {
  StartPeers(SenderSeed(), ReceiverSeed());
  const QStringList files{Header::File, Variables::File, Links::File};
  QList<QByteArray> before;
  for (const QString& f : files) before << Bytes(PathB(f));
  Tick({"Area"});
  Send(TModalResult::mrNo);
  TakeDialogs();
  for (int i = 0; i < files.size(); ++i)
    EXPECT_EQ(Bytes(PathB(files[i])), before[i]) << files[i].toStdString();
  EXPECT_FALSE(QFile::exists(PathB("Files/AreaLAN2.cds")));
  // The declined archive stays where received archives go, alone, until the next arrival.
  EXPECT_EQ(QDir(PathB("RecdFiles")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({"Transfer.Zip"}));
  EXPECT_EQ(Bytes(PathB("RecdFiles/Transfer.Zip")), Bytes(Path("SendFiles/Transfer.Zip")));
  Send(TModalResult::mrYes);
  TakeDialogs();
  EXPECT_TRUE(QDir(PathB("RecdFiles")).isEmpty());
}

TEST_F(LanSharingTest, SendingWithNothingTickedMergesNothing) {
  StartPeers(SenderSeed(), ReceiverSeed());
  const QList<QVariantMap> headers = ReadTable(PathB(Header::File));
  Tick({});
  Send(TModalResult::mrYes);
  TakeDialogs();
  QStringList entries;
  for (const TZipEntry& e : ZipEntries(Path("SendFiles/Transfer.Zip"))) entries << e.Name;
  EXPECT_EQ(entries, QStringList({"Transfer.cds", "Transfer2.cds", "Transfer3.cds"}));
  EXPECT_EQ(Names(ReadTable(PathB(Header::File))), Names(headers));
  EXPECT_TRUE(ReadTable(PathB(Links::File)).isEmpty());
}

TEST_F(LanSharingTest, MoreThanFiftyEquationsArriveWithTheirLinks) {
  TSeed a;
  a.User = "Ann";
  for (int i = 1; i <= 60; ++i) {
    const QString name = QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'));
    a.Headers << EquationRecord(i, name, "v");
    a.Variables << VariableRecord(i, name, "v", i);
  }
  a.Links = {LinkRecord(60, 55, "v"), LinkRecord(2, 1, "v")};
  TSeed b;
  b.User = "Bob";
  b.Headers = {EquationRecord(1, "E55", "w")};
  StartPeers(a, b);
  QStringList all;
  for (const QVariantMap& h : a.Headers) all << h.value(Header::FileName).toString();
  Tick(all);
  Send(TModalResult::mrYes);
  TakeDialogs();
  const QList<QVariantMap> headers = ReadTable(PathB(Header::File));
  EXPECT_EQ(headers.size(), 61);
  const qint64 e55 = Find(headers, Header::FileName, "E55LAN1").value(Header::ID).toLongLong();
  const qint64 e60 = Find(headers, Header::FileName, "E60").value(Header::ID).toLongLong();
  ASSERT_GT(e55, 0);
  EXPECT_EQ(Find(ReadTable(PathB(Variables::File)), Variables::LinkID, e60)
                .value(Variables::VarValue)
                .toDouble(),
            60);
  const QList<QVariantMap> links = ReadTable(PathB(Links::File));
  ASSERT_EQ(links.size(), 2);
  const QVariantMap late = Find(links, Links::PrimaryID, e60);
  EXPECT_EQ(late.value(Links::SecondaryID).toLongLong(), e55);
}

TEST_F(LanSharingTest, ATransferAboveTheReceiversCapIsRefusedAndLeavesNothing) {
  StartPeers(SenderSeed(), ReceiverSeed(),
             [](TQuillfer1& b) { Lan(b).LanSettings().MaxBytes = 100; });
  Tick({"Area"});
  Dialogs.Answers = {TModalResult::mrYes};
  QTest::mouseClick(SharePage(*Window)->SendBtn, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Shown.size() == 2; }));
  const auto shown = TakeDialogs();
  EXPECT_TRUE(shown[1].IsException);
  EXPECT_TRUE(shown[1].Text.contains("larger than 100 bytes")) << shown[1].Text.toStdString();
  EXPECT_TRUE(QDir(PathB("RecdFiles")).isEmpty());
  // The receiver's user is told too, without a question to answer.
  EXPECT_TRUE(
      Shell(*WindowB).Label9()->text().startsWith("A transfer from " + Lan(*Window).ProfileText()))
      << Shell(*WindowB).Label9()->text().toStdString();
  EXPECT_TRUE(Shell(*WindowB).Label9()->text().contains("larger than 100 bytes"));
}

// Receiving without the network: a forged transfer handed to B's receiving event.
class LanReceivingTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    TSeed seed = ReceiverSeed();
    WriteSeed(QDir(Path(".")), seed);
    StartWindow();
    for (const QString& f : {QString(Header::File), QString(Variables::File), QString(Links::File)})
      Before[f] = Bytes(Path(f));
    QDir().mkpath(Path("forge"));
  }

  // Zips files of a forged folder in the given order into folder + ".zip".
  QString Zip(const QString& folder, const QStringList& files) {
    const QString zip = Path(folder + ".zip");
    ZipFiles(Path(folder), files, zip);
    return zip;
  }

  void Arrive(const QString& zip, const QString& sender, const QString& manager = "m-ann") {
    HandArrival(*Window, zip, sender, manager);
  }

  // Zips the forged folder's files in the given order and hands the archive to the window,
  // answering its question with Yes.
  void Receive(const QStringList& files) {
    Dialogs.Answers = {TModalResult::mrYes};
    Arrive(Zip("forge", files), "QuillferApp1:Ann 2");
    // The question follows once the network's event has ended.
    ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  }

  void ExpectUnchanged() {
    for (auto it = Before.begin(); it != Before.end(); ++it)
      EXPECT_EQ(Bytes(Path(it.key())), it.value()) << it.key().toStdString();
    // No received data table came in (the window's own current table may have been opened).
    QStringList tables = QDir(Path("Files")).entryList(QDir::Files);
    tables.removeAll("Area.cds");
    EXPECT_EQ(tables, QStringList());
    // A transfer that failed leaves nothing behind.
    EXPECT_TRUE(QDir(Path("RecdFiles")).isEmpty());
  }

  void WriteHeaders(const QList<QVariantMap>& rows) {
    WriteTable(Path("forge/Transfer.cds"), Header::Fields(), rows);
  }

  QMap<QString, QByteArray> Before;
};

// An equation whose name cannot name one here is left out alone, and the user told why; the
// other equations of the transfer arrive.
TEST_F(LanReceivingTest, AReceivedNameThatFailsTheNameCheckIsLeftOutAlone) {
  const struct {
    QString Name;
    QString Stored;  // what the good equation beside it is stored as
  } cases[] = {
      {"../Evil", "Good"}, {"a/b", "GoodLAN1"}, {" Lead", "GoodLAN2"}, {"EqtnHdr", "GoodLAN3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    WriteHeaders({EquationRecord(1, c.Name, "x"), EquationRecord(2, "Good", "x")});
    Receive({"Transfer.cds"});
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].Text.startsWith("These were not added: \"" + c.Name + "\" (it "))
        << shown[1].Text.toStdString();
    const QStringList names = Names(ReadTable(Path(Header::File)));
    EXPECT_FALSE(names.contains(c.Name));
    EXPECT_EQ(names.back(), c.Stored);
  }
  EXPECT_TRUE(QDir(Path("RecdFiles")).isEmpty());
}

TEST_F(LanReceivingTest, ATransferTableOfAnotherLayoutMergesNothing) {
  WriteHeaders({EquationRecord(1, "Good", "x")});
  QVector<TFieldDef> swapped = Variables::Fields();
  std::swap(swapped[3], swapped[4]);  // VarDesc before VarName: copying by position would mix them
  WriteTable(Path("forge/Transfer2.cds"), swapped, {});
  Receive({"Transfer.cds", "Transfer2.cds"});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].Text.contains("layout")) << shown[1].Text.toStdString();
  ExpectUnchanged();
}

// A merge that fails before its commit is decided (here: the commit's journal cannot be
// written) leaves the files and the window's tables as they were, so that the same transfer
// sent again arrives whole under the same names.
TEST_F(LanReceivingTest, AFailureBeforeTheCommitLeavesFilesAndMemoryAsTheyWere) {
  WriteHeaders({EquationRecord(1, "First", "x"), EquationRecord(2, "Second", "x")});
  WriteTable(Path("forge/Transfer2.cds"), Variables::Fields(),
             {VariableRecord(1, "First", "x", 1), VariableRecord(2, "Second", "x", 2)});
  WriteTable(Path("forge/First.cds"), DataTable::Fields({"x"}), {{{"x", 1.0}}});
  TFileCommit::StepHook = [](int step) {
    if (step == -1) throw EInOutError(QStringLiteral("The disk is full."));
  };
  Receive({"Transfer.cds", "Transfer2.cds", "First.cds"});
  TFileCommit::StepHook = nullptr;
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].IsException);
  EXPECT_EQ(shown[1].Text, "The disk is full.");
  ExpectUnchanged();
  // The window goes on with the equations it had.
  EXPECT_EQ(EquationsTab(*Window).TreeView1()->topLevelItemCount(), 3);
  Receive({"Transfer.cds", "Transfer2.cds", "First.cds"});
  TakeDialogs();
  EXPECT_EQ(Names(ReadTable(Path(Header::File))),
            QStringList({"Area", "AreaLAN1", "Zeta", "First", "Second"}));
  EXPECT_EQ(ReadTable(Path("Files/First.cds")).size(), 1);
  EXPECT_EQ(ReadTable(Path(Variables::File)).size(), 3);
}

// A data table that is no table leaves out its own equation only.
TEST_F(LanReceivingTest, AJunkDataTableLeavesOutOnlyItsEquation) {
  WriteHeaders({EquationRecord(1, "First", "x"), EquationRecord(2, "Second", "x")});
  WriteTable(Path("forge/Transfer2.cds"), Variables::Fields(),
             {VariableRecord(1, "First", "x", 1), VariableRecord(2, "Second", "x", 2)});
  WriteTable(Path("forge/First.cds"), DataTable::Fields({"x"}), {{{"x", 1.0}}});
  QFile junk(Path("forge/Second.cds"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("this is no table");
  junk.close();
  Receive({"Transfer.cds", "Transfer2.cds", "First.cds", "Second.cds"});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text,
            "These were not added: \"Second\" (its data table is not a data table).");
  EXPECT_EQ(Names(ReadTable(Path(Header::File))),
            QStringList({"Area", "AreaLAN1", "Zeta", "First"}));
  EXPECT_EQ(ReadTable(Path("Files/First.cds")).value(0).value("x").toDouble(), 1.0);
  EXPECT_FALSE(QFile::exists(Path("Files/Second.cds")));
  EXPECT_EQ(ReadTable(Path(Variables::File)).size(), 2);
  EXPECT_TRUE(QDir(Path("RecdFiles")).isEmpty());
}

// Only links between two equations of the transfer are merged: a received name never stands
// for an equation the receiver had before, whether or not one of that name exists.
TEST_F(LanReceivingTest, OnlyLinksBetweenEquationsOfTheTransferAreMergedAndTheRestCounted) {
  WriteHeaders({EquationRecord(1, "Good", "x"), EquationRecord(2, "Area", "y")});
  const auto link = [](const QString& primary, const QString& secondary) {
    return QVariantMap{{transfer::PrimaryName, primary},
                       {transfer::SecondaryName, secondary},
                       {Links::ComFieldNam, "x"}};
  };
  WriteTable(Path("forge/Transfer3.cds"), transfer::LinkFields(),
             {link("Good", "Missing"),  // supplier neither sent nor here
              link("Good", "Zeta"),     // supplier only the receiver's own
              link("Zeta", "Area"),     // Area arrives as AreaLAN2; Zeta is the receiver's own
              link("Good", "Good"),     // an equation to itself
              link("Good", "Area")});   // both sent: merged with the new IDs
  Receive({"Transfer.cds", "Transfer3.cds"});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text,
            "4 received link(s) were not added: each joins an equation that was not sent with "
            "the others, or an equation to itself.");
  const QList<QVariantMap> headers = ReadTable(Path(Header::File));
  const qint64 good = Find(headers, Header::FileName, "Good").value(Header::ID).toLongLong();
  const qint64 area = Find(headers, Header::FileName, "AreaLAN2").value(Header::ID).toLongLong();
  const QList<QVariantMap> links = ReadTable(Path(Links::File));
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links[0].value(Links::PrimaryID).toLongLong(), good);
  EXPECT_EQ(links[0].value(Links::SecondaryID).toLongLong(), area);
}

TEST_F(LanReceivingTest, AnUnexpectedEntryIsLeftOutAndTheRestArrives) {
  WriteHeaders({EquationRecord(1, "Good", "x")});
  QFile extra(Path("forge/run.sh"));
  ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
  extra.write("echo");
  extra.close();
  WriteTable(Path("forge/Stray.cds"), DataTable::Fields({"x"}), {});
  Receive({"Transfer.cds", "run.sh", "Stray.cds"});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text,
            "These were not added: \"run.sh\" (not expected); \"Stray.cds\" (it belongs to no "
            "equation that was sent).");
  EXPECT_EQ(Names(ReadTable(Path(Header::File))),
            QStringList({"Area", "AreaLAN1", "Zeta", "Good"}));
  EXPECT_FALSE(QFile::exists(Path("Files/Stray.cds")));
  EXPECT_TRUE(QDir(Path("RecdFiles")).isEmpty());
}

// A second transfer that arrives while the question about the first is open waits: each
// question names its own sender, and each answer merges exactly that sender's equations.
TEST_F(LanReceivingTest, ArrivalsWaitTheirTurnAndEachAnswerMergesItsOwnSendersData) {
  WriteHeaders({EquationRecord(1, "FromAnn", "x")});
  const QString ann = Zip("forge", {"Transfer.cds"});
  QDir().mkpath(Path("forge2"));
  WriteTable(Path("forge2/Transfer.cds"), Header::Fields(), {EquationRecord(1, "FromCid", "y")});
  const QString cid = Zip("forge2", {"Transfer.cds"});
  QStringList namesAtAnswer;  // the equations there were while each question was open
  Dialogs.WhileShown = [&](const QString& text) {
    QStringList names;
    for (const QVariantMap& h : ReadTable(Path(Header::File)))
      names << h[Header::FileName].toString();
    namesAtAnswer << names.join(',');
    // Cid's transfer arrives while the question about Ann's is open.
    if (text.contains("Ann 2")) Arrive(cid, "QuillferApp1:Cid 3", "m-cid");
  };
  Dialogs.Answers = {TModalResult::mrYes, TModalResult::mrNo};
  Arrive(ann, "QuillferApp1:Ann 2");
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  Dialogs.WhileShown = nullptr;
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].Text.contains("Sent by QuillferApp1:Ann 2 from 127.0.0.1"));
  EXPECT_TRUE(shown[1].Text.contains("Sent by QuillferApp1:Cid 3 from 127.0.0.1"));
  // Cid's question came after Ann's was answered and merged.
  EXPECT_EQ(namesAtAnswer, QStringList({"Area,AreaLAN1,Zeta", "Area,AreaLAN1,Zeta,FromAnn"}));
  EXPECT_EQ(Names(ReadTable(Path(Header::File))),
            QStringList({"Area", "AreaLAN1", "Zeta", "FromAnn"}));
  // Only the declined archive stays, until the next arrival.
  EXPECT_EQ(QDir(Path("RecdFiles")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({"Transfer.Zip"}));
}

// While a peer's transfer waits for an answer, a further one from that peer is refused, and
// the transfers waiting together stay within the receiver's cap.
TEST_F(LanReceivingTest, OneWaitingTransferPerPeerAndAllWithinTheCap) {
  WriteHeaders({EquationRecord(1, "FromAnn", "x")});
  const QString ann = Zip("forge", {"Transfer.cds"});
  Lan(*Window).LanSettings().HeldBytes = 3 * QFileInfo(ann).size();
  QStringList refusals;
  Dialogs.WhileShown = [&](const QString&) {
    const qint64 size = QFileInfo(ann).size();
    const QHostAddress here(QHostAddress::LocalHost);
    refusals << Lan(*Window).TethMangr1()->OnStreamAnnounced("m-ann", here, size)
             << Lan(*Window).TethMangr1()->OnStreamAnnounced("m-cid", here, size)
             << Lan(*Window).TethMangr1()->OnStreamAnnounced("m-cid", here, 2 * size + 1);
  };
  Dialogs.Answers = {TModalResult::mrNo};
  Arrive(ann, "QuillferApp1:Ann 2");
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  Dialogs.WhileShown = nullptr;
  TakeDialogs();
  EXPECT_EQ(refusals, QStringList({"the other user has not yet accepted your earlier send; try "
                                   "again after they answer",
                                   "", "the receiver holds too many waiting transfers"}));
  // Once answered, Ann may send again.
  EXPECT_EQ(Lan(*Window).TethMangr1()->OnStreamAnnounced("m-ann",
                                                         QHostAddress(QHostAddress::LocalHost), 10),
            "");
  // Only the declined archive stays, until the next arrival.
  EXPECT_EQ(QDir(Path("RecdFiles")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({"Transfer.Zip"}));
}

TEST_F(LanReceivingTest, YesToAnArchiveWithoutEquationsSaysSo) {
  WriteTable(Path("forge/Transfer2.cds"), Variables::Fields(), {VariableRecord(1, "A", "x", 1)});
  Receive({"Transfer2.cds"});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text,
            "The data sent by QuillferApp1:Ann 2 holds no equations (it has no Transfer.cds); "
            "nothing was added.");
  ExpectUnchanged();
}

// A clashing name as long as a name may be, or nearly, gets a free name that fits.
TEST_F(LanReceivingTest, AClashingLongNameGetsAFreeNameThatFits) {
  const QString n48 = QString(47, 'a') + "b", n50 = QString(44, 'c') + "     d";
  WriteHeaders({EquationRecord(1, n48, "x"), EquationRecord(2, n48, "y"),
                EquationRecord(3, n48, "z"), EquationRecord(4, n50, "u"),
                EquationRecord(5, n50, "v")});
  Receive({"Transfer.cds"});
  TakeDialogs();
  QStringList names = Names(ReadTable(Path(Header::File)));
  EXPECT_EQ(names, QStringList({"Area", "AreaLAN1", "Zeta", n48, QString(46, 'a') + "LAN1",
                                QString(46, 'a') + "LAN2", n50, QString(44, 'c') + "LAN1"}));
}

// The sender's variable records own the columns of its table; here the table arrives without
// them, each column to be owned by the variable of its name among the records made here.
TEST_F(LanReceivingTest, AReceivedTableArrivesWithoutTheSendersColumnOwners) {
  WriteHeaders({EquationRecord(1, "Owned", "x")});
  WriteTable(Path("forge/Transfer2.cds"), Variables::Fields(),
             {VariableRecord(1, "Owned", "x", 1)});
  QVector<TFieldDef> fields = DataTable::Fields({"x"});
  fields[1].Owner = 41;
  WriteTableFile(Path("forge/Owned.cds"), {fields, 2, {{1, 1.5, 1.5, QVariant()}}});
  Receive({"Transfer.cds", "Transfer2.cds", "Owned.cds"});
  TakeDialogs();
  const TTableFileContent arrived = ReadTableFile(Path("Files/Owned.cds"));
  for (const TFieldDef& f : arrived.FieldDefs) EXPECT_EQ(f.Owner, 0) << f.Name.toStdString();
  ASSERT_EQ(arrived.Rows.size(), 1u);
  EXPECT_EQ(arrived.Rows[0][1], QVariant(1.5));
}

// Received names are compared after the clean-up of peer texts: a name that differs from one
// here only by hidden or reversing characters is stored without them, under a free name.
TEST_F(LanReceivingTest, NamesWithHiddenCharactersClashAfterTheCleanUp) {
  WriteHeaders({EquationRecord(1, u"Area\u200B"_qs, "x"), EquationRecord(2, u"\u202EZeta"_qs, "y"),
                EquationRecord(3, u"Ar\u200Dea"_qs, "z")});
  Receive({"Transfer.cds"});
  TakeDialogs();
  EXPECT_EQ(Names(ReadTable(Path(Header::File))),
            QStringList({"Area", "AreaLAN1", "Zeta", "AreaLAN2", "ZetaLAN1", "AreaLAN3"}));
}

// Peer texts never reach a question as more lines or as markup the question did not have.
TEST_F(LanReceivingTest, ThePeersTextsAreShownOnOneLineEach) {
  WriteHeaders({EquationRecord(1, "FromAnn", "x")});
  Dialogs.Answers = {TModalResult::mrNo};
  Arrive(Zip("forge", {"Transfer.cds"}), "<b>Ann</b>\n\nSent by Trusted\r\u2028from");
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text.count('\n'), 2);
  EXPECT_TRUE(
      shown[0].Text.endsWith("\n\nSent by <b>Ann</b>  Sent by Trusted  from from 127.0.0.1"))
      << shown[0].Text.toStdString();
}

// A transfer table that declares far more than a sane table (4,096 fields and 25,600 records
// of empty fields: 105 MB that zip to about 100 KB) is refused before one record is read.
TEST_F(LanReceivingTest, AHugeTransferTableOfAnotherLayoutIsRefusedBeforeItsRecordsAreRead) {
  WriteHeaders({EquationRecord(1, "Good", "x")});
  {
    QFile file(Path("forge/Transfer2.cds"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    const qint32 fields = 4096, rows = 25600;
    out << TableFileMagic << TableFileVersion << fields;
    for (qint32 f = 0; f < fields; ++f)
      out << QStringLiteral("F%1").arg(f) << static_cast<qint32>(TFieldType::ftFloat) << qint32(0)
          << qint32(0);
    out << qint32(1) << rows;
    const QByteArray absent(fields, '\0');  // one record: every field absent
    for (qint32 r = 0; r < rows; ++r) out.writeRawData(absent.constData(), absent.size());
    ASSERT_EQ(out.status(), QDataStream::Ok);
  }
  EXPECT_LT(QFileInfo(Zip("forge", {"Transfer.cds", "Transfer2.cds"})).size(), 1024 * 1024);
  const qint64 peakBefore = PeakMemoryBytes();
  Receive({"Transfer.cds", "Transfer2.cds"});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  // Its size alone refuses it now, before it is unpacked.
  EXPECT_TRUE(shown[1].Text.startsWith(
      "The data sent by QuillferApp1:Ann 2 was not added: its Transfer2.cds unpacks to "))
      << shown[1].Text.toStdString();
  EXPECT_LT(PeakMemoryBytes() - peakBefore, 50 * 1024 * 1024);
  ExpectUnchanged();
}

}  // namespace
}  // namespace quillfer

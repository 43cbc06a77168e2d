// A receiver that ends without warning keeps what it was sent whole: killed while its question
// is open, it asks again at its next start and its sender is told then; killed during the merge,
// its next start finds the transfer merged in full or not at all (and then asks again), with
// nothing of it left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "app/platform/file_commit.h"
#include "child_process_support.h"
#include "drivers/lan_driver.h"
#include "lan_peers.h"

namespace quillfer {
namespace {

constexpr int kRows = 2000;

class LanKilledReceiverTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    TSeed seed = ReceiverSeed();
    seed.User = "Bob";
    WriteSeed(QDir(Path(".")), seed);
    // What a sender sends: "Big", its variable and a data table of many rows.
    QDir().mkpath(Path("forge"));
    WriteTable(Path("forge/Transfer.cds"), Header::Fields(), {EquationRecord(1, "Big", "x")});
    WriteTable(Path("forge/Transfer2.cds"), Variables::Fields(),
               {VariableRecord(1, "Big", "x", 7)});
    QList<QVariantMap> rows;
    for (int r = 0; r < kRows; ++r) rows << QVariantMap{{"x", r}, {DataTable::Result, r}};
    WriteTable(Path("forge/Big.cds"), DataTable::Fields({"x"}), rows);
    ZipFiles(Path("forge"), {"Transfer.cds", "Transfer2.cds", "Big.cds"}, Path("Transfer.zip"));
  }

  // The questions asked about arrivals so far.
  QStringList Questions() const {
    QStringList asked;
    for (const auto& d : Dialogs.Shown)
      if (d.Text.startsWith("Do You want to Add this Data")) asked << d.Text;
    return asked;
  }

  void ExpectMergedWhole() {
    EXPECT_EQ(Find(ReadTable(Path(Header::File)), Header::FileName, "Big").value(Header::Equation),
              "x");
    EXPECT_EQ(Find(ReadTable(Path(Variables::File)), Variables::FileName, "Big")
                  .value(Variables::VarValue)
                  .toDouble(),
              7);
    EXPECT_EQ(ReadTable(Path("Files/Big.cds")).size(), kRows);
    // Nothing of the transfer stays behind, and no commit is left undone.
    EXPECT_TRUE(QDir(Path("RecdFiles")).isEmpty());
    EXPECT_TRUE(QDir(Path(".")).entryList({"*" + TFileCommit::JournalSuffix}).isEmpty());
  }
};

// The program itself, killed while its question about a transfer is open: its next start asks
// again, and the sender, still running, is told the outcome then.
TEST_F(LanKilledReceiverTest, KilledWhileAskingItAsksAgainAtTheNextStart) {
  const quint16 pb = FreeLoopbackPort(), pt = FreeLoopbackPort();
  TLoopbackPeer ann(QStringLiteral("QuillferApp1:Ann 1"));
  TTetheringManager& sender = ann.Manager;
  ann.Enable(pt, {pb});
  QStringList reports;
  QObject::connect(&sender, &TTetheringManager::ReportReceived,
                   [&](const QString&, const QString&, const QString& text) { reports << text; });

  auto program = LaunchProgram(Path("."), pb, {pt});
  ASSERT_TRUE(program->waitForStarted(10000));
  ASSERT_TRUE(PairUntil(sender, 1)) << program->readAllStandardError().toStdString();
  QFile archive(Path("Transfer.zip"));
  ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
  bool sent = false;
  QObject::connect(&sender, &TTetheringManager::StreamSent,
                   [&](bool ok, const QString&, const QString&) { sent = ok; });
  const TTetheringProfileInfo bob = sender.RemoteProfiles().front();
  ASSERT_TRUE(ann.Profile.SendStream(bob, "FileQuillfer^|^" + bob.ProfileText, archive));
  ASSERT_TRUE(WaitFor([&] { return sent; }));
  // Kept whole (its note is written last), then asked about: the program is killed meanwhile.
  ASSERT_TRUE(WaitFor(
      [&] { return !QDir(Path("RecdFiles")).entryList({"Received-*"}, QDir::Dirs).isEmpty(); }));
  QTest::qWait(500);
  program->kill();
  ASSERT_TRUE(program->waitForFinished(10000));
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_FALSE(QFile::exists(Path("Files/Big.cds")));

  // The next start, here, finds the sender again and asks.
  MakeWindow();
  Lan(*Window).LanSettings().Endpoint.DiscoveryPort = pb;
  Lan(*Window).LanSettings().Endpoint.DiscoveryTargets = {
      {QHostAddress(QHostAddress::LocalHost), pt}};
  Lan(*Window).LanSettings().Endpoint.DiscoveryTimeoutMs = 300;
  Dialogs.WhileShown = [&](const QString& text) {
    // The answer waits until the sender is found, so that it can be told.
    if (text.startsWith("Do You want to Add"))
      WaitFor([&] { return Lan(*Window).TethMangr1()->IsPaired(sender.Identifier()); });
  };
  Dialogs.Answers = {TModalResult::mrYes};
  Window->show();
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  ASSERT_TRUE(WaitFor([&] { return !reports.isEmpty(); }));
  Dialogs.WhileShown = nullptr;
  const QStringList asked = Questions();
  TakeDialogs();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("Sent by QuillferApp1:Ann 1 from 127.0.0.1"))
      << asked[0].toStdString();
  EXPECT_TRUE(asked[0].endsWith("(It arrived before Quillfer was last closed.)"));
  EXPECT_EQ(reports, QStringList({"added 1 equation(s): Big."}));
  ExpectMergedWhole();
}

// The receiver ends at each moment of its merge's commit (a child process that stops there):
// before the commit is decided, the next start asks again and merges; after, it completes the
// merge and asks nothing. Either way the table arrives with all its rows.
class LanMergeCrashTest : public LanKilledReceiverTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    TFileCommit::StepHook = nullptr;
    LanKilledReceiverTest::TearDown();
  }
};

const char* const kMergeStep = "QF_CHILD_MERGE_STEP";

// The child's part of the test below: the receiver in the folder it is given, answering Yes to
// the arrival and ended at the step of the merge's commit it is told.
TEST_F(LanKilledReceiverTest, ChildOfTheCrashTestStopsItsMergeAtTheStepItIsGiven) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run by the crash test only";
  const int crashAt = qEnvironmentVariableIntValue(kMergeStep);
  StartWindow();
  TFileCommit::StepHook = [crashAt](int step) {
    if (step == crashAt) _exit(9);
  };
  Dialogs.Answers = {TModalResult::mrYes};
  HandArrival(*Window, QDir::current().filePath("Transfer.zip"), "QuillferApp1:Ann 2", "m-ann");
  WaitFor([&] { return Dialogs.Answers.empty(); });
  _exit(0);
}

TEST_P(LanMergeCrashTest, TheNextStartFindsTheTransferMergedWholeOrAsksAgain) {
  const int crashAt = GetParam();
  ASSERT_NO_FATAL_FAILURE(RunChildTest(
      QStringLiteral("LanKilledReceiverTest.ChildOfTheCrashTestStopsItsMergeAtTheStepItIsGiven"),
      Path(""), {{QString::fromLatin1(kMergeStep), QString::number(crashAt)}}));
  const bool decided = crashAt >= 0;
  if (!decided) Dialogs.Answers = {TModalResult::mrYes};
  StartWindow();
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  QTest::qWait(100);
  const QStringList asked = Questions();
  const auto shown = TakeDialogs();
  if (decided) {
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown[0].Text.contains("completed")) << shown[0].Text.toStdString();
  } else {
    ASSERT_EQ(asked.size(), 1);
  }
  ExpectMergedWhole();
}

// -1: before the journal; 0: after it, before the header file is put in place; 3: the record
// files in place, the data table not yet moved.
INSTANTIATE_TEST_SUITE_P(EveryMoment, LanMergeCrashTest, ::testing::Values(-1, 0, 3));

}  // namespace
}  // namespace quillfer

// Two running copies of the program, each in its own working folder, on the loopback address:
// a third peer (this test) finds both, pairs with both with the default password and sees their
// users' profile texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "app/core/equations/record_layouts.h"
#include "app/platform/gui/tethering.h"
#include "app_fixture.h"
#include "lan_test_support.h"
#include "record_builders.h"

namespace quillfer {
namespace {

using namespace records;

// Starts the program in `folder` with its record files present (so that it is not a first run
// and looks for peers at start-up).
std::unique_ptr<QProcess> StartProgram(const QString& folder, const QString& user, quint16 port,
                                       const QList<quint16>& peers) {
  WriteTable(folder + "/" + Header::File, Header::Fields(), {EquationRecord(1, "Area", "x*y")});
  WriteTable(folder + "/" + Variables::File, Variables::Fields(), {});
  WriteTable(folder + "/" + Options::File, Options::Fields(),
             {{{Options::LocalUser, user}, {Options::QuikStrt, false}}});
  return LaunchProgram(folder, port, peers);
}

TEST(LanSmoke, TwoRunningProgramsFindAndPairWithEachOtherOnLoopback) {
  QTemporaryDir folderA, folderB;
  ASSERT_TRUE(folderA.isValid() && folderB.isValid());
  const quint16 pa = FreeLoopbackPort(), pb = FreeLoopbackPort(), pt = FreeLoopbackPort();

  TLoopbackPeer peer(QStringLiteral("QuillferApp1:Tester 1"));
  TTetheringManager& tester = peer.Manager;
  peer.Enable(pt, {pa, pb}, 500);

  auto a = StartProgram(folderA.path(), "Ann", pa, {pb, pt});
  auto b = StartProgram(folderB.path(), "Bob", pb, {pa, pt});
  ASSERT_TRUE(a->waitForStarted(10000));
  ASSERT_TRUE(b->waitForStarted(10000));

  // Each program announces itself to the tester when its own discovery pairs with it; the
  // tester asks too, until both are paired.
  ASSERT_TRUE(PairUntil(tester, 2))
      << a->readAllStandardError().toStdString() << b->readAllStandardError().toStdString();
  QStringList users;
  for (const TTetheringProfileInfo& p : tester.RemoteProfiles())
    users << p.ProfileText.section(' ', 0, 0);
  users.sort();
  EXPECT_EQ(users, QStringList({"QuillferApp1:Ann", "QuillferApp1:Bob"}));
  for (const TTetheringManagerInfo& m : tester.PairedManagers()) {
    EXPECT_EQ(m.ManagerText, "Quillfer");
    EXPECT_EQ(m.Address, QHostAddress(QHostAddress::LocalHost));
  }
  EXPECT_EQ(a->state(), QProcess::Running);
  EXPECT_EQ(b->state(), QProcess::Running);
  for (QProcess* p : {a.get(), b.get()}) {
    p->kill();
    p->waitForFinished(5000);
  }
}

}  // namespace
}  // namespace quillfer

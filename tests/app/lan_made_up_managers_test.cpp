// A stranger answers a copy's search with hundreds of made-up managers, each from an address of
// its own, before the real peer answers: managers that stay silent or ask for work hold the peer
// back a few seconds at most, and the copy works for them only within a bound.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "app/platform/gui/tethering.h"
#include "lan_test_support.h"
#include "made_up_managers.h"

namespace quillfer {
namespace {

// A copy that asks the crowd (and through it the peer) and pairs with every manager found.
struct TAskingCopy : TLoopbackPeer {
  int Declined = 0;
  QList<int> Unanswered;
  QList<int> Waiting;  // what each progress told, in turn
  QElapsedTimer SinceSearch;

  TAskingCopy() : TLoopbackPeer(QStringLiteral("QuillferApp1:Cid 4")) {
    QObject::connect(&Manager, &TTetheringManager::EndManagersDiscovery,
                     [this](const QList<TTetheringManagerInfo>& managers) {
                       for (const auto& m : managers) Manager.PairManager(m);
                     });
    QObject::connect(&Manager, &TTetheringManager::PairingWorkDeclined,
                     [this](int count) { Declined += count; });
    QObject::connect(&Manager, &TTetheringManager::PairingsUnanswered,
                     [this](int count) { Unanswered << count; });
    QObject::connect(&Manager, &TTetheringManager::PairingsInProgress,
                     [this](int waiting, int) { Waiting << waiting; });
  }
  void Search(const TMadeUpCrowd& crowd) {
    Enable(0, {crowd.Port()}, 600);
    SinceSearch.start();
    Manager.DiscoverManagers();
  }
  bool AllEnded(int timeoutMs) {
    return WaitFor([&] { return !Waiting.isEmpty() && Waiting.back() == 0; }, timeoutMs);
  }
};

// A copy that goes while it works for a made-up manager and pairs with others leaves nothing
// running that would answer to it: the work aside stops, and no answer reaches the stranger.
TEST(LanMadeUpManagersTest, ACopyGoneInTheMidstOfWorkAndPairingLeavesNothingRunning) {
  TLoopbackPeer bob(QStringLiteral("QuillferApp1:Bob 3"));
  bob.Enable(0, {});
  TMadeUpCrowd crowd(3, kMaxPairingWorkBits, bob.Manager.DiscoveryPort());
  auto copy = std::make_unique<TAskingCopy>();
  copy->Manager.Limits.StrangerWorkHashes = 3 * (1LL << kMaxPairingWorkBits);
  copy->Manager.Limits.HandshakeMs = copy->Manager.Limits.PairingAnswerMs = 60000;
  copy->Search(crowd);
  ASSERT_TRUE(WaitFor([] { return PairingWorksAside() > 0; }, 30000));
  copy.reset();
  EXPECT_TRUE(WaitFor([] { return PairingWorksAside() == 0; }));
  QTest::qWait(50);  // an answer posted by a work that went on would be handed on now
  EXPECT_EQ(crowd.Solved, 0);
}

// Made-up managers that all ask for work, on a fresh challenge each time: the peer, which asks
// none, pairs before the copy has done all the strangers' work (the work waits until every
// manager found was asked), and the copy works for the strangers no more than its budget allows.
TEST(LanMadeUpManagersTest, ManagersAskingForWorkHoldNoPeerBackAndGetOnlyTheBudget) {
  constexpr int kFakes = 250, kBits = 20;
  for (const int works : {0, 2}) {
    TLoopbackPeer bob(QStringLiteral("QuillferApp1:Bob 3"));
    bob.Enable(0, {});
    TMadeUpCrowd crowd(kFakes, kBits, bob.Manager.DiscoveryPort());
    TAskingCopy copy;
    copy.Manager.Limits.StrangerWorkHashes = works * (1LL << kBits);
    // The work's time, and a manager's first answer, are bounded by the wall clock: generous
    // here, so that a busy machine cuts neither and the count of hashes is what bounds the work.
    copy.Manager.Limits.HandshakeMs = copy.Manager.Limits.PairingAnswerMs = 60000;
    int solvedWhenPaired = -1;
    QObject::connect(&copy.Manager, &TTetheringManager::AddressTrusted,
                     [&](const QHostAddress& address) {
                       if (address == QHostAddress(QHostAddress::LocalHost))
                         solvedWhenPaired = crowd.Solved;
                     });
    copy.Search(crowd);
    EXPECT_TRUE(WaitFor([&] { return copy.Manager.IsPaired(bob.Manager.Identifier()); }, 60000))
        << works;
    EXPECT_GE(solvedWhenPaired, 0) << works;
    EXPECT_LT(solvedWhenPaired, std::max(works, 1)) << works;
    ASSERT_TRUE(copy.AllEnded(90000)) << works;
    EXPECT_EQ(crowd.Solved, works);
    EXPECT_EQ(copy.Declined, kFakes - works);
    EXPECT_EQ(copy.Manager.PairedManagers().size(), 1);
  }
}

// A peer whose address paired in an earlier run (the program keeps those addresses) is asked
// before the made-up managers, though it answered after them under an identity never seen.
TEST(LanMadeUpManagersTest, APeerFromAnAddressPairedInAnEarlierRunIsAskedFirst) {
  TLoopbackPeer bob(QStringLiteral("QuillferApp1:Bob 3"));
  bob.Enable(0, {});
  TMadeUpCrowd crowd(40, -1, bob.Manager.DiscoveryPort(), 2);
  TAskingCopy copy;
  copy.Manager.Limits.MaxPairingsAtOnce = 4;
  copy.Manager.TrustAddresses({QStringLiteral("127.0.0.1")});
  copy.Search(crowd);
  EXPECT_TRUE(WaitFor([&] { return copy.Manager.IsPaired(bob.Manager.Identifier()); }, 3000));
  // Paired in the first round: the others asked with it, and one in its place, were all taken.
  EXPECT_LE(crowd.Accepted, copy.Manager.Limits.MaxPairingsAtOnce);
}

// Hundreds of made-up managers that accept and stay silent: the peer that answers after them is
// paired within a few seconds, the copy tells early that pairings are under way, and at the end
// how many never answered.
TEST(LanMadeUpManagersTest, HundredsOfSilentManagersHoldAPeerBackAFewSecondsAtMost) {
  constexpr int kFakes = 250;
  TLoopbackPeer bob(QStringLiteral("QuillferApp1:Bob 3"));
  bob.Enable(0, {});
  TMadeUpCrowd crowd(kFakes, -1, bob.Manager.DiscoveryPort(), 3);
  TAskingCopy copy;
  copy.Search(crowd);
  ASSERT_TRUE(WaitFor([&] { return !copy.Waiting.isEmpty(); }, 2000));
  EXPECT_EQ(copy.Waiting.front(), kFakes + 1);
  EXPECT_LT(copy.SinceSearch.elapsed(), 1500);
  EXPECT_TRUE(WaitFor([&] { return copy.Manager.IsPaired(bob.Manager.Identifier()); }, 8000));
  EXPECT_LT(copy.SinceSearch.elapsed(), 7000);
  ASSERT_TRUE(copy.AllEnded(8000));
  EXPECT_EQ(copy.Unanswered, QList<int>({kFakes}));
}

}  // namespace
}  // namespace quillfer

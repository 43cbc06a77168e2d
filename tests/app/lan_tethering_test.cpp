// The network under LAN sharing, on the loopback address: discovery, pairing only with the same
// password, streams only from paired peers and only up to the receiver's cap, nothing left of a
// stream that breaks off, and a peer that goes away taken off the lists.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkDatagram>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QUuid>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "app/platform/gui/spake2.h"
#include "app/platform/gui/tethering.h"
#include "app/platform/peer_text.h"
#include "lan_test_support.h"

namespace quillfer {
namespace {

struct TPeer {
  std::unique_ptr<TTetheringManager> Manager = std::make_unique<TTetheringManager>();
  std::unique_ptr<TTetheringAppProfile> Profile;
  QTemporaryDir Incoming;
  std::vector<QByteArray> Received;  // the bytes of each stream received
  std::vector<QString> Hints;
  int ProfileEvents = 0;

  TPeer(const QString& password, const QString& profileText) {
    Manager->Text = QStringLiteral("Quillfer");
    Manager->Password = password;
    Manager->OnRequestManagerPassword = [password](const TTetheringManagerInfo&, QString& answer) {
      answer = password;
    };
    Manager->IncomingFolder = Incoming.path();
    // Work asked of strangers under guessing costs the tests little.
    Manager->Limits.GuessWorkBits = 6;
    Manager->Limits.MaxGuessWorkBits = 8;
    Profile = std::make_unique<TTetheringAppProfile>(*Manager);
    Profile->Text = profileText;
    QObject::connect(Profile.get(), &TTetheringAppProfile::ResourceReceived,
                     [this](const TRemoteResource& r) {
                       Received.push_back(r.Stream->readAll());
                       Hints.push_back(r.Hint);
                     });
    QObject::connect(Manager.get(), &TTetheringManager::EndProfilesDiscovery,
                     [this] { ++ProfileEvents; });
  }

  int IncomingFiles() const {
    return static_cast<int>(QDir(Incoming.path()).entryList(QDir::Files).size());
  }
};

class TetheringTest : public ::testing::Test {
 protected:
  // Enables both peers, each asking the other; a discovers b and pairs.
  void Start(TPeer& a, TPeer& b) {
    TLanEndpoint ea, eb;
    ea.DiscoveryPort = FreeLoopbackPort();
    eb.DiscoveryPort = FreeLoopbackPort();
    ea.DiscoveryTargets = {{QHostAddress(QHostAddress::LocalHost), eb.DiscoveryPort}};
    eb.DiscoveryTargets = {{QHostAddress(QHostAddress::LocalHost), ea.DiscoveryPort}};
    ea.DiscoveryTimeoutMs = eb.DiscoveryTimeoutMs = 200;
    a.Manager->Enable(ea);
    b.Manager->Enable(eb);
    QList<TTetheringManagerInfo> found;
    bool ended = false;
    QObject::connect(a.Manager.get(), &TTetheringManager::EndManagersDiscovery,
                     [&](const QList<TTetheringManagerInfo>& m) {
                       found = m;
                       ended = true;
                     });
    a.Manager->DiscoverManagers();
    ASSERT_TRUE(WaitFor([&] { return ended; }));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].ManagerText, "Quillfer");
    EXPECT_EQ(found[0].Address, QHostAddress(QHostAddress::LocalHost));
    const int events = a.ProfileEvents;
    a.Manager->PairManager(found[0]);
    ASSERT_TRUE(WaitFor([&] { return a.ProfileEvents > events; }));
    // The asker holds the pairing once it accepted the other's answer; the other holds it once
    // it heard so. Tests go on when both do.
    if (a.Manager->IsPaired(b.Manager->Identifier())) {
      ASSERT_TRUE(WaitFor([&] { return b.Manager->IsPaired(a.Manager->Identifier()); }));
    }
  }

  bool Send(TPeer& from, TPeer& to, const QByteArray& bytes, bool* ok = nullptr,
            QString* reason = nullptr) {
    const QList<TTetheringProfileInfo> profiles = from.Manager->RemoteProfiles();
    if (profiles.isEmpty()) return false;
    bool ended = false;
    auto c = QObject::connect(from.Manager.get(), &TTetheringManager::StreamSent,
                              [&](bool sentOk, const QString& why) {
                                ended = true;
                                if (ok) *ok = sentOk;
                                if (reason) *reason = why;
                              });
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool queued = from.Profile->SendStream(profiles[0], QStringLiteral("FileHint"), buffer);
    const bool done = queued && WaitFor([&] { return ended; });
    QObject::disconnect(c);
    (void)to;
    return done;
  }
};

TEST_F(TetheringTest, PeersWithTheSamePasswordPairBothWaysAndExchangeStreams) {
  TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  Start(a, b);
  ASSERT_EQ(a.Manager->RemoteProfiles().size(), 1);
  EXPECT_EQ(a.Manager->RemoteProfiles()[0].ProfileText, "QuillferApp1:Bob 3");
  ASSERT_TRUE(WaitFor([&] { return b.Manager->RemoteProfiles().size() == 1; }));
  EXPECT_EQ(b.Manager->RemoteProfiles()[0].ProfileText, "QuillferApp1:Ann 7");

  bool ok = false;
  const QByteArray payload(3 * 1024 * 1024 + 5, 'z');
  ASSERT_TRUE(Send(a, b, payload, &ok));
  EXPECT_TRUE(ok);
  ASSERT_EQ(b.Received.size(), 1u);
  EXPECT_EQ(b.Received[0], payload);
  EXPECT_EQ(b.Hints[0], "FileHint");
  EXPECT_EQ(b.IncomingFiles(), 0);
  ASSERT_TRUE(Send(b, a, "back", &ok));
  EXPECT_TRUE(ok);
  ASSERT_EQ(a.Received.size(), 1u);
  EXPECT_EQ(a.Received[0], "back");
}

TEST_F(TetheringTest, PeersWithAnotherPasswordDoNotPair) {
  TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  TPeer b(QStringLiteral("1234"), QStringLiteral("QuillferApp1:Bob 3"));
  Start(a, b);
  EXPECT_TRUE(a.Manager->RemoteProfiles().isEmpty());
  EXPECT_TRUE(a.Manager->PairedManagers().isEmpty());
  QTest::qWait(100);
  EXPECT_TRUE(b.Manager->PairedManagers().isEmpty());
}

TEST_F(TetheringTest, AStreamAboveTheReceiversCapIsRefusedBeforeAnythingIsWritten) {
  TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->MaxStreamBytes = 1000;
  Start(a, b);
  bool ok = true;
  QString reason;
  ASSERT_TRUE(Send(a, b, QByteArray(1001, 'x'), &ok, &reason));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(reason.contains("larger")) << reason.toStdString();
  EXPECT_TRUE(b.Received.empty());
  EXPECT_EQ(b.IncomingFiles(), 0);
  ASSERT_TRUE(Send(a, b, QByteArray(1000, 'x'), &ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(b.Received.size(), 1u);
}

TEST_F(TetheringTest, OnlyPairedPeersMaySend) {
  TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  Start(a, b);
  // A stranger who knows a's identity but not the key of its pairing: it opens with a key of
  // its own, or sends as a build before sealed transfers did.
  for (const bool unsealed : {false, true}) {
    QTcpSocket stranger;
    stranger.connectToHost(QHostAddress::LocalHost, b.Manager->StreamPort());
    ASSERT_TRUE(WaitFor([&] { return stranger.state() == QAbstractSocket::ConnectedState; }));
    TRawSealed sealed(stranger);
    QJsonObject reply;
    if (unsealed) {
      SendFrame(stranger, {{"type", "resource"},
                           {"manager", a.Manager->Identifier()},
                           {"token", "00112233445566778899aabbccddeeff"},
                           {"profile", b.Profile->Identifier()},
                           {"from", a.Profile->Identifier()},
                           {"description", "FileQuillfer"},
                           {"size", 4}});
      stranger.write("evil");
      reply = ReadFrame(stranger);
    } else {
      reply = Announce(sealed, {a.Manager->Identifier(), QByteArray(16, 'k')},
                       b.Profile->Identifier(), 4);
    }
    EXPECT_EQ(reply.value("type"), "refused") << unsealed;
    EXPECT_EQ(reply.value("reason").toString().left(20),
              unsealed ? "this copy of Quillfe" : "not paired")
        << unsealed;
  }
  QTest::qWait(100);
  EXPECT_TRUE(b.Received.empty());
  EXPECT_EQ(b.IncomingFiles(), 0);
}

// Asks `asker` to pair with `answerer`, which listens on the loopback address, and checks that
// both sides paired without a refusal.
void PairWithLoopbackCopy(TPeer& asker, TPeer& answerer) {
  TTetheringManagerInfo info;
  info.ManagerIdentifier = answerer.Manager->Identifier();
  info.ManagerText = "Quillfer";
  info.Address = QHostAddress(QHostAddress::LocalHost);
  info.NoticePort = answerer.Manager->NoticePort();
  info.StreamPort = answerer.Manager->StreamPort();
  QStringList refusals;
  const auto heard = QObject::connect(
      asker.Manager.get(), &TTetheringManager::PairingRefused,
      [&](const TTetheringManagerInfo&, const QString& reason) { refusals << reason; });
  asker.Manager->PairManager(info);
  EXPECT_TRUE(WaitFor([&] {
    return asker.Manager->IsPaired(answerer.Manager->Identifier()) &&
           answerer.Manager->IsPaired(asker.Manager->Identifier());
  })) << refusals.join("; ").toStdString();
  EXPECT_TRUE(refusals.isEmpty()) << refusals.join("; ").toStdString();
  QObject::disconnect(heard);
}

// One pairing try from a fresh connection of this address.
QJsonObject TryPairingOnce(const TPeer& b, const QByteArray& password) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, b.Manager->StreamPort());
  if (!socket.waitForConnected(5000)) return {};
  return TryPairing(socket, "guesser", password);
}

// Guessing the password: the first wrong passwords are refused as such, then the address is
// refused even with the right one for a pause, and every further wrong one doubles the pause.
TEST_F(TetheringTest, WrongPasswordsFromOneAddressEarnItAGrowingPause) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Limits.PairingPauseMs = 60000;
  b.Manager->Enable(TLanEndpoint());
  std::vector<std::pair<int, qint64>> told;  // failures in a row, pause
  QObject::connect(b.Manager.get(), &TTetheringManager::WrongPasswordGiven,
                   [&](const QHostAddress& address, int failures, qint64 pause) {
                     EXPECT_EQ(address, QHostAddress(QHostAddress::LocalHost));
                     told.emplace_back(failures, pause);
                   });
  for (int i = 1; i <= 5; ++i) {
    const QJsonObject reply = TryPairingOnce(b, "0000");
    EXPECT_EQ(reply.value("type"), "refused") << i;
    EXPECT_EQ(reply.value("reason"), "wrong password") << i;
  }
  EXPECT_EQ(told,
            (std::vector<std::pair<int, qint64>>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 60000}}));
  const QJsonObject locked = TryPairingOnce(b, "0864");
  EXPECT_EQ(locked.value("type"), "refused");
  EXPECT_TRUE(locked.value("reason").toString().startsWith("too many wrong passwords"));
  EXPECT_FALSE(b.Manager->IsPaired("guesser"));
  EXPECT_GT(b.Manager->PairingPauseLeftMs(QHostAddress(QHostAddress::LocalHost)), 50000);

  // With short pauses the growth shows: each wrong password after the pause doubles it.
  TPeer c(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Cid 4"));
  c.Manager->Limits.PairingPauseMs = 5;
  c.Manager->Enable(TLanEndpoint());
  std::vector<qint64> pauses;
  QObject::connect(c.Manager.get(), &TTetheringManager::WrongPasswordGiven,
                   [&](const QHostAddress&, int, qint64 pause) { pauses.push_back(pause); });
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(WaitFor(
        [&] { return c.Manager->PairingPauseLeftMs(QHostAddress(QHostAddress::LocalHost)) == 0; }));
    EXPECT_EQ(TryPairingOnce(c, "0000").value("reason"), "wrong password");
  }
  EXPECT_EQ(pauses, (std::vector<qint64>{0, 0, 0, 0, 5, 10, 20}));
  // The right password, once the pause is over, pairs and clears the count.
  ASSERT_TRUE(WaitFor(
      [&] { return c.Manager->PairingPauseLeftMs(QHostAddress(QHostAddress::LocalHost)) == 0; }));
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, c.Manager->StreamPort());
  ASSERT_TRUE(socket.waitForConnected(5000));
  PairRaw(socket, "guesser");
  ASSERT_TRUE(WaitFor([&] { return c.Manager->IsPaired("guesser"); }));
  EXPECT_EQ(TryPairingOnce(c, "0000").value("reason"), "wrong password");
  EXPECT_EQ(pauses.back(), 0);
}

// The asking side learns why it was refused.
TEST_F(TetheringTest, TheAskerIsToldItsPasswordWasWrong) {
  TPeer a(QStringLiteral("1111"), QStringLiteral("QuillferApp1:Ann 7"));
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  QStringList refusals;
  QObject::connect(
      a.Manager.get(), &TTetheringManager::PairingRefused,
      [&](const TTetheringManagerInfo&, const QString& reason) { refusals << reason; });
  Start(a, b);
  EXPECT_EQ(refusals, QStringList({"wrong password"}));
}

// One stream per paired peer at a time, and what the receiver's own check refuses is refused
// before anything is written.
TEST_F(TetheringTest, APeerSendsOneStreamAtATimeAndTheReceiverMayRefuseMore) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Enable(TLanEndpoint());
  QTcpSocket pairing;
  pairing.connectToHost(QHostAddress::LocalHost, b.Manager->StreamPort());
  ASSERT_TRUE(pairing.waitForConnected(5000));
  const TRawPairing raw = PairRaw(pairing, "raw-peer");
  ASSERT_TRUE(WaitFor([&] { return b.Manager->IsPaired("raw-peer"); }));
  const auto announce = [&](TRawSealed& s, int size) {
    s.Socket.connectToHost(QHostAddress::LocalHost, b.Manager->StreamPort());
    if (!s.Socket.waitForConnected(5000)) return QJsonObject();
    return Announce(s, raw, b.Profile->Identifier(), size);
  };
  QTcpSocket firstSocket, secondSocket;
  TRawSealed first(firstSocket), second(secondSocket);
  EXPECT_EQ(announce(first, 1000).value("type"), "accepted");
  // What a stream holds is what it brought so far, not what it announced.
  EXPECT_EQ(b.Manager->BytesInFlight(), 0);
  first.SendBody(QByteArray(400, 'x'));
  ASSERT_TRUE(WaitFor([&] { return b.Manager->BytesInFlight() == 400; }));
  const QJsonObject refused = announce(second, 10);
  EXPECT_EQ(refused.value("type"), "refused");
  EXPECT_EQ(refused.value("reason"), "a transfer from you is under way");
  // The first ends; its bytes and the peer are free again.
  first.SendBody(QByteArray(600, 'x'));
  ASSERT_TRUE(WaitFor([&] { return b.Received.size() == 1; }));
  EXPECT_EQ(b.Manager->BytesInFlight(), 0);
  b.Manager->OnStreamAnnounced = [](const QString& id, const QHostAddress&, qint64 size) {
    return id == "raw-peer" && size > 5 ? QStringLiteral("full") : QString();
  };
  QTcpSocket thirdSocket;
  TRawSealed third(thirdSocket);
  EXPECT_EQ(announce(third, 10).value("reason"), "full");
  EXPECT_EQ(b.IncomingFiles(), 0);
}

TEST_F(TetheringTest, AStreamThatBreaksOffLeavesNothingBehind) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  TLanEndpoint e;
  b.Manager->Enable(e);
  QTcpSocket pairing;
  pairing.connectToHost(QHostAddress::LocalHost, b.Manager->StreamPort());
  ASSERT_TRUE(pairing.waitForConnected(5000));
  const TRawPairing raw = PairRaw(pairing, "raw-peer");
  ASSERT_TRUE(WaitFor([&] { return b.Manager->IsPaired("raw-peer"); }));

  QTcpSocket sender;
  sender.connectToHost(QHostAddress::LocalHost, b.Manager->StreamPort());
  ASSERT_TRUE(sender.waitForConnected(5000));
  TRawSealed sealed(sender);
  EXPECT_EQ(Announce(sealed, raw, b.Profile->Identifier(), 1000).value("type").toString(),
            "accepted");
  sealed.SendBody(QByteArray(400, 'x'));
  // The receiver takes the first part in, then the sender is gone.
  QTest::qWait(100);
  sender.abort();
  QTest::qWait(200);
  EXPECT_EQ(b.IncomingFiles(), 0);
  EXPECT_TRUE(b.Received.empty());
}

TEST_F(TetheringTest, APeerThatShutsDownLeavesTheLists) {
  TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  auto b = std::make_unique<TPeer>(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  Start(a, *b);
  ASSERT_EQ(a.Manager->RemoteProfiles().size(), 1);
  bool shutdown = false;
  QObject::connect(a.Manager.get(), &TTetheringManager::RemoteManagerShutdown,
                   [&] { shutdown = true; });
  b.reset();
  ASSERT_TRUE(WaitFor([&] { return shutdown; }));
  EXPECT_TRUE(a.Manager->RemoteProfiles().isEmpty());
  EXPECT_TRUE(a.Manager->RemoteManagers().isEmpty());
}

// Copies of the program on one machine share the discovery port, and a datagram sent to a
// shared port reaches one of them only: each copy's discovery must still hear its answers.
TEST_F(TetheringTest, CopiesSharingTheDiscoveryPortEachFindTheOtherPeers) {
  TPeer z(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Zoe 1"));
  TLanEndpoint ez;
  ez.DiscoveryPort = FreeLoopbackPort();
  z.Manager->Enable(ez);
  std::vector<std::unique_ptr<TPeer>> copies;
  std::vector<QStringList> found(3);
  const quint16 shared = FreeLoopbackPort();
  for (int i = 0; i < 3; ++i) {
    copies.push_back(std::make_unique<TPeer>(QStringLiteral("0864"),
                                             QStringLiteral("QuillferApp1:Copy %1").arg(i)));
    TLanEndpoint e;
    e.DiscoveryPort = shared;
    e.DiscoveryTargets = {{QHostAddress(QHostAddress::LocalHost), ez.DiscoveryPort}};
    e.DiscoveryTimeoutMs = 300;
    copies[i]->Manager->Enable(e);
    ASSERT_EQ(copies[i]->Manager->DiscoveryPort(), shared);
    QObject::connect(copies[i]->Manager.get(), &TTetheringManager::EndManagersDiscovery,
                     [&found, i](const QList<TTetheringManagerInfo>& managers) {
                       for (const auto& m : managers) found[i] << m.ManagerText;
                       found[i] << "end";
                     });
  }
  for (auto& c : copies) c->Manager->DiscoverManagers();
  ASSERT_TRUE(WaitFor([&] {
    return std::all_of(found.begin(), found.end(),
                       [](const QStringList& f) { return !f.isEmpty(); });
  }));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(found[i], QStringList({"Quillfer", "end"})) << i;
}

// Two peers that find each other at once pair twice, one pairing asked by each; whichever
// ends last on either side, both can send.
TEST_F(TetheringTest, PeersThatPairEachOtherAtOnceCanBothSend) {
  TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  TLanEndpoint ea, eb;
  ea.DiscoveryPort = FreeLoopbackPort();
  eb.DiscoveryPort = FreeLoopbackPort();
  a.Manager->Enable(ea);
  b.Manager->Enable(eb);
  const auto info = [](const TPeer& p) {
    TTetheringManagerInfo m;
    m.ManagerIdentifier = p.Manager->Identifier();
    m.ManagerText = p.Manager->Text;
    m.Address = QHostAddress(QHostAddress::LocalHost);
    m.NoticePort = p.Manager->NoticePort();
    m.StreamPort = p.Manager->StreamPort();
    return m;
  };
  for (int round = 0; round < 5; ++round) {
    const int eventsA = a.ProfileEvents, eventsB = b.ProfileEvents;
    a.Manager->PairManager(info(b));
    b.Manager->PairManager(info(a));
    ASSERT_TRUE(
        WaitFor([&] { return a.ProfileEvents >= eventsA + 2 && b.ProfileEvents >= eventsB + 2; }));
    bool ok = false;
    ASSERT_TRUE(Send(a, b, "to b", &ok));
    EXPECT_TRUE(ok) << round;
    ASSERT_TRUE(Send(b, a, "to a", &ok));
    EXPECT_TRUE(ok) << round;
  }
}

// One identity is one peer: a second pairing under a paired manager's identity from another
// place (another address, or the same address with other ports) is refused, and the first
// pairing stays the one sent to and taken from.
TEST_F(TetheringTest, AnotherPeerCannotPairUnderAPairedIdentity) {
  TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  Start(a, b);
  ASSERT_TRUE(WaitFor([&] { return b.Manager->IsPaired(a.Manager->Identifier()); }));
  for (const char* from : {"127.0.0.2", "127.0.0.1"}) {
    SCOPED_TRACE(from);
    QTcpSocket mallory;
    ASSERT_TRUE(ConnectFrom(mallory, QHostAddress(from), b.Manager->StreamPort()));
    const QJsonObject reply =
        TryPairing(mallory, a.Manager->Identifier(), "0864", QStringLiteral("QuillferApp1:Ann 7"));
    EXPECT_EQ(reply.value("type"), "refused");
    EXPECT_EQ(reply.value("reason"), "another peer is paired under this identity");
  }
  const QList<TTetheringProfileInfo> listed = b.Manager->RemoteProfiles();
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed[0].StreamPort, a.Manager->StreamPort());
  bool ok = false;
  ASSERT_TRUE(Send(b, a, "to Ann", &ok));
  EXPECT_TRUE(ok);
  ASSERT_EQ(a.Received.size(), 1u);
  ASSERT_TRUE(Send(a, b, "from Ann", &ok));
  EXPECT_TRUE(ok);
  // A user listed from one place is never sent to at another.
  TTetheringProfileInfo moved = listed[0];
  moved.StreamPort = static_cast<quint16>(moved.StreamPort + 1);
  QBuffer bytes;
  bytes.setData("x");
  bytes.open(QIODevice::ReadOnly);
  EXPECT_FALSE(b.Profile->SendStream(moved, QStringLiteral("FileHint"), bytes));
}

// Wrong passwords from many addresses count together: past the network's allowance every
// address that gave a wrong one and never paired is refused unheard (one that never gave a
// wrong one is heard once), while a peer that paired with the password before pairs again from
// where it did.
TEST_F(TetheringTest, WrongPasswordsFromManyAddressesPauseStrangersButNotAKnownPeer) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Limits.GlobalFailuresAllowed = 20;
  b.Manager->Enable(TLanEndpoint());
  QTcpSocket known;
  ASSERT_TRUE(ConnectFrom(known, QHostAddress(QHostAddress::LocalHost), b.Manager->StreamPort()));
  ASSERT_FALSE(PairRaw(known, "known").isEmpty());
  int checked = 0;
  QObject::connect(b.Manager.get(), &TTetheringManager::WrongPasswordGiven,
                   [&](const QHostAddress&, int, qint64) { ++checked; });
  QMap<QString, int> reasons;
  for (int address = 2; address < 52; ++address)
    for (int k = 0; k < 2; ++k) {
      QTcpSocket guesser;
      ASSERT_TRUE(ConnectFrom(guesser, QHostAddress(QStringLiteral("127.0.0.%1").arg(address)),
                              b.Manager->StreamPort()));
      reasons
          [TryPairing(guesser, "guesser", "0000").value("reason").toString().section(';', 0, 0)]++;
    }
  // The network's 20 (two from each of the first ten addresses), then one from each of the 40
  // addresses that had not given a wrong one.
  EXPECT_EQ(checked, 60);
  EXPECT_EQ(reasons, (QMap<QString, int>{{"wrong password", 60},
                                         {"too many wrong passwords on the network", 40}}));
  QTcpSocket again;
  ASSERT_TRUE(ConnectFrom(again, QHostAddress(QHostAddress::LocalHost), b.Manager->StreamPort()));
  EXPECT_FALSE(PairRaw(again, "known again").isEmpty());
}

// A stranger guesses once from each of many addresses, more than this copy remembers: past the
// network's allowance every guess costs it work, and nobody is locked out: a newcomer that
// knows the password pairs from an address of its own, paying the work once; the address it
// paired from is remembered, and a copy restarted with it hears that address without work.
TEST_F(TetheringTest, AStrangerGuessingFromManyAddressesLocksNobodyOut) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Limits.GlobalFailuresAllowed = 4;
  b.Manager->Limits.FailingAddressesKept = 8;
  b.Manager->Enable(TLanEndpoint());
  const auto from = [](int host) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(host)); };
  const auto guess = [&](int host, const QByteArray& password, int* bits) {
    QTcpSocket s;
    if (!ConnectFrom(s, from(host), b.Manager->StreamPort())) return QJsonObject();
    return TryPairing(s, QStringLiteral("g%1").arg(host), password, "QuillferApp1:G", nullptr, true,
                      bits);
  };
  QMap<QString, int> reasons;
  QList<int> bitsAsked;
  for (int host = 2; host < 42; ++host) {
    int bits = -1;
    reasons[guess(host, "0000", &bits).value("reason").toString().section(';', 0, 0)]++;
    bitsAsked << bits;
  }
  EXPECT_EQ(reasons, (QMap<QString, int>{{"wrong password", 40}}));
  // The allowance is free; every guess past it cost work, more as the guesses doubled.
  EXPECT_EQ(bitsAsked.mid(0, 4), QList<int>(4, 0));
  EXPECT_EQ(bitsAsked.mid(4, 4), QList<int>(4, 6));
  EXPECT_EQ(bitsAsked.last(), 8);
  // A guess without the work is not taken.
  {
    QTcpSocket s;
    ASSERT_TRUE(ConnectFrom(s, from(50), b.Manager->StreamPort()));
    TSpake2 a(TSpake2::TRole::A, TSpake2::PasswordScalar("0000"));
    SendFrame(s, {{"type", "pair"},
                  {"manager", QJsonObject{{"id", "lazy"}}},
                  {"share", QString::fromLatin1(a.Share().toHex())}});
    const QJsonObject asked = ReadFrame(s);
    ASSERT_EQ(asked.value("type"), "work");
    // An answer that misses the challenge for sure: a fixed one hits it once in 2^bits.
    const QByteArray challenge =
        QByteArray::fromHex(asked.value("challenge").toString().toLatin1());
    QByteArray wrong(8, '\0');
    for (int i = 0; i < 256 && PairingWorkSolves(challenge, wrong, asked.value("bits").toInt());
         ++i)
      ++wrong[7];
    SendFrame(s, {{"type", "pair"},
                  {"manager", QJsonObject{{"id", "lazy"}}},
                  {"share", QString::fromLatin1(a.Share().toHex())},
                  {"work", QString::fromLatin1(wrong.toHex())}});
    EXPECT_EQ(ReadFrame(s).value("reason"), "no work shown");
  }

  TPeer ann(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  TLanEndpoint ea;
  ea.Address = from(77);
  ann.Manager->Enable(ea);
  QStringList trusted;
  QObject::connect(b.Manager.get(), &TTetheringManager::AddressTrusted,
                   [&](const QHostAddress& address) { trusted << address.toString(); });
  PairWithLoopbackCopy(ann, b);
  EXPECT_EQ(trusted, QStringList({"127.0.0.77"}));
  EXPECT_EQ(b.Manager->TrustedAddresses(), QStringList({"127.0.0.77"}));

  // Restarted with the addresses kept, under guessing again.
  TPeer again(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  again.Manager->Limits.GlobalFailuresAllowed = 2;
  again.Manager->TrustAddresses(b.Manager->TrustedAddresses());
  again.Manager->Enable(TLanEndpoint());
  for (int host = 2; host < 5; ++host) {
    QTcpSocket s;
    ASSERT_TRUE(ConnectFrom(s, from(host), again.Manager->StreamPort()));
    EXPECT_EQ(TryPairing(s, "g", "0000").value("reason"), "wrong password");
  }
  for (const int host : {77, 78}) {
    QTcpSocket s;
    ASSERT_TRUE(ConnectFrom(s, from(host), again.Manager->StreamPort()));
    int bits = -1;
    EXPECT_EQ(TryPairing(s, QStringLiteral("p%1").arg(host), "0864", "QuillferApp1:P", nullptr,
                         true, &bits)
                  .value("type"),
              "paired");
    EXPECT_EQ(bits, host == 77 ? 0 : 6) << host;
  }
}

// A stranger on the network that answers discovery as a copy would, to learn the password
// offline.
struct TStranger {
  QUdpSocket Udp;
  QTcpServer Server;
  QString Identity = QStringLiteral("stranger");
  QList<QJsonObject> Heard;  // every message the copy sent it, in order
  std::vector<std::unique_ptr<QTcpSocket>> Connections;
  // What it answers to a pairing: nothing, an old build's challenge, an exchange made with a
  // guessed password, or the whole pairing with the password as a build that sent its transfers
  // unsealed, or as this build (it then takes transfers on sealed connections).
  enum class TPlay { Listen, OldChallenge, Guess, Unsealed, Sealed } Play = TPlay::Listen;
  std::shared_ptr<TSpake2> Exchange;  // the exchange it answered with
  // Sealed connections opened to it, with the stream bytes each still expects; what every
  // connection carried as it came (sealed or not); the stream it took; whether its answer to an
  // announcement is changed on the way.
  struct TConnection {
    std::unique_ptr<TSealedChannel> Channel;
    qint64 Left = 0;
  };
  std::map<QTcpSocket*, TConnection> Sealed;
  QByteArray Wire, Stream;
  bool ChangeAnswer = false;
  void WriteSealed(QTcpSocket& s, TSealedChannel& channel, const QByteArray& plain,
                   bool change = false) {
    QByteArray sealed = channel.Seal(plain);
    if (change) sealed[3] = static_cast<char>(sealed[3] ^ 0x01);
    QByteArray head(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(sealed.size()), head.data());
    s.write(head + sealed);
  }
  QByteArray Guess = "1111";
  QByteArray Nonce = "stranger-nonce!!";

  TStranger() {
    Udp.bind(QHostAddress::LocalHost, 0);
    Server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&Udp, &QUdpSocket::readyRead, [this] {
      while (Udp.hasPendingDatagrams()) {
        const QNetworkDatagram request = Udp.receiveDatagram();
        const QJsonObject r = QJsonDocument::fromJson(request.data()).object();
        const QJsonObject answer{{"type", "manager"},
                                 {"nonce", r.value("nonce")},
                                 {"manager", QJsonObject{{"id", Identity},
                                                         {"text", "Quillfer"},
                                                         {"noticePort", Udp.localPort()},
                                                         {"streamPort", Server.serverPort()}}}};
        Udp.writeDatagram(QJsonDocument(answer).toJson(QJsonDocument::Compact),
                          request.senderAddress(), static_cast<quint16>(request.senderPort()));
      }
    });
    QObject::connect(&Server, &QTcpServer::newConnection, [this] {
      while (Server.hasPendingConnections()) {
        QTcpSocket* s = Server.nextPendingConnection();
        Connections.emplace_back(s);
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] { Read(*s); });
      }
    });
  }
  void Read(QTcpSocket& s) {
    while (s.bytesAvailable() >= 4) {
      const quint32 length = qFromBigEndian<quint32>(s.peek(4).constData());
      if (s.bytesAvailable() < 4 + length) return;
      s.read(4);
      const QByteArray body = s.read(length);
      Wire += body;
      if (const auto it = Sealed.find(&s); it != Sealed.end()) {
        TConnection& c = it->second;
        QByteArray plain;
        if (!c.Channel->Open(body, plain)) return;
        if (plain.startsWith('b')) {
          Stream += plain.mid(1);
          if ((c.Left -= plain.size() - 1) == 0)
            WriteSealed(s, *c.Channel, 'm' + QByteArray(R"({"type":"stored"})"));
          continue;
        }
        const QJsonObject m = QJsonDocument::fromJson(plain.mid(1)).object();
        Heard << m;
        if (m.value("type") == "resource") {
          c.Left = static_cast<qint64>(m.value("size").toDouble());
          WriteSealed(s, *c.Channel, 'm' + QByteArray(R"({"type":"accepted"})"), ChangeAnswer);
        }
        continue;
      }
      const QJsonObject m = QJsonDocument::fromJson(body).object();
      Heard << m;
      if (m.value("type") == "open" && Exchange) {
        const QByteArray ours(16, 'n');
        SendFrame(s, {{"type", "open"}, {"nonce", QString::fromLatin1(ours.toHex())}});
        Sealed[&s].Channel = TSealedChannel::ForConnection(
            Exchange->Ke(), QByteArray::fromHex(m.value("nonce").toString().toLatin1()), ours,
            false);
        continue;
      }
      if (m.value("type") == "confirm" && Play >= TPlay::Unsealed && Exchange) {
        // The profiles and token, sealed; only this build says that it seals transfers.
        TSealedChannel channel(Exchange->Ke(), false);
        QJsonObject paired{
            {"type", "paired"},
            {"manager", QJsonObject{{"id", Identity},
                                    {"text", "Quillfer"},
                                    {"noticePort", Udp.localPort()},
                                    {"streamPort", Server.serverPort()}}},
            {"profiles", QJsonArray{QJsonObject{{"id", "p"}, {"text", "QuillferApp1:Old 1"}}}},
            {"token", "bb"}};
        if (Play == TPlay::Sealed) paired.insert("transfers", "sealed");
        const QByteArray sealed =
            channel.Seal(QJsonDocument(paired).toJson(QJsonDocument::Compact));
        QByteArray head(4, Qt::Uninitialized);
        qToBigEndian<quint32>(static_cast<quint32>(sealed.size()), head.data());
        s.write(head + sealed);
        continue;
      }
      if (m.value("type") != "pair") continue;
      if (Play == TPlay::OldChallenge) {
        SendFrame(s, {{"type", "challenge"}, {"nonce", QString::fromLatin1(Nonce.toHex())}});
      } else if (Play == TPlay::Guess || Play >= TPlay::Unsealed) {
        const QByteArray password = Play == TPlay::Guess ? Guess : QByteArray("0864");
        Exchange = std::make_shared<TSpake2>(TSpake2::TRole::B,
                                             TSpake2::PasswordScalar(QString::fromUtf8(password)));
        TSpake2& b = *Exchange;
        const QByteArray share = b.Share();
        const QString idA = m.value("manager").toObject().value("id").toString();
        b.Finish(QByteArray::fromHex(m.value("share").toString().toLatin1()), idA.toUtf8(),
                 Identity.toUtf8());
        SendFrame(s, {{"type", "exchange"},
                      {"manager", QJsonObject{{"id", Identity}}},
                      {"share", QString::fromLatin1(share.toHex())},
                      {"confirm", QString::fromLatin1(b.OwnConfirmation().toHex())}});
      }
    }
  }
  TLanEndpoint Target() const {
    TLanEndpoint e;
    e.DiscoveryTargets = {{QHostAddress(QHostAddress::LocalHost), Udp.localPort()}};
    e.DiscoveryTimeoutMs = 200;
    return e;
  }
};

// Looks for peers once and asks to pair with each found; returns once every pairing ended.
void DiscoverAndPair(TPeer& copy) {
  bool ended = false;
  auto found = QObject::connect(copy.Manager.get(), &TTetheringManager::EndManagersDiscovery,
                                [&](const QList<TTetheringManagerInfo>& managers) {
                                  for (const auto& m : managers) copy.Manager->PairManager(m);
                                  if (managers.isEmpty()) ended = true;
                                });
  auto profiles = QObject::connect(copy.Manager.get(), &TTetheringManager::EndProfilesDiscovery,
                                   [&] { ended = true; });
  copy.Manager->DiscoverManagers();
  EXPECT_TRUE(WaitFor([&] { return ended; }));
  QObject::disconnect(found);
  QObject::disconnect(profiles);
}

// The PINs an offline guesser can confirm from what it heard: against every proof it was sent,
// the hash of its nonce and the PIN that an older handshake answered with.
QStringList ConfirmablePins(const QList<QJsonObject>& heard, const QByteArray& nonce) {
  QSet<QByteArray> values;
  for (const QJsonObject& m : heard)
    for (auto it = m.begin(); it != m.end(); ++it)
      if (it.value().isString()) values << QByteArray::fromHex(it.value().toString().toLatin1());
  QStringList pins;
  for (const int digits : {4, 6}) {
    const int count = digits == 4 ? 10000 : 1000000;
    for (int i = 0; i < count; ++i) {
      const QByteArray pin = QByteArray::number(i).rightJustified(digits, '0');
      if (values.contains(QCryptographicHash::hash(nonce + pin, QCryptographicHash::Sha256)))
        pins << QString::fromLatin1(pin);
    }
  }
  return pins;
}

// A stranger that answers discovery as a copy, takes what the copy sends and hangs up: nothing
// it took tests a PIN. The copy's one message holds a share only, a point of the group, which
// fits every candidate password (share - w*M is a point for every w); and a stranger that plays
// an older build's challenge gets no proof either, only the copy's refusal.
TEST_F(TetheringTest, AStrangerAnsweringDiscoveryLearnsNothingThatTestsThePassword) {
  for (const auto play : {TStranger::TPlay::Listen, TStranger::TPlay::OldChallenge}) {
    SCOPED_TRACE(static_cast<int>(play));
    TStranger stranger;
    stranger.Play = play;
    TPeer copy(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
    copy.Manager->Limits.HandshakeMs = 300;
    copy.Manager->Enable(stranger.Target());
    DiscoverAndPair(copy);
    QTest::qWait(100);
    stranger.Connections.clear();  // hangs up
    EXPECT_FALSE(copy.Manager->IsPaired(stranger.Identity));
    ASSERT_FALSE(stranger.Heard.isEmpty());
    EXPECT_EQ(ConfirmablePins(stranger.Heard, stranger.Nonce), QStringList());
    for (const QJsonObject& m : stranger.Heard)
      for (const QString& field : m.keys())
        EXPECT_TRUE(QStringList({"type", "manager", "share", "reason"}).contains(field))
            << field.toStdString();
    const QJsonObject pair = stranger.Heard.front();
    ASSERT_EQ(pair.value("type"), "pair");
    const QByteArray share = QByteArray::fromHex(pair.value("share").toString().toLatin1());
    // The share is a point; every candidate (here the true one and candidates spread over both
    // spaces) leaves a point x*P that a copy with that password could have drawn.
    EC_GROUP* g = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
    BN_CTX* ctx = BN_CTX_new();
    EC_POINT* p = EC_POINT_new(g);
    ASSERT_EQ(EC_POINT_oct2point(g, p, reinterpret_cast<const unsigned char*>(share.constData()),
                                 static_cast<size_t>(share.size()), ctx),
              1);
    EC_POINT* m = EC_POINT_new(g);
    const QByteArray mBytes = TSpake2::PointM();
    EC_POINT_oct2point(g, m, reinterpret_cast<const unsigned char*>(mBytes.constData()),
                       static_cast<size_t>(mBytes.size()), ctx);
    EC_POINT* x = EC_POINT_new(g);
    for (int i = 0; i < 1010000; i += 4999) {
      const QString pin = i < 10000 ? QString::number(i).rightJustified(4, '0')
                                    : QString::number(i - 10000).rightJustified(6, '0');
      const QByteArray w = TSpake2::PasswordScalar(i == 0 ? QStringLiteral("0864") : pin);
      BIGNUM* nw = BN_bin2bn(reinterpret_cast<const unsigned char*>(w.constData()), 32, nullptr);
      EC_POINT_mul(g, x, nullptr, m, nw, ctx);
      EC_POINT_invert(g, x, ctx);
      EC_POINT_add(g, x, x, p, ctx);
      EXPECT_EQ(EC_POINT_is_on_curve(g, x, ctx), 1);
      EXPECT_FALSE(EC_POINT_is_at_infinity(g, x));
      BN_free(nw);
    }
    EC_POINT_free(x);
    EC_POINT_free(m);
    EC_POINT_free(p);
    BN_CTX_free(ctx);
    EC_GROUP_free(g);
  }
}

// A stranger that answers with an exchange made from a guess tests that one guess, and the
// copy counts it: the copy never sends its own confirmation to a wrong one, and after the
// allowed wrong ones it stops asking there for a while.
TEST_F(TetheringTest, AStrangerAnsweringWithAGuessGetsNoConfirmationAndIsCounted) {
  TStranger stranger;
  stranger.Play = TStranger::TPlay::Guess;
  TPeer copy(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  copy.Manager->Limits.PairingFailuresAllowed = 3;
  QStringList refusals;
  QObject::connect(copy.Manager.get(), &TTetheringManager::PairingRefused,
                   [&](const TTetheringManagerInfo&, const QString& r) { refusals << r; });
  copy.Manager->Enable(stranger.Target());
  for (int i = 0; i < 4; ++i) DiscoverAndPair(copy);
  for (const QJsonObject& m : stranger.Heard) EXPECT_NE(m.value("type"), "confirm");
  ASSERT_EQ(refusals.size(), 4);
  EXPECT_EQ(refusals.mid(0, 3), QStringList(3, "wrong password"));
  EXPECT_TRUE(refusals[3].startsWith("too many wrong passwords from there"))
      << refusals[3].toStdString();
  EXPECT_EQ(std::count_if(stranger.Heard.begin(), stranger.Heard.end(),
                          [](const QJsonObject& m) { return m.value("type") == "pair"; }),
            3);
  EXPECT_GT(copy.Manager->PairingPauseLeftMs(QHostAddress(QHostAddress::LocalHost)), 0);
}

// Peers of an older build, which paired by showing a hash of the password, are refused both
// ways with a message that says why, and are shown no such hash.
TEST_F(TetheringTest, PeersOfAnOlderBuildFailToPairWithAClearMessage) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Enable(TLanEndpoint());
  QTcpSocket old;
  old.connectToHost(QHostAddress::LocalHost, b.Manager->StreamPort());
  ASSERT_TRUE(old.waitForConnected(5000));
  SendFrame(old, {{"type", "pair"},
                  {"manager", QJsonObject{{"id", "old"}, {"text", "Quillfer"}}},
                  {"profiles", QJsonArray()},
                  {"nonce", "00112233445566778899aabbccddeeff"}});
  const QJsonObject told = ReadFrame(old);
  EXPECT_EQ(told.value("type"), "refused");
  EXPECT_TRUE(told.value("reason").toString().contains("install the same build on both"));

  TStranger olderPeer;
  olderPeer.Play = TStranger::TPlay::OldChallenge;
  TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  QStringList refusals;
  QObject::connect(a.Manager.get(), &TTetheringManager::PairingRefused,
                   [&](const TTetheringManagerInfo&, const QString& r) { refusals << r; });
  a.Manager->Enable(olderPeer.Target());
  DiscoverAndPair(a);
  ASSERT_EQ(refusals.size(), 1);
  EXPECT_TRUE(refusals[0].startsWith("it runs an older build of Quillfer"));
  EXPECT_EQ(ConfirmablePins(olderPeer.Heard, olderPeer.Nonce), QStringList());
}

// A peer of a build that pairs alike but sends its transfers unsealed is not paired, either
// way: asking, it is refused once it confirmed; answering, this copy refuses it and its user is
// told why.
TEST_F(TetheringTest, APeerThatSendsTransfersUnsealedIsNotPaired) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Enable(TLanEndpoint());
  QTcpSocket old;
  ASSERT_TRUE(ConnectFrom(old, QHostAddress(QHostAddress::LocalHost), b.Manager->StreamPort()));
  EXPECT_EQ(
      TryPairing(old, "unsealed", "0864", QStringLiteral("QuillferApp1:Old 1"), nullptr, false)
          .value("type"),
      "paired");
  EXPECT_TRUE(WaitFor([&] { return old.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_FALSE(b.Manager->IsPaired("unsealed"));

  TStranger olderPeer;
  olderPeer.Play = TStranger::TPlay::Unsealed;
  TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  QStringList refusals;
  QObject::connect(a.Manager.get(), &TTetheringManager::PairingRefused,
                   [&](const TTetheringManagerInfo&, const QString& r) { refusals << r; });
  a.Manager->Enable(olderPeer.Target());
  DiscoverAndPair(a);
  EXPECT_EQ(refusals, QStringList({"it runs an older build of Quillfer, which sends transfers "
                                   "unsealed; install the same build on both computers"}));
  EXPECT_FALSE(a.Manager->IsPaired(olderPeer.Identity));
  EXPECT_TRUE(std::any_of(olderPeer.Heard.begin(), olderPeer.Heard.end(),
                          [](const QJsonObject& m) { return m.value("type") == "confirm"; }));
}

// What a copy sends to a paired peer travels sealed: the peer opens the stream's parts with
// the pairing's key, and nothing of the stream or its description crosses in the clear. When
// the peer's answer is changed on the way, the copy ends the transfer and says why.
TEST_F(TetheringTest, AStreamTravelsSealedAndAChangedAnswerEndsIt) {
  for (const bool change : {false, true}) {
    SCOPED_TRACE(change);
    TStranger peer;
    peer.Play = TStranger::TPlay::Sealed;
    peer.ChangeAnswer = change;
    TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
    a.Manager->Enable(peer.Target());
    DiscoverAndPair(a);
    ASSERT_TRUE(a.Manager->IsPaired(peer.Identity));
    const QByteArray archive = QByteArray("PK archive of the equations ").repeated(3000);
    bool ok = !change;
    QString reason;
    ASSERT_TRUE(Send(a, a, archive, &ok, &reason));
    EXPECT_EQ(ok, !change);
    EXPECT_FALSE(peer.Wire.contains("archive of the equations"));
    EXPECT_FALSE(peer.Wire.contains("FileHint"));
    if (change) {
      EXPECT_EQ(reason,
                "a frame failed its check: changed, replayed, out of order or sealed for another "
                "pairing");
      EXPECT_TRUE(peer.Stream.isEmpty());
    } else {
      EXPECT_EQ(peer.Stream, archive);
    }
  }
}

// Guesses are counted when the exchange is given: conversations under way count against the
// address's and the network's allowance, so a burst gets no more than they allow, and no more
// than one from an address beyond the network's. A peer that knows the password still pairs
// meanwhile: when asked by this copy, and, once the burst ended, when it asks from a fresh
// address.
TEST_F(TetheringTest, GuessesCountWhenTheExchangeIsGivenAndAPeerStillPairs) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Enable(TLanEndpoint());
  // Opens a pairing conversation and waits for its first answer, which it keeps unanswered.
  std::vector<std::unique_ptr<QTcpSocket>> held;
  const auto burst = [&](const QList<int>& hosts) {
    std::vector<QTcpSocket*> opened;
    for (int host : hosts) {
      auto s = std::make_unique<QTcpSocket>();
      if (!ConnectFrom(*s, QHostAddress(QStringLiteral("127.0.0.%1").arg(host)),
                       b.Manager->StreamPort()))
        continue;
      TSpake2 guess(TSpake2::TRole::A, TSpake2::PasswordScalar("0000"));
      SendFrame(*s, {{"type", "pair"},
                     {"manager", QJsonObject{{"id", QStringLiteral("g%1").arg(host)}}},
                     {"share", QString::fromLatin1(guess.Share().toHex())}});
      opened.push_back(s.get());
      held.push_back(std::move(s));
    }
    // What gives a guess: the exchange (or an older build's challenge); and how many were
    // asked for work before their guess is taken.
    std::pair<int, int> exchangesAndWork;
    for (QTcpSocket* s : opened) {
      const QString type = ReadFrame(*s).value("type").toString();
      exchangesAndWork.first += type == "exchange" || type == "challenge" ? 1 : 0;
      exchangesAndWork.second += type == "work" ? 1 : 0;
    }
    return exchangesAndWork;
  };
  EXPECT_EQ(burst(QList<int>(8, 2)), std::make_pair(5, 0));
  QList<int> many;
  for (int host = 10; host < 31; ++host) many << host;
  // The network's 20 (5 of them spent above); past them each address is asked for work before
  // its guess is taken, and an address that guessed is not heard again while the network's
  // allowance is spent.
  EXPECT_EQ(burst(many), std::make_pair(15, 6));
  EXPECT_EQ(burst(many), std::make_pair(0, 6));

  TPeer ann(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  TLanEndpoint ea;
  ea.Address = QHostAddress("127.0.0.77");
  ann.Manager->Enable(ea);
  TTetheringManagerInfo annInfo;
  annInfo.ManagerIdentifier = ann.Manager->Identifier();
  annInfo.ManagerText = "Quillfer";
  annInfo.Address = ea.Address;
  annInfo.NoticePort = ann.Manager->NoticePort();
  annInfo.StreamPort = ann.Manager->StreamPort();
  b.Manager->PairManager(annInfo);
  EXPECT_TRUE(WaitFor([&] {
    return b.Manager->IsPaired(ann.Manager->Identifier()) &&
           ann.Manager->IsPaired(b.Manager->Identifier());
  }));

  held.clear();  // the burst hangs up: its guesses were wrong
  ASSERT_TRUE(WaitFor([&] { return b.Manager->UnpairedConnections() == 0; }));
  QTcpSocket cid;
  ASSERT_TRUE(ConnectFrom(cid, QHostAddress("127.0.0.88"), b.Manager->StreamPort()));
  EXPECT_FALSE(PairRaw(cid, "cid").isEmpty());
  EXPECT_TRUE(WaitFor([&] { return b.Manager->IsPaired("cid"); }));
}

// A stranger bursts from many addresses: wrong passwords past the network's allowance, then
// pairing conversations held open from more addresses than there are places for connections
// not yet paired. A peer that knows the password asks to pair from an address of its own
// meanwhile, and pairs.
TEST_F(TetheringTest, APeerPairsWhileAStrangerBurstsFromManyAddresses) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Enable(TLanEndpoint());
  const auto from = [](int host) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(host)); };
  QMap<QString, int> reasons;
  for (int host = 2; host < 32; ++host)
    for (int k = 0; k < 2; ++k) {
      QTcpSocket guesser;
      ASSERT_TRUE(ConnectFrom(guesser, from(host), b.Manager->StreamPort()));
      reasons
          [TryPairing(guesser, "guesser", "0000").value("reason").toString().section(';', 0, 0)]++;
    }
  // The network's 20, then one from each of the other 20 addresses.
  EXPECT_EQ(reasons, (QMap<QString, int>{{"wrong password", 40},
                                         {"too many wrong passwords on the network", 20}}));
  std::vector<std::unique_ptr<QTcpSocket>> held;
  for (int host = 100; host < 100 + b.Manager->Limits.MaxUnpaired + 8; ++host) {
    auto s = std::make_unique<QTcpSocket>();
    ASSERT_TRUE(ConnectFrom(*s, from(host), b.Manager->StreamPort()));
    TSpake2 guess(TSpake2::TRole::A, TSpake2::PasswordScalar("0000"));
    SendFrame(*s, {{"type", "pair"},
                   {"manager", QJsonObject{{"id", QStringLiteral("h%1").arg(host)}}},
                   {"share", QString::fromLatin1(guess.Share().toHex())}});
    held.push_back(std::move(s));
  }
  // Each conversation of the burst was answered or ended, and the burst holds every place.
  ASSERT_TRUE(WaitFor([&] {
    return std::all_of(held.begin(), held.end(), [](const auto& s) {
      return s->bytesAvailable() > 0 || s->state() != QAbstractSocket::ConnectedState;
    });
  }));
  EXPECT_EQ(b.Manager->UnpairedConnections(), b.Manager->Limits.MaxUnpaired);

  TPeer ann(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  TLanEndpoint ea;
  ea.Address = from(77);
  ann.Manager->Enable(ea);
  PairWithLoopbackCopy(ann, b);
  bool ok = false;
  ASSERT_TRUE(Send(ann, b, "after the burst", &ok));
  EXPECT_TRUE(ok);
}

// Each further allowance's worth of wrong passwords on the network costs every guess one bit
// more of work, up to the most asked: a flood of guesses soon pays the most for each.
TEST_F(TetheringTest, EveryFurtherAllowanceOfWrongPasswordsCostsAGuessOneBitMore) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Limits.GlobalFailuresAllowed = 4;
  b.Manager->Limits.MaxGuessWorkBits = 10;
  b.Manager->Enable(TLanEndpoint());
  QList<int> bitsAsked;  // of the guess made after that many wrong passwords
  for (int host = 2; host < 30; ++host) {
    QTcpSocket s;
    ASSERT_TRUE(ConnectFrom(s, QHostAddress(QStringLiteral("127.0.0.%1").arg(host)),
                            b.Manager->StreamPort()));
    int bits = -1;
    EXPECT_EQ(TryPairing(s, QStringLiteral("g%1").arg(host), "0000", "QuillferApp1:G", nullptr,
                         true, &bits)
                  .value("reason"),
              "wrong password")
        << host;
    bitsAsked << bits;
  }
  const std::map<int, int> expected{{3, 0},  {4, 6},   {7, 6},   {8, 7},  {12, 8},
                                    {16, 9}, {20, 10}, {24, 10}, {27, 10}};
  for (const auto& [wrong, bits] : expected) EXPECT_EQ(bitsAsked.value(wrong), bits) << wrong;
}

// Discovery requests with a forged sender: a short one is not answered at all, a padded one is
// answered with no more bytes than it had, a few times a second at most.
TEST_F(TetheringTest, DiscoveryAnswersDoNotAmplify) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  // A port of its own (not one that other processes might share), and only its answers count.
  b.Manager->Enable(TLanEndpoint());
  const quint16 port = b.Manager->DiscoveryPort();
  QUdpSocket victim;
  ASSERT_TRUE(victim.bind(QHostAddress::LocalHost, 0));
  const auto flood = [&](const QByteArray& request) {
    qint64 answers = 0, bytes = 0, largest = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 2000; ++i) {
      victim.writeDatagram(request, QHostAddress::LocalHost, port);
      if (i % 50 == 0) QTest::qWait(1);
    }
    QTest::qWait(200);
    while (victim.hasPendingDatagrams()) {
      const QNetworkDatagram d = victim.receiveDatagram();
      const QJsonObject answer = QJsonDocument::fromJson(d.data()).object();
      if (answer.value("manager").toObject().value("id") != b.Manager->Identifier()) continue;
      ++answers;
      bytes += d.data().size();
      largest = std::max<qint64>(largest, d.data().size());
    }
    return std::make_tuple(answers, bytes, largest, clock.elapsed());
  };
  const QByteArray bare = R"({"type":"discover"})";
  ASSERT_EQ(bare.size(), 19);
  const auto [bareAnswers, bareBytes, bareLargest, bareMs] = flood(bare);
  EXPECT_EQ(bareAnswers, 0);
  QByteArray padded =
      R"({"type":"discover","nonce":"00112233","pad":")" + QByteArray(480, ' ') + R"("})";
  const auto [answers, bytes, largest, ms] = flood(padded);
  EXPECT_GE(answers, 1);
  EXPECT_LE(answers, b.Manager->Limits.DiscoveryAnswersPerSecond * (ms / 1000 + 2));
  EXPECT_LE(largest, padded.size());
  EXPECT_LE(bytes, answers * padded.size());
}

// A stream is cut when it stops moving, not because it runs long: a steady one that takes many
// intervals (and longer than a handshake may) arrives; one that drips is cut within a few
// intervals, leaving nothing behind.
TEST_F(TetheringTest, AStreamIsCutWhenItStallsNotWhenItRunsLong) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Limits.HandshakeMs = 300;
  b.Manager->Limits.ProgressIntervalMs = 100;
  b.Manager->Limits.MinBytesPerInterval = 1000;
  b.Manager->Enable(TLanEndpoint());
  QTcpSocket steadyPairing, dripPairing, steady, drip;
  ASSERT_TRUE(ConnectFrom(steadyPairing, QHostAddress("127.0.0.2"), b.Manager->StreamPort()));
  ASSERT_TRUE(ConnectFrom(dripPairing, QHostAddress("127.0.0.3"), b.Manager->StreamPort()));
  const TRawPairing steadyPeer = PairRaw(steadyPairing, "steady");
  const TRawPairing dripPeer = PairRaw(dripPairing, "drip");
  ASSERT_TRUE(
      WaitFor([&] { return b.Manager->IsPaired("steady") && b.Manager->IsPaired("drip"); }));
  ASSERT_TRUE(ConnectFrom(steady, QHostAddress("127.0.0.2"), b.Manager->StreamPort()));
  ASSERT_TRUE(ConnectFrom(drip, QHostAddress("127.0.0.3"), b.Manager->StreamPort()));
  const QString profile = b.Profile->Identifier();
  TRawSealed steadySealed(steady), dripSealed(drip);
  ASSERT_EQ(Announce(steadySealed, steadyPeer, profile, 20000).value("type"), "accepted");
  ASSERT_EQ(Announce(dripSealed, dripPeer, profile, 20000).value("type"), "accepted");
  QElapsedTimer clock;
  clock.start();
  for (int chunk = 0; chunk < 20; ++chunk) {
    steadySealed.SendBody(QByteArray(1000, 's'));
    if (drip.state() == QAbstractSocket::ConnectedState) dripSealed.SendBody("d");
    QTest::qWait(40);
  }
  EXPECT_GT(clock.elapsed(), 600);
  EXPECT_EQ(steadySealed.Read().value("type"), "stored");
  ASSERT_EQ(b.Received.size(), 1u);
  EXPECT_EQ(b.Received[0], QByteArray(20000, 's'));
  EXPECT_TRUE(WaitFor([&] { return drip.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(b.IncomingFiles(), 0);
  EXPECT_EQ(b.Manager->BytesInFlight(), 0);
  // Nothing is held once the peers have gone, or soon after when they stay silent.
  steady.disconnectFromHost();
  EXPECT_TRUE(WaitFor([&] { return b.Manager->Connections() == 0; }));
}

// A made-up discovery answer from `from`: a manager `id` whose stream port is `streamPort`.
void SendMadeUpAnswer(QUdpSocket& from, const QJsonValue& nonce, const QString& id,
                      quint16 streamPort, const QHostAddress& asker, quint16 askerPort) {
  const QJsonObject forged{
      {"type", "manager"},
      {"nonce", nonce},
      {"manager",
       QJsonObject{
           {"id", id}, {"text", "Quillfer"}, {"noticePort", 9}, {"streamPort", streamPort}}}};
  from.writeDatagram(QJsonDocument(forged).toJson(QJsonDocument::Compact), asker, askerPort);
}

// A stranger between a copy and Bob on discovery: at each request it has its own answers sent
// first (forge), waits until they are in, then passes the request on to Bob and Bob's answer
// back from Bob's own address.
class TForgingRelay {
 public:
  using TForge =
      std::function<void(const QJsonValue& nonce, const QHostAddress& asker, quint16 port)>;

  TForgingRelay(quint16 bobDiscoveryPort, TForge forge) {
    EXPECT_TRUE(FSocket.bind(QHostAddress::LocalHost, 0));
    QObject::connect(&FSocket, &QUdpSocket::readyRead, [this, bobDiscoveryPort, forge] {
      while (FSocket.hasPendingDatagrams()) {
        const QNetworkDatagram d = FSocket.receiveDatagram();
        const QJsonObject m = QJsonDocument::fromJson(d.data()).object();
        if (m.value("type") == "manager") {  // Bob's answer
          FSocket.writeDatagram(d.data(), FAsker, FAskerPort);
          continue;
        }
        FAsker = d.senderAddress();
        FAskerPort = static_cast<quint16>(d.senderPort());
        forge(m.value("nonce"), FAsker, FAskerPort);
        QTest::qWait(100);  // every made-up answer is in before Bob's
        FSocket.writeDatagram(d.data(), QHostAddress::LocalHost, bobDiscoveryPort);
      }
    });
  }
  quint16 Port() const { return FSocket.localPort(); }

 private:
  QUdpSocket FSocket;
  QHostAddress FAsker;
  quint16 FAskerPort = 0;
};

// A stranger answers discovery before the real peer with more made-up managers than a copy
// keeps, from several addresses, each accepting connections and staying silent: the real peer's
// answer is kept all the same, it pairs at once, and the copy tells that answers were dropped.
TEST_F(TetheringTest, MadeUpDiscoveryAnswersHideNoPeer) {
  TPeer bob(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  bob.Manager->Enable(TLanEndpoint());
  // The stranger's silent managers, at 127.0.0.2 to 127.0.0.9.
  std::vector<std::unique_ptr<QUdpSocket>> forgers;
  std::vector<std::unique_ptr<QTcpServer>> silent;
  for (int host = 2; host < 10; ++host) {
    forgers.push_back(std::make_unique<QUdpSocket>());
    ASSERT_TRUE(forgers.back()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), 0));
    silent.push_back(std::make_unique<QTcpServer>());
    ASSERT_TRUE(silent.back()->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), 0));
  }
  TForgingRelay relay(bob.Manager->DiscoveryPort(), [&](const QJsonValue& nonce,
                                                        const QHostAddress& asker, quint16 port) {
    for (std::size_t f = 0; f < forgers.size(); ++f)
      for (int k = 0; k < 16; ++k)
        SendMadeUpAnswer(*forgers[f], nonce, QStringLiteral("forged-%1-%2").arg(f).arg(k),
                         silent[f]->serverPort(), asker, port);
  });

  TPeer copy(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Cid 4"));
  TLanEndpoint endpoint;
  endpoint.DiscoveryTargets = {{QHostAddress(QHostAddress::LocalHost), relay.Port()}};
  endpoint.DiscoveryTimeoutMs = 600;
  copy.Manager->Enable(endpoint);
  int dropped = 0;
  QObject::connect(copy.Manager.get(), &TTetheringManager::DiscoveryAnswersDropped,
                   [&](int count) { dropped += count; });
  QObject::connect(copy.Manager.get(), &TTetheringManager::EndManagersDiscovery,
                   [&](const QList<TTetheringManagerInfo>& managers) {
                     for (const auto& m : managers) copy.Manager->PairManager(m);
                   });
  copy.Manager->DiscoverManagers();
  EXPECT_TRUE(WaitFor([&] { return copy.Manager->IsPaired(bob.Manager->Identifier()); }, 8000));
  EXPECT_GE(dropped, 8 * 16 + 1 - copy.Manager->Limits.MaxDiscovered);
  ASSERT_FALSE(copy.Manager->RemoteProfiles().isEmpty());
  EXPECT_EQ(copy.Manager->RemoteProfiles().front().ProfileText, "QuillferApp1:Bob 3");
}

// While strangers guess from many addresses, a newcomer who mistypes once waits a short pause of
// its own, told as it is, and then pairs: it is not held for the network's whole pause.
TEST_F(TetheringTest, ANewcomerWhoMistypesDuringGuessingWaitsOnlyItsOwnShortPause) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Limits.GlobalFailuresAllowed = 4;
  b.Manager->Limits.MistakePauseMs = 400;
  b.Manager->Enable(TLanEndpoint());
  const auto guess = [&](int host, const QByteArray& password) {
    QTcpSocket s;
    if (!ConnectFrom(s, QHostAddress(QStringLiteral("127.0.0.%1").arg(host)),
                     b.Manager->StreamPort()))
      return QJsonObject();
    return TryPairing(s, QStringLiteral("g%1").arg(host), password);
  };
  for (int host = 2; host < 8; ++host)
    ASSERT_EQ(guess(host, "0000").value("reason").toString().section(';', 0, 0), "wrong password");
  EXPECT_EQ(guess(20, "0865").value("reason").toString().section(';', 0, 0), "wrong password");
  EXPECT_EQ(guess(20, "0864").value("reason").toString(),
            "too many wrong passwords on the network; try again in 1 s");
  QTest::qWait(450);
  EXPECT_EQ(guess(20, "0864").value("type").toString(), "paired");
}

// A peer paired without profiles is told by its manager text, cleaned as any peer text, when
// an answer under its identity comes from elsewhere.
TEST_F(TetheringTest, AnAnswerFromANewAddressNamesAProfilelessPeerByItsCleanedText) {
  const QString raw = QStringLiteral("Quill\u202Efer\u0007");
  TTetheringManager x;
  x.Text = raw;
  x.Password = QStringLiteral("0864");
  x.Enable(TLanEndpoint());
  // A forger at another address answers the second search under x's identity.
  QUdpSocket forger;
  ASSERT_TRUE(forger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
  int requests = 0;
  QObject::connect(&forger, &QUdpSocket::readyRead, [&] {
    while (forger.hasPendingDatagrams()) {
      const QNetworkDatagram d = forger.receiveDatagram();
      if (++requests < 2) continue;
      const QJsonObject m = QJsonDocument::fromJson(d.data()).object();
      const QJsonObject forged{{"type", "manager"},
                               {"nonce", m.value("nonce")},
                               {"manager", QJsonObject{{"id", x.Identifier()},
                                                       {"text", "Quillfer"},
                                                       {"noticePort", 9},
                                                       {"streamPort", 9}}}};
      forger.writeDatagram(QJsonDocument(forged).toJson(QJsonDocument::Compact), d.senderAddress(),
                           static_cast<quint16>(d.senderPort()));
    }
  });
  TPeer copy(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Cid 4"));
  TLanEndpoint endpoint;
  endpoint.DiscoveryTargets = {{QHostAddress(QHostAddress::LocalHost), x.DiscoveryPort()},
                               {QHostAddress(QStringLiteral("127.0.0.2")), forger.localPort()}};
  endpoint.DiscoveryTimeoutMs = 200;
  copy.Manager->Enable(endpoint);
  QObject::connect(copy.Manager.get(), &TTetheringManager::EndManagersDiscovery,
                   [&](const QList<TTetheringManagerInfo>& managers) {
                     for (const auto& m : managers)
                       if (m.Address == QHostAddress(QHostAddress::LocalHost))
                         copy.Manager->PairManager(m);
                   });
  QString told;
  QObject::connect(
      copy.Manager.get(), &TTetheringManager::ManagerAtNewAddress,
      [&](const TTetheringManagerInfo&, const QHostAddress&, const QString& text) { told = text; });
  copy.Manager->DiscoverManagers();
  ASSERT_TRUE(WaitFor([&] { return copy.Manager->IsPaired(x.Identifier()); }, 5000));
  copy.Manager->DiscoverManagers();
  ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }, 5000));
  EXPECT_EQ(told, PrintableText(raw));
  EXPECT_FALSE(told.contains(QChar(0x202E)));
}

// Made-up managers that answer a pairing with work: work larger than any copy asks is refused at
// once, and the work asked within the cap is done aside, several at once, each within its
// budget, so that fakes hold pairing places briefly.
TEST_F(TetheringTest, WorkAskedByMadeUpManagersIsBoundedAndEndsWithinItsBudget) {
  const auto FakeAddress = [](std::size_t n) {
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n + 1));
  };
  TPeer copy(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Cid 4"));
  copy.Manager->Limits.MaxGuessWorkBits = kMaxPairingWorkBits;  // the program's own cap
  copy.Manager->Enable(TLanEndpoint());
  // Each fake answers "pair" with work of its bits.
  const QList<int> bits{24, 22, 22};
  std::vector<std::unique_ptr<QTcpServer>> fakes;
  std::vector<std::unique_ptr<QTcpSocket>> accepted;
  for (const int b : bits) {
    fakes.push_back(std::make_unique<QTcpServer>());
    // Each at an address of its own: pairings with one address go one at a time anyway.
    ASSERT_TRUE(fakes.back()->listen(FakeAddress(fakes.size()), 0));
    QTcpServer* server = fakes.back().get();
    QObject::connect(server, &QTcpServer::newConnection, [&, server, b] {
      QTcpSocket* s = server->nextPendingConnection();
      accepted.emplace_back(s);
      QObject::connect(s, &QTcpSocket::readyRead, [s, b] {
        if (s->bytesAvailable() < 4) return;
        s->readAll();
        SendFrame(*s, {{"type", "work"},
                       {"challenge", QString::fromLatin1(QByteArray(16, 'c').toHex())},
                       {"bits", b}});
      });
    });
  }
  QStringList refused, reasons;
  QObject::connect(copy.Manager.get(), &TTetheringManager::PairingRefused,
                   [&](const TTetheringManagerInfo& m, const QString& why) {
                     refused << m.ManagerIdentifier;
                     reasons << why;
                   });
  QElapsedTimer clock;
  clock.start();
  for (std::size_t i = 0; i < fakes.size(); ++i) {
    TTetheringManagerInfo fake;
    fake.ManagerIdentifier = QStringLiteral("fake-%1").arg(i);
    fake.ManagerText = QStringLiteral("Quillfer");
    fake.Address = FakeAddress(i + 1);
    fake.StreamPort = fakes[i]->serverPort();
    copy.Manager->PairManager(fake);
    // The first two are asked before the third.
    if (i == 0) {
      ASSERT_TRUE(WaitFor([&] { return refused.contains("fake-0"); }, 1000));
    } else if (i == 1) {
      ASSERT_TRUE(WaitFor([&] { return accepted.size() == 2; }, 1000));
    }
  }
  ASSERT_TRUE(WaitFor([&] { return accepted.size() == 3; }, 1000));
  QTest::qWait(100);
  EXPECT_LT(clock.elapsed(), 1500);
  EXPECT_EQ(refused, QStringList({"fake-0"})) << reasons.join('|').toStdString();
  // The works under way end within their budget, answered or not: their connections close and
  // nothing works on after the test.
  for (const std::size_t i : {1, 2})
    EXPECT_TRUE(WaitFor(
        [&] {
          return refused.contains(QStringLiteral("fake-%1").arg(i)) ||
                 accepted[i]->state() == QAbstractSocket::UnconnectedState;
        },
        8000))
        << i;
  QTest::qWait(100);
}

// A made-up manager that answered first asks for the most work a copy may ask, on a puzzle whose
// answer lies far off, and another asks for absurd work: neither holds up the pairing with an
// honest peer that asks for work of its own (it is being guessed at). The absurd one is refused
// at once; the long one is worked on aside while the honest pairing goes on.
TEST_F(TetheringTest, AMadeUpManagersPuzzleHoldsUpNoHonestPairing) {
  TPeer bob(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  bob.Manager->Limits.GlobalFailuresAllowed = 1;
  bob.Manager->Enable(TLanEndpoint());
  {
    QTcpSocket guesser;
    ASSERT_TRUE(
        ConnectFrom(guesser, QHostAddress(QStringLiteral("127.0.0.9")), bob.Manager->StreamPort()));
    ASSERT_EQ(TryPairing(guesser, "g", "0000").value("reason"), "wrong password");
  }
  TPeer copy(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Cid 4"));
  copy.Manager->Limits.MaxGuessWorkBits = kMaxPairingWorkBits;  // the program's own cap
  copy.Manager->Enable(TLanEndpoint());
  // No answer among the first 2^21 numbers tried: the copy works on it for a while.
  QByteArray far;
  while (far.isEmpty()) {
    const QByteArray challenge = QUuid::createUuid().toRfc4122();
    int asked = 0;
    if (SolvePairingWork(challenge, kMaxPairingWorkBits, [&] { return ++asked > 32; }).isEmpty())
      far = challenge;
  }
  struct TFake {
    QString Id;
    QByteArray Challenge;
    int Bits = 0;
    std::unique_ptr<QTcpServer> Server = std::make_unique<QTcpServer>();
    std::vector<std::unique_ptr<QTcpSocket>> Accepted;
    bool Asked = false;
  };
  std::vector<TFake> fakes(2);
  std::tie(fakes[0].Id, fakes[0].Challenge, fakes[0].Bits) =
      std::make_tuple(QStringLiteral("fake-far"), far, kMaxPairingWorkBits);
  std::tie(fakes[1].Id, fakes[1].Challenge, fakes[1].Bits) =
      std::make_tuple(QStringLiteral("fake-absurd"), QByteArray(16, 'c'), 200);
  for (std::size_t i = 0; i < fakes.size(); ++i) {
    TFake& f = fakes[i];
    ASSERT_TRUE(f.Server->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 2)), 0));
    QObject::connect(f.Server.get(), &QTcpServer::newConnection, [&f] {
      QTcpSocket* s = f.Server->nextPendingConnection();
      f.Accepted.emplace_back(s);
      QObject::connect(s, &QTcpSocket::readyRead, [&f, s] {
        if (f.Asked || s->bytesAvailable() < 4) return;
        s->readAll();
        f.Asked = true;
        SendFrame(*s, {{"type", "work"},
                       {"challenge", QString::fromLatin1(f.Challenge.toHex())},
                       {"bits", f.Bits}});
      });
    });
  }
  QStringList refused, reasons;
  const auto told = QObject::connect(copy.Manager.get(), &TTetheringManager::PairingRefused,
                                     [&](const TTetheringManagerInfo& m, const QString& why) {
                                       refused << m.ManagerIdentifier;
                                       reasons << why;
                                     });
  const auto info = [](const QString& id, const QHostAddress& address, quint16 port) {
    TTetheringManagerInfo m;
    m.ManagerIdentifier = id;
    m.ManagerText = QStringLiteral("Quillfer");
    m.Address = address;
    m.StreamPort = port;
    return m;
  };
  for (const TFake& f : fakes)
    copy.Manager->PairManager(info(f.Id, f.Server->serverAddress(), f.Server->serverPort()));
  ASSERT_TRUE(WaitFor([&] { return fakes[0].Asked && fakes[1].Asked; }, 2000));
  copy.Manager->PairManager(info(bob.Manager->Identifier(), QHostAddress(QHostAddress::LocalHost),
                                 bob.Manager->StreamPort()));
  EXPECT_TRUE(WaitFor(
      [&] {
        return copy.Manager->IsPaired(bob.Manager->Identifier()) &&
               bob.Manager->IsPaired(copy.Manager->Identifier());
      },
      5000))
      << reasons.join('|').toStdString();
  EXPECT_FALSE(refused.contains(bob.Manager->Identifier())) << reasons.join('|').toStdString();
  EXPECT_TRUE(refused.contains("fake-absurd"));
  QObject::disconnect(told);
}

// Many addresses of one made-up answer each, all in before the peer's, hide it no more than a
// few addresses of many answers do.
TEST_F(TetheringTest, OneAnswerEachFromManyAddressesHidesNoPeer) {
  TPeer bob(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  bob.Manager->Enable(TLanEndpoint());
  std::vector<std::unique_ptr<QUdpSocket>> forgers;
  for (int host = 2; host < 202; ++host) {
    forgers.push_back(std::make_unique<QUdpSocket>());
    ASSERT_TRUE(forgers.back()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), 0));
  }
  TForgingRelay relay(bob.Manager->DiscoveryPort(), [&](const QJsonValue& nonce,
                                                        const QHostAddress& asker, quint16 port) {
    for (std::size_t f = 0; f < forgers.size(); ++f)
      SendMadeUpAnswer(*forgers[f], nonce, QStringLiteral("forged-%1").arg(f), 9, asker, port);
  });
  TPeer copy(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Cid 4"));
  TLanEndpoint endpoint;
  endpoint.DiscoveryTargets = {{QHostAddress(QHostAddress::LocalHost), relay.Port()}};
  endpoint.DiscoveryTimeoutMs = 600;
  copy.Manager->Enable(endpoint);
  QList<TTetheringManagerInfo> found;
  QObject::connect(copy.Manager.get(), &TTetheringManager::EndManagersDiscovery,
                   [&](const QList<TTetheringManagerInfo>& managers) { found = managers; });
  copy.Manager->DiscoverManagers();
  ASSERT_TRUE(WaitFor([&] { return !found.isEmpty(); }, 5000));
  EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const TTetheringManagerInfo& m) {
    return m.ManagerIdentifier == bob.Manager->Identifier();
  }));
}

// A paired peer that announces a large stream and feeds it a little at a time, above the least
// any stream must move but far below the rate that brings its announced size in reasonable
// time, holds its place only briefly: the stream is ended, and both sides are told why; the
// place is free for the next transfer.
TEST_F(TetheringTest, AStreamFedTooSlowlyForItsSizeIsEndedAndBothSidesAreTold) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Limits.HandshakeMs = 300;
  b.Manager->Limits.ProgressIntervalMs = 100;
  b.Manager->Limits.MinBytesPerInterval = 100;
  b.Manager->Limits.LongestTransferMs = 1000;  // 100,000 bytes: 10,000 every interval
  b.Manager->Enable(TLanEndpoint());
  QStringList refused;
  QObject::connect(
      b.Manager.get(), &TTetheringManager::StreamRefused,
      [&](const QString&, const QHostAddress&, const QString& reason) { refused << reason; });
  QTcpSocket pairing, slow, next;
  ASSERT_TRUE(ConnectFrom(pairing, QHostAddress("127.0.0.2"), b.Manager->StreamPort()));
  const TRawPairing peer = PairRaw(pairing, "slow");
  ASSERT_TRUE(WaitFor([&] { return b.Manager->IsPaired("slow"); }));
  ASSERT_TRUE(ConnectFrom(slow, QHostAddress("127.0.0.2"), b.Manager->StreamPort()));
  TRawSealed slowSealed(slow);
  ASSERT_EQ(Announce(slowSealed, peer, b.Profile->Identifier(), 100000).value("type"), "accepted");
  QElapsedTimer clock;
  clock.start();
  // About 5,000 bytes an interval, for at most two seconds.
  while (slow.bytesAvailable() == 0 && slow.state() == QAbstractSocket::ConnectedState &&
         clock.elapsed() < 2000) {
    slowSealed.SendBody(QByteArray(2000, 's'));
    QTest::qWait(40);
  }
  const QJsonObject told = slowSealed.Read();
  EXPECT_EQ(told.value("type"), "refused");
  EXPECT_TRUE(told.value("reason").toString().contains("too slowly"))
      << told.value("reason").toString().toStdString();
  ASSERT_TRUE(WaitFor([&] { return !refused.isEmpty(); }));
  EXPECT_EQ(refused, QStringList({told.value("reason").toString()}));
  EXPECT_TRUE(b.Received.empty());
  EXPECT_TRUE(WaitFor([&] { return b.IncomingFiles() == 0 && b.Manager->BytesInFlight() == 0; }));
  // The place is free again: the next transfer, sent at once, arrives.
  ASSERT_TRUE(ConnectFrom(next, QHostAddress("127.0.0.2"), b.Manager->StreamPort()));
  TRawSealed nextSealed(next);
  ASSERT_EQ(Announce(nextSealed, peer, b.Profile->Identifier(), 100000).value("type"), "accepted");
  nextSealed.SendBody(QByteArray(100000, 'n'));
  EXPECT_EQ(nextSealed.Read().value("type"), "stored");
}

}  // namespace
}  // namespace quillfer
namespace quillfer {
namespace {

// Paired peers of one address that announce much and trickle little hold every place for
// streams; a peer at another address still gets one: the slowest of the hogs' gives way, and
// both sides are told.
TEST_F(TetheringTest, AnAddressHoldingNoStreamGetsAPlaceWhileAnotherHogsThemAll) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Limits.MaxStreams = 2;
  b.Manager->Limits.MaxStreamsPerAddress = 2;
  b.Manager->Enable(TLanEndpoint());
  QStringList refused;
  QObject::connect(b.Manager.get(), &TTetheringManager::StreamRefused,
                   [&](const QString& id, const QHostAddress&, const QString&) { refused << id; });
  const QHostAddress hogs("127.0.0.2"), honest("127.0.0.3");
  QTcpSocket pairings[3], streams[3];
  std::vector<TRawPairing> peers;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ConnectFrom(pairings[i], i < 2 ? hogs : honest, b.Manager->StreamPort()));
    peers.push_back(PairRaw(pairings[i], QStringLiteral("p%1").arg(i)));
  }
  ASSERT_TRUE(WaitFor([&] { return b.Manager->PairedManagers().size() == 3; }));
  std::vector<std::unique_ptr<TRawSealed>> sealed;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ConnectFrom(streams[i], i < 2 ? hogs : honest, b.Manager->StreamPort()));
    sealed.push_back(std::make_unique<TRawSealed>(streams[i]));
  }
  // The first hog has brought more than the second when the honest peer comes.
  ASSERT_EQ(Announce(*sealed[0], peers[0], b.Profile->Identifier(), 100000).value("type"),
            "accepted");
  sealed[0]->SendBody(QByteArray(2000, 'h'));
  ASSERT_TRUE(WaitFor([&] { return b.Manager->BytesInFlight() == 2000; }));
  ASSERT_EQ(Announce(*sealed[1], peers[1], b.Profile->Identifier(), 100000).value("type"),
            "accepted");
  ASSERT_EQ(Announce(*sealed[2], peers[2], b.Profile->Identifier(), 10).value("type"), "accepted");
  const QJsonObject told = sealed[1]->Read();
  EXPECT_EQ(told.value("type"), "refused");
  EXPECT_TRUE(told.value("reason").toString().contains("another address"))
      << told.value("reason").toString().toStdString();
  sealed[2]->SendBody(QByteArray(10, 'n'));
  EXPECT_EQ(sealed[2]->Read().value("type"), "stored");
  EXPECT_EQ(refused, QStringList({"p1"}));
}

// An announced size that is negative, not whole or not a number is refused as such, not as
// too large.
TEST_F(TetheringTest, AnAnnouncedSizeThatIsNoNumberOfBytesIsRefusedAsSuch) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  b.Manager->Enable(TLanEndpoint());
  QTcpSocket pairing;
  ASSERT_TRUE(ConnectFrom(pairing, QHostAddress("127.0.0.2"), b.Manager->StreamPort()));
  const TRawPairing peer = PairRaw(pairing, "odd");
  ASSERT_TRUE(WaitFor([&] { return b.Manager->IsPaired("odd"); }));
  for (const QJsonValue& size : {QJsonValue(-5), QJsonValue("12"), QJsonValue(1.5), QJsonValue()}) {
    QTcpSocket s;
    ASSERT_TRUE(ConnectFrom(s, QHostAddress("127.0.0.2"), b.Manager->StreamPort()));
    TRawSealed sealed(s);
    ASSERT_TRUE(sealed.Open(peer));
    QJsonObject announce = ResourceMessage(b.Profile->Identifier(), 0);
    announce.insert("size", size);
    sealed.Send(announce);
    const QJsonObject reply = sealed.Read();
    EXPECT_EQ(reply.value("type"), "refused") << size.toVariant().toString().toStdString();
    EXPECT_EQ(reply.value("reason"), "the announced size is not a number of bytes")
        << size.toVariant().toString().toStdString();
  }
  EXPECT_EQ(b.IncomingFiles(), 0);
}

}  // namespace
}  // namespace quillfer
namespace quillfer {
namespace {

// Made-up answers from more addresses than pairings run at once, each address with many
// managers that accept and stay silent, all in before the real peer's: the real peer is asked
// in the first round, not after every made-up manager of those addresses; the silent ones are
// counted and told once all pairings ended.
TEST_F(TetheringTest, SilentMadeUpManagersOfAFewAddressesDoNotQueueAheadOfAPeer) {
  TPeer bob(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  bob.Manager->Enable(TLanEndpoint());
  constexpr int kAddresses = 17, kEach = 4;
  std::vector<std::unique_ptr<QUdpSocket>> forgers;
  std::vector<std::unique_ptr<QTcpServer>> silent;
  int accepted = 0;
  for (int host = 2; host < 2 + kAddresses; ++host) {
    const QHostAddress at(QStringLiteral("127.0.0.%1").arg(host));
    forgers.push_back(std::make_unique<QUdpSocket>());
    ASSERT_TRUE(forgers.back()->bind(at, 0));
    silent.push_back(std::make_unique<QTcpServer>());
    ASSERT_TRUE(silent.back()->listen(at, 0));
    QObject::connect(silent.back().get(), &QTcpServer::newConnection, [&, s = silent.back().get()] {
      while (QTcpSocket* c = s->nextPendingConnection()) {
        ++accepted;
        c->setParent(s);
      }
    });
  }
  TForgingRelay relay(bob.Manager->DiscoveryPort(), [&](const QJsonValue& nonce,
                                                        const QHostAddress& asker, quint16 port) {
    for (std::size_t f = 0; f < forgers.size(); ++f)
      for (int k = 0; k < kEach; ++k)
        SendMadeUpAnswer(*forgers[f], nonce, QStringLiteral("forged-%1-%2").arg(f).arg(k),
                         silent[f]->serverPort(), asker, port);
  });
  TPeer copy(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Cid 4"));
  copy.Manager->Limits.PairingAnswerMs = 300;
  TLanEndpoint endpoint;
  endpoint.DiscoveryTargets = {{QHostAddress(QHostAddress::LocalHost), relay.Port()}};
  endpoint.DiscoveryTimeoutMs = 600;
  copy.Manager->Enable(endpoint);
  QList<int> unanswered;
  QObject::connect(copy.Manager.get(), &TTetheringManager::PairingsUnanswered,
                   [&](int count) { unanswered << count; });
  QObject::connect(copy.Manager.get(), &TTetheringManager::EndManagersDiscovery,
                   [&](const QList<TTetheringManagerInfo>& managers) {
                     for (const auto& m : managers) copy.Manager->PairManager(m);
                   });
  copy.Manager->DiscoverManagers();
  ASSERT_TRUE(WaitFor([&] { return copy.Manager->IsPaired(bob.Manager->Identifier()); }, 8000));
  EXPECT_LE(accepted, copy.Manager->Limits.MaxPairingsAtOnce);
  ASSERT_TRUE(WaitFor([&] { return !unanswered.isEmpty(); }, 8000));
  EXPECT_EQ(unanswered, QList<int>({kAddresses * kEach}));
}

}  // namespace
}  // namespace quillfer

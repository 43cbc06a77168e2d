// The network under LAN sharing, on the loopback address: discovery, pairing only with the same
// password, streams only from paired peers and only up to the receiver's cap, nothing left of a
// stream that breaks off, and a peer that goes away taken off the lists.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

#include "app/platform/tethering.h"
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

// Sends a length-framed message over a raw socket, as a stranger to the pairing would.
void SendFrame(QTcpSocket& socket, const QJsonObject& message) {
  const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
  QByteArray frame(4, Qt::Uninitialized);
  qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
  socket.write(frame + body);
}

TEST_F(TetheringTest, OnlyPairedPeersMaySend) {
  TPeer a(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Ann 7"));
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  Start(a, b);
  // A stranger who knows a's identity but not the token a got at pairing.
  QTcpSocket stranger;
  stranger.connectToHost(QHostAddress::LocalHost, b.Manager->StreamPort());
  ASSERT_TRUE(WaitFor([&] { return stranger.state() == QAbstractSocket::ConnectedState; }));
  SendFrame(stranger, {{"type", "resource"},
                       {"manager", a.Manager->Identifier()},
                       {"token", "00112233445566778899aabbccddeeff"},
                       {"profile", b.Profile->Identifier()},
                       {"from", a.Profile->Identifier()},
                       {"description", "FileQuillfer"},
                       {"size", 4}});
  stranger.write("evil");
  ASSERT_TRUE(WaitFor([&] {
    return stranger.bytesAvailable() > 4 || stranger.state() != QAbstractSocket::ConnectedState;
  }));
  QTest::qWait(100);
  EXPECT_TRUE(stranger.readAll().contains("refused"));
  EXPECT_TRUE(b.Received.empty());
  EXPECT_EQ(b.IncomingFiles(), 0);
}

// Reads one length-framed message from a raw socket.
QJsonObject ReadFrame(QTcpSocket& socket) {
  if (!WaitFor([&] { return socket.bytesAvailable() >= 4; })) return {};
  QByteArray head = socket.peek(4);
  const quint32 length = qFromBigEndian<quint32>(head.constData());
  if (!WaitFor([&] { return socket.bytesAvailable() >= 4 + length; })) return {};
  socket.read(4);
  return QJsonDocument::fromJson(socket.read(length)).object();
}

// Pairs a raw socket with b as a peer of the right password would, and answers the token to
// show when sending.
QByteArray PairRaw(QTcpSocket& socket, const QString& id) {
  const QByteArray nonce = "0123456789abcdef";
  SendFrame(socket,
            {{"type", "pair"},
             {"manager", QJsonObject{{"id", id}, {"text", "Quillfer"}}},
             {"profiles", QJsonArray{QJsonObject{{"id", "p"}, {"text", "QuillferApp1:Raw"}}}},
             {"nonce", QString::fromLatin1(nonce.toHex())}});
  const QJsonObject challenge = ReadFrame(socket);
  const QByteArray theirs = QByteArray::fromHex(challenge.value("nonce").toString().toLatin1());
  const QByteArray proof =
      QCryptographicHash::hash(theirs + QByteArray("0864"), QCryptographicHash::Sha256);
  SendFrame(socket,
            {{"type", "answer"}, {"proof", QString::fromLatin1(proof.toHex())}, {"token", "aa"}});
  const QJsonObject paired = ReadFrame(socket);
  SendFrame(socket, {{"type", "confirmed"}});
  return QByteArray::fromHex(paired.value("token").toString().toLatin1());
}

TEST_F(TetheringTest, AStreamThatBreaksOffLeavesNothingBehind) {
  TPeer b(QStringLiteral("0864"), QStringLiteral("QuillferApp1:Bob 3"));
  TLanEndpoint e;
  b.Manager->Enable(e);
  QTcpSocket pairing;
  pairing.connectToHost(QHostAddress::LocalHost, b.Manager->StreamPort());
  ASSERT_TRUE(pairing.waitForConnected(5000));
  const QByteArray token = PairRaw(pairing, "raw-peer");
  ASSERT_TRUE(WaitFor([&] { return b.Manager->IsPaired("raw-peer"); }));

  QTcpSocket sender;
  sender.connectToHost(QHostAddress::LocalHost, b.Manager->StreamPort());
  ASSERT_TRUE(sender.waitForConnected(5000));
  SendFrame(sender, {{"type", "resource"},
                     {"manager", "raw-peer"},
                     {"token", QString::fromLatin1(token.toHex())},
                     {"profile", b.Profile->Identifier()},
                     {"from", "p"},
                     {"description", "FileQuillfer"},
                     {"size", 1000}});
  EXPECT_EQ(ReadFrame(sender).value("type").toString(), "accepted");
  sender.write(QByteArray(400, 'x'));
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

}  // namespace
}  // namespace quillfer

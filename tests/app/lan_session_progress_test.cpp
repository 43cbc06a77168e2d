// The progress watch of a stream judges the peer, not this program: when the program itself is
// held up for several intervals while an honest stream is on its way, the stream still arrives,
// while a peer that sends too little is still cut.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "app/platform/gui/tethering_session.h"
#include "lan_test_support.h"

namespace quillfer {
namespace {

constexpr int kIntervalMs = 50;
constexpr qint64 kMinBytes = 1000;

// Two ends of one sealed connection, both in this process.
struct TSessionPair {
  QObject Owner;
  TTetherSession* Sender = nullptr;
  TTetherSession* Receiver = nullptr;
  QPointer<TTetherSession> SenderAlive, ReceiverAlive;
  QString Failure;
  bool Broken = false;

  TSessionPair() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    auto* client = new QTcpSocket;
    client->connectToHost(QHostAddress::LocalHost, server.serverPort());
    EXPECT_TRUE(WaitFor([&] {
      return server.hasPendingConnections() && client->state() == QAbstractSocket::ConnectedState;
    }));
    QTcpSocket* answered = server.nextPendingConnection();
    Sender = new TTetherSession(client, &Owner);
    Receiver = new TTetherSession(answered, &Owner);
    SenderAlive = Sender;
    ReceiverAlive = Receiver;
    const QByteArray ke(32, 'k'), a(16, 'a'), b(16, 'b');
    Sender->SealConnection(TSealedChannel::ForConnection(ke, a, b, true));
    Receiver->SealConnection(TSealedChannel::ForConnection(ke, a, b, false));
    for (TTetherSession* s : {Sender, Receiver})
      QObject::connect(s, &TTetherSession::Broken, [this, s] {
        Broken = true;
        Failure = s->Failure();
      });
  }
};

// A receiver accepts a stream and the program is held up for several intervals before the
// sender even heard the answer: once the program runs again, the sender's first parts are on
// their way when the watch looks, and they count. A sender that then sends nothing is cut.
TEST(LanSessionProgressTest, AStreamAcceptedJustBeforeTheProgramIsHeldUpIsNotCut) {
  for (const bool honest : {true, false}) {
    TSessionPair pair;
    const QByteArray body(256 * 1024, 'h');
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    bool done = false;
    QObject::connect(pair.Receiver, &TTetherSession::BodyDone, [&] { done = true; });
    pair.Sender->OnMessage = [&](const QJsonObject& message) {
      if (honest && message.value("type") == "accepted") pair.Sender->SendBody(body);
    };
    pair.Receiver->Send({{"type", "accepted"}});
    pair.Receiver->ExpectBody(body.size(), &sink);
    pair.Receiver->WatchProgress(kIntervalMs, kMinBytes);
    QThread::msleep(4 * kIntervalMs);  // a long step of the program's own
    ASSERT_TRUE(WaitFor([&] { return done || pair.Broken; })) << honest;
    EXPECT_EQ(done, honest) << pair.Failure.toStdString();
    EXPECT_EQ(sink.data(), honest ? body : QByteArray()) << honest;
  }
}

}  // namespace
}  // namespace quillfer

// Made-up managers a stranger runs to slow a copy's search down: one answer to each discovery
// from each of many addresses of their own, and at each a stream port that accepts pairings and
// stays silent, or asks for work on a fresh challenge every time. The crowd passes a copy's
// request on to a real peer once its own answers are in, and the peer's answer back.
#pragma once

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <QUuid>
#include <QtEndian>
#include <memory>
#include <vector>

#include "app/platform/gui/pairing_work.h"
#include "lan_test_support.h"

namespace quillfer {

class TMadeUpCrowd {
 public:
  // workBits < 0: silent managers; otherwise each asks for work of that many bits. The
  // addresses are 127.0.<net>.1 and on.
  TMadeUpCrowd(int count, int workBits, quint16 peerDiscoveryPort, int net = 1)
      : FWorkBits(workBits), FPeerPort(peerDiscoveryPort) {
    EXPECT_TRUE(FRelay.bind(QHostAddress::LocalHost, 0));
    for (int i = 0; i < count; ++i) {
      const QHostAddress at(QStringLiteral("127.0.%1.%2").arg(net).arg(i + 1));
      TFake fake;
      fake.Answers = std::make_unique<QUdpSocket>();
      EXPECT_TRUE(fake.Answers->bind(at, 0));
      fake.Server = std::make_unique<QTcpServer>();
      EXPECT_TRUE(fake.Server->listen(at, 0));
      QObject::connect(fake.Server.get(), &QTcpServer::newConnection,
                       [this, s = fake.Server.get()] { Accept(*s); });
      FFakes.push_back(std::move(fake));
    }
    QObject::connect(&FRelay, &QUdpSocket::readyRead, [this] { Relay(); });
  }
  quint16 Port() const { return FRelay.localPort(); }
  // Connections taken, and works solved that the copy sent.
  int Accepted = 0;
  int Solved = 0;

 private:
  struct TFake {
    std::unique_ptr<QUdpSocket> Answers;
    std::unique_ptr<QTcpServer> Server;
  };

  void Accept(QTcpServer& server) {
    while (QTcpSocket* c = server.nextPendingConnection()) {
      ++Accepted;
      c->setParent(&server);
      if (FWorkBits < 0) continue;
      const QByteArray challenge = QUuid::createUuid().toRfc4122();
      QObject::connect(c, &QTcpSocket::readyRead, c, [this, c, challenge] {
        // Whole frames only: a handler of the socket does not wait for more.
        while (c->bytesAvailable() >= 4) {
          const quint32 length = qFromBigEndian<quint32>(c->peek(4).constData());
          if (c->bytesAvailable() < 4 + static_cast<qint64>(length)) return;
          c->read(4);
          const QJsonObject m = QJsonDocument::fromJson(c->read(length)).object();
          if (m.value("type") != "pair") return;
          if (!m.contains("work")) {
            SendFrame(*c, {{"type", "work"},
                           {"challenge", QString::fromLatin1(challenge.toHex())},
                           {"bits", FWorkBits}});
          } else if (PairingWorkSolves(challenge,
                                       QByteArray::fromHex(m.value("work").toString().toLatin1()),
                                       FWorkBits)) {
            ++Solved;
            c->abort();
            return;
          }
        }
      });
    }
  }

  void Relay() {
    while (FRelay.hasPendingDatagrams()) {
      const QNetworkDatagram d = FRelay.receiveDatagram();
      const QJsonObject m = QJsonDocument::fromJson(d.data()).object();
      if (m.value("type") == "manager") {  // the peer's answer
        FRelay.writeDatagram(d.data(), FAsker, FAskerPort);
        continue;
      }
      FAsker = d.senderAddress();
      FAskerPort = static_cast<quint16>(d.senderPort());
      for (std::size_t i = 0; i < FFakes.size(); ++i) {
        const QJsonObject forged{
            {"type", "manager"},
            {"nonce", m.value("nonce")},
            {"manager", QJsonObject{{"id", QStringLiteral("made-up-%1").arg(i)},
                                    {"text", "Quillfer"},
                                    {"noticePort", 9},
                                    {"streamPort", FFakes[i].Server->serverPort()}}}};
        FFakes[i].Answers->writeDatagram(QJsonDocument(forged).toJson(QJsonDocument::Compact),
                                         FAsker, FAskerPort);
      }
      QTest::qWait(100);  // every made-up answer is in before the peer's
      FRelay.writeDatagram(d.data(), QHostAddress::LocalHost, FPeerPort);
    }
  }

  int FWorkBits;
  quint16 FPeerPort;
  QUdpSocket FRelay;
  std::vector<TFake> FFakes;
  QHostAddress FAsker;
  quint16 FAskerPort = 0;
};

}  // namespace quillfer

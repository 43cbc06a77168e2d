// Helpers of the LAN tests: free loopback ports and waiting on the event loop.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTcpSocket>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtEndian>
#include <functional>
#include <memory>

#include "app/platform/gui/pairing_work.h"
#include "app/platform/gui/spake2.h"
#include "app/platform/gui/tethering.h"

namespace quillfer {

// A UDP port of the loopback address that nothing uses right now.
inline quint16 FreeLoopbackPort() {
  QUdpSocket probe;
  probe.bind(QHostAddress::LocalHost, 0);
  return probe.localPort();
}

// Runs the event loop until `done` holds or the time is up; whether it holds.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QTest::qWait(2);
  }
  return true;
}

// Clicks the check box of a tree item with the mouse, where the style draws it. The tree's
// window must be shown.
inline void ClickCheckBox(QTreeWidget& tree, QTreeWidgetItem* item) {
  tree.scrollToItem(item);
  QStyleOptionViewItem option;
  option.initFrom(tree.viewport());
  option.rect = tree.visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  const QRect box =
      tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// -- the protocol spoken over raw sockets, as a stranger or a peer that breaks its rules would

// Sends a length-framed message.
inline void SendFrame(QTcpSocket& socket, const QJsonObject& message) {
  const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
  QByteArray frame(4, Qt::Uninitialized);
  qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
  socket.write(frame + body);
}

// Reads the body of one length-framed message; empty when none came in time or the other side
// closed first.
inline QByteArray ReadFrameBody(QTcpSocket& socket) {
  if (!WaitFor([&] {
        return socket.bytesAvailable() >= 4 || socket.state() == QAbstractSocket::UnconnectedState;
      }) ||
      socket.bytesAvailable() < 4)
    return {};
  QByteArray head = socket.peek(4);
  const quint32 length = qFromBigEndian<quint32>(head.constData());
  if (!WaitFor([&] { return socket.bytesAvailable() >= 4 + length; })) return {};
  socket.read(4);
  return socket.read(length);
}

// Reads one length-framed message; empty when none came in time.
inline QJsonObject ReadFrame(QTcpSocket& socket) {
  return QJsonDocument::fromJson(ReadFrameBody(socket)).object();
}

// Asks to pair as the manager `id` with the given password, as a peer of this program or a
// guesser would: the pairing share; the other's share and confirmation; this side's
// confirmation, sent whatever the other's told (so that the other side judges it); then, when
// paired, the sealed profiles and token. The last message the other side sent ("paired" on
// success, else "refused"), opened when sealed; ke receives the key agreed when paired.
// Without sealedTransfers it confirms as a build that sent its transfers unsealed.
// Work asked before the guess is taken is done, as a peer of this program does; workBits
// receives the bits asked (0 when none).
inline QJsonObject TryPairing(QTcpSocket& socket, const QString& id, const QByteArray& password,
                              const QString& profileText = QStringLiteral("QuillferApp1:Raw"),
                              QByteArray* ke = nullptr, bool sealedTransfers = true,
                              int* workBits = nullptr) {
  TSpake2 spake(TSpake2::TRole::A, TSpake2::PasswordScalar(QString::fromUtf8(password)));
  QJsonObject pair{{"type", "pair"},
                   {"manager", QJsonObject{{"id", id}, {"text", "Quillfer"}}},
                   {"share", QString::fromLatin1(spake.Share().toHex())}};
  SendFrame(socket, pair);
  QJsonObject exchange = ReadFrame(socket);
  if (workBits) *workBits = 0;
  if (exchange.value("type") == "work") {
    const int bits = exchange.value("bits").toInt();
    if (workBits) *workBits = bits;
    const QByteArray challenge =
        QByteArray::fromHex(exchange.value("challenge").toString().toLatin1());
    pair.insert("work", QString::fromLatin1(SolvePairingWork(challenge, bits).toHex()));
    SendFrame(socket, pair);
    exchange = ReadFrame(socket);
  }
  if (exchange.value("type") != "exchange") return exchange;
  const auto hex = [&](const char* field) {
    return QByteArray::fromHex(exchange.value(QLatin1String(field)).toString().toLatin1());
  };
  std::unique_ptr<TSealedChannel> channel;
  const QString theirs = exchange.value("manager").toObject().value("id").toString();
  if (spake.Finish(hex("share"), id.toUtf8(), theirs.toUtf8()) &&
      spake.PeerConfirmationIs(hex("confirm")))
    channel = std::make_unique<TSealedChannel>(spake.Ke(), true);
  QByteArray confirmation = spake.OwnConfirmation();
  if (confirmation.isEmpty()) confirmation = QByteArray(32, 'x');
  SendFrame(socket, {{"type", "confirm"}, {"confirm", QString::fromLatin1(confirmation.toHex())}});
  const QByteArray body = ReadFrameBody(socket);
  QByteArray plain;
  if (!channel || !channel->Open(body, plain)) return QJsonDocument::fromJson(body).object();
  const QJsonObject reply = QJsonDocument::fromJson(plain).object();
  if (reply.value("type") == "paired") {
    if (ke) *ke = spake.Ke();
    QJsonObject confirmed{{"type", "confirmed"},
                          {"profiles", QJsonArray{QJsonObject{{"id", "p"}, {"text", profileText}}}},
                          {"token", "aa"}};
    if (sealedTransfers) confirmed.insert("transfers", "sealed");
    const QByteArray sealed =
        channel->Seal(QJsonDocument(confirmed).toJson(QJsonDocument::Compact));
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(sealed.size()), frame.data());
    socket.write(frame + sealed);
    socket.waitForBytesWritten(1000);
  }
  return reply;
}

// A pairing a raw peer made: its identity and the key the pairing agreed.
struct TRawPairing {
  QString Id;
  QByteArray Key;
  bool isEmpty() const { return Key.isEmpty(); }
};

// Pairs as a peer of the right password would; empty when refused.
inline TRawPairing PairRaw(QTcpSocket& socket, const QString& id,
                           const QString& profileText = QStringLiteral("QuillferApp1:Raw")) {
  TRawPairing pairing{id, {}};
  if (TryPairing(socket, id, "0864", profileText, &pairing.Key).value("type") != "paired")
    pairing.Key.clear();
  return pairing;
}

// A connection a raw peer opened after pairing, sealed as a copy of this program seals it;
// the frames can also be made without sending them, to change, repeat or reorder them.
struct TRawSealed {
  QTcpSocket& Socket;
  std::unique_ptr<TSealedChannel> Channel;
  QJsonObject Refusal;  // what the other side said instead of opening
  // The numbers the two sides drew for the connection.
  QByteArray OwnNonce = QByteArray::fromHex("0123456789abcdef0123456789abcdef");
  QByteArray TheirNonce;

  explicit TRawSealed(QTcpSocket& socket) : Socket(socket) {}
  // Opens the connection as the pairing's manager; false (Refusal holds the answer) when the
  // other side did not open it.
  bool Open(const TRawPairing& pairing) {
    SendFrame(Socket,
              {{"type", "open"},
               {"manager", pairing.Id},
               {"pairing", QString::fromLatin1(TSealedChannel::PairingName(pairing.Key).toHex())},
               {"nonce", QString::fromLatin1(OwnNonce.toHex())}});
    const QJsonObject answer = ReadFrame(Socket);
    TheirNonce = QByteArray::fromHex(answer.value("nonce").toString().toLatin1());
    if (answer.value("type") != "open" || TheirNonce.size() != 16) {
      Refusal = answer;
      return false;
    }
    Channel = TSealedChannel::ForConnection(pairing.Key, OwnNonce, TheirNonce, true);
    return true;
  }
  // A sealed frame with its length: a message ('m') or a part of a stream ('b').
  QByteArray Frame(char kind, const QByteArray& payload) {
    const QByteArray sealed = Channel->Seal(kind + payload);
    QByteArray head(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(sealed.size()), head.data());
    return head + sealed;
  }
  QByteArray MessageFrame(const QJsonObject& message) {
    return Frame('m', QJsonDocument(message).toJson(QJsonDocument::Compact));
  }
  void Send(const QJsonObject& message) { Socket.write(MessageFrame(message)); }
  void SendBody(const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size(); at += 32 * 1024)
      Socket.write(Frame('b', bytes.mid(at, 32 * 1024)));
  }
  // The next message, opened; empty when none came in time, or it did not open.
  QJsonObject Read() {
    QByteArray plain;
    if (!Channel || !Channel->Open(ReadFrameBody(Socket), plain) || !plain.startsWith('m'))
      return {};
    return QJsonDocument::fromJson(plain.mid(1)).object();
  }
};

// The announcement of a stream of `size` bytes to a profile, as the pairing's manager sends it.
inline QJsonObject ResourceMessage(const QString& profile, qint64 size) {
  return {{"type", "resource"},
          {"profile", profile},
          {"from", "p"},
          {"description", "FileQuillfer"},
          {"size", static_cast<double>(size)}};
}

// A connection from one of the loopback addresses (127.0.0.2 and on are loopback too).
inline bool ConnectFrom(QTcpSocket& socket, const QHostAddress& from, quint16 port) {
  if (!socket.bind(from, 0)) return false;
  socket.connectToHost(QHostAddress::LocalHost, port);
  return socket.waitForConnected(5000);
}

// Opens a sealed connection as the pairing's manager and announces a stream of `size` bytes to
// a profile; the reply (what the other side said instead of opening, when it did not).
inline QJsonObject Announce(TRawSealed& connection, const TRawPairing& pairing,
                            const QString& profile, qint64 size) {
  if (!connection.Open(pairing)) return connection.Refusal;
  connection.Send(ResourceMessage(profile, size));
  return connection.Read();
}

// A peer of this program inside the test: a manager of this program's text that pairs with the
// default password, with one profile.
struct TLoopbackPeer {
  TTetheringManager Manager;
  TTetheringAppProfile Profile{Manager};

  explicit TLoopbackPeer(const QString& profileText) {
    Manager.Text = QStringLiteral("Quillfer");
    Manager.Password = QStringLiteral("0864");
    Manager.OnRequestManagerPassword = [](const TTetheringManagerInfo&, QString& p) {
      p = QStringLiteral("0864");
    };
    Profile.Text = profileText;
  }
  // Listens for discovery on `port` (a free one when 0) of the address and asks the loopback
  // peers on `peers`.
  void Enable(quint16 port, const QList<quint16>& peers, int timeoutMs = 300,
              const QHostAddress& address = QHostAddress(QHostAddress::LocalHost)) {
    TLanEndpoint endpoint;
    endpoint.Address = address;
    endpoint.DiscoveryPort = port;
    for (quint16 p : peers)
      endpoint.DiscoveryTargets.append({QHostAddress(QHostAddress::LocalHost), p});
    endpoint.DiscoveryTimeoutMs = timeoutMs;
    Manager.Enable(endpoint);
  }
};

// Looks for peers again and again, pairing with each that answers, until `count` profiles are
// paired; whether they were in time.
inline bool PairUntil(TTetheringManager& manager, int count, int timeoutMs = 30000) {
  const auto connection = QObject::connect(&manager, &TTetheringManager::EndManagersDiscovery,
                                           [&manager](const QList<TTetheringManagerInfo>& found) {
                                             for (const auto& info : found)
                                               if (!manager.IsPaired(info.ManagerIdentifier))
                                                 manager.PairManager(info);
                                             manager.DiscoverManagers();
                                           });
  manager.DiscoverManagers();
  const bool paired = WaitFor([&] { return manager.RemoteProfiles().size() >= count; }, timeoutMs);
  QObject::disconnect(connection);
  return paired;
}

#ifdef QF_QUILLFER_EXE
// Starts the program in `folder` on the loopback address: its discovery on `port`, asking the
// peers on the other ports. Its settings are its own, in the folder.
inline std::unique_ptr<QProcess> LaunchProgram(const QString& folder, quint16 port,
                                               const QList<quint16>& peers) {
  auto process = std::make_unique<QProcess>();
  process->setWorkingDirectory(folder);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", folder + "/config");
  // Its user chose the password peers pair with (a copy without one pairs with no one).
  QSettings(folder + "/config/Quillfer/Quillfer.conf", QSettings::IniFormat)
      .setValue(QStringLiteral("LAN/Password"), QStringLiteral("0864"));
  process->setProcessEnvironment(env);
  QStringList arguments{"--lan-address", "127.0.0.1", "--lan-port", QString::number(port)};
  for (quint16 p : peers) arguments << "--lan-peer" << QStringLiteral("127.0.0.1:%1").arg(p);
  process->start(QStringLiteral(QF_QUILLFER_EXE), arguments);
  return process;
}
#endif

}  // namespace quillfer

#include "app/platform/tethering.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>
#include <QtEndian>
#include <utility>

namespace quillfer {

namespace {

// The largest control message or datagram read; anything longer ends the conversation.
constexpr quint32 kMaxMessageBytes = 64 * 1024;
// The longest stream description taken.
constexpr int kMaxDescriptionLength = 1024;
// How long a pairing or a stream may take before it is given up.
constexpr int kSessionTimeoutMs = 60000;
constexpr int kPairingTimeoutMs = 5000;

QHostAddress Normal(const QHostAddress& address) {
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4) : address;
}

QByteArray RandomBytes() {
  QByteArray bytes(16, Qt::Uninitialized);
  QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
  return bytes;
}

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }
QByteArray FromHex(const QJsonValue& value) {
  return QByteArray::fromHex(value.toString().toLatin1());
}

QJsonObject ProfilesMessage(const QList<TTetheringProfileInfo>& profiles) {
  QJsonArray list;
  for (const TTetheringProfileInfo& p : profiles)
    list.append(QJsonObject{{"id", p.ProfileIdentifier}, {"text", p.ProfileText}});
  return QJsonObject{{"profiles", list}};
}

QList<TTetheringProfileInfo> ProfilesOf(const QJsonObject& message, const QString& managerId) {
  QList<TTetheringProfileInfo> profiles;
  for (const QJsonValue& v : message.value("profiles").toArray()) {
    const QJsonObject p = v.toObject();
    profiles.append({p.value("id").toString(), managerId, p.value("text").toString()});
  }
  return profiles;
}

TTetheringManagerInfo ManagerOf(const QJsonObject& message, const QHostAddress& address) {
  const QJsonObject m = message.value("manager").toObject();
  TTetheringManagerInfo info;
  info.ManagerIdentifier = m.value("id").toString();
  info.ManagerText = m.value("text").toString();
  info.NoticePort = static_cast<quint16>(m.value("noticePort").toInt());
  info.StreamPort = static_cast<quint16>(m.value("streamPort").toInt());
  info.Address = Normal(address);
  return info;
}

QJsonObject ManagerMessage(const QString& id, const QString& text, quint16 noticePort,
                           quint16 streamPort) {
  return QJsonObject{{"id", id},
                     {"text", text},
                     {"noticePort", static_cast<int>(noticePort)},
                     {"streamPort", static_cast<int>(streamPort)}};
}

QJsonObject OwnProfilesMessage(const QList<TTetheringAppProfile*>& profiles) {
  QList<TTetheringProfileInfo> list;
  for (const TTetheringAppProfile* p : profiles) list.append({p->Identifier(), QString(), p->Text});
  return ProfilesMessage(list);
}

QByteArray Datagram(const QJsonObject& message) {
  return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

constexpr qint64 kLongestPairingPauseMs = 60LL * 60 * 1000;

}  // namespace

QString PrintableText(const QString& text, int maxLength) {
  QString shown = text.left(maxLength);
  for (QChar& c : shown)
    if (!c.isPrint() || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = QLatin1Char(' ');
  return shown;
}

struct TTetheringManager::TPaired {
  TTetheringManagerInfo Info;
  QList<TTetheringProfileInfo> Profiles;
  QByteArray SendToken;  // shown when this manager sends to the paired one
  // What the paired one may show when it sends here: the tokens of its latest pairings, since
  // two copies that find each other at once pair twice, each side keeping the pairing that
  // ended last for it.
  QList<QByteArray> AcceptTokens;
};

// One TCP conversation: length-framed JSON messages, and raw bytes where a stream follows.
class TTetheringManager::TSession : public QObject {
 public:
  TSession(QTcpSocket* socket, QObject* parent, int timeoutMs) : QObject(parent), Socket(socket) {
    Socket->setParent(this);
    // Peers talk directly on the local network, never through a proxy.
    Socket->setProxy(QNetworkProxy::NoProxy);
    connect(Socket, &QTcpSocket::readyRead, this, &TSession::Read);
    connect(Socket, &QTcpSocket::disconnected, this, &TSession::Closed);
    connect(Socket, &QTcpSocket::errorOccurred, this, &TSession::Closed);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      Socket->abort();
      Closed();
    });
    FTimer.start(timeoutMs);
  }

  void Send(const QJsonObject& message) {
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    Socket->write(frame + body);
  }

  // The next `size` bytes go to `sink`; OnBodyDone follows once they all arrived.
  void ExpectBody(qint64 size, QIODevice* sink) {
    FBodyLeft = size;
    FSink = sink;
    FInBody = true;
    if (size == 0) FinishBody();
  }

  // No more reading, closing or time-out: what arrived is being handed on, which may run a
  // nested event loop.
  void Detach() {
    FTimer.stop();
    disconnect(Socket, nullptr, this, nullptr);
  }

  // Ends the conversation; OnClosed runs no more.
  // What was written still goes out: the session goes once the socket has closed, or when
  // the other side does not close within the time-out.
  void Finish() {
    FFinishing = true;
    OnClosed = nullptr;
    OnMessage = nullptr;
    Socket->disconnectFromHost();
    if (Socket->state() == QAbstractSocket::UnconnectedState)
      deleteLater();
    else
      FTimer.start(kPairingTimeoutMs);
  }

  QTcpSocket* Socket;
  std::function<void(const QJsonObject&)> OnMessage;
  std::function<void()> OnBodyDone;
  std::function<void()> OnClosed;  // the connection ended before Finish

 private:
  void Read() {
    FBuffer += Socket->readAll();
    // Once finishing, whatever else arrives is not read.
    while (!FBuffer.isEmpty() && !FFinishing) {
      if (FInBody) {
        const qint64 n = std::min<qint64>(FBodyLeft, FBuffer.size());
        if (FSink->write(FBuffer.constData(), n) != n) {
          Socket->abort();
          Closed();
          return;
        }
        FBuffer.remove(0, static_cast<int>(n));
        FBodyLeft -= n;
        if (FBodyLeft == 0) FinishBody();
        continue;
      }
      if (FBuffer.size() < 4) return;
      const quint32 length = qFromBigEndian<quint32>(FBuffer.constData());
      if (length > kMaxMessageBytes) {
        Socket->abort();
        Closed();
        return;
      }
      if (FBuffer.size() < 4 + static_cast<qsizetype>(length)) return;
      const QJsonDocument doc = QJsonDocument::fromJson(FBuffer.mid(4, length));
      FBuffer.remove(0, 4 + static_cast<int>(length));
      if (!doc.isObject()) {
        Socket->abort();
        Closed();
        return;
      }
      // A handler may put the next one in its place while it runs.
      const auto handler = OnMessage;
      if (!handler) return;
      handler(doc.object());
    }
  }

  void FinishBody() {
    FInBody = false;
    if (OnBodyDone) OnBodyDone();
  }

  void Closed() {
    if (const auto closed = std::exchange(OnClosed, nullptr)) closed();
    OnMessage = nullptr;
    FTimer.stop();
    deleteLater();
  }

  QByteArray FBuffer;
  bool FFinishing = false;
  bool FInBody = false;
  qint64 FBodyLeft = 0;
  QIODevice* FSink = nullptr;
  QTimer FTimer;
};

TTetheringManager::TTetheringManager(QObject* parent)
    : QObject(parent), FIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  FDiscoveryTimer = new QTimer(this);
  FDiscoveryTimer->setSingleShot(true);
  connect(FDiscoveryTimer, &QTimer::timeout, this, &TTetheringManager::EndDiscovery);
}

TTetheringManager::~TTetheringManager() {
  Disable();
  for (TTetheringAppProfile* p : FProfiles) p->FManager = nullptr;
}

void TTetheringManager::Enable(const TLanEndpoint& endpoint) {
  if (FEnabled) return;
  FEndpoint = endpoint;
  FUdp = new QUdpSocket(this);
  FUdp->setProxy(QNetworkProxy::NoProxy);
  if (!FUdp->bind(endpoint.Address, endpoint.DiscoveryPort,
                  QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
    const QString error = FUdp->errorString();
    delete FUdp;
    FUdp = nullptr;
    throw ELanError(QStringLiteral("Cannot listen for LAN peers on %1 port %2: %3")
                        .arg(endpoint.Address.toString())
                        .arg(endpoint.DiscoveryPort)
                        .arg(error));
  }
  // The discovery port may be shared by several copies on one machine, and a datagram sent to
  // a shared port reaches only one of them: answers and notices go to a port of this copy's
  // own instead.
  FNotices = new QUdpSocket(this);
  FNotices->setProxy(QNetworkProxy::NoProxy);
  FServer = new QTcpServer(this);
  FServer->setProxy(QNetworkProxy::NoProxy);
  const bool noticesBound = FNotices->bind(endpoint.Address, 0);
  if (!noticesBound || !FServer->listen(endpoint.Address, endpoint.StreamPort)) {
    const QString error = noticesBound ? FServer->errorString() : FNotices->errorString();
    delete FServer;
    FServer = nullptr;
    delete FNotices;
    FNotices = nullptr;
    delete FUdp;
    FUdp = nullptr;
    throw ELanError(QStringLiteral("Cannot accept LAN peers on %1 port %2: %3")
                        .arg(endpoint.Address.toString())
                        .arg(endpoint.StreamPort)
                        .arg(error));
  }
  connect(FUdp, &QUdpSocket::readyRead, this, [this] { ReadDatagrams(FUdp); });
  connect(FNotices, &QUdpSocket::readyRead, this, [this] { ReadDatagrams(FNotices); });
  connect(FServer, &QTcpServer::newConnection, this, &TTetheringManager::AcceptConnection);
  FEnabled = true;
}

void TTetheringManager::Disable() {
  if (!FEnabled) return;
  for (const auto& paired : FPaired) {
    const QJsonObject notice{
        {"type", "shutdown"}, {"id", FIdentifier}, {"token", Hex(paired->SendToken)}};
    FNotices->writeDatagram(Datagram(notice), paired->Info.Address, paired->Info.NoticePort);
  }
  FNotices->flush();
  FPaired.clear();
  FRemoteManagers.clear();
  FDiscoveryTimer->stop();
  FDiscovering = false;
  delete FUdp;
  FUdp = nullptr;
  delete FNotices;
  FNotices = nullptr;
  delete FServer;
  FServer = nullptr;
  FEnabled = false;
}

quint16 TTetheringManager::DiscoveryPort() const { return FUdp ? FUdp->localPort() : 0; }
quint16 TTetheringManager::NoticePort() const { return FNotices ? FNotices->localPort() : 0; }
quint16 TTetheringManager::StreamPort() const { return FServer ? FServer->serverPort() : 0; }

QByteArray TTetheringManager::ProofOf(const QByteArray& nonce, const QString& password) const {
  return QCryptographicHash::hash(nonce + password.toUtf8(), QCryptographicHash::Sha256);
}

QString TTetheringManager::AnswerFor(const TTetheringManagerInfo& remote) const {
  QString answer;
  if (OnRequestManagerPassword) OnRequestManagerPassword(remote, answer);
  return answer;
}

void TTetheringManager::DiscoverManagers() {
  if (!FEnabled) return;
  FRemoteManagers.clear();
  const QJsonObject request{
      {"type", "discover"},
      {"manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort())}};
  for (const auto& [address, port] : FEndpoint.DiscoveryTargets)
    FNotices->writeDatagram(Datagram(request), address, port);
  FDiscovering = true;
  FDiscoveryTimer->start(FEndpoint.DiscoveryTimeoutMs);
}

void TTetheringManager::EndDiscovery() {
  // Answers that came in time but wait unread count too.
  ReadDatagrams(FNotices);
  FDiscovering = false;
  emit EndManagersDiscovery(FRemoteManagers);
}

void TTetheringManager::ReadDatagrams(QUdpSocket* socket) {
  // Requests come to the discovery port; answers and notices to this manager's own port.
  const bool own = socket == FNotices;
  while (socket && socket->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket->receiveDatagram(kMaxMessageBytes);
    const QJsonDocument doc = QJsonDocument::fromJson(datagram.data());
    if (!doc.isObject()) continue;
    const QJsonObject message = doc.object();
    const QString type = message.value("type").toString();
    const QHostAddress sender = Normal(datagram.senderAddress());
    if (type == "discover" && !own) {
      if (message.value("manager").toObject().value("id").toString() == FIdentifier) continue;
      const QJsonObject answer{
          {"type", "manager"},
          {"manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort())}};
      FUdp->writeDatagram(Datagram(answer), datagram.senderAddress(),
                          static_cast<quint16>(datagram.senderPort()));
    } else if (type == "manager" && own && FDiscovering) {
      const TTetheringManagerInfo info = ManagerOf(message, sender);
      if (info.ManagerIdentifier.isEmpty() || info.ManagerIdentifier == FIdentifier) continue;
      bool known = false;
      for (TTetheringManagerInfo& m : FRemoteManagers)
        if (m.ManagerIdentifier == info.ManagerIdentifier) {
          m = info;
          known = true;
        }
      if (!known) FRemoteManagers.append(info);
    } else if (type == "shutdown" && own) {
      // Only a paired manager, from its own address and with its token, takes itself away.
      const QString id = message.value("id").toString();
      TPaired* paired = FindPaired(id);
      if (!paired || paired->Info.Address != sender ||
          !paired->AcceptTokens.contains(FromHex(message.value("token"))))
        continue;
      FPaired.removeIf([&](const auto& p) { return p.get() == paired; });
      FRemoteManagers.removeIf(
          [&](const TTetheringManagerInfo& m) { return m.ManagerIdentifier == id; });
      emit RemoteManagerShutdown(id);
    }
  }
}

TTetheringManager::TPaired* TTetheringManager::FindPaired(const QString& managerIdentifier) const {
  for (const auto& p : FPaired)
    if (p->Info.ManagerIdentifier == managerIdentifier) return p.get();
  return nullptr;
}

bool TTetheringManager::IsPaired(const QString& managerIdentifier) const {
  return FindPaired(managerIdentifier) != nullptr;
}

QList<TTetheringManagerInfo> TTetheringManager::PairedManagers() const {
  QList<TTetheringManagerInfo> list;
  for (const auto& p : FPaired) list.append(p->Info);
  return list;
}

QList<TTetheringProfileInfo> TTetheringManager::RemoteProfiles() const {
  QList<TTetheringProfileInfo> list;
  for (const auto& p : FPaired) list.append(p->Profiles);
  return list;
}

void TTetheringManager::AddPaired(const TTetheringManagerInfo& info,
                                  const QList<TTetheringProfileInfo>& profiles,
                                  const QByteArray& sendToken, const QByteArray& acceptToken) {
  auto paired = std::make_shared<TPaired>();
  if (const TPaired* before = FindPaired(info.ManagerIdentifier))
    paired->AcceptTokens =
        before->AcceptTokens.mid(std::max<qsizetype>(0, before->AcceptTokens.size() - 3));
  FPaired.removeIf(
      [&](const auto& p) { return p->Info.ManagerIdentifier == info.ManagerIdentifier; });
  paired->Info = info;
  paired->Profiles = profiles;
  paired->SendToken = sendToken;
  paired->AcceptTokens.append(acceptToken);
  FPaired.append(paired);
  bool known = false;
  for (const TTetheringManagerInfo& m : FRemoteManagers)
    known = known || m.ManagerIdentifier == info.ManagerIdentifier;
  if (!known) FRemoteManagers.append(info);
}

void TTetheringManager::UnPairManager(const TTetheringManagerInfo& manager) {
  FPaired.removeIf(
      [&](const auto& p) { return p->Info.ManagerIdentifier == manager.ManagerIdentifier; });
}

void TTetheringManager::PairingEnded() {
  if (--FPairingsUnderWay == 0) emit EndProfilesDiscovery(RemoteProfiles());
}

// Pairing, asking side: hello with a nonce; answer the other's nonce; check its answer to ours.
void TTetheringManager::PairManager(const TTetheringManagerInfo& manager) {
  if (!FEnabled) return;
  ++FPairingsUnderWay;
  auto* session = new TSession(new QTcpSocket, this, kPairingTimeoutMs);
  const QByteArray nonce = RandomBytes();
  const QByteArray acceptToken = RandomBytes();
  auto ended = std::make_shared<bool>(false);
  const auto end = [this, session, ended] {
    if (*ended) return;
    *ended = true;
    session->Finish();
    PairingEnded();
  };
  connect(session->Socket, &QTcpSocket::connected, session, [=, this] {
    QJsonObject hello = OwnProfilesMessage(FProfiles);
    hello.insert("type", "pair");
    hello.insert("manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort()));
    hello.insert("nonce", Hex(nonce));
    session->Send(hello);
  });
  session->OnClosed = [this, ended] {
    if (*ended) return;
    *ended = true;
    PairingEnded();
  };
  session->OnMessage = [=, this](const QJsonObject& message) {
    const QString type = message.value("type").toString();
    if (type == "challenge") {
      session->Send({{"type", "answer"},
                     {"proof", Hex(ProofOf(FromHex(message.value("nonce")), AnswerFor(manager)))},
                     {"token", Hex(acceptToken)}});
    } else if (type == "paired") {
      TTetheringManagerInfo info = ManagerOf(message, session->Socket->peerAddress());
      if (info.ManagerIdentifier != manager.ManagerIdentifier ||
          FromHex(message.value("proof")) != ProofOf(nonce, Password)) {
        session->Send({{"type", "refused"}, {"reason", "wrong password"}});
        emit PairingRefused(manager, QStringLiteral("it gave a wrong password"));
      } else {
        AddPaired(info, ProfilesOf(message, info.ManagerIdentifier),
                  FromHex(message.value("token")), acceptToken);
        session->Send({{"type", "confirmed"}});
      }
      end();
    } else {
      if (type == "refused")
        emit PairingRefused(manager, PrintableText(message.value("reason").toString()));
      end();
    }
  };
  session->Socket->connectToHost(manager.Address, manager.StreamPort);
}

void TTetheringManager::AcceptConnection() {
  while (FServer && FServer->hasPendingConnections()) {
    QTcpSocket* socket = FServer->nextPendingConnection();
    auto* session = new TSession(socket, this, kSessionTimeoutMs);
    session->OnMessage = [this, session](const QJsonObject& message) {
      const QString type = message.value("type").toString();
      if (type == "resource") {
        HandleResourceMessage(session, message);
        return;
      }
      if (type != "pair") {
        session->Finish();
        return;
      }
      // Pairing, answering side: challenge, check the answer, answer the asker's nonce, and
      // keep the pairing once the asker accepted our answer.
      const TTetheringManagerInfo remote = ManagerOf(message, session->Socket->peerAddress());
      if (const qint64 pause = PairingPauseLeftMs(remote.Address); pause > 0) {
        session->Send({{"type", "refused"},
                       {"reason", QStringLiteral("too many wrong passwords; try again in %1 s")
                                      .arg((pause + 999) / 1000)}});
        session->Finish();
        return;
      }
      const QList<TTetheringProfileInfo> profiles = ProfilesOf(message, remote.ManagerIdentifier);
      const QByteArray theirNonce = FromHex(message.value("nonce"));
      const QByteArray ourNonce = RandomBytes();
      session->Send({{"type", "challenge"}, {"nonce", Hex(ourNonce)}});
      session->OnMessage = [=, this](const QJsonObject& reply) {
        const QString step = reply.value("type").toString();
        if (step == "answer") {
          if (FromHex(reply.value("proof")) != ProofOf(ourNonce, Password)) {
            session->Send({{"type", "refused"}, {"reason", "wrong password"}});
            session->Finish();
            const int failures = FFailures.value(Normal(remote.Address).toString()).Count + 1;
            const qint64 pause = CountWrongPassword(remote.Address);
            emit WrongPasswordGiven(remote.Address, failures, pause);
            return;
          }
          if (remote.ManagerIdentifier.isEmpty() || remote.ManagerIdentifier == FIdentifier) {
            session->Send({{"type", "refused"}});
            session->Finish();
            return;
          }
          FFailures.remove(Normal(remote.Address).toString());
          const QByteArray sendToken = FromHex(reply.value("token"));
          const QByteArray acceptToken = RandomBytes();
          QJsonObject paired = OwnProfilesMessage(FProfiles);
          paired.insert("type", "paired");
          paired.insert("manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort()));
          paired.insert("proof", Hex(ProofOf(theirNonce, AnswerFor(remote))));
          paired.insert("token", Hex(acceptToken));
          session->Send(paired);
          session->OnMessage = [=, this](const QJsonObject& last) {
            if (last.value("type").toString() == "confirmed") {
              AddPaired(remote, profiles, sendToken, acceptToken);
              emit EndProfilesDiscovery(RemoteProfiles());
            }
            session->Finish();
          };
        } else {
          session->Finish();
        }
      };
    };
  }
}

void TTetheringManager::HandleResourceMessage(TSession* session, const QJsonObject& message) {
  const auto refuse = [session](const QString& reason) {
    session->Send({{"type", "refused"}, {"reason", reason}});
    session->Finish();
  };
  TPaired* paired = FindPaired(message.value("manager").toString());
  if (!paired || paired->Info.Address != Normal(session->Socket->peerAddress()) ||
      !paired->AcceptTokens.contains(FromHex(message.value("token"))))
    return refuse(QStringLiteral("not paired"));
  TTetheringAppProfile* target = nullptr;
  for (TTetheringAppProfile* p : FProfiles)
    if (p->Identifier() == message.value("profile").toString()) target = p;
  if (!target) return refuse(QStringLiteral("no such profile"));
  const QString description = message.value("description").toString();
  if (description.size() > kMaxDescriptionLength)
    return refuse(QStringLiteral("description too long"));
  const double announced = message.value("size").toDouble(-1);
  if (announced < 0 || announced > static_cast<double>(MaxStreamBytes))
    return refuse(QStringLiteral("stream larger than %1 bytes").arg(MaxStreamBytes));
  const qint64 size = static_cast<qint64>(announced);
  const QString managerId = paired->Info.ManagerIdentifier;
  if (FReceivingFrom.contains(managerId))
    return refuse(QStringLiteral("a transfer from you is under way"));
  if (OnStreamAnnounced)
    if (const QString reason = OnStreamAnnounced(managerId, size); !reason.isEmpty())
      return refuse(reason);

  TRemoteResource resource;
  resource.Hint = description;
  resource.Size = size;
  resource.SenderAddress = paired->Info.Address;
  resource.SenderManagerIdentifier = managerId;
  resource.SenderManagerText = paired->Info.ManagerText;
  for (const TTetheringProfileInfo& p : paired->Profiles)
    if (p.ProfileIdentifier == message.value("from").toString())
      resource.SenderProfileText = p.ProfileText;

  const QString folder = IncomingFolder.isEmpty() ? QDir::tempPath() : IncomingFolder;
  auto file = std::make_shared<QTemporaryFile>(folder + QStringLiteral("/stream-XXXXXX.part"));
  if (!file->open()) return refuse(QStringLiteral("cannot store the stream"));
  QPointer<TTetheringAppProfile> receiver(target);
  // Until the stream is handed on or dropped, it counts against this peer and the bytes held.
  FReceivingFrom.insert(managerId);
  FBytesInFlight += size;
  QPointer<TTetheringManager> self(this);
  auto released = std::make_shared<bool>(false);
  const auto release = [self, managerId, size, released] {
    if (*released || !self) return;
    *released = true;
    self->FReceivingFrom.remove(managerId);
    self->FBytesInFlight -= size;
  };
  // A stream that breaks off is dropped with its file: nothing of it stays behind.
  session->OnClosed = [file, release] {
    file->remove();
    release();
  };
  session->OnBodyDone = [session, file, resource, receiver, release]() mutable {
    session->OnClosed = nullptr;
    session->Detach();
    session->Send({{"type", "received"}});
    session->Socket->flush();
    file->flush();
    file->seek(0);
    resource.Stream = file.get();
    if (receiver) emit receiver->ResourceReceived(resource);
    file->remove();
    release();
    session->Finish();
  };
  session->OnMessage = [session](const QJsonObject&) { session->Finish(); };
  session->Send({{"type", "accepted"}});
  session->ExpectBody(size, file.get());
}

qint64 TTetheringManager::PairingPauseLeftMs(const QHostAddress& address) const {
  const auto it = FFailures.constFind(Normal(address).toString());
  if (it == FFailures.constEnd()) return 0;
  return std::max<qint64>(0, it->RefusedUntil - QDateTime::currentMSecsSinceEpoch());
}

qint64 TTetheringManager::CountWrongPassword(const QHostAddress& address) {
  TFailures& f = FFailures[Normal(address).toString()];
  ++f.Count;
  if (f.Count < PairingFailuresAllowed) return 0;
  // The pause doubles with every failure past the allowed ones.
  qint64 pause = PairingPauseMs;
  for (int i = PairingFailuresAllowed; i < f.Count && pause < kLongestPairingPauseMs; ++i)
    pause *= 2;
  pause = std::min(pause, kLongestPairingPauseMs);
  f.RefusedUntil = QDateTime::currentMSecsSinceEpoch() + pause;
  return pause;
}

void TTetheringManager::Register(TTetheringAppProfile* profile) { FProfiles.append(profile); }
void TTetheringManager::Unregister(TTetheringAppProfile* profile) { FProfiles.removeAll(profile); }

bool TTetheringManager::SendStream(const TTetheringProfileInfo& target, const QString& description,
                                   QByteArray data, const TTetheringAppProfile* from) {
  const TPaired* paired = FindPaired(target.ManagerIdentifier);
  if (!FEnabled || !paired) return false;
  auto* session = new TSession(new QTcpSocket, this, kSessionTimeoutMs);
  const QJsonObject announce{{"type", "resource"},
                             {"manager", FIdentifier},
                             {"token", Hex(paired->SendToken)},
                             {"profile", target.ProfileIdentifier},
                             {"from", from->Identifier()},
                             {"description", description},
                             {"size", static_cast<double>(data.size())}};
  connect(session->Socket, &QTcpSocket::connected, session,
          [session, announce] { session->Send(announce); });
  session->OnClosed = [this] { emit StreamSent(false, QStringLiteral("connection closed")); };
  session->OnMessage = [this, session, data](const QJsonObject& message) {
    const QString type = message.value("type").toString();
    if (type == "accepted") {
      session->Socket->write(data);
    } else if (type == "received") {
      session->Finish();
      emit StreamSent(true, QString());
    } else {
      session->Finish();
      emit StreamSent(false, PrintableText(message.value("reason").toString()));
    }
  };
  session->Socket->connectToHost(paired->Info.Address, paired->Info.StreamPort);
  return true;
}

TTetheringAppProfile::TTetheringAppProfile(TTetheringManager& manager, QObject* parent)
    : QObject(parent),
      FManager(&manager),
      FIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  FManager->Register(this);
}

TTetheringAppProfile::~TTetheringAppProfile() {
  if (FManager) FManager->Unregister(this);
}

bool TTetheringAppProfile::Connect(const TTetheringProfileInfo& profile) const {
  if (!FManager) return false;
  for (const TTetheringProfileInfo& p : FManager->RemoteProfiles())
    if (p.ProfileIdentifier == profile.ProfileIdentifier &&
        p.ManagerIdentifier == profile.ManagerIdentifier)
      return true;
  return false;
}

bool TTetheringAppProfile::SendStream(const TTetheringProfileInfo& profile,
                                      const QString& description, QIODevice& stream) {
  return FManager && FManager->SendStream(profile, description, stream.readAll(), this);
}

}  // namespace quillfer

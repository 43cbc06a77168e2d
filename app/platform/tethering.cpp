#include "app/platform/tethering.h"

#include <QCryptographicHash>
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
  info.DiscoveryPort = static_cast<quint16>(m.value("discoveryPort").toInt());
  info.StreamPort = static_cast<quint16>(m.value("streamPort").toInt());
  info.Address = Normal(address);
  return info;
}

QJsonObject ManagerMessage(const QString& id, const QString& text, quint16 discoveryPort,
                           quint16 streamPort) {
  return QJsonObject{{"id", id},
                     {"text", text},
                     {"discoveryPort", static_cast<int>(discoveryPort)},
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

}  // namespace

struct TTetheringManager::TPaired {
  TTetheringManagerInfo Info;
  QList<TTetheringProfileInfo> Profiles;
  QByteArray SendToken;    // shown when this manager sends to the paired one
  QByteArray AcceptToken;  // what the paired one shows when it sends here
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
  FServer = new QTcpServer(this);
  FServer->setProxy(QNetworkProxy::NoProxy);
  if (!FServer->listen(endpoint.Address, endpoint.StreamPort)) {
    const QString error = FServer->errorString();
    delete FServer;
    FServer = nullptr;
    delete FUdp;
    FUdp = nullptr;
    throw ELanError(QStringLiteral("Cannot accept LAN peers on %1 port %2: %3")
                        .arg(endpoint.Address.toString())
                        .arg(endpoint.StreamPort)
                        .arg(error));
  }
  connect(FUdp, &QUdpSocket::readyRead, this, &TTetheringManager::ReadDatagrams);
  connect(FServer, &QTcpServer::newConnection, this, &TTetheringManager::AcceptConnection);
  FEnabled = true;
}

void TTetheringManager::Disable() {
  if (!FEnabled) return;
  for (const auto& paired : FPaired) {
    const QJsonObject notice{
        {"type", "shutdown"}, {"id", FIdentifier}, {"token", Hex(paired->SendToken)}};
    FUdp->writeDatagram(Datagram(notice), paired->Info.Address, paired->Info.DiscoveryPort);
  }
  FUdp->flush();
  FPaired.clear();
  FRemoteManagers.clear();
  FDiscoveryTimer->stop();
  delete FUdp;
  FUdp = nullptr;
  delete FServer;
  FServer = nullptr;
  FEnabled = false;
}

quint16 TTetheringManager::DiscoveryPort() const { return FUdp ? FUdp->localPort() : 0; }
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
      {"manager", ManagerMessage(FIdentifier, Text, DiscoveryPort(), StreamPort())}};
  for (const auto& [address, port] : FEndpoint.DiscoveryTargets)
    FUdp->writeDatagram(Datagram(request), address, port);
  FDiscoveryTimer->start(FEndpoint.DiscoveryTimeoutMs);
}

void TTetheringManager::EndDiscovery() { emit EndManagersDiscovery(FRemoteManagers); }

void TTetheringManager::ReadDatagrams() {
  while (FUdp && FUdp->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = FUdp->receiveDatagram(kMaxMessageBytes);
    const QJsonDocument doc = QJsonDocument::fromJson(datagram.data());
    if (!doc.isObject()) continue;
    const QJsonObject message = doc.object();
    const QString type = message.value("type").toString();
    const QHostAddress sender = Normal(datagram.senderAddress());
    if (type == "discover") {
      if (message.value("manager").toObject().value("id").toString() == FIdentifier) continue;
      const QJsonObject answer{
          {"type", "manager"},
          {"manager", ManagerMessage(FIdentifier, Text, DiscoveryPort(), StreamPort())}};
      FUdp->writeDatagram(Datagram(answer), datagram.senderAddress(),
                          static_cast<quint16>(datagram.senderPort()));
    } else if (type == "manager" && FDiscoveryTimer->isActive()) {
      const TTetheringManagerInfo info = ManagerOf(message, sender);
      if (info.ManagerIdentifier.isEmpty() || info.ManagerIdentifier == FIdentifier) continue;
      bool known = false;
      for (TTetheringManagerInfo& m : FRemoteManagers)
        if (m.ManagerIdentifier == info.ManagerIdentifier) {
          m = info;
          known = true;
        }
      if (!known) FRemoteManagers.append(info);
    } else if (type == "shutdown") {
      // Only a paired manager, from its own address and with its token, takes itself away.
      const QString id = message.value("id").toString();
      TPaired* paired = FindPaired(id);
      if (!paired || paired->Info.Address != sender ||
          FromHex(message.value("token")) != paired->AcceptToken)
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
  FPaired.removeIf(
      [&](const auto& p) { return p->Info.ManagerIdentifier == info.ManagerIdentifier; });
  auto paired = std::make_shared<TPaired>();
  paired->Info = info;
  paired->Profiles = profiles;
  paired->SendToken = sendToken;
  paired->AcceptToken = acceptToken;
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
    hello.insert("manager", ManagerMessage(FIdentifier, Text, DiscoveryPort(), StreamPort()));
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
        session->Send({{"type", "refused"}});
      } else {
        AddPaired(info, ProfilesOf(message, info.ManagerIdentifier),
                  FromHex(message.value("token")), acceptToken);
        session->Send({{"type", "confirmed"}});
      }
      end();
    } else {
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
      const QList<TTetheringProfileInfo> profiles = ProfilesOf(message, remote.ManagerIdentifier);
      const QByteArray theirNonce = FromHex(message.value("nonce"));
      const QByteArray ourNonce = RandomBytes();
      session->Send({{"type", "challenge"}, {"nonce", Hex(ourNonce)}});
      session->OnMessage = [=, this](const QJsonObject& reply) {
        const QString step = reply.value("type").toString();
        if (step == "answer") {
          if (FromHex(reply.value("proof")) != ProofOf(ourNonce, Password) ||
              remote.ManagerIdentifier.isEmpty() || remote.ManagerIdentifier == FIdentifier) {
            session->Send({{"type", "refused"}});
            session->Finish();
            return;
          }
          const QByteArray sendToken = FromHex(reply.value("token"));
          const QByteArray acceptToken = RandomBytes();
          QJsonObject paired = OwnProfilesMessage(FProfiles);
          paired.insert("type", "paired");
          paired.insert("manager",
                        ManagerMessage(FIdentifier, Text, DiscoveryPort(), StreamPort()));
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
      FromHex(message.value("token")) != paired->AcceptToken)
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

  TRemoteResource resource;
  resource.Hint = description;
  resource.Size = size;
  resource.SenderAddress = paired->Info.Address;
  resource.SenderManagerText = paired->Info.ManagerText;
  for (const TTetheringProfileInfo& p : paired->Profiles)
    if (p.ProfileIdentifier == message.value("from").toString())
      resource.SenderProfileText = p.ProfileText;

  const QString folder = IncomingFolder.isEmpty() ? QDir::tempPath() : IncomingFolder;
  auto file = std::make_shared<QTemporaryFile>(folder + QStringLiteral("/stream-XXXXXX.part"));
  if (!file->open()) return refuse(QStringLiteral("cannot store the stream"));
  QPointer<TTetheringAppProfile> receiver(target);
  // A stream that breaks off is dropped with its file: nothing of it stays behind.
  session->OnClosed = [file] { file->remove(); };
  session->OnBodyDone = [session, file, resource, receiver]() mutable {
    session->OnClosed = nullptr;
    session->Detach();
    session->Send({{"type", "received"}});
    session->Socket->flush();
    file->flush();
    file->seek(0);
    resource.Stream = file.get();
    if (receiver) emit receiver->ResourceReceived(resource);
    file->remove();
    session->Finish();
  };
  session->OnMessage = [session](const QJsonObject&) { session->Finish(); };
  session->Send({{"type", "accepted"}});
  session->ExpectBody(size, file.get());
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
      emit StreamSent(false, message.value("reason").toString());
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

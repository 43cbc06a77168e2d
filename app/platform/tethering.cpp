#include "app/platform/tethering.h"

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
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "app/platform/lan_address.h"
#include "app/platform/pairing_work.h"
#include "app/platform/spake2.h"
#include "app/platform/tethering_session.h"

namespace quillfer {

namespace {

// The longest stream description taken.
constexpr int kMaxDescriptionLength = 1024;
// What is kept of a peer's own texts, and of its profiles: enough for any real peer.
constexpr int kMaxPeerTextLength = 1024;
constexpr int kMaxProfilesKept = 16;
// The longest report on a transfer taken, and how many sent transfers wait for one.
constexpr int kMaxReportLength = 4000;
constexpr int kMaxAwaitingReports = 64;
// How much longer a pairing conversation may last when work is asked of the asker.
constexpr int kPairingWorkMs = 10000;
// How long this copy works for another's pairing at most, counted in the time a manager asked
// to pair has to answer: a made-up manager that asks for work holds a pairing place no longer.
constexpr int kPairingWorkBudgetMs = 5000;
// A discovery request is padded to this size, and an answer is never larger than the request it
// answers: a request with a forged sender cannot make a copy send more than it was sent.
constexpr int kDiscoveryRequestBytes = 512;
// The receive buffer of the port answers come to: a few thousand answers.
constexpr int kNoticeBufferBytes = 4 * 1024 * 1024;

// What a peer of an older build, which paired by showing a hash of the password, is told; and
// what this side's user is told of such a peer.
const QString kOlderAsker = QStringLiteral(
    "this copy of Quillfer pairs by a safer handshake than yours; install the same build on "
    "both computers");
const QString kOlderAnswerer = QStringLiteral(
    "it runs an older build of Quillfer, which pairs by an unsafe handshake; install the same "
    "build on both computers");
// Likewise for a peer of a build that sends its transfers unsealed after pairing.
const QString kUnsealedAsker = QStringLiteral(
    "this copy of Quillfer takes transfers only sealed by the pairing's key; install the same "
    "build on both computers");
const QString kUnsealedAnswerer = QStringLiteral(
    "it runs an older build of Quillfer, which sends transfers unsealed; install the same build "
    "on both computers");
// What a pairing says of the connections that follow it.
const QString kSealedTransfers = QStringLiteral("sealed");

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

// Tokens, transfer names and the numbers that open a connection.
constexpr int kRandomBytes = 16;

QByteArray RandomBytes() {
  QByteArray bytes(kRandomBytes, Qt::Uninitialized);
  QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
  return bytes;
}

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }
QByteArray FromHex(const QJsonValue& value) {
  return QByteArray::fromHex(value.toString().left(256).toLatin1());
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
    if (profiles.size() == kMaxProfilesKept) break;
    const QJsonObject p = v.toObject();
    TTetheringProfileInfo info;
    info.ProfileIdentifier = p.value("id").toString().left(kMaxPeerTextLength);
    info.ManagerIdentifier = managerId;
    info.ProfileText = p.value("text").toString().left(kMaxPeerTextLength);
    profiles.append(info);
  }
  return profiles;
}

TTetheringManagerInfo ManagerOf(const QJsonObject& message, const QHostAddress& address) {
  const QJsonObject m = message.value("manager").toObject();
  TTetheringManagerInfo info;
  info.ManagerIdentifier = m.value("id").toString().left(kMaxPeerTextLength);
  info.ManagerText = m.value("text").toString().left(kMaxPeerTextLength);
  info.NoticePort = static_cast<quint16>(m.value("noticePort").toInt());
  info.StreamPort = static_cast<quint16>(m.value("streamPort").toInt());
  info.Address = NormalAddress(address);
  return info;
}

// The same manager at the same place: a second pairing under an identity must come from where
// the first did.
bool SamePlace(const TTetheringManagerInfo& a, const TTetheringManagerInfo& b) {
  return a.Address == b.Address && a.StreamPort == b.StreamPort && a.NoticePort == b.NoticePort;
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
  for (const TTetheringAppProfile* p : profiles) {
    TTetheringProfileInfo info;
    info.ProfileIdentifier = p->Identifier();
    info.ProfileText = p->Text;
    list.append(info);
  }
  return ProfilesMessage(list);
}

QByteArray Datagram(const QJsonObject& message) {
  return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QString SecondsText(qint64 ms) { return QString::number((ms + 999) / 1000); }

// Connects from the endpoint's own address where it names one: the other side then sees this
// manager where it listens and answers discovery, not at whatever source the route picks.
void ConnectFromOwnAddress(QTcpSocket* socket, const QHostAddress& own, const QHostAddress& to,
                           quint16 port) {
  if (!own.isNull() && own != QHostAddress(QHostAddress::Any) &&
      own != QHostAddress(QHostAddress::AnyIPv4) && own != QHostAddress(QHostAddress::AnyIPv6))
    socket->bind(own, 0);
  socket->connectToHost(to, port);
}

// What a paired peer is told when connections from its address that have not said what they
// want fill the places kept for them.
const QString kTooManySilent = QStringLiteral(
    "too many connections from your address have not said what they want; try again in a "
    "moment");

// Tells the other side why it is refused and ends the conversation.
void Refuse(TTetherSession* session, const QString& reason, int closeMs) {
  session->Send({{"type", "refused"}, {"reason", reason}});
  session->Finish(closeMs);
}

// Sends `first` to a paired manager on a connection of its own, from the endpoint's own address,
// sealed by the key of the pairing: this side names the pairing and draws its number, the other
// side answers with its own, and both seal from there. The other side's answers go to
// `answered`; whatever it says instead of opening goes to `unsealed`.
void SendSealed(TTetherSession* session, const QString& ownIdentifier, const QByteArray& ke,
                const QJsonObject& first, std::function<void(const QJsonObject&)> answered,
                std::function<void(const QJsonObject&)> unsealed, const QHostAddress& own,
                const TTetheringManagerInfo& to) {
  const QByteArray nonce = RandomBytes();
  QObject::connect(session->Socket, &QTcpSocket::connected, session,
                   [session, ownIdentifier, ke, nonce] {
                     session->Send({{"type", "open"},
                                    {"manager", ownIdentifier},
                                    {"pairing", Hex(TSealedChannel::PairingName(ke))},
                                    {"nonce", Hex(nonce)}});
                   });
  session->OnMessage = [session, ke, nonce, first, answered, unsealed](const QJsonObject& message) {
    const QByteArray theirs = FromHex(message.value("nonce"));
    if (message.value("type").toString() != "open" || theirs.size() != kRandomBytes)
      return unsealed(message);
    session->SealConnection(TSealedChannel::ForConnection(ke, nonce, theirs, true));
    session->OnMessage = answered;
    session->Send(first);
  };
  ConnectFromOwnAddress(session->Socket, own, to.Address, to.StreamPort);
}

// What the opener of a connection is told when it ends before its answer: why it was ended here,
// if it was.
QString ClosedReason(const TTetherSession* session) {
  return session->Failure().isEmpty() ? QStringLiteral("connection closed") : session->Failure();
}

}  // namespace

struct TTetheringManager::TPaired {
  TTetheringManagerInfo Info;
  QList<TTetheringProfileInfo> Profiles;
  QByteArray SendToken;  // shown when this manager tells the paired one that it goes away
  QByteArray SendKey;    // the key of the pairing whose token that is, which seals what is sent
  // What the paired one may show and seal with: its latest pairings, since two copies that find
  // each other at once pair twice, each side keeping the pairing that ended last for it.
  struct TAccepted {
    QByteArray Token;
    QByteArray Key;
    QByteArray Name;  // under which a connection asks for the key
  };
  QList<TAccepted> Accepted;
  bool Accepts(const QByteArray& token) const {
    return std::any_of(Accepted.begin(), Accepted.end(),
                       [&](const TAccepted& a) { return a.Token == token; });
  }
};

TTetheringManager::TTetheringManager(QObject* parent)
    : QObject(parent), FIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  FDiscoveryTimer = new QTimer(this);
  FDiscoveryTimer->setSingleShot(true);
  connect(FDiscoveryTimer, &QTimer::timeout, this, &TTetheringManager::EndDiscovery);
}

TTetheringManager::~TTetheringManager() {
  Disable();
  // The conversations go first, while the counts they give back still exist.
  const QList<TTetherSession*> sessions = FSessions.keys();
  for (TTetherSession* s : sessions) {
    s->OnGone = nullptr;
    s->OnClosed = nullptr;
    delete s;
  }
  FSessions.clear();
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
  // Answers to discovery come in bursts, many of them made up perhaps: room for a burst while
  // the event loop is busy, so that a peer's answer is not lost behind them.
  FNotices->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kNoticeBufferBytes);
  connect(FUdp, &QUdpSocket::readyRead, this, [this] { ReadDatagrams(FUdp); });
  connect(FNotices, &QUdpSocket::readyRead, this, [this] { ReadDatagrams(FNotices); });
  connect(FServer, &QTcpServer::newConnection, this, &TTetheringManager::AcceptConnection);
  // Where the system has no descriptor left for a new connection, the server stops accepting;
  // it tries again a moment later instead of staying deaf (or spinning on the same failure).
  connect(FServer, &QTcpServer::acceptError, this, [this] {
    QTimer::singleShot(200, this, [this] {
      if (FServer) FServer->resumeAccepting();
    });
  });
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
  FPairingsUnderWay -= static_cast<int>(FPairingQueue.size());
  FPairingQueue.clear();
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

QString TTetheringManager::AnswerFor(const TTetheringManagerInfo& remote) const {
  QString answer;
  if (OnRequestManagerPassword) OnRequestManagerPassword(remote, answer);
  return answer;
}

TTetherSession* TTetheringManager::NewSession(QTcpSocket* socket) {
  auto* session = new TTetherSession(socket, this);
  FSessions.insert(session, THeld());
  session->OnGone = [this, session] {
    Hold(session, TSlot::None);
    if (FSessions.value(session).Dropped) --FDropped;
    FSessions.remove(session);
  };
  return session;
}

bool TTetheringManager::EndStreamForNewcomer(const QString& key) {
  const int own = FStreamsAt.value(key);
  const qint64 now = Now();
  TTetherSession* slowest = nullptr;
  int most = 0;
  double rate = 0;
  quint64 since = 0;
  for (auto it = FSessions.cbegin(); it != FSessions.cend(); ++it) {
    if (it->Slot != TSlot::Stream || it->Dropped) continue;
    const int held = FStreamsAt.value(it->Address);
    if (held <= own || held < most) continue;
    const double r = (it->Received ? static_cast<double>(*it->Received) : 0.0) /
                     static_cast<double>(std::max<qint64>(1, now - it->StartedAt));
    if (!slowest || held > most || r < rate || (r == rate && it->Since > since)) {
      slowest = it.key();
      most = held;
      rate = r;
      since = it->Since;
    }
  }
  if (!slowest) return false;
  slowest->EndBody(
      QStringLiteral("the receiver gave its place to a transfer from another address; send "
                     "again later"));
  return true;
}

void TTetheringManager::Hold(TTetherSession* session, TSlot slot, const QString& address) {
  const auto it = FSessions.find(session);
  if (it == FSessions.end()) return;
  const auto give = [](int& total, QHash<QString, int>& at, const QString& key, int step) {
    total += step;
    if ((at[key] += step) <= 0) at.remove(key);
  };
  QHash<QString, int> refusingAt;  // only the total of these counts
  const auto counts = [&](TSlot s) -> std::pair<int*, QHash<QString, int>*> {
    switch (s) {
      case TSlot::Unpaired:
        return {&FUnpaired, &FUnpairedAt};
      case TSlot::Known:
        return {&FKnown, &FKnownAt};
      case TSlot::Stream:
        return {&FStreams, &FStreamsAt};
      case TSlot::Refusing:
        return {&FRefusing, &refusingAt};
      case TSlot::None:
        break;
    }
    return {nullptr, nullptr};
  };
  if (const auto [total, at] = counts(it->Slot); total) give(*total, *at, it->Address, -1);
  it->Slot = slot;
  it->Address = address;
  it->Since = ++FHeldSince;
  if (const auto [total, at] = counts(slot); total) give(*total, *at, address, 1);
}

// -- discovery

void TTetheringManager::DiscoverManagers() {
  if (!FEnabled) return;
  FRemoteManagers.clear();
  FDroppedAnswers = 0;
  FDiscoveryNonce = RandomBytes();
  FToldMoves.clear();
  QJsonObject request{{"type", "discover"},
                      {"manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort())},
                      {"nonce", Hex(FDiscoveryNonce)}};
  const qsizetype bare = Datagram(request).size();
  request.insert("pad", QString(std::max<qsizetype>(0, kDiscoveryRequestBytes - bare - 9), ' '));
  for (const auto& [address, port] : FEndpoint.DiscoveryTargets)
    FNotices->writeDatagram(Datagram(request), address, port);
  FDiscovering = true;
  FDiscoveryTimer->start(FEndpoint.DiscoveryTimeoutMs);
}

void TTetheringManager::EndDiscovery() {
  // Answers that came in time but wait unread count too.
  ReadDatagrams(FNotices);
  FDiscovering = false;
  if (FDroppedAnswers > 0) emit DiscoveryAnswersDropped(FDroppedAnswers);
  emit EndManagersDiscovery(FRemoteManagers);
}

void TTetheringManager::ReadDatagrams(QUdpSocket* socket) {
  // Requests come to the discovery port; answers and notices to this manager's own port.
  const bool own = socket == FNotices;
  while (socket && socket->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket->receiveDatagram(kMaxTetherMessageBytes);
    const QJsonDocument doc = QJsonDocument::fromJson(datagram.data());
    if (!doc.isObject()) continue;
    const QJsonObject message = doc.object();
    const QString type = message.value("type").toString();
    const QHostAddress sender = NormalAddress(datagram.senderAddress());
    if (type == "discover" && !own) {
      if (message.value("manager").toObject().value("id").toString() == FIdentifier) continue;
      const QByteArray answer =
          Datagram({{"type", "manager"},
                    {"manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort())},
                    {"nonce", message.value("nonce").toString().left(64)}});
      // The sender may be forged: the answer is no larger than the request, and an address is
      // answered a few times a second at most, whatever it sends.
      if (answer.size() > datagram.data().size()) continue;
      const qint64 now = Now();
      QList<qint64>& sent = FAnswersSent[AddressKey(sender)];
      sent.removeIf([now](qint64 t) { return t <= now - 1000; });
      if (sent.size() >= Limits.DiscoveryAnswersPerSecond) continue;
      sent.append(now);
      if (FAnswersSent.size() > 4096)
        FAnswersSent.removeIf([now](const QHash<QString, QList<qint64>>::iterator& it) {
          return it.value().isEmpty() || it.value().back() <= now - 1000;
        });
      FUdp->writeDatagram(answer, datagram.senderAddress(),
                          static_cast<quint16>(datagram.senderPort()));
    } else if (type == "manager" && own && FDiscovering) {
      TakeDiscoveryAnswer(message, sender);
    } else if (type == "shutdown" && own) {
      // Only a paired manager, from its own address and with its token, takes itself away.
      const QString id = message.value("id").toString();
      TPaired* paired = FindPaired(id);
      if (!paired || paired->Info.Address != sender ||
          !paired->Accepts(FromHex(message.value("token"))))
        continue;
      Forget(id);
    }
  }
}

void TTetheringManager::TakeDiscoveryAnswer(const QJsonObject& message,
                                            const QHostAddress& sender) {
  // Only an answer to this copy's own request counts, and only so many: answers made up by a
  // stranger cannot make this copy open connections without end.
  if (FDiscoveryNonce.isEmpty() || FromHex(message.value("nonce")) != FDiscoveryNonce) return;
  const TTetheringManagerInfo info = ManagerOf(message, sender);
  if (info.ManagerIdentifier.isEmpty() || info.ManagerIdentifier == FIdentifier) return;
  int fromThere = 0;
  for (TTetheringManagerInfo& m : FRemoteManagers) {
    // Answers under one identity from several places are all kept: the one that proves the
    // password when paired wins, so that a forged answer cannot hide the real peer.
    if (m.ManagerIdentifier == info.ManagerIdentifier && SamePlace(m, info)) {
      m = info;
      return;
    }
    if (m.Address == info.Address) ++fromThere;
  }
  if (fromThere >= Limits.MaxDiscoveredPerAddress) {
    ++FDroppedAnswers;
    return;
  }
  // The list is full: an address that holds fewer answers than another takes the place of
  // that address's last, so that answers made up by a stranger cannot hide another address.
  if (FRemoteManagers.size() >= Limits.MaxDiscovered) {
    ++FDroppedAnswers;
    QHash<QString, int> held;
    for (const TTetheringManagerInfo& m : FRemoteManagers) ++held[AddressKey(m.Address)];
    qsizetype last = -1;
    int most = fromThere + 1;
    for (qsizetype i = FRemoteManagers.size() - 1; i >= 0; --i)
      if (const int n = held.value(AddressKey(FRemoteManagers[i].Address)); n > most) {
        most = n;
        last = i;
      }
    if (last < 0) return;
    FRemoteManagers.removeAt(last);
  }
  FRemoteManagers.append(info);
  const auto known = FKnownPlaces.constFind(info.ManagerIdentifier);
  const QString move = info.ManagerIdentifier + '@' + AddressKey(info.Address);
  if (known != FKnownPlaces.constEnd() && known->Address != info.Address &&
      !FToldMoves.contains(move)) {
    FToldMoves.insert(move);
    emit ManagerAtNewAddress(info, known->Address, known->ProfileText);
  }
}

// -- pairings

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
  for (const auto& p : FPaired)
    for (TTetheringProfileInfo profile : p->Profiles) {
      profile.Address = p->Info.Address;
      profile.StreamPort = p->Info.StreamPort;
      list.append(profile);
    }
  return list;
}

QString TTetheringManager::RefusalOfPairing(const TTetheringManagerInfo& info) const {
  if (info.ManagerIdentifier.isEmpty() || info.ManagerIdentifier == FIdentifier)
    return QStringLiteral("no identity of its own");
  // One identity is one peer: a second pairing under it from elsewhere would take the first
  // one's place, and with it what is sent to that peer.
  if (const TPaired* known = FindPaired(info.ManagerIdentifier))
    return SamePlace(known->Info, info)
               ? QString()
               : QStringLiteral("another peer is paired under this identity");
  if (PairedAt(info.Address) >= Limits.MaxPairedPerAddress)
    return QStringLiteral("too many peers are paired from your address");
  return QString();
}

int TTetheringManager::PairedAt(const QHostAddress& address) const {
  const QHostAddress at = NormalAddress(address);
  return static_cast<int>(std::count_if(FPaired.begin(), FPaired.end(),
                                        [&](const auto& p) { return p->Info.Address == at; }));
}

void TTetheringManager::Forget(const QString& managerIdentifier) {
  FPaired.removeIf([&](const auto& p) { return p->Info.ManagerIdentifier == managerIdentifier; });
  FRemoteManagers.removeIf(
      [&](const TTetheringManagerInfo& m) { return m.ManagerIdentifier == managerIdentifier; });
  emit RemoteManagerShutdown(managerIdentifier);
}

void TTetheringManager::ForgetGoneAt(const QHostAddress& address, std::function<void()> then) {
  // Each pairing of the address is asked once, by a connection that is closed as soon as it
  // opens: only a refusal (nothing listens there any more) ends the pairing. The check waits on
  // the event loop, never on a socket.
  auto left = std::make_shared<int>(0);
  auto next = std::make_shared<std::function<void()>>(std::move(then));
  QPointer<TTetheringManager> self(this);
  const auto done = [self, left, next] {
    if (--*left == 0 && self) (*next)();
  };
  const int waitMs = std::max(1, std::min(Limits.IdentifyMs, Limits.HandshakeMs / 2));
  const QHostAddress at = NormalAddress(address);
  for (const auto& p : FPaired) {
    // A manager that named no port cannot be asked: it keeps its place.
    if (p->Info.Address != at || p->Info.StreamPort == 0) continue;
    ++*left;
    auto* probe = new QTcpSocket(this);
    probe->setProxy(QNetworkProxy::NoProxy);
    const std::weak_ptr<TPaired> paired = p;
    auto ended = std::make_shared<bool>(false);
    const auto end = [self, probe, paired, ended, done](bool gone) {
      if (*ended) return;
      *ended = true;
      probe->abort();
      probe->deleteLater();
      if (const auto known = paired.lock(); gone && self && known)
        self->Forget(known->Info.ManagerIdentifier);
      done();
    };
    connect(probe, &QTcpSocket::connected, probe, [end] { end(false); });
    connect(probe, &QTcpSocket::errorOccurred, probe, [end](QAbstractSocket::SocketError error) {
      end(error == QAbstractSocket::ConnectionRefusedError);
    });
    QTimer::singleShot(waitMs, probe, [end] { end(false); });
    ConnectFromOwnAddress(probe, FEndpoint.Address, p->Info.Address, p->Info.StreamPort);
  }
  if (*left == 0 && self) {
    *left = 1;
    done();
  }
}

void TTetheringManager::AddPaired(const TTetheringManagerInfo& info,
                                  const QList<TTetheringProfileInfo>& profiles,
                                  const QByteArray& sendToken, const QByteArray& acceptToken,
                                  const QByteArray& ke) {
  auto paired = std::make_shared<TPaired>();
  if (const TPaired* before = FindPaired(info.ManagerIdentifier))
    paired->Accepted = before->Accepted.mid(std::max<qsizetype>(0, before->Accepted.size() - 3));
  FPaired.removeIf(
      [&](const auto& p) { return p->Info.ManagerIdentifier == info.ManagerIdentifier; });
  paired->Info = info;
  paired->Profiles = profiles;
  paired->SendToken = sendToken;
  paired->SendKey = ke;
  paired->Accepted.append({acceptToken, ke, TSealedChannel::PairingName(ke)});
  FPaired.append(paired);
  if (FKnownPlaces.size() >= 4096 && !FKnownPlaces.contains(info.ManagerIdentifier))
    FKnownPlaces.clear();
  FKnownPlaces.insert(info.ManagerIdentifier,
                      {info.Address, PrintableText(profiles.isEmpty() ? info.ManagerText
                                                                      : profiles[0].ProfileText)});
  Trust(info.Address);
  bool known = false;
  for (const TTetheringManagerInfo& m : FRemoteManagers)
    known = known || m.ManagerIdentifier == info.ManagerIdentifier;
  if (!known) FRemoteManagers.append(info);
}

void TTetheringManager::UnPairManager(const TTetheringManagerInfo& manager) {
  FPaired.removeIf(
      [&](const auto& p) { return p->Info.ManagerIdentifier == manager.ManagerIdentifier; });
}

void TTetheringManager::PairManager(const TTetheringManagerInfo& manager) {
  if (!FEnabled) return;
  ++FPairingsUnderWay;
  FPairingQueue.append(manager);
  // Pairings asked together (all the answers of a discovery) are put in order before the first
  // starts.
  if (std::exchange(FPairingsScheduled, true)) return;
  QTimer::singleShot(0, this, [this] {
    FPairingsScheduled = false;
    StartQueuedPairings();
    if (FPairingsUnderWay > 0) emit PairingsInProgress(FPairingsUnderWay, FUnansweredPairings);
  });
}

bool TTetheringManager::PairedBefore(const TTetheringManagerInfo& manager) const {
  const auto known = FKnownPlaces.constFind(manager.ManagerIdentifier);
  return (known != FKnownPlaces.constEnd() && known->Address == manager.Address) ||
         FGuesses.IsTrusted(manager.Address);
}

void TTetheringManager::StartQueuedPairings() {
  // Managers that paired before go first: answers made up by a stranger queue behind them.
  // The others go round the addresses, the least asked first and of those the ones with fewer
  // answers: made-up answers from a few addresses hold no other back.
  QHash<QString, int> answers;
  for (const TTetheringManagerInfo& m : FPairingQueue) ++answers[AddressKey(m.Address)];
  const auto order = [&](const TTetheringManagerInfo& m) {
    const QString key = AddressKey(m.Address);
    return std::make_tuple(PairedBefore(m) ? 0 : 1, FPairingsAskedAt.value(key),
                           FPairingsAt.value(key) + answers[key]);
  };
  std::stable_sort(FPairingQueue.begin(), FPairingQueue.end(),
                   [&](const TTetheringManagerInfo& a, const TTetheringManagerInfo& b) {
                     return order(a) < order(b);
                   });
  for (int i = 0; i < FPairingQueue.size() && FPairingsRunning < Limits.MaxPairingsAtOnce;) {
    const QString key = AddressKey(FPairingQueue[i].Address);
    if (FPairingsAt.value(key) >= Limits.MaxPairingsPerAddress) {
      ++i;
      continue;
    }
    const TTetheringManagerInfo manager = FPairingQueue.takeAt(i);
    ++FPairingsRunning;
    ++FPairingsAt[key];
    ++FPairingsAskedAt[key];
    AskPairing(manager);
  }
  StartWorksPutOff();
}

void TTetheringManager::StartWorksPutOff() {
  if (!FPairingQueue.isEmpty()) return;
  for (auto& work : std::exchange(FWorksPutOff, {})) QueueWork(std::move(work));
}

void TTetheringManager::GivePlace(const QHostAddress& address) {
  const QString key = AddressKey(address);
  if (--FPairingsAt[key] <= 0) FPairingsAt.remove(key);
  --FPairingsRunning;
  StartQueuedPairings();
}

void TTetheringManager::PairingEnded(const QHostAddress& address, bool heldPlace) {
  if (heldPlace) GivePlace(address);
  if (--FPairingsUnderWay > 0) emit PairingsInProgress(FPairingsUnderWay, FUnansweredPairings);
  if (FPairingsUnderWay == 0) {
    FPairingsAskedAt.clear();
    FStrangerWorkDone = 0;
    const int unanswered = std::exchange(FUnansweredPairings, 0);
    const int declined = std::exchange(FWorkDeclined, 0);
    emit PairingsInProgress(0, unanswered);
    if (unanswered > 0) emit PairingsUnanswered(unanswered);
    if (declined > 0) emit PairingWorkDeclined(declined);
    emit EndProfilesDiscovery(RemoteProfiles());
  }
}

TTetheringManager::TWorkTurn TTetheringManager::TurnForWork(const TTetheringManagerInfo& manager,
                                                            int bits) {
  if (PairedBefore(manager)) return TWorkTurn::Now;
  const qint64 hashes = 1LL << std::clamp(bits, 0, 62);
  if (FStrangerWorkDone + hashes > Limits.StrangerWorkHashes) {
    ++FWorkDeclined;
    return TWorkTurn::Never;
  }
  FStrangerWorkDone += hashes;
  // Made-up managers that all ask for work hold back no peer that does not.
  return FPairingQueue.isEmpty() ? TWorkTurn::Now : TWorkTurn::Later;
}

void TTetheringManager::QueueWork(std::function<void(const std::function<void()>& done)> work) {
  FWorkQueue.append(std::move(work));
  StartQueuedWork();
}

void TTetheringManager::StartQueuedWork() {
  while (FWorksRunning < std::max(1, Limits.MaxWorksAtOnce) && !FWorkQueue.isEmpty()) {
    ++FWorksRunning;
    // Told once when the work ends, whichever way it does.
    QPointer<TTetheringManager> self(this);
    auto ended = std::make_shared<bool>(false);
    FWorkQueue.takeFirst()([self, ended] {
      if (std::exchange(*ended, true) || !self) return;
      --self->FWorksRunning;
      QTimer::singleShot(0, self, [self] {
        if (self) self->StartQueuedWork();
      });
    });
  }
}

// Pairing, asking side: this side's share; the other's share and confirmation, checked before
// anything else goes out (a stranger that answered discovery learns nothing that tests a
// password); this side's confirmation; then, sealed, the profiles and tokens.
void TTetheringManager::AskPairing(const TTetheringManagerInfo& manager) {
  auto* session = NewSession(new QTcpSocket);
  // A manager of this program answers at once; one that stays silent holds a place briefly.
  session->SetDeadline(std::min(Limits.HandshakeMs, Limits.PairingAnswerMs));
  const QByteArray acceptToken = RandomBytes();
  auto ended = std::make_shared<bool>(false);
  auto confirmed = std::make_shared<bool>(false);
  auto worked = std::make_shared<bool>(false);
  QPointer<TTetheringManager> self(this);
  const QHostAddress address = manager.Address;
  // Whether the pairing still holds its place among those running.
  auto holding = std::make_shared<bool>(true);
  const auto end = [self, session, ended, address, holding, close = Limits.HandshakeMs] {
    if (*ended) return;
    *ended = true;
    session->Finish(close);
    if (self) self->PairingEnded(address, *holding);
  };
  auto answered = std::make_shared<bool>(false);
  session->OnClosed = [self, ended, address, answered, holding] {
    if (*ended) return;
    *ended = true;
    if (!self) return;
    if (!*answered) ++self->FUnansweredPairings;
    self->PairingEnded(address, *holding);
  };
  // An address whose answers gave wrong passwords is not asked again for a while.
  if (const qint64 pause = PairingPauseLeftMs(address); pause > 0) {
    emit PairingRefused(manager, QStringLiteral("too many wrong passwords from there; try again "
                                                "in %1 s")
                                     .arg(SecondsText(pause)));
    QTimer::singleShot(0, session, end);
    return;
  }
  const QString answer = AnswerFor(manager);
  auto spake = std::make_shared<TSpake2>(
      TSpake2::TRole::A,
      answer.isEmpty() && !PasswordKey.isEmpty() ? PasswordKey : TSpake2::PasswordScalar(answer));
  const QByteArray share = spake->Share();
  connect(session->Socket, &QTcpSocket::connected, session, [=, this] {
    session->Send({{"type", "pair"},
                   {"manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort())},
                   {"share", Hex(share)}});
  });
  session->OnMessage = [=, this](const QJsonObject& message) {
    const QString type = message.value("type").toString();
    *answered = true;
    session->SetDeadline(Limits.HandshakeMs);
    const auto refuse = [&](const QString& reason, const QString& told) {
      session->Send({{"type", "refused"}, {"reason", reason}});
      emit PairingRefused(manager, told);
      end();
    };
    // The other side asks for work before it takes the guess: this side pays it once, aside,
    // and asks again.
    if (type == "work" && !*confirmed && !*worked) {
      const QByteArray challenge = FromHex(message.value("challenge"));
      const int bits = message.value("bits").toInt(-1);
      // No copy asks more than its own cap: a peer that does is none, and is not worked for.
      const int most =
          std::min(kMaxPairingWorkBits, std::max(Limits.GuessWorkBits, Limits.MaxGuessWorkBits));
      if (bits < 0 || bits > most || challenge.size() != kRandomBytes)
        return refuse(QStringLiteral("too much work asked"),
                      QStringLiteral("it asked for too much work before pairing"));
      const TWorkTurn turn = TurnForWork(manager, bits);
      if (turn == TWorkTurn::Never) return end();
      *worked = true;
      const int budget =
          std::min(Limits.HandshakeMs, Limits.PairingAnswerMs) + kPairingWorkBudgetMs;
      QPointer<TTetherSession> alive(session);
      auto started = std::make_shared<bool>(false);
      // Each work runs aside within its budget, several at once: a made-up manager's work
      // holds up no other pairing. Past the cores given to it, work waits for its turn.
      auto work = [=, this](const std::function<void()>& done) {
        if (!alive) return done();
        *started = true;
        session->SetDeadline(budget);
        connect(session, &QObject::destroyed, this, done);
        SolvePairingWorkAside(
            session, challenge, bits, budget, [=, this](const QByteArray& answer) {
              done();
              session->SetDeadline(Limits.HandshakeMs);
              session->Send(
                  {{"type", "pair"},
                   {"manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort())},
                   {"share", Hex(share)},
                   {"work", Hex(answer)}});
            });
      };
      if (turn == TWorkTurn::Later) {
        // Put off, it gives its place to the managers still waiting to be asked.
        *holding = false;
        FWorksPutOff.append(std::move(work));
        GivePlace(address);
      } else {
        QueueWork(std::move(work));
      }
      if (!*started) session->SetDeadline(kPairingWorkMs);
      return;
    }
    if (type == "exchange" && !*confirmed) {
      if (message.value("manager").toObject().value("id").toString() != manager.ManagerIdentifier)
        return refuse(QStringLiteral("not the manager asked"),
                      QStringLiteral("it answered under another identity"));
      if (!spake->Finish(FromHex(message.value("share")), FIdentifier.toUtf8(),
                         manager.ManagerIdentifier.toUtf8()))
        return refuse(QStringLiteral("no valid share"),
                      QStringLiteral("it did not follow the pairing handshake"));
      if (!spake->PeerConfirmationIs(FromHex(message.value("confirm")))) {
        // Its confirmation tested one password against ours: counted like a wrong one given.
        CountWrongPassword(address, Now());
        return refuse(QStringLiteral("wrong password"), QStringLiteral("wrong password"));
      }
      if (FGuesses.ClearFailures(address)) emit GuessingHistoryChanged();
      session->Send({{"type", "confirm"}, {"confirm", Hex(spake->OwnConfirmation())}});
      session->Seal(spake->Ke(), true);
      *confirmed = true;
      return;
    }
    // A peer of an older build challenges for a hash of the password; it is not given one.
    if (type == "challenge") return refuse(kOlderAsker, kOlderAnswerer);
    bool paired = false;
    if (type == "paired" && *confirmed) {
      const TTetheringManagerInfo info = ManagerOf(message, session->Socket->peerAddress());
      if (info.ManagerIdentifier != manager.ManagerIdentifier) {
        return refuse(QStringLiteral("not the manager asked"),
                      QStringLiteral("it answered under another identity"));
      } else if (message.value("transfers").toString() != kSealedTransfers) {
        return refuse(kUnsealedAsker, kUnsealedAnswerer);
      } else if (const QString refusal = RefusalOfPairing(info); !refusal.isEmpty()) {
        return refuse(refusal, refusal);
      } else {
        AddPaired(info, ProfilesOf(message, info.ManagerIdentifier),
                  FromHex(message.value("token")), acceptToken, spake->Ke());
        QJsonObject done = OwnProfilesMessage(FProfiles);
        done.insert("type", "confirmed");
        done.insert("token", Hex(acceptToken));
        done.insert("transfers", kSealedTransfers);
        session->Send(done);
        paired = true;
      }
    } else if (type == "refused") {
      emit PairingRefused(manager, PrintableText(message.value("reason").toString()));
    }
    end();
    // A user listed as soon as paired, whatever other pairings still wait.
    if (paired && self && FPairingsUnderWay > 0) emit EndProfilesDiscovery(RemoteProfiles());
  };
  ConnectFromOwnAddress(session->Socket, FEndpoint.Address, manager.Address, manager.StreamPort);
}

// -- conversations others start

void TTetheringManager::AcceptConnection() {
  while (FServer && FServer->hasPendingConnections()) {
    QTcpSocket* socket = FServer->nextPendingConnection();
    const QHostAddress address = NormalAddress(socket->peerAddress());
    const QString key = AddressKey(address);
    // Connections that have shown nothing yet are few, and few from one address: a stranger
    // who opens many holds none of them, and the descriptors stay free for the program. Those
    // from addresses that paired with the password have places of their own, so that strangers
    // elsewhere who hold every other place keep no paired peer out. When the strangers' places
    // are all taken, a newcomer takes the place of the oldest from an address that holds more
    // than its own: a burst from many addresses cannot keep a peer out.
    const bool known = FGuesses.IsTrusted(address);
    const int held = known ? FKnown : FUnpaired;
    const int heldAt = (known ? FKnownAt : FUnpairedAt).value(key);
    const int identifyMs = std::min(Limits.IdentifyMs, Limits.HandshakeMs);
    if (heldAt >= Limits.MaxUnpairedPerAddress ||
        (held >= Limits.MaxUnpaired && (known || !DropForNewcomer(key)))) {
      // A paired peer is told why once it has said what it wants (its words read first, so
      // that the refusal reaches it); a stranger is not.
      if (!known || FRefusing >= Limits.MaxUnpairedPerAddress) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      auto* session = NewSession(socket);
      Hold(session, TSlot::Refusing, key);
      session->SetDeadline(identifyMs);
      session->OnMessage = [session, identifyMs](const QJsonObject&) {
        Refuse(session, kTooManySilent, identifyMs);
      };
      continue;
    }
    auto* session = NewSession(socket);
    Hold(session, known ? TSlot::Known : TSlot::Unpaired, key);
    // A peer of this program says what it wants as soon as it is connected.
    session->SetDeadline(identifyMs);
    session->OnMessage = [this, session, address](const QJsonObject& message) {
      session->SetDeadline(Limits.HandshakeMs);
      HandleFirstMessage(session, address, message);
    };
  }
}

bool TTetheringManager::DropForNewcomer(const QString& key) {
  const int own = FUnpairedAt.value(key);
  TTetherSession* oldest = nullptr;
  int most = 0;
  quint64 since = 0;
  for (auto it = FSessions.cbegin(); it != FSessions.cend(); ++it) {
    if (it->Slot != TSlot::Unpaired) continue;
    const int held = FUnpairedAt.value(it->Address);
    if (held <= own) continue;
    if (!oldest || held > most || (held == most && it->Since < since)) {
      oldest = it.key();
      most = held;
      since = it->Since;
    }
  }
  if (!oldest) return false;
  Hold(oldest, TSlot::None);
  FSessions[oldest].Dropped = true;
  ++FDropped;
  oldest->Drop();
  return true;
}

void TTetheringManager::HandleFirstMessage(TTetherSession* session, const QHostAddress& address,
                                           const QJsonObject& message) {
  const QString type = message.value("type").toString();
  if (type == "open")
    AnswerSealed(session, address, message);
  else if (type == "pair")
    AnswerPairing(session, address, message);
  else if (type == "resource" || type == "report")
    Refuse(session, kUnsealedAsker, Limits.HandshakeMs);  // an older build's, unsealed
  else
    session->Finish(Limits.HandshakeMs);
}

// A connection a paired manager opened to send or report: it names its pairing and its number,
// this side answers with its own, and from there every frame is sealed by keys of this
// connection alone. A frame that fails ends the connection and is told.
void TTetheringManager::AnswerSealed(TTetherSession* session, const QHostAddress& address,
                                     const QJsonObject& message) {
  const int close = Limits.HandshakeMs;
  const TPaired* paired = FindPaired(message.value("manager").toString());
  const QByteArray name = FromHex(message.value("pairing"));
  const QByteArray theirs = FromHex(message.value("nonce"));
  QByteArray key;
  if (paired && paired->Info.Address == NormalAddress(address))
    for (const TPaired::TAccepted& a : paired->Accepted)
      if (a.Name == name) key = a.Key;
  if (key.isEmpty() || theirs.size() != kRandomBytes)
    return Refuse(session, QStringLiteral("not paired"), close);
  const QString managerId = paired->Info.ManagerIdentifier;
  const QByteArray nonce = RandomBytes();
  session->Send({{"type", "open"}, {"nonce", Hex(nonce)}});
  session->SealConnection(TSealedChannel::ForConnection(key, theirs, nonce, false));
  QPointer<TTetheringManager> self(this);
  session->OnClosed = [self, session, managerId, address] {
    if (self && !session->Failure().isEmpty())
      emit self->StreamRefused(managerId, address, session->Failure());
  };
  session->OnMessage = [this, session, address, managerId, close](const QJsonObject& request) {
    const QString type = request.value("type").toString();
    if (type == "resource")
      HandleResourceMessage(session, address, managerId, request);
    else if (type == "report")
      HandleReportMessage(session, managerId, request);
    else
      session->Finish(close);
  };
}

// Pairing, answering side: the asker's share; this side's share and confirmation, from which
// the asker can test one password (counted as a wrong one until its own confirmation proves
// it right); then, sealed, the profiles and tokens.
void TTetheringManager::AnswerPairing(TTetherSession* session, const QHostAddress& address,
                                      const QJsonObject& message) {
  const int close = Limits.HandshakeMs;
  const auto refuse = [session, close](const QString& reason) { Refuse(session, reason, close); };
  if (!message.contains("share")) return refuse(kOlderAsker);
  if (const QString refusal = FGuesses.RefusalOfGuess(address); !refusal.isEmpty())
    return refuse(refusal);
  const int bits = FGuesses.WorkBitsFor(address);
  if (bits == 0) return TakeGuess(session, address, message);
  // The guess is taken once the asker showed the work, asked again with its share.
  const QByteArray challenge = RandomBytes();
  session->SetDeadline(Limits.HandshakeMs + kPairingWorkMs);
  session->Send({{"type", "work"}, {"challenge", Hex(challenge)}, {"bits", bits}});
  session->OnMessage = [=, this](const QJsonObject& again) {
    if (again.value("type").toString() != "pair" || !again.contains("share") ||
        !PairingWorkSolves(challenge, FromHex(again.value("work")), bits))
      return refuse(QStringLiteral("no work shown"));
    if (const QString refusal = FGuesses.RefusalOfGuess(address); !refusal.isEmpty())
      return refuse(refusal);
    session->SetDeadline(close);
    TakeGuess(session, address, again);
  };
}

void TTetheringManager::TakeGuess(TTetherSession* session, const QHostAddress& address,
                                  const QJsonObject& message) {
  const int close = Limits.HandshakeMs;
  const auto refuse = [session, close](const QString& reason) { Refuse(session, reason, close); };
  const TTetheringManagerInfo remote = ManagerOf(message, address);
  auto spake = std::make_shared<TSpake2>(
      TSpake2::TRole::B, PasswordKey.isEmpty() ? TSpake2::PasswordScalar(Password) : PasswordKey);
  const QByteArray share = spake->Share();
  if (!spake->Finish(FromHex(message.value("share")), remote.ManagerIdentifier.toUtf8(),
                     FIdentifier.toUtf8()))
    return refuse(QStringLiteral("no valid share"));
  const qint64 at = Now();
  const int failures = FGuesses.FailuresOf(address) + 1;
  const qint64 pause = CountWrongPassword(address, at);
  // The guess is settled once: right when the asker's confirmation is, wrong otherwise (also
  // when the asker goes without one).
  auto open = std::make_shared<bool>(true);
  QPointer<TTetheringManager> self(this);
  const auto settle = [self, open, address, at, failures, pause](bool right) {
    if (!*open || !self) return;
    *open = false;
    if (!right) {
      emit self->WrongPasswordGiven(address, failures, pause);
      return;
    }
    self->FGuesses.TakeBack(address, at);
    self->Trust(address);
    emit self->GuessingHistoryChanged();
  };
  session->OnGone = [gone = session->OnGone, settle] {
    settle(false);
    if (gone) gone();
  };
  session->Send({{"type", "exchange"},
                 {"manager", QJsonObject{{"id", FIdentifier}}},
                 {"share", Hex(share)},
                 {"confirm", Hex(spake->OwnConfirmation())}});
  session->OnMessage = [=, this](const QJsonObject& reply) {
    if (reply.value("type").toString() != "confirm") {
      session->Finish(close);
      return;
    }
    if (!spake->PeerConfirmationIs(FromHex(reply.value("confirm")))) {
      refuse(QStringLiteral("wrong password"));
      settle(false);
      return;
    }
    settle(true);
    session->Seal(spake->Ke(), false);
    // Places of the address held by copies killed since they paired are given back first.
    QPointer<TTetherSession> still(session);
    const auto answer = [=, this] {
      if (still) AnswerProvenPeer(session, remote, spake);
    };
    if (!FindPaired(remote.ManagerIdentifier) &&
        PairedAt(remote.Address) >= Limits.MaxPairedPerAddress) {
      // Nothing more is taken from the asker until it is answered.
      session->OnMessage = [session, close](const QJsonObject&) { session->Finish(close); };
      return ForgetGoneAt(remote.Address, answer);
    }
    answer();
  };
}

void TTetheringManager::AnswerProvenPeer(TTetherSession* session,
                                         const TTetheringManagerInfo& remote,
                                         const std::shared_ptr<TSpake2>& spake) {
  const int close = Limits.HandshakeMs;
  const auto refuse = [session, close](const QString& reason) { Refuse(session, reason, close); };
  if (const QString refusal = RefusalOfPairing(remote); !refusal.isEmpty()) return refuse(refusal);
  const QByteArray acceptToken = RandomBytes();
  QJsonObject paired = OwnProfilesMessage(FProfiles);
  paired.insert("type", "paired");
  paired.insert("manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort()));
  paired.insert("token", Hex(acceptToken));
  paired.insert("transfers", kSealedTransfers);
  session->Send(paired);
  session->OnMessage = [=, this](const QJsonObject& last) {
    if (last.value("type").toString() != "confirmed") return session->Finish(close);
    // A peer that would send its transfers unsealed is not paired.
    if (last.value("transfers").toString() != kSealedTransfers) return refuse(kUnsealedAsker);
    // Another pairing under this identity may have ended meanwhile.
    if (RefusalOfPairing(remote).isEmpty()) {
      AddPaired(remote, ProfilesOf(last, remote.ManagerIdentifier), FromHex(last.value("token")),
                acceptToken, spake->Ke());
      emit EndProfilesDiscovery(RemoteProfiles());
    }
    session->Finish(close);
  };
}

void TTetheringManager::HandleResourceMessage(TTetherSession* session, const QHostAddress& address,
                                              const QString& managerId,
                                              const QJsonObject& message) {
  const int close = Limits.HandshakeMs;
  const auto refuse = [session, close](const QString& reason) { Refuse(session, reason, close); };
  // The pairing may have ended since the connection opened.
  const TPaired* paired = FindPaired(managerId);
  if (!paired || paired->Info.Address != NormalAddress(address))
    return refuse(QStringLiteral("not paired"));
  // A paired peer's stream that is refused is told on both sides.
  const auto tell = [&](const QString& reason) {
    refuse(reason);
    emit StreamRefused(managerId, address, reason);
  };
  TTetheringAppProfile* target = nullptr;
  for (TTetheringAppProfile* p : FProfiles)
    if (p->Identifier() == message.value("profile").toString()) target = p;
  if (!target) return refuse(QStringLiteral("no such profile"));
  const QString description = message.value("description").toString();
  if (description.size() > kMaxDescriptionLength)
    return tell(QStringLiteral("description too long"));
  const QJsonValue sizeValue = message.value("size");
  const double announced = sizeValue.toDouble(-1);
  if (!sizeValue.isDouble() || announced < 0 || announced != std::floor(announced))
    return tell(QStringLiteral("the announced size is not a number of bytes"));
  if (announced > static_cast<double>(MaxStreamBytes))
    return tell(QStringLiteral("stream larger than %1 bytes").arg(MaxStreamBytes));
  const qint64 size = static_cast<qint64>(announced);
  const QString key = AddressKey(address);
  if (FReceivingFrom.contains(managerId))
    return tell(QStringLiteral("a transfer from you is under way"));
  if (FStreamsAt.value(key) >= Limits.MaxStreamsPerAddress)
    return tell(QStringLiteral("too many transfers from your address are under way"));
  if (OnStreamAnnounced)
    if (const QString reason = OnStreamAnnounced(managerId, address, size); !reason.isEmpty())
      return tell(reason);
  if (FStreams >= Limits.MaxStreams && !EndStreamForNewcomer(key))
    return tell(QStringLiteral("the receiver takes too many transfers at once"));

  TRemoteResource resource;
  resource.Hint = description;
  resource.Size = size;
  resource.SenderAddress = paired->Info.Address;
  resource.SenderManagerIdentifier = managerId;
  resource.SenderManagerText = paired->Info.ManagerText;
  resource.TransferIdentifier = message.value("transfer").toString().left(64);
  for (const TTetheringProfileInfo& p : paired->Profiles)
    if (p.ProfileIdentifier == message.value("from").toString())
      resource.SenderProfileText = p.ProfileText;

  const QString folder = IncomingFolder.isEmpty() ? QDir::tempPath() : IncomingFolder;
  auto file = std::make_shared<QTemporaryFile>(folder + QStringLiteral("/stream-XXXXXX.part"));
  if (!file->open()) return tell(QStringLiteral("cannot store the stream"));
  QPointer<TTetheringAppProfile> receiver(target);
  // Until the stream is handed on or dropped, it holds a place among the streams, its peer's
  // one transfer at a time, and the bytes it brought so far.
  Hold(session, TSlot::Stream, key);
  FReceivingFrom.insert(managerId);
  QPointer<TTetheringManager> self(this);
  auto received = std::make_shared<qint64>(0);
  FSessions[session].StartedAt = Now();
  FSessions[session].Received = received;
  auto released = std::make_shared<bool>(false);
  const auto release = [self, session, managerId, received, released] {
    if (*released || !self) return;
    *released = true;
    self->FReceivingFrom.remove(managerId);
    self->FBytesInFlight -= *received;
    self->Hold(session, TSlot::None);
  };
  // A stream that breaks off, stalls or drips is dropped with its file: nothing of it stays.
  // One whose frame failed its check is told.
  session->OnClosed = [self, session, file, release, managerId, address] {
    file->remove();
    release();
    if (self && !session->Failure().isEmpty())
      emit self->StreamRefused(managerId, address, session->Failure());
  };
  session->OnBodyDone = [self, session, file, resource, receiver, release, managerId, address,
                         close]() mutable {
    session->OnClosed = nullptr;
    session->Detach();
    file->flush();
    file->seek(0);
    QString refusal;
    resource.Stream = file.get();
    resource.Refusal = &refusal;
    if (receiver) emit receiver->ResourceReceived(resource);
    file->remove();
    release();
    if (!refusal.isEmpty()) {
      Refuse(session, refusal, close);
      if (self) emit self->StreamRefused(managerId, address, PrintableText(refusal));
      return;
    }
    session->Send({{"type", "stored"}});
    session->Finish(close);
  };
  session->OnMessage = [session, close](const QJsonObject&) { session->Finish(close); };
  session->SetDeadline(0);
  session->WatchProgress(Limits.ProgressIntervalMs, MinBytesPerIntervalFor(size));
  session->Send({{"type", "accepted"}});
  session->ExpectBody(size, file.get(), [self, received](qint64 n) {
    *received += n;
    if (self) self->FBytesInFlight += n;
  });
}

void TTetheringManager::HandleReportMessage(TTetherSession* session, const QString& managerId,
                                            const QJsonObject& message) {
  const TPaired* paired = FindPaired(managerId);
  const QString transfer = message.value("transfer").toString().left(64);
  // Only a report on a transfer this manager sent, and only one, is heard. The transfer's name
  // is known to its receiver alone, which may have paired anew since (after a restart).
  if (paired && !transfer.isEmpty() && FAwaitingReports.removeOne(transfer)) {
    session->Send({{"type", "noted"}});
    emit ReportReceived(paired->Info.ManagerIdentifier, transfer,
                        PrintableText(message.value("text").toString(), kMaxReportLength));
  }
  session->Finish(Limits.HandshakeMs);
}

bool TTetheringManager::SendReport(const QString& managerIdentifier,
                                   const QString& transferIdentifier, const QString& text) {
  const TPaired* paired = FindPaired(managerIdentifier);
  if (!FEnabled || !paired || transferIdentifier.isEmpty()) return false;
  auto* session = NewSession(new QTcpSocket);
  session->SetDeadline(Limits.HandshakeMs);
  const QJsonObject report{
      {"type", "report"}, {"transfer", transferIdentifier}, {"text", text.left(kMaxReportLength)}};
  const auto done = [session, close = Limits.HandshakeMs](const QJsonObject&) {
    session->Finish(close);
  };
  SendSealed(session, FIdentifier, paired->SendKey, report, done, done, FEndpoint.Address,
             paired->Info);
  return true;
}

qint64 TTetheringManager::PairingPauseLeftMs(const QHostAddress& address) const {
  return FGuesses.PauseLeftMs(address);
}

void TTetheringManager::Trust(const QHostAddress& address) {
  if (FGuesses.Trust(address)) emit AddressTrusted(NormalAddress(address));
}

QStringList TTetheringManager::TrustedAddresses() const { return FGuesses.TrustedAddresses(); }

void TTetheringManager::TrustAddresses(const QStringList& addresses) {
  FGuesses.TrustAddresses(addresses);
}

qint64 TTetheringManager::MinBytesPerIntervalFor(qint64 size) const {
  if (Limits.LongestTransferMs <= 0) return Limits.MinBytesPerInterval;
  // Rounded up, in a wide enough type: sizes reach gigabytes and intervals seconds.
  const double rate = static_cast<double>(size) * Limits.ProgressIntervalMs /
                      static_cast<double>(Limits.LongestTransferMs);
  return std::max(Limits.MinBytesPerInterval, static_cast<qint64>(std::ceil(rate)));
}

qint64 TTetheringManager::CountWrongPassword(const QHostAddress& address, qint64 now) {
  const qint64 pause = FGuesses.CountWrongPassword(address, now);
  emit GuessingHistoryChanged();
  return pause;
}

TGuessingHistory TTetheringManager::GuessingHistory() const { return FGuesses.History(); }

void TTetheringManager::RestoreGuessingHistory(const TGuessingHistory& history) {
  FGuesses.Restore(history);
}

// -- streams this manager sends

void TTetheringManager::Register(TTetheringAppProfile* profile) { FProfiles.append(profile); }
void TTetheringManager::Unregister(TTetheringAppProfile* profile) { FProfiles.removeAll(profile); }

bool TTetheringManager::SendStream(const TTetheringProfileInfo& target, const QString& description,
                                   QByteArray data, const TTetheringAppProfile* from,
                                   QString* transferIdentifier) {
  const TPaired* paired = FindPaired(target.ManagerIdentifier);
  if (!FEnabled || !paired) return false;
  // A profile listed from one place is sent to there only.
  if (target.StreamPort != 0 && (paired->Info.Address != NormalAddress(target.Address) ||
                                 paired->Info.StreamPort != target.StreamPort))
    return false;
  const QString transfer = Hex(RandomBytes());
  if (transferIdentifier) *transferIdentifier = transfer;
  auto* session = NewSession(new QTcpSocket);
  session->SetDeadline(Limits.HandshakeMs);
  const QJsonObject announce{
      {"type", "resource"},         {"profile", target.ProfileIdentifier},
      {"from", from->Identifier()}, {"description", description},
      {"transfer", transfer},       {"size", static_cast<double>(data.size())}};
  session->OnClosed = [this, session, transfer] {
    emit StreamSent(false, ClosedReason(session), transfer);
  };
  const TLanLimits limits = Limits;
  const auto answered = [this, session, data, transfer, limits](const QJsonObject& message) {
    const QString type = message.value("type").toString();
    if (type == "accepted") {
      // The stream must keep moving; once all of it left, the receiver's answer has a while.
      session->SetDeadline(data.isEmpty() ? limits.ReplyMs : 0);
      session->OnBodySent = [session, limits] { session->SetDeadline(limits.ReplyMs); };
      session->WatchProgress(limits.ProgressIntervalMs, MinBytesPerIntervalFor(data.size()));
      session->SendBody(data);
      return;
    }
    session->Finish(limits.HandshakeMs);
    // "received" is what receivers said before they kept streams for a later answer.
    if (type == "stored" || type == "received") {
      FAwaitingReports.append(transfer);
      while (FAwaitingReports.size() > kMaxAwaitingReports) FAwaitingReports.removeFirst();
      emit StreamSent(true, QString(), transfer);
    } else {
      emit StreamSent(false, PrintableText(message.value("reason").toString()), transfer);
    }
  };
  // Nothing is sent unless sealed: a refusal before the connection is sealed ends the sending.
  const auto unsealed = [this, session, transfer,
                         close = Limits.HandshakeMs](const QJsonObject& message) {
    session->Finish(close);
    emit StreamSent(false,
                    message.value("type").toString() == "refused"
                        ? PrintableText(message.value("reason").toString())
                        : QStringLiteral("the receiver did not open a sealed connection"),
                    transfer);
  };
  SendSealed(session, FIdentifier, paired->SendKey, announce, answered, unsealed, FEndpoint.Address,
             paired->Info);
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
  // Only that manager's profiles are looked at: connecting to each of many listed users stays
  // cheap.
  const TTetheringManager::TPaired* paired =
      FManager ? FManager->FindPaired(profile.ManagerIdentifier) : nullptr;
  if (!paired) return false;
  return std::any_of(paired->Profiles.begin(), paired->Profiles.end(),
                     [&](const TTetheringProfileInfo& p) {
                       return p.ProfileIdentifier == profile.ProfileIdentifier;
                     });
}

bool TTetheringAppProfile::SendStream(const TTetheringProfileInfo& profile,
                                      const QString& description, QIODevice& stream,
                                      QString* transferIdentifier) {
  return FManager &&
         FManager->SendStream(profile, description, stream.readAll(), this, transferIdentifier);
}

}  // namespace quillfer

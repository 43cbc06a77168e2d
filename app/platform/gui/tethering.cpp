// The LAN manager's sockets and the conversations others start: who holds which place among the
// connections, and what a connection's first message asks for.
#include "app/platform/gui/tethering.h"

#include "app/platform/gui/tethering_discovery.h"
#include "app/platform/gui/tethering_pairing.h"
#include "app/platform/gui/tethering_transfer.h"
#include "app/platform/gui/tethering_wire.h"

namespace quillfer {

using namespace tether;

TTetheringManager::TTetheringManager(QObject* parent)
    : QObject(parent),
      FIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      FDiscovery(new TTetherDiscovery(*this, Limits)),
      FPairing(new TTetherPairing(*this, *FDiscovery,
                                  {[this](QTcpSocket* socket) { return NewSession(socket); },
                                   [this] { return FEndpoint.Address; },
                                   [this] { return OwnProfilesMessage(FProfiles); }})),
      FTransfer(new TTetherTransfer(*this, *FPairing)) {
  FDiscovery->setParent(this);
  FPairing->setParent(this);
  FTransfer->setParent(this);
  connect(FTransfer, &TTetherTransfer::StreamSent, this, &TTetheringManager::StreamSent);
  connect(FTransfer, &TTetherTransfer::StreamRefused, this, &TTetheringManager::StreamRefused);
  connect(FTransfer, &TTetherTransfer::ReportReceived, this, &TTetheringManager::ReportReceived);
  connect(FDiscovery, &TTetherDiscovery::AnswersDropped, this,
          &TTetheringManager::DiscoveryAnswersDropped);
  connect(FDiscovery, &TTetherDiscovery::Ended, this, &TTetheringManager::EndManagersDiscovery);
  connect(FDiscovery, &TTetherDiscovery::ManagerAtNewAddress, this,
          &TTetheringManager::ManagerAtNewAddress);
  connect(FDiscovery, &TTetherDiscovery::ShutdownNoticed, FPairing,
          &TTetherPairing::TakeShutdownNotice);
  connect(FPairing, &TTetherPairing::EndProfilesDiscovery, this,
          &TTetheringManager::EndProfilesDiscovery);
  connect(FPairing, &TTetherPairing::PairingsUnanswered, this,
          &TTetheringManager::PairingsUnanswered);
  connect(FPairing, &TTetherPairing::PairingWorkDeclined, this,
          &TTetheringManager::PairingWorkDeclined);
  connect(FPairing, &TTetherPairing::PairingsInProgress, this,
          &TTetheringManager::PairingsInProgress);
  connect(FPairing, &TTetherPairing::RemoteManagerShutdown, this,
          &TTetheringManager::RemoteManagerShutdown);
  connect(FPairing, &TTetherPairing::PairingRefused, this, &TTetheringManager::PairingRefused);
  connect(FPairing, &TTetherPairing::AddressTrusted, this, &TTetheringManager::AddressTrusted);
  connect(FPairing, &TTetherPairing::WrongPasswordGiven, this,
          &TTetheringManager::WrongPasswordGiven);
  connect(FPairing, &TTetherPairing::GuessingHistoryChanged, this,
          &TTetheringManager::GuessingHistoryChanged);
}

TTetheringManager::~TTetheringManager() {
  Disable();
  // The conversations go first, while the counts they give back still exist.
  const QList<TTetherSession*> sessions = FSessions.keys();
  for (TTetherSession* s : sessions) {
    s->disconnect();
    delete s;
  }
  FSessions.clear();
  for (TTetheringAppProfile* p : FProfiles) p->FManager = nullptr;
}

void TTetheringManager::Enable(const TLanEndpoint& endpoint) {
  if (FEnabled) return;
  FEndpoint = endpoint;
  FDiscovery->Bind(endpoint);
  FServer = new QTcpServer(this);
  FServer->setProxy(QNetworkProxy::NoProxy);
  if (!FServer->listen(endpoint.Address, endpoint.StreamPort)) {
    const QString error = FServer->errorString();
    delete FServer;
    FServer = nullptr;
    FDiscovery->Close();
    throw ELanError(QStringLiteral("Cannot accept LAN peers on %1 port %2: %3")
                        .arg(endpoint.Address.toString())
                        .arg(endpoint.StreamPort)
                        .arg(error));
  }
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
  FPairing->Leave();
  FDiscovery->Close();
  delete FServer;
  FServer = nullptr;
  FEnabled = false;
}

quint16 TTetheringManager::DiscoveryPort() const { return FDiscovery->DiscoveryPort(); }
quint16 TTetheringManager::NoticePort() const { return FDiscovery->NoticePort(); }
const QList<TTetheringManagerInfo>& TTetheringManager::RemoteManagers() const {
  return FDiscovery->Managers();
}
int TTetheringManager::DroppedAnswers() const { return FDiscovery->DroppedAnswers(); }
qint64 TTetheringManager::BytesInFlight() const { return FTransfer->BytesInFlight(); }

qint64 TTetheringManager::MinBytesPerIntervalFor(qint64 size) const {
  if (Limits.LongestTransferMs <= 0) return Limits.MinBytesPerInterval;
  // Rounded up, in a wide enough type: sizes reach gigabytes and intervals seconds.
  const double rate = static_cast<double>(size) * Limits.ProgressIntervalMs /
                      static_cast<double>(Limits.LongestTransferMs);
  return std::max(Limits.MinBytesPerInterval, static_cast<qint64>(std::ceil(rate)));
}

void TTetheringManager::Register(TTetheringAppProfile* profile) { FProfiles.append(profile); }
void TTetheringManager::Unregister(TTetheringAppProfile* profile) { FProfiles.removeAll(profile); }

bool TTetheringManager::SendStream(const TTetheringProfileInfo& target, const QString& description,
                                   QByteArray data, const TTetheringAppProfile* from,
                                   QString* transferIdentifier) {
  return FTransfer->SendStream(target, description, std::move(data), from, transferIdentifier);
}

bool TTetheringManager::SendReport(const QString& managerIdentifier,
                                   const QString& transferIdentifier, const QString& text) {
  return FTransfer->SendReport(managerIdentifier, transferIdentifier, text);
}

void TTetheringManager::PairManager(const TTetheringManagerInfo& manager) {
  FPairing->PairManager(manager);
}
void TTetheringManager::UnPairManager(const TTetheringManagerInfo& manager) {
  FPairing->UnPairManager(manager);
}
QList<TTetheringManagerInfo> TTetheringManager::PairedManagers() const {
  return FPairing->PairedManagers();
}
QList<TTetheringProfileInfo> TTetheringManager::RemoteProfiles() const {
  return FPairing->RemoteProfiles();
}
bool TTetheringManager::IsPaired(const QString& managerIdentifier) const {
  return FPairing->FindPaired(managerIdentifier) != nullptr;
}
qint64 TTetheringManager::PairingPauseLeftMs(const QHostAddress& address) const {
  return FPairing->PairingPauseLeftMs(address);
}
QStringList TTetheringManager::TrustedAddresses() const { return FPairing->TrustedAddresses(); }
void TTetheringManager::TrustAddresses(const QStringList& addresses) {
  FPairing->TrustAddresses(addresses);
}
TGuessingHistory TTetheringManager::GuessingHistory() const { return FPairing->GuessingHistory(); }
void TTetheringManager::RestoreGuessingHistory(const TGuessingHistory& history) {
  FPairing->RestoreGuessingHistory(history);
}

void TTetheringManager::DiscoverManagers() {
  if (FEnabled) FDiscovery->Discover();
}

quint16 TTetheringManager::StreamPort() const { return FServer ? FServer->serverPort() : 0; }

TTetherSession* TTetheringManager::NewSession(QTcpSocket* socket) {
  auto* session = new TTetherSession(socket, this);
  FSessions.insert(session, THeld());
  connect(session, &TTetherSession::Gone, this, [this, session] {
    Hold(session, TSlot::None);
    if (FSessions.value(session).Dropped) --FDropped;
    FSessions.remove(session);
  });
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
    const bool known = FPairing->IsTrusted(address);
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
    FPairing->AnswerPairing(session, address, message);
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
  const QString managerId = message.value("manager").toString();
  const QByteArray key =
      FPairing->ConnectionKey(managerId, address, FromHex(message.value("pairing")));
  const QByteArray theirs = FromHex(message.value("nonce"));
  if (key.isEmpty() || theirs.size() != kRandomBytes)
    return Refuse(session, QStringLiteral("not paired"), close);
  const QByteArray nonce = RandomBytes();
  session->Send({{"type", "open"}, {"nonce", Hex(nonce)}});
  session->SealConnection(TSealedChannel::ForConnection(key, theirs, nonce, false));
  QPointer<TTetheringManager> self(this);
  connect(session, &TTetherSession::Broken, session, [self, session, managerId, address] {
    if (self && !session->Failure().isEmpty())
      emit self->StreamRefused(managerId, address, session->Failure());
  });
  session->OnMessage = [this, session, address, managerId, close](const QJsonObject& request) {
    const QString type = request.value("type").toString();
    if (type == "resource")
      FTransfer->TakeResource(session, address, managerId, request);
    else if (type == "report")
      FTransfer->TakeReport(session, managerId, request);
    else
      session->Finish(close);
  };
}

}  // namespace quillfer

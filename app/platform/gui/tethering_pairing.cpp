// The managers paired, the pairings asked and the work they are asked, and the limits on
// guessing the password: the order managers are asked in, and wrong passwords.
#include "app/platform/gui/tethering_pairing.h"

#include "app/platform/gui/tethering_discovery.h"
#include "app/platform/gui/tethering_wire.h"

namespace quillfer {

using namespace tether;

bool TPairedManager::Accepts(const QByteArray& token) const {
  return std::any_of(Accepted.begin(), Accepted.end(),
                     [&](const TAccepted& a) { return a.Token == token; });
}

// FLimits is a reference to the owner's Limits, and FGuesses is built from the same limits, so the
// pairing and the guessing rules always read one set of values.
TTetherPairing::TTetherPairing(const TTetheringManager& owner, TTetherDiscovery& discovery,
                               TPairingHost host)
    : FOwner(owner),
      FLimits(owner.Limits),
      FDiscovery(discovery),
      FHost(std::move(host)),
      FGuesses(owner.Limits) {}

// -- the managers paired

const TPairedManager* TTetherPairing::FindPaired(const QString& managerIdentifier) const {
  // This is a linear search. AddPaired removes any earlier entry under the same identity before it
  // appends, so at most one entry can match.
  for (const auto& p : FPaired)
    if (p->Info.ManagerIdentifier == managerIdentifier) return p.get();
  return nullptr;
}

QByteArray TTetherPairing::ConnectionKey(const QString& managerIdentifier,
                                         const QHostAddress& address,
                                         const QByteArray& pairingName) const {
  const TPairedManager* paired = FindPaired(managerIdentifier);
  // The address is normalised before it is compared. An unpaired manager or a different address
  // gives an empty key, and so does a pairing name that matches none of the accepted pairings.
  if (!paired || paired->Info.Address != NormalAddress(address)) return QByteArray();
  for (const TPairedManager::TAccepted& a : paired->Accepted)
    if (a.Name == pairingName) return a.Key;
  return QByteArray();
}

// Each paired manager is sent its own SendToken from this manager's notice port.
// TakeShutdownNotice on the other side checks that token against its accepted tokens.
void TTetherPairing::Leave() {
  for (const auto& paired : FPaired) {
    const QJsonObject notice{
        {"type", "shutdown"}, {"id", FOwner.Identifier()}, {"token", Hex(paired->SendToken)}};
    FDiscovery.SendNotice(Datagram(notice), paired->Info.Address, paired->Info.NoticePort);
  }
  // The flush pushes the notices out before the caller goes on to close the ports.
  FDiscovery.Flush();
  FPaired.clear();
  // Queued pairings never started, so PairingEnded will never count them down. Only the pairings
  // that are running stay in FPairingsUnderWay.
  FPairingsUnderWay -= static_cast<int>(FPairingQueue.size());
  FPairingQueue.clear();
}

void TTetherPairing::TakeShutdownNotice(const QString& managerIdentifier,
                                        const QHostAddress& sender, const QByteArray& token) {
  const TPairedManager* paired = FindPaired(managerIdentifier);
  // A notice is honoured only if it comes from the paired address and carries a token this side
  // accepted. Any other notice is ignored.
  if (!paired || paired->Info.Address != sender || !paired->Accepts(token)) return;
  Forget(managerIdentifier);
}

QList<TTetheringManagerInfo> TTetherPairing::PairedManagers() const {
  QList<TTetheringManagerInfo> list;
  for (const auto& p : FPaired) list.append(p->Info);
  return list;
}

QList<TTetheringProfileInfo> TTetherPairing::RemoteProfiles() const {
  QList<TTetheringProfileInfo> list;
  for (const auto& p : FPaired)
    for (TTetheringProfileInfo profile : p->Profiles) {
      profile.Address = p->Info.Address;
      profile.StreamPort = p->Info.StreamPort;
      list.append(profile);
    }
  return list;
}

// An empty result means the pairing may go ahead. Pairing again from the same place under a known
// identity is allowed.
QString TTetherPairing::RefusalOfPairing(const TTetheringManagerInfo& info) const {
  if (info.ManagerIdentifier.isEmpty() || info.ManagerIdentifier == FOwner.Identifier())
    return QStringLiteral("no identity of its own");
  // One identity is one peer: a second pairing under it from elsewhere would take the first
  // one's place, and with it what is sent to that peer.
  if (const TPairedManager* known = FindPaired(info.ManagerIdentifier))
    return SamePlace(known->Info, info)
               ? QString()
               : QStringLiteral("another peer is paired under this identity");
  if (PairedAt(info.Address) >= FLimits.MaxPairedPerAddress)
    return QStringLiteral("too many peers are paired from your address");
  return QString();
}

int TTetherPairing::PairedAt(const QHostAddress& address) const {
  const QHostAddress at = NormalAddress(address);
  return static_cast<int>(std::count_if(FPaired.begin(), FPaired.end(),
                                        [&](const auto& p) { return p->Info.Address == at; }));
}

// The identity is removed from both the paired list and the discovery list. The signal is emitted
// even when no entry matched.
void TTetherPairing::Forget(const QString& managerIdentifier) {
  FPaired.removeIf([&](const auto& p) { return p->Info.ManagerIdentifier == managerIdentifier; });
  FDiscovery.Managers().removeIf(
      [&](const TTetheringManagerInfo& m) { return m.ManagerIdentifier == managerIdentifier; });
  emit RemoteManagerShutdown(managerIdentifier);
}

// A probe that connects, times out or fails with any error other than refused leaves the pairing
// in place. `then` runs once, after the last probe ends, and only while this object still exists.
void TTetherPairing::ForgetGoneAt(const QHostAddress& address, std::function<void()> then) {
  // Each pairing of the address is asked once, by a connection that is closed as soon as it
  // opens: only a refusal (nothing listens there any more) ends the pairing. The check waits on
  // the event loop, never on a socket.
  auto left = std::make_shared<int>(0);
  auto next = std::make_shared<std::function<void()>>(std::move(then));
  QPointer<TTetherPairing> self(this);
  const auto done = [self, left, next] {
    if (--*left == 0 && self) (*next)();
  };
  // For example, IdentifyMs 3000 and HandshakeMs 4000 give min(3000, 2000) = 2000 ms. The max with
  // 1 keeps the wait positive when a limit is zero.
  const int waitMs = std::max(1, std::min(FLimits.IdentifyMs, FLimits.HandshakeMs / 2));
  const QHostAddress at = NormalAddress(address);
  for (const auto& p : FPaired) {
    // A manager that named no port cannot be asked: it keeps its place.
    if (p->Info.Address != at || p->Info.StreamPort == 0) continue;
    ++*left;
    auto* probe = new QTcpSocket(this);
    probe->setProxy(QNetworkProxy::NoProxy);
    // A weak reference is used because AddPaired or Forget may drop the entry while the probe
    // waits. The lock then fails and nothing is forgotten.
    const std::weak_ptr<TPairedManager> paired = p;
    // Connected, error and timer can each fire, and abort may raise another error. The flag lets
    // only the first of them act.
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
    // The timer is tied to the probe, so it is dropped with the probe.
    QTimer::singleShot(waitMs, probe, [end] { end(false); });
    ConnectFromOwnAddress(probe, FHost.OwnAddress(), p->Info.Address, p->Info.StreamPort);
  }
  // When no probe was started, the counter is set to 1 so that done() brings it to 0 and runs
  // `then` at once.
  if (*left == 0 && self) {
    *left = 1;
    done();
  }
}

void TTetherPairing::AddPaired(const TTetheringManagerInfo& info,
                               const QList<TTetheringProfileInfo>& profiles,
                               const QByteArray& sendToken, const QByteArray& acceptToken,
                               const QByteArray& ke) {
  auto paired = std::make_shared<TPairedManager>();
  if (const TPairedManager* before = FindPaired(info.ManagerIdentifier))
    paired->Accepted = before->Accepted.mid(std::max<qsizetype>(0, before->Accepted.size() - 3));
  FPaired.removeIf(
      [&](const auto& p) { return p->Info.ManagerIdentifier == info.ManagerIdentifier; });
  paired->Info = info;
  paired->Profiles = profiles;
  paired->SendToken = sendToken;
  paired->SendKey = ke;
  paired->Accepted.append({acceptToken, ke, TSealedChannel::PairingName(ke)});
  FPaired.append(paired);
  // The place is remembered as the first profile's text, or the manager text when there are no
  // profiles. Discovery then reports this identity if it answers from elsewhere.
  FDiscovery.RememberPlace(
      info.ManagerIdentifier,
      {info.Address,
       PrintableText(profiles.isEmpty() ? info.ManagerText : profiles[0].ProfileText)});
  Trust(info.Address);
  // The paired manager is added to the discovery list if it is not there, so Managers() lists it
  // too.
  bool known = false;
  for (const TTetheringManagerInfo& m : FDiscovery.Managers())
    known = known || m.ManagerIdentifier == info.ManagerIdentifier;
  if (!known) FDiscovery.Managers().append(info);
}

// Unlike Forget, this leaves the discovery list untouched and emits nothing.
void TTetherPairing::UnPairManager(const TTetheringManagerInfo& manager) {
  FPaired.removeIf(
      [&](const auto& p) { return p->Info.ManagerIdentifier == manager.ManagerIdentifier; });
}

// -- pairings asked

void TTetherPairing::PairManager(const TTetheringManagerInfo& manager) {
  // When the owner is disabled the request is dropped, and no counter changes.
  if (!FOwner.Enabled()) return;
  ++FPairingsUnderWay;
  FPairingQueue.append(manager);
  // Pairings asked together (all the answers of a discovery) are put in order before the first
  // starts.
  if (std::exchange(FPairingsScheduled, true)) return;
  // Because the delay is zero, the start runs only after the current event is done. A burst of
  // requests from one discovery is therefore sorted together.
  QTimer::singleShot(0, this, [this] {
    FPairingsScheduled = false;
    StartQueuedPairings();
    if (FPairingsUnderWay > 0) emit PairingsInProgress(FPairingsUnderWay, FUnansweredPairings);
  });
}

bool TTetherPairing::PairedBefore(const TTetheringManagerInfo& manager) const {
  const auto* known = FDiscovery.KnownPlace(manager.ManagerIdentifier);
  return (known && known->Address == manager.Address) || FGuesses.IsTrusted(manager.Address);
}

void TTetherPairing::StartQueuedPairings() {
  // Managers that paired before go first: answers made up by a stranger queue behind them.
  // The others go round the addresses, the least asked first and of those the ones with fewer
  // answers: made-up answers from a few addresses hold no other back.
  QHash<QString, int> answers;
  for (const TTetheringManagerInfo& m : FPairingQueue) ++answers[AddressKey(m.Address)];
  const auto order = [&](const TTetheringManagerInfo& m) {
    const QString key = AddressKey(m.Address);
    // The queue is sorted by these keys in turn: pairing-before first, then how often the address
    // was asked this round, then how many it runs and queues. For example, an address with 3
    // queued gets (1,0,3) and one with 1 queued gets (1,0,1), so the second goes first.
    return std::make_tuple(PairedBefore(m) ? 0 : 1, FPairingsAskedAt.value(key),
                           FPairingsAt.value(key) + answers[key]);
  };
  // The sort is stable, so entries with equal keys keep their arrival order.
  std::stable_sort(FPairingQueue.begin(), FPairingQueue.end(),
                   [&](const TTetheringManagerInfo& a, const TTetheringManagerInfo& b) {
                     return order(a) < order(b);
                   });
  // `i` does not advance after takeAt, because the next entry shifts into place.
  for (int i = 0; i < FPairingQueue.size() && FPairingsRunning < FLimits.MaxPairingsAtOnce;) {
    const QString key = AddressKey(FPairingQueue[i].Address);
    // An address at its running cap is skipped, and its entries wait for GivePlace.
    if (FPairingsAt.value(key) >= FLimits.MaxPairingsPerAddress) {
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

void TTetherPairing::StartWorksPutOff() {
  // Put-off works start only once no pairing waits in the queue.
  if (!FPairingQueue.isEmpty()) return;
  for (auto& work : std::exchange(FWorksPutOff, {})) QueueWork(std::move(work));
}

void TTetherPairing::GivePlace(const QHostAddress& address) {
  const QString key = AddressKey(address);
  // The key is removed at zero, so the hash holds only addresses with running pairings.
  if (--FPairingsAt[key] <= 0) FPairingsAt.remove(key);
  --FPairingsRunning;
  StartQueuedPairings();
}

// heldPlace tells whether this pairing took a running slot. Only such a pairing frees one.
void TTetherPairing::PairingEnded(const QHostAddress& address, bool heldPlace) {
  if (heldPlace) GivePlace(address);
  if (--FPairingsUnderWay > 0) emit PairingsInProgress(FPairingsUnderWay, FUnansweredPairings);
  // The round ends when nothing is under way. The per-round counts are reset, the results are
  // reported, and the profiles are sent.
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

// -- the work asked

TTetherPairing::TWorkTurn TTetherPairing::TurnForWork(const TTetheringManagerInfo& manager,
                                                      int bits) {
  if (PairedBefore(manager)) return TWorkTurn::Now;
  // The work costs 2^bits hashes, with bits clamped to 0..62 so the shift cannot overflow. For
  // example, bits 20 → 1,048,576.
  const qint64 hashes = 1LL << std::clamp(bits, 0, 62);
  // The strangers' budget is shared by the whole round and reset in PairingEnded.
  if (FStrangerWorkDone + hashes > FLimits.StrangerWorkHashes) {
    ++FWorkDeclined;
    return TWorkTurn::Never;
  }
  FStrangerWorkDone += hashes;
  // Made-up managers that all ask for work hold back no peer that does not.
  return FPairingQueue.isEmpty() ? TWorkTurn::Now : TWorkTurn::Later;
}

void TTetherPairing::QueueWork(std::function<void(const std::function<void()>& done)> work) {
  FWorkQueue.append(std::move(work));
  StartQueuedWork();
}

void TTetherPairing::StartQueuedWork() {
  // The max with 1 lets at least one work run even when the limit is zero or less.
  while (FWorksRunning < std::max(1, FLimits.MaxWorksAtOnce) && !FWorkQueue.isEmpty()) {
    ++FWorksRunning;
    // Told once when the work ends, whichever way it does.
    QPointer<TTetherPairing> self(this);
    auto ended = std::make_shared<bool>(false);
    // The done callback frees the slot only once. It starts the next work from the event loop, not
    // inside the ending work's call.
    FWorkQueue.takeFirst()([self, ended] {
      if (std::exchange(*ended, true) || !self) return;
      --self->FWorksRunning;
      QTimer::singleShot(0, self, [self] {
        if (self) self->StartQueuedWork();
      });
    });
  }
}

// -- guessing

bool TTetherPairing::IsTrusted(const QHostAddress& address) const {
  return FGuesses.IsTrusted(address);
}

qint64 TTetherPairing::PairingPauseLeftMs(const QHostAddress& address) const {
  return FGuesses.PauseLeftMs(address);
}

void TTetherPairing::Trust(const QHostAddress& address) {
  // The signal is emitted only when FGuesses.Trust returns true.
  if (FGuesses.Trust(address)) emit AddressTrusted(NormalAddress(address));
}

QStringList TTetherPairing::TrustedAddresses() const { return FGuesses.TrustedAddresses(); }

void TTetherPairing::TrustAddresses(const QStringList& addresses) {
  FGuesses.TrustAddresses(addresses);
}

// Every wrong password changes the history, so the change is signalled each time. The pause that
// FGuesses gives is returned.
qint64 TTetherPairing::CountWrongPassword(const QHostAddress& address, qint64 now) {
  const qint64 pause = FGuesses.CountWrongPassword(address, now);
  emit GuessingHistoryChanged();
  return pause;
}

TGuessingHistory TTetherPairing::GuessingHistory() const { return FGuesses.History(); }

void TTetherPairing::RestoreGuessingHistory(const TGuessingHistory& history) {
  FGuesses.Restore(history);
}

}  // namespace quillfer

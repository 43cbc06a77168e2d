#include "app/platform/gui/guess_limits.h"

#include <QDateTime>
#include <algorithm>

#include "app/platform/gui/lan_address.h"
#include "app/platform/gui/pairing_work.h"
#include "app/platform/gui/tethering.h"

namespace quillfer {

namespace {

constexpr qint64 kLongestPairingPauseMs = 60LL * 60 * 1000;
// What a kept history may hold: the latest wrong passwords of the network (more than the work's
// growth ever counts), wrong passwords in a row of an address, and how far ahead of now a time
// may lie.
constexpr qsizetype kRecentFailuresKept = 1024;
constexpr int kMostFailuresKept = 1 << 20;
constexpr qint64 kClockDriftMs = 60000;

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

QString SecondsText(qint64 ms) { return QString::number((ms + 999) / 1000); }

}  // namespace

qint64 TGuessLimits::PauseLeftMs(const QHostAddress& address) const {
  const auto it = FFailures.constFind(AddressKey(address));
  if (it == FFailures.constEnd()) return 0;
  return std::max<qint64>(0, it->RefusedUntil - Now());
}

int TGuessLimits::FailuresOf(const QHostAddress& address) const {
  return FFailures.value(AddressKey(address)).Count;
}

QString TGuessLimits::RefusalOfGuess(const QHostAddress& address) const {
  if (const qint64 pause = PauseLeftMs(address); pause > 0)
    return QStringLiteral("too many wrong passwords; try again in %1 s").arg(SecondsText(pause));
  const QString key = AddressKey(address);
  const qint64 now = Now();
  if (NetworkFailuresPastAllowance() == 0) return QString();
  // The network's allowance is spent: it holds the addresses that gave wrong passwords and
  // never paired. Any other is heard, after showing work (WorkBitsFor).
  if (FTrustedAddresses.contains(key) || !FFailures.contains(key)) return QString();
  // An address with a few wrong passwords (a user who mistyped) waits a short pause of its own
  // after each, then is heard with work; only one past its allowance waits for the network.
  if (const TFailures f = FFailures.value(key); f.Count < FLimits.PairingFailuresAllowed) {
    const qint64 own = f.LastAt + FLimits.MistakePauseMs - now;
    if (own <= 0) return QString();
    return QStringLiteral("too many wrong passwords on the network; try again in %1 s")
        .arg(SecondsText(own));
  }
  qint64 wait = GlobalPauseLeftMs();
  if (!FRecentFailures.isEmpty())
    wait = std::max(wait, FRecentFailures.front() + FLimits.FailureWindowMs - now);
  return QStringLiteral("too many wrong passwords on the network; try again in %1 s")
      .arg(SecondsText(std::max<qint64>(wait, 1000)));
}

qint64 TGuessLimits::NetworkFailuresPastAllowance() const {
  const qint64 since = Now() - FLimits.FailureWindowMs;
  const qint64 recent = std::count_if(FRecentFailures.begin(), FRecentFailures.end(),
                                      [since](qint64 t) { return t > since; });
  if (GlobalPauseLeftMs() == 0 && recent < FLimits.GlobalFailuresAllowed) return 0;
  return std::max<qint64>(recent, 1);
}
int TGuessLimits::WorkBitsFor(const QHostAddress& address) const {
  if (FTrustedAddresses.contains(AddressKey(address)) || FLimits.GuessWorkBits <= 0) return 0;
  const qint64 recent = NetworkFailuresPastAllowance();
  if (recent == 0) return 0;
  // One bit more for every allowance's worth of wrong passwords lately: a flood of guesses soon
  // costs every guess the most work, while a newcomer pays it once.
  const qint64 allowance = std::max(1, FLimits.GlobalFailuresAllowed);
  const qint64 more = std::min<qint64>(recent / allowance - 1, kMaxPairingWorkBits);
  const int bits = FLimits.GuessWorkBits + static_cast<int>(std::max<qint64>(0, more));
  return std::min(
      {bits, std::max(FLimits.GuessWorkBits, FLimits.MaxGuessWorkBits), kMaxPairingWorkBits});
}

qint64 TGuessLimits::GlobalPauseLeftMs() const {
  return std::max<qint64>(0, FGlobalPauseUntil - Now());
}

void TGuessLimits::KeepFewAddresses(int most) {
  while (FFailures.size() > most) {
    auto quietest = FFailures.begin();
    for (auto it = FFailures.begin(); it != FFailures.end(); ++it)
      if (it->LastAt < quietest->LastAt) quietest = it;
    FFailures.erase(quietest);
  }
}

qint64 TGuessLimits::CountWrongPassword(const QHostAddress& address, qint64 now) {
  // Every wrong password counts towards the network's too, whichever address it came from.
  FRecentFailures.append(now);
  while (!FRecentFailures.isEmpty() && FRecentFailures.front() <= now - FLimits.FailureWindowMs)
    FRecentFailures.removeFirst();
  if (FRecentFailures.size() >= FLimits.GlobalFailuresAllowed)
    FGlobalPauseUntil = now + FLimits.GlobalPauseMs;
  // Past the addresses remembered, a wrong password counts for the network only.
  const QString key = AddressKey(address);
  if (const int kept = std::max(1, FLimits.FailingAddressesKept);
      !FFailures.contains(key) && FFailures.size() >= kept)
    KeepFewAddresses(kept - 1);
  TFailures& f = FFailures[key];
  ++f.Count;
  f.LastAt = now;
  if (f.Count < FLimits.PairingFailuresAllowed) return 0;
  // The pause doubles with every failure past the allowed ones.
  qint64 pause = FLimits.PairingPauseMs;
  for (int i = FLimits.PairingFailuresAllowed; i < f.Count && pause < kLongestPairingPauseMs; ++i)
    pause *= 2;
  pause = std::min(pause, kLongestPairingPauseMs);
  f.RefusedUntil = now + pause;
  return pause;
}

void TGuessLimits::TakeBack(const QHostAddress& address, qint64 at) {
  FFailures.remove(AddressKey(address));
  FRecentFailures.removeOne(at);
  if (FGlobalPauseUntil == at + FLimits.GlobalPauseMs) FGlobalPauseUntil = 0;
}

bool TGuessLimits::ClearFailures(const QHostAddress& address) {
  return FFailures.remove(AddressKey(address)) > 0;
}

bool TGuessLimits::IsTrusted(const QHostAddress& address) const {
  return FTrustedAddresses.contains(AddressKey(address));
}

bool TGuessLimits::Trust(const QHostAddress& address) {
  const QString key = AddressKey(address);
  if (FTrustedAddresses.contains(key)) return false;
  FTrustedAddresses.insert(key);
  return true;
}

QStringList TGuessLimits::TrustedAddresses() const {
  QStringList list(FTrustedAddresses.cbegin(), FTrustedAddresses.cend());
  list.sort();
  return list;
}

void TGuessLimits::TrustAddresses(const QStringList& addresses) {
  FTrustedAddresses.clear();
  for (const QString& a : addresses)
    if (const QHostAddress address(a); !address.isNull())
      FTrustedAddresses.insert(AddressKey(address));
}

TGuessingHistory TGuessLimits::History() const {
  TGuessingHistory history;
  for (auto it = FFailures.cbegin(); it != FFailures.cend(); ++it)
    history.Addresses.append({it.key(), it->Count, it->RefusedUntil, it->LastAt});
  history.Recent =
      FRecentFailures.mid(std::max<qsizetype>(0, FRecentFailures.size() - kRecentFailuresKept));
  history.GlobalPauseUntil = FGlobalPauseUntil;
  return history;
}

void TGuessLimits::Restore(const TGuessingHistory& history) {
  const qint64 now = Now();
  // A time ahead of now by more than clocks drift came from no run of this copy.
  const qint64 latest = now + kClockDriftMs;
  for (const TGuessingHistory::TAddress& a : history.Addresses) {
    const QHostAddress address(a.Address);
    if (address.isNull() || a.Count <= 0 || a.Count > kMostFailuresKept || a.LastAt > latest ||
        a.RefusedUntil > a.LastAt + kLongestPairingPauseMs)
      continue;
    TFailures& f = FFailures[AddressKey(address)];
    f.Count = std::max(f.Count, a.Count);
    f.LastAt = std::max(f.LastAt, std::min(a.LastAt, now));
    f.RefusedUntil = std::max(f.RefusedUntil, a.RefusedUntil);
  }
  KeepFewAddresses(std::max(1, FLimits.FailingAddressesKept));
  for (const qint64 t : history.Recent)
    if (t > now - FLimits.FailureWindowMs && t <= latest) FRecentFailures.append(std::min(t, now));
  std::sort(FRecentFailures.begin(), FRecentFailures.end());
  FRecentFailures =
      FRecentFailures.mid(std::max<qsizetype>(0, FRecentFailures.size() - kRecentFailuresKept));
  if (history.GlobalPauseUntil > now && history.GlobalPauseUntil <= latest + FLimits.GlobalPauseMs)
    FGlobalPauseUntil = std::max(FGlobalPauseUntil, history.GlobalPauseUntil);
}

}  // namespace quillfer

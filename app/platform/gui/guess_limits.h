// The limits on guessing the pairing password: wrong passwords from each address and from the
// whole network lately, the pauses they earn, the work a stranger shows before its guess is
// taken, and the addresses that paired with the password, which are heard without either.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "app/platform/gui/guessing_history.h"

namespace quillfer {

struct TLanLimits;

class TGuessLimits {
 public:
  // The limits are read as they stand at each question.
  explicit TGuessLimits(const TLanLimits& limits) : FLimits(limits) {}

  // How long pairing from that address stays refused; 0 when it is not.
  qint64 PauseLeftMs(const QHostAddress& address) const;
  // Why a pairing conversation with that address may not be had now (its guess may not be
  // taken); empty when it may.
  QString RefusalOfGuess(const QHostAddress& address) const;
  // The zero bits of work a conversation from that address must show before its guess is
  // taken; 0 when none.
  int WorkBitsFor(const QHostAddress& address) const;
  // Wrong passwords in a row from that address.
  int FailuresOf(const QHostAddress& address) const;
  // Counts a wrong password from the address at that time; returns the pause that now applies
  // to the address.
  qint64 CountWrongPassword(const QHostAddress& address, qint64 now);
  // The guess counted at `at` proved right: it counts no longer, for the address nor the network.
  void TakeBack(const QHostAddress& address, qint64 at);
  // Forgets the wrong passwords in a row of that address; whether it had any.
  bool ClearFailures(const QHostAddress& address);

  // Addresses that paired with the password (see TTetheringManager::TrustedAddresses).
  bool IsTrusted(const QHostAddress& address) const;
  // Whether the address was not trusted before.
  bool Trust(const QHostAddress& address);
  QStringList TrustedAddresses() const;
  void TrustAddresses(const QStringList& addresses);

  TGuessingHistory History() const;
  // Takes a kept history back, with what is known already; what no run could have left is
  // left out.
  void Restore(const TGuessingHistory& history);

 private:
  // The wrong passwords from the network lately while its allowance is spent (at least 1); 0
  // while it is not.
  qint64 NetworkFailuresPastAllowance() const;
  qint64 GlobalPauseLeftMs() const;
  // Past the addresses kept, the longest quiet are forgotten.
  void KeepFewAddresses(int most);

  const TLanLimits& FLimits;
  // Wrong passwords in a row per address, and until when (ms since the epoch) it is refused.
  struct TFailures {
    int Count = 0;
    qint64 RefusedUntil = 0;
    qint64 LastAt = 0;  // when the latest came
  };
  QHash<QString, TFailures> FFailures;
  QList<qint64> FRecentFailures;  // when the latest wrong passwords came, from any address
  qint64 FGlobalPauseUntil = 0;
  QSet<QString> FTrustedAddresses;
};

}  // namespace quillfer

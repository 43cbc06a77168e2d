/*
 * Keeps the wrong passwords of the last minute, oldest first, to give the status bar's totals and
 * to decide when to interrupt the user; each counting or total first drops entries older than
 * kWindowMs.
 */
#include "app/gui/lan/wrong_password_tally.h"

#include <QSet>

namespace quillfer {

bool TWrongPasswordTally::Count(const QString& address, qint64 now) {
  Forget(now);
  // A quiet minute ends a burst: the next wrong password is news again.
  if (FRecent.isEmpty()) FWarned = false;
  FRecent.append({now, address});
  // Within a burst only its first wrong password warns, and none does while an earlier warning
  // awaits Answered.
  if (FWarned || FOpen) return false;
  FWarned = true;
  FOpen = true;
  return true;
}

int TWrongPasswordTally::Failures(qint64 now) {
  Forget(now);
  return static_cast<int>(FRecent.size());
}

int TWrongPasswordTally::Addresses(qint64 now) {
  Forget(now);
  QSet<QString> addresses;
  for (const TEntry& e : FRecent) addresses.insert(e.Address);
  return static_cast<int>(addresses.size());
}

QString TWrongPasswordTally::Totals(qint64 now) {
  const int failures = Failures(now), addresses = Addresses(now);
  return QStringLiteral("%1 wrong password%2 from %3 address%4 in the last minute.")
      .arg(failures)
      .arg(failures == 1 ? QString() : QStringLiteral("s"))
      .arg(addresses)
      .arg(addresses == 1 ? QString() : QStringLiteral("es"));
}

// An entry exactly kWindowMs old is dropped: at now 60000, one at 0 goes.
void TWrongPasswordTally::Forget(qint64 now) {
  while (!FRecent.isEmpty() && FRecent.front().At <= now - kWindowMs) FRecent.removeFirst();
}

}  // namespace quillfer

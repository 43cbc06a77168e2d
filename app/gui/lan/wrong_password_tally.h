// Wrong passwords given here lately, from any address: what the status bar tells of someone
// guessing, and whether the user is to be interrupted for it. A guesser on many addresses makes
// a wrong password every second or so; the user is told of such a flood once, with totals, and
// not once for each stranger.
#pragma once

#include <QList>
#include <QString>

namespace quillfer {

class TWrongPasswordTally {
 public:
  // How far back the totals reach, and how long guessing must have stopped before a new burst
  // interrupts the user again.
  static constexpr qint64 kWindowMs = 60000;

  // Counts a wrong password from that address at `now` (ms); true when the user is to be
  // warned by a message: the first of a burst, unless a warning is still unanswered.
  bool Count(const QString& address, qint64 now);
  // The warning shown, or left unanswered, no longer stands in the way of the next.
  void Answered() { FOpen = false; }

  // Wrong passwords, and the addresses they came from, within kWindowMs before `now`.
  int Failures(qint64 now);
  int Addresses(qint64 now);
  // "N wrong passwords from M addresses in the last minute." in plain words.
  QString Totals(qint64 now);

 private:
  void Forget(qint64 now);

  struct TEntry {
    qint64 At = 0;
    QString Address;
  };
  QList<TEntry> FRecent;  // oldest first
  bool FWarned = false;   // the burst under way was warned of
  bool FOpen = false;     // a warning waits for the user's answer
};

}  // namespace quillfer

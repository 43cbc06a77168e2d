// The LAN users a search left out, told in the status bar in one short sentence with the
// counts, so that the hint to search again is not cut off at the right; the full words are for
// the tooltip.
#pragma once

#include <QString>
#include <QStringList>

namespace quillfer {

struct TLeftOutSummary {
  int Unanswered = 0;  // answered the search, never answered pairing
  int Declined = 0;    // asked for more work than this copy does for strangers
  int Refused = 0;     // refused pairing, or failed its handshake
  QString LastRefusal;
  QString Told;  // the status line of the last refusal counted

  // A refusal told while a search's pairings go on; the line told for it is kept to be known.
  void CountRefusal(const QString& reason) {
    if (reason == QStringLiteral("it asked for too much work before pairing"))
      ++Declined;
    else
      ++Refused;
    LastRefusal = reason;
  }

  bool Empty() const { return Unanswered == 0 && Declined == 0 && Refused == 0; }

  QString Short() const {
    QStringList parts;
    const auto count = [&parts](int n, const QString& what) {
      if (n == 0) return;
      const QString who = !parts.isEmpty() ? QString()
                          : n == 1         ? QStringLiteral("LAN user ")
                                           : QStringLiteral("LAN users ");
      parts << QStringLiteral("%1 %2%3").arg(n).arg(who, what);
    };
    count(Unanswered, QStringLiteral("that did not answer"));
    count(Declined, QStringLiteral("that asked for too much work"));
    count(Refused, QStringLiteral("that did not pair"));
    return QStringLiteral("Left out: ") + parts.join(QStringLiteral(", ")) +
           QStringLiteral(". Press Connect to search again.");
  }

  QString Full() const {
    QStringList parts;
    if (Unanswered > 0)
      parts << QStringLiteral(
                   "%1 LAN user(s) found did not answer when asked to pair, and were left out.")
                   .arg(Unanswered);
    if (Declined > 0)
      parts << QStringLiteral(
                   "%1 LAN user(s) found asked for more work before pairing than this copy "
                   "does for users it never paired with, and were left out.")
                   .arg(Declined);
    if (Refused > 0)
      parts << QStringLiteral(
                   "%1 LAN user(s) found did not pair with you, and were left out "
                   "(the last: %2).")
                   .arg(Refused)
                   .arg(LastRefusal);
    parts << QStringLiteral("If a user is missing, press Connect to search again.");
    return parts.join(QLatin1Char(' '));
  }
};

}  // namespace quillfer

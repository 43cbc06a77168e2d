// What a receiver tells a sender whose earlier transfer its user has not answered yet. Copies of
// any build show the reason they are told, so it speaks to the sending user; copies of earlier
// builds told it in other words, which this one still knows.
#pragma once

#include <QString>

namespace quillfer {

inline const QString kEarlierSendWaits = QStringLiteral(
    "the other user has not yet accepted your earlier send; try again after they answer");
inline const QString kEarlierSendWaitsBefore =
    QStringLiteral("a transfer from you still waits for an answer");

// The same refusal as the receiving user hears of it: the earlier send waits for them.
inline const QString kEarlierSendWaitsHere =
    QStringLiteral("it waits for your answer to its earlier send");

inline bool IsEarlierSendWaiting(const QString& reason) {
  return reason == kEarlierSendWaits || reason == kEarlierSendWaitsBefore;
}

}  // namespace quillfer

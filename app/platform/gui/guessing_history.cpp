/*
 * Turns the pairing-guess history into compact JSON and back. Writing stores every time as a JSON
 * double. Reading caps the text's size, checks that each field is a whole number and drops entries
 * that cannot be used, so the manager gets only well-formed entries to judge.
 */
#include "app/platform/gui/guessing_history.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <limits>

namespace quillfer {

namespace {

// Far more than a history of the manager's limits takes: a larger text is no such history.
constexpr qsizetype kMaxHistoryText = 1024 * 1024;

// A time or count as the text holds it; `fallback` when it is no whole number.
qint64 Whole(const QJsonValue& value, qint64 fallback) {
  if (!value.isDouble()) return fallback;
  const double d = value.toDouble();
  // JSON numbers are doubles. The bound of ±9e15 stays below 2^53, where every integer is exact,
  // so the cast is defined. The round trip rejects fractions: 1.5 casts to 1, which compares
  // unequal. NaN fails both comparisons.
  if (!(d >= -9.0e15 && d <= 9.0e15) || d != static_cast<double>(static_cast<qint64>(d)))
    return fallback;
  return static_cast<qint64>(d);
}

}  // namespace

QByteArray GuessingHistoryText(const TGuessingHistory& history) {
  QJsonArray addresses;
  for (const TGuessingHistory::TAddress& a : history.Addresses)
    addresses.append(QJsonObject{{"address", a.Address},
                                 {"count", a.Count},
                                 {"refusedUntil", static_cast<double>(a.RefusedUntil)},
                                 {"lastAt", static_cast<double>(a.LastAt)}});
  QJsonArray recent;
  for (const qint64 t : history.Recent) recent.append(static_cast<double>(t));
  return QJsonDocument(
             QJsonObject{{"addresses", addresses},
                         {"recent", recent},
                         {"globalPauseUntil", static_cast<double>(history.GlobalPauseUntil)}})
      .toJson(QJsonDocument::Compact);
}

TGuessingHistory GuessingHistoryOf(const QByteArray& text) {
  TGuessingHistory history;
  // A text over the cap gives an empty history. So does a text that is no JSON object, because
  // object() of a failed parse is empty.
  if (text.size() > kMaxHistoryText) return history;
  const QJsonObject root = QJsonDocument::fromJson(text).object();
  for (const QJsonValue& v : root.value("addresses").toArray()) {
    const QJsonObject o = v.toObject();
    TGuessingHistory::TAddress a;
    a.Address = o.value("address").toString();
    const qint64 count = Whole(o.value("count"), 0);
    // The count is clamped into int range, but the unclamped value decides below whether the entry
    // is kept. A count that is missing, zero or negative drops the entry.
    a.Count = static_cast<int>(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
    a.RefusedUntil = Whole(o.value("refusedUntil"), 0);
    // lastAt falls back to -1, so an entry with no time is dropped; a missing refusedUntil only
    // means not refused.
    a.LastAt = Whole(o.value("lastAt"), -1);
    if (!a.Address.isEmpty() && count > 0 && a.LastAt >= 0) history.Addresses.append(a);
  }
  for (const QJsonValue& v : root.value("recent").toArray())
    if (const qint64 t = Whole(v, -1); t >= 0) history.Recent.append(t);
  history.GlobalPauseUntil = std::max<qint64>(0, Whole(root.value("globalPauseUntil"), 0));
  return history;
}

}  // namespace quillfer

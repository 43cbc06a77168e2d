// The filter text of a record table: conditions "[Field] op 'value'" joined by " And ", op one
// of = <> < > <= >=. A field name may also stand without brackets and a value without quotes
// when it holds no blank; inside quotes a doubled quote stands for one.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace quillfer {

enum class TFilterOp { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

struct TFilterCondition {
  int Field = -1;  // position of the field in the table's definitions
  TFilterOp Op = TFilterOp::Equal;
  QVariant Value;  // the literal as the field holds it
  // The value as a 64-bit word, for a field whose table keeps its values in words (set by the
  // table; 0 otherwise).
  quint64 Word = 0;
};

// The table's side of parsing: the position of a field name (-1 when the table has none), and
// the literal converted for that field (raising EDatabaseError when the field cannot hold it).
struct TFilterFields {
  std::function<int(const QString& name)> IndexOf;
  std::function<QVariant(int field, const QString& literal)> Convert;
};

// Parses a whole filter text; an empty or blank text gives no condition. A malformed text
// raises EDatabaseError quoting it.
std::vector<TFilterCondition> ParseFilter(const QString& text, const TFilterFields& fields);

// Whether a condition holds for a record whose field compares to the condition's value as
// `comparison` (<0, 0, >0).
bool ConditionHolds(TFilterOp op, int comparison);

// A filter condition value: the text in single quotes with inner quotes doubled.
QString QuotedFilterValue(const QString& value);

// The condition "[field] = 'value'", the value quoted by QuotedFilterValue; join conditions
// with " And ".
QString FieldEquals(const QString& field, const QString& value);
QString FieldEquals(const QString& field, qint64 value);

}  // namespace quillfer

/*
 * Turns filter text into a list of conditions and builds filter text that it reads back. Each
 * condition is a field, a comparison and a value, and conditions are joined by "And". Names are
 * resolved and values converted through the given TFilterFields. Any syntax error raises
 * EDatabaseError quoting the whole expression. ConditionHolds maps a three-way comparison result
 * to an operator's truth.
 */
#include "app/platform/table_filter.h"

#include "app/platform/app_exceptions.h"

namespace quillfer {

namespace {

struct TOpText {
  const char* Text;
  TFilterOp Op;
};
// Two-character operators first, so that "<=" is not read as "<".
constexpr TOpText kOps[] = {
    {"<>", TFilterOp::NotEqual}, {"<=", TFilterOp::LessOrEqual}, {">=", TFilterOp::GreaterOrEqual},
    {"=", TFilterOp::Equal},     {"<", TFilterOp::Less},         {">", TFilterOp::Greater}};

}  // namespace

// Scans once with the index i shared by the lambdas. Text that is empty or only blanks gives no
// conditions.
std::vector<TFilterCondition> ParseFilter(const QString& text, const TFilterFields& fields) {
  std::vector<TFilterCondition> conditions;
  const auto fail = [&text](const QString& why) {
    return EDatabaseError(QStringLiteral("Filter expression \"%1\": %2").arg(text, why));
  };
  int i = 0;
  const int n = static_cast<int>(text.size());
  const auto skipBlanks = [&] {
    while (i < n && text[i].isSpace()) ++i;
  };
  skipBlanks();
  while (i < n) {
    TFilterCondition c;
    // field: "[" name "]" | letters, digits and "_"
    QString name;
    if (text[i] == QLatin1Char('[')) {
      // A bracketed name runs to the first "]", so it may hold blanks but never a "]" of its own.
      const int close = static_cast<int>(text.indexOf(QLatin1Char(']'), i + 1));
      if (close < 0) throw fail(QStringLiteral("missing ]"));
      name = text.mid(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < n && (text[i].isLetterOrNumber() || text[i] == QLatin1Char('_')))
        name += text[i++];
    }
    if (name.isEmpty()) throw fail(QStringLiteral("field name expected"));
    c.Field = fields.IndexOf(name);
    if (c.Field < 0) throw fail(QStringLiteral("field '%1' not found").arg(name));
    skipBlanks();
    // op: "<>" | "<=" | ">=" | "=" | "<" | ">"
    bool found = false;
    for (const TOpText& op : kOps) {
      const QLatin1String l(op.Text);
      // Near the end of the text, mid returns fewer characters, so no operator matches past the
      // end.
      if (text.mid(i, l.size()) == l) {
        c.Op = op.Op;
        i += static_cast<int>(l.size());
        found = true;
        break;
      }
    }
    if (!found) throw fail(QStringLiteral("comparison expected"));
    skipBlanks();
    // value: "'" text with "''" for a quote "'" | characters up to the next blank
    QString literal;
    if (i < n && text[i] == QLatin1Char('\'')) {
      ++i;
      for (;;) {
        if (i >= n) throw fail(QStringLiteral("unterminated text"));
        if (text[i] == QLatin1Char('\'')) {
          // A doubled quote inside a quoted value stands for one quote, so 'it''s' reads as it's.
          if (i + 1 < n && text[i + 1] == QLatin1Char('\'')) {
            literal += QLatin1Char('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal += text[i++];
      }
    } else {
      while (i < n && !text[i].isSpace()) literal += text[i++];
      if (literal.isEmpty()) throw fail(QStringLiteral("value expected"));
    }
    c.Value = fields.Convert(c.Field, literal);
    conditions.push_back(c);
    skipBlanks();
    if (i >= n) break;
    // joiner: "And" (any case) followed by a blank
    if (text.mid(i, 3).compare(QLatin1String("and"), Qt::CaseInsensitive) != 0 || i + 3 >= n ||
        !text[i + 3].isSpace())
      throw fail(QStringLiteral("'And' expected"));
    i += 3;
    skipBlanks();
    if (i >= n) throw fail(QStringLiteral("condition expected after 'And'"));
  }
  return conditions;
}

// Only the sign of comparison matters. For example, -3 satisfies Less, LessOrEqual and NotEqual.
bool ConditionHolds(TFilterOp op, int comparison) {
  switch (op) {
    case TFilterOp::Equal:
      return comparison == 0;
    case TFilterOp::NotEqual:
      return comparison != 0;
    case TFilterOp::Less:
      return comparison < 0;
    case TFilterOp::Greater:
      return comparison > 0;
    case TFilterOp::LessOrEqual:
      return comparison <= 0;
    case TFilterOp::GreaterOrEqual:
      return comparison >= 0;
  }
  return false;
}

QString QuotedFilterValue(const QString& value) {
  QString doubled = value;
  doubled.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Brackets the name and quotes the value, so FieldEquals("Name", "O'Neil") gives [Name] =
// 'O''Neil'.
QString FieldEquals(const QString& field, const QString& value) {
  return QLatin1Char('[') + field + QStringLiteral("] = ") + QuotedFilterValue(value);
}

// The number is written as quoted text, so the field's Convert receives its digits as the literal.
QString FieldEquals(const QString& field, qint64 value) {
  return FieldEquals(field, QString::number(value));
}

}  // namespace quillfer

#include "app/core/equations/equation_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace quillfer {

QString WithoutBlanks(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (QChar c : text)
    if (c.unicode() > 32) kept += c;
  return kept;
}

bool NamesUnique(const QStringList& names) {
  const qsizetype count = names.size();
  qsizetype running = 0;
  bool unique = false;
  for (qsizetype i = 0; i < count; ++i) {
    for (qsizetype j = 0; j < count; ++j)
      if (names[j] == names[i]) ++running;
    if (running == count) unique = true;
  }
  return unique;
}

bool CountParentheses(const QString& text, int& left, int& right) {
  left = right = 0;
  qsizetype length = text.size();
  if (length > 256) length = 255;
  for (qsizetype i = 0; i < length; ++i) {
    if (text[i] == QLatin1Char('(')) ++left;
    if (text[i] == QLatin1Char(')')) ++right;
  }
  return left == right;
}

int SubstringPosition(const QString& text, const QString& name) {
  if (name.isEmpty()) return 0;
  return static_cast<int>(text.indexOf(name, 0, Qt::CaseSensitive) + 1);
}

bool FormulaNames(const QString& formula, const QString& name) {
  if (name.isEmpty()) return false;
  const auto namePart = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
  for (qsizetype at = formula.indexOf(name); at >= 0; at = formula.indexOf(name, at + 1)) {
    const qsizetype end = at + name.size();
    if ((at == 0 || !namePart(formula[at - 1])) &&
        (end == formula.size() || !namePart(formula[end])))
      return true;
  }
  return false;
}

std::vector<std::pair<QString, QString>> NamesLeftByRenames(
    const QString& formula, const std::vector<std::pair<QString, QString>>& renamed,
    const QStringList& names) {
  std::vector<std::pair<QString, QString>> left;
  for (const auto& r : renamed)
    if (!names.contains(r.first) && FormulaNames(formula, r.first)) left.push_back(r);
  return left;
}

QString FormulaNamesRenamedMessage(const QString& formula,
                                   const std::vector<std::pair<QString, QString>>& left) {
  QStringList told;
  for (const auto& [from, to] : left) told << QStringLiteral("%1 (now named %2)").arg(from, to);
  return QStringLiteral(
             "The Equation %1 uses %2, which no Variable is named any longer, so it cannot be "
             "calculated. Please change the Equation to the new name, or give the Variable its "
             "old name back, then Save again.")
      .arg(formula, told.join(QStringLiteral(", ")));
}

double ReadNumber(const QString& text) {
  const std::string s = text.trimmed().toStdString();
  const char* first = s.data();
  const char* last = s.data() + s.size();
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  // A second sign is not a number.
  if (first == last || *first == '+' || *first == '-') return 0.0;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (end == first) return 0.0;
  if (ec == std::errc::result_out_of_range) {
    // Too large gives an infinity, too small zero: the sign of the exponent tells which.
    const std::string read(first, end);
    const auto e = read.find_first_of("eE");
    value = e != std::string::npos && e + 1 < read.size() && read[e + 1] == '-' ? 0.0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

bool ReadFiniteNumber(const QString& text, double& value) {
  const std::string s = text.trimmed().toStdString();
  const char* first = s.data();
  const char* last = s.data() + s.size();
  const bool negative = first != last && *first == '-';
  if (first != last && (*first == '+' || *first == '-')) ++first;
  // from_chars would take "inf" and "nan" and a second sign.
  if (first == last || !((*first >= '0' && *first <= '9') || *first == '.')) return false;
  double read = 0.0;
  const auto [end, ec] = std::from_chars(first, last, read, std::chars_format::general);
  if (end != last || ec != std::errc() || !std::isfinite(read)) return false;
  value = negative ? -read : read;
  return true;
}

namespace {

// The point form, whole: an optional sign, then what from_chars reads as a decimal number.
bool ReadPointForm(const QString& t, double& value) {
  const std::string s = t.toStdString();
  const char* first = s.data();
  const char* last = s.data() + s.size();
  const bool negative = *first == '-';
  if (*first == '+' || *first == '-') ++first;
  double read = 0.0;
  if (first == last || *first == '+' || *first == '-' || *first == 'i' || *first == 'I' ||
      *first == 'n' || *first == 'N')
    return false;
  const auto [end, ec] = std::from_chars(first, last, read, std::chars_format::general);
  if (end != last || ec != std::errc() || !std::isfinite(read)) return false;
  value = negative ? -read : read;
  return true;
}

// The user's locale form, with its group marks where the locale puts them.
bool ReadLocaleForm(const QString& t, double& value) {
  bool ok = false;
  const double read = QLocale().toDouble(t, &ok);
  if (!ok || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// A text that reads as one number with a point and as another in the user's locale: "1.500"
// where "." groups thousands is 1.5 or 1500.
bool Ambiguous(const QString& t, double& pointValue, double& localeValue) {
  return ReadPointForm(t, pointValue) && ReadLocaleForm(t, localeValue) &&
         pointValue != localeValue;
}

}  // namespace

bool ReadValueText(const QString& text, double& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    value = 0.0;
    return true;
  }
  double pointValue = 0.0;
  double localeValue = 0.0;
  // Never read as the other number than the one meant: the user is asked to write it plainly.
  if (Ambiguous(t, pointValue, localeValue)) return false;
  if (ReadPointForm(t, value)) return true;
  return ReadLocaleForm(t, value);
}

QString ValueNotNumberMessage(const QString& variable, const QString& text) {
  double pointValue = 0.0;
  double localeValue = 0.0;
  if (Ambiguous(text.trimmed(), pointValue, localeValue)) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral(
               "The Value \"%1\" of Variable \"%2\" may mean %3 or %4. Type it without "
               "thousands separators.")
        .arg(text, variable, locale.toString(pointValue, 'g', QLocale::FloatingPointShortest),
             locale.toString(localeValue, 'g', QLocale::FloatingPointShortest));
  }
  return QStringLiteral("The Value \"%1\" of Variable \"%2\" is not a Number.").arg(text, variable);
}

QString FormatGroupedNumber(double value) {
  if (!std::isfinite(value))
    return std::isnan(value) ? QStringLiteral("NAN")
                             : (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
  const QLocale locale;
  const QString fixed = QString::number(std::fabs(value), 'f', 2);  // digits '.' two decimals
  const qsizetype point = fixed.indexOf(QLatin1Char('.'));
  QString whole = fixed.left(point);
  QString fraction = fixed.mid(point + 1);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (whole == QLatin1String("0")) whole.clear();
  QString grouped;
  for (qsizetype i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += locale.groupSeparator();
    grouped += whole[i];
  }
  QString result = grouped;
  if (!fraction.isEmpty()) result += locale.decimalPoint() + fraction;
  if (value < 0 && !result.isEmpty()) result.prepend(QLatin1Char('-'));
  return result;
}

QString ResultLabelText(const QString& text, double value) {
  // A number in exponent form keeps its exponent; only its fraction is cut, after a point or
  // after the comma of a locale that writes one, since the formatted number would lose it all.
  static const QRegularExpression exponentForm(
      QStringLiteral("^([-+]?[0-9]+)([.,][0-9]+)?([eE][-+]?[0-9]+)$"));
  const QRegularExpressionMatch m = exponentForm.match(text);
  if (m.hasMatch()) return m.captured(1) + m.captured(2).left(1 + 4) + m.captured(3);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  if (point >= 0) return text.left(point + 1 + 4);
  return FormatGroupedNumber(value);
}

namespace {

// Written out between these sizes, in exponent form outside them.
constexpr double kLargestWrittenOut = 1e15;
constexpr double kSmallestWrittenOut = 1e-5;

// The fewest significant digits (at most `most`) that read back to the same double.
int DigitsNeeded(double value, int most = 15) {
  for (int digits = 1; digits < most; ++digits)
    if (QString::number(value, 'e', digits - 1).toDouble() == value) return digits;
  return most;
}

}  // namespace

QString NumberTextWithDigits(double value, int digits) {
  if (!std::isfinite(value))
    return std::isnan(value) ? QStringLiteral("NAN")
                             : (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
  if (value == 0) return QStringLiteral("0");
  digits = std::clamp(digits, 1, 17);
  const QLocale locale;
  const double size = std::fabs(value);
  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  const QString exponentForm = QString::number(size, 'E', digits - 1);  // "4.6304E+05"
  const qsizetype e = exponentForm.indexOf(QLatin1Char('E'));
  const int exponent = exponentForm.mid(e + 1).toInt();
  const auto dropZeros = [](QString& number) {
    if (!number.contains(QLatin1Char('.'))) return;
    while (number.endsWith(QLatin1Char('0'))) number.chop(1);
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
  };
  if (size >= kLargestWrittenOut || size < kSmallestWrittenOut || exponent >= 15) {
    QString mantissa = exponentForm.left(e);
    dropZeros(mantissa);
    mantissa.replace(QLatin1Char('.'), locale.decimalPoint());
    return sign + mantissa + exponentForm.mid(e);
  }
  // Rounded to the digits first: fewer digits than the whole part has end in zeros.
  const double rounded = exponentForm.toDouble();
  QString fixed = QString::number(rounded, 'f', std::max(0, digits - 1 - exponent));
  dropZeros(fixed);
  const qsizetype point = fixed.indexOf(QLatin1Char('.'));
  const QString whole = point < 0 ? fixed : fixed.left(point);
  QString text;
  for (qsizetype i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) text += locale.groupSeparator();
    text += whole[i];
  }
  if (point >= 0) text += locale.decimalPoint() + fixed.mid(point + 1);
  return sign + text;
}

QString FittedNumberText(double value, const std::function<bool(const QString&)>& fits) {
  const int needed = std::isfinite(value) ? DigitsNeeded(value) : 1;
  for (int digits = needed; digits > 1; --digits) {
    const QString text = NumberTextWithDigits(value, digits);
    if (fits(text)) return text;
  }
  return NumberTextWithDigits(value, 1);
}

QString ValueCellText(const QVariant& stored) {
  if (stored.isNull() || !stored.isValid()) return QString();
  // Every digit the double needs, so that a Save reads back the very value it stored; written
  // out without grouping, as a user types a value.
  const double value = stored.toDouble();
  if (!std::isfinite(value)) return QString::number(value);
  return NumberTextWithDigits(value, DigitsNeeded(value, 17)).remove(QLocale().groupSeparator());
}

}  // namespace quillfer

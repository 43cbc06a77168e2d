#include "app/core/data_tables/data_cell_text.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace quillfer {

namespace {

// Totals and means are written with grouped digits and four decimals between these sizes.
constexpr double kLargestFixed = 1e15;
constexpr double kSmallestFixed = 0.00005;

QString LocaleNumber(double value, int digits) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', digits);
}

}  // namespace

QString DataCellText(const QVariant& value, const TFieldDef& field) {
  if (value.isNull()) return QString();
  switch (field.DataType) {
    case TFieldType::ftFloat:
      // Fifteen significant digits, as many as a double holds for sure: 0.1 + 0.05 shows
      // 0.15, not the 0.15000000000000002 of its last bit. A column's Precision is what its
      // file keeps, never a reason to hide digits of a stored value.
      return LocaleNumber(value.toDouble(), 15);
    case TFieldType::ftDateTime:
      return QLocale().toString(value.toDateTime().toLocalTime(), QLocale::ShortFormat);
    default:
      return value.toString();
  }
}

QString DataCellFullText(const QVariant& value, const TFieldDef& field) {
  if (!value.isNull() && field.DataType == TFieldType::ftFloat)
    return LocaleNumber(value.toDouble(), QLocale::FloatingPointShortest);
  return DataCellText(value, field);
}

QString ColumnSumText(double value) {
  if (!std::isfinite(value))
    return std::isnan(value) ? QStringLiteral("NAN")
                             : (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
  const QLocale locale;
  // Beyond the digits a double holds, or too small for four decimals to show, the number keeps
  // its exponent: 1e300 is not written out as 301 digits, nor 2.5e-7 as 0.
  const double size = std::fabs(value);
  if (size >= kLargestFixed || (size > 0 && size < kSmallestFixed)) {
    QLocale shown = locale;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown.toString(value, 'g', 15);
  }
  const QString fixed = QString::number(size, 'f', 4);
  const qsizetype point = fixed.indexOf(QLatin1Char('.'));
  QString whole = fixed.left(point);
  QString fraction = fixed.mid(point + 1);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  QString text;
  for (qsizetype i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) text += locale.groupSeparator();
    text += whole[i];
  }
  if (!fraction.isEmpty()) text += locale.decimalPoint() + fraction;
  if (value < 0 && text != QLatin1String("0")) text.prepend(locale.negativeSign());
  return text;
}

}  // namespace quillfer

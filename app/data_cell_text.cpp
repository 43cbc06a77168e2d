/*
 * Turns stored values into grid text. DataCellText picks a form by the field's type. ColumnSumText
 * builds the totals text by hand from a fixed four-decimal rendering, then adds the locale's group
 * separator, decimal point and minus sign.
 */
#include "app/data_cell_text.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace quillfer {

QString DataCellText(const QVariant& value, const TFieldDef& field) {
  if (value.isNull()) return QString();
  switch (field.DataType) {
    case TFieldType::ftFloat: {
      QLocale locale;
      locale.setNumberOptions(QLocale::OmitGroupSeparator);
      // Fifteen significant digits, as many as a double holds for sure: 0.1 + 0.05 shows
      // 0.15, not the 0.15000000000000002 of its last bit.
      return locale.toString(value.toDouble(), 'g', field.Precision > 0 ? field.Precision : 15);
    }
    case TFieldType::ftDateTime:
      return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    default:
      return value.toString();
  }
}

QString ColumnSumText(double value) {
  if (!std::isfinite(value))
    return std::isnan(value) ? QStringLiteral("NAN")
                             : (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
  const QLocale locale;
  const QString fixed = QString::number(std::fabs(value), 'f', 4);
  // QString::number with 'f' always writes a point. For 1234567.5 the text is 1234567.5000, which
  // splits into whole 1234567 and fraction 5000, chopped to 5.
  const qsizetype point = fixed.indexOf(QLatin1Char('.'));
  QString whole = fixed.left(point);
  QString fraction = fixed.mid(point + 1);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  QString text;
  for (qsizetype i = 0; i < whole.size(); ++i) {
    // A separator goes before each digit that has a multiple of three digits left after it. For
    // 1234567 that is before the 2 and the 5, giving 1,234,567.5 in an English locale.
    if (i > 0 && (whole.size() - i) % 3 == 0) text += locale.groupSeparator();
    text += whole[i];
  }
  if (!fraction.isEmpty()) text += locale.decimalPoint() + fraction;
  // A negative value that rounds to zero, such as -0.00001, shows as 0 without a sign.
  if (value < 0 && text != QLatin1String("0")) text.prepend(locale.negativeSign());
  return text;
}

}  // namespace quillfer

/*
 * Formats a date-time as a 14-digit stamp, cuts such a stamp back into a shown "MM/DD/YYYY
 * hh:mm:ss" text, and writes the user's locale date and time without zone letters.
 */
#include "app/core/equations/date_texts.h"

#include <QLocale>
#include <QRegularExpression>

namespace quillfer {

QString FlopDate(const QDateTime& pDate) {
  const QDate d = pDate.date();
  const QTime t = pDate.time();
  // Pads each field to two digits with zeros, so that July 9 gives "0709" and a four-digit year
  // gives a 14-character stamp.
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return QString::number(d.year()) + two(d.month()) + two(d.day()) + two(t.hour()) +
         two(t.minute()) + two(t.second());
}

QString SetupDate(const QString& WrkDate) {
  const QString year = WrkDate.mid(0, 4);
  const QString month = WrkDate.mid(4, 2);
  const QString day = WrkDate.mid(6, 2);
  // Everything after the day is the time; a short stamp gives empty pieces, but the colons are
  // still written.
  const QString time = WrkDate.mid(8);
  return month + QLatin1Char('/') + day + QLatin1Char('/') + year + QLatin1String("  ") +
         time.mid(0, 2) + QLatin1Char(':') + time.mid(2, 2) + QLatin1Char(':') + time.mid(4, 2);
}

QString LocaleDateTime(const QDateTime& pDate) {
  const QLocale locale;
  // Drops the zone letters of the long time format and the blanks before them.
  QString time = locale.timeFormat(QLocale::LongFormat);
  // Removes each run of "t" with the blanks before it, so "h:mm:ss t" becomes "h:mm:ss".
  time.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return locale.toString(pDate.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(pDate.time(), time.trimmed());
}

}  // namespace quillfer

// The record files' date texts: a sortable 14-digit stamp and its shown form.
#pragma once

#include <QDateTime>
#include <QString>

namespace quillfer {

// Year, month, day, hour, minute, second without separators: text order is time order.
QString FlopDate(const QDateTime& pDate);
// "MM/DD/YYYY  hh:mm:ss" cut from a FlopDate text; shorter texts give shorter pieces.
QString SetupDate(const QString& WrkDate);
// The user's locale's short date, a blank and its long time without the time zone, which
// would not fit a 25-character field.
QString LocaleDateTime(const QDateTime& pDate);

}  // namespace quillfer

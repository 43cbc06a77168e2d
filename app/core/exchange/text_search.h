// Small text routines shared by the import and by the backup and restore of the options window.
#pragma once

#include <QChar>
#include <QString>

namespace quillfer {

// 1-based position of the last occurrence of WrkChar in WrkString, compared exactly; -1 when
// it does not occur (also for an empty text).
int InStrRev(const QString& WrkString, QChar WrkChar);

}  // namespace quillfer

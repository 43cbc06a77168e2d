/*
 * Joins names for messages, listing at most kListedNames of them.
 */
#include "app/platform/name_list.h"

namespace quillfer {

QString NameList(const QStringList& names, const QString& separator) {
  if (names.size() <= kListedNames) return names.join(separator);
  // Example: 13 names give the first 10 joined, then " and 3 more".
  return names.first(kListedNames).join(separator) +
         QStringLiteral(" and %1 more").arg(names.size() - kListedNames);
}

}  // namespace quillfer

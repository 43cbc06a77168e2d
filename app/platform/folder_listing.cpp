/*
 * Lists the names of a folder's files that end in the suffix, ignoring case, reading the folder
 * once with no name filter.
 */
#include "app/platform/folder_listing.h"

#include <QDir>
#include <QDirIterator>

namespace quillfer {

QStringList FileNamesEndingWith(const QString& folder, const QString& suffix) {
  QStringList names;
  QDirIterator it(folder, QDir::Files);
  while (it.hasNext()) {
    it.next();
    const QString name = it.fileName();
    if (name.endsWith(suffix, Qt::CaseInsensitive)) names << name;
  }
  return names;
}

}  // namespace quillfer

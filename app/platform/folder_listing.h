// The names of the files of a folder that end in a suffix.
#pragma once

#include <QString>
#include <QStringList>

namespace quillfer {

// As QDir::entryList({"*" + suffix}, QDir::Files) gives them (no hidden files, the suffix without
// regard to case), in no particular order, the folder read once without a pattern matched per
// name: a data folder of thousands of tables is looked through at every start.
QStringList FileNamesEndingWith(const QString& folder, const QString& suffix);

}  // namespace quillfer

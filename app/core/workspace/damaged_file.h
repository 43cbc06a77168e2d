// A record file that cannot be read is kept aside under a name of its own, so that a new one can
// be made in its place and nothing of the damaged one is lost; the user is told both names.
#pragma once

#include <QString>

namespace quillfer {

// Renames path to path + ".damaged" (or ".damaged2", ".damaged3", ... when taken) and gives the
// new path; raises EInOutError when it cannot be moved.
QString SetDamagedFileAside(const QString& path);

// Why a file could not be read, in words for the user: the table reader's text without the file
// name it repeats and without its inner terms ("it is empty", "it is cut short", ...).
QString UnreadableReason(const QString& path, const QString& readerText);

// "The file ... cannot be read (why). It was kept as ... " followed by what happens instead.
QString DamagedFileMessage(const QString& path, const QString& why, const QString& aside,
                           const QString& instead);

// A table file written by a newer Quillfer, in a format this one does not know: it is left as it
// is and nothing of it is opened.
QString NewerFileMessage(const QString& path);

}  // namespace quillfer

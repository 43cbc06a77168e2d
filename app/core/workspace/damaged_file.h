// A record file that cannot be read is kept aside under a name of its own, so that a new one can
// be made in its place and nothing of the damaged one is lost; the user is told both names.
#pragma once

#include <QString>

#include "app/platform/app_exceptions.h"

namespace quillfer {

// Renames path to path + ".damaged" (or ".damaged2", ".damaged3", ... when taken) and gives the
// new path; raises EInOutError when it cannot be moved.
QString SetDamagedFileAside(const QString& path);

// Keeps the damaged file at path as path + ".damaged" (or ".damaged2", ...) while it stays in its
// place until what replaces it is complete, so that a crash at any moment leaves it there to be
// repaired again: a second name of the same file where the disk has them, else a copy put there
// whole in one step. A copy an interrupted repair already kept of the same file is used again
// rather than kept twice; anything else in the file's place (a folder), or a file that may not
// be read, is moved aside whole.
// Gives the copy's path; raises EInOutError when none can be made.
QString KeepDamagedCopy(const QString& path);

// Like KeepDamagedCopy, but when the file's folder cannot be written (a read-only disk) nothing is
// kept and an empty path given.
QString KeepDamagedCopyIfWritable(const QString& path);

// The first of path + ".damaged", ".damaged2", ... that is free.
QString FreeDamagedName(const QString& path);

// A damaged file that could not be set aside because its folder cannot be written: nothing of it
// is opened, and nothing is written in its place.
class EFileLeftAsItIs : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
  const char16_t* ClassName() const override { return u"EFileLeftAsItIs"; }
};

// Why a file whose head (the list of its columns and counts) is damaged cannot be read.
inline constexpr char DamagedHeadReason[] =
    "the head of the file, which lists its columns, is damaged";

// Why a file whose records are whole but whose check kept after them (its seal) is damaged
// could not be read as it was.
inline constexpr char DamagedCheckReason[] =
    "the check saved after its records is damaged, though its records are whole";

// Why a file whose changes saved after its records cannot be read.
inline constexpr char DamagedChangesReason[] = "the changes saved after its records are damaged";

// Why a file could not be read, in words for the user: the table reader's text without the file
// name it repeats and without its inner terms ("it is empty", "it is cut short", ...).
QString UnreadableReason(const QString& path, const QString& readerText);

// "The file ... cannot be read (why). It was kept as ... " followed by what happens instead.
QString DamagedFileMessage(const QString& path, const QString& why, const QString& aside,
                           const QString& instead);

// "The file ... cannot be read (why). It could not be set aside or replaced ... " followed by what
// happens instead.
QString DamagedFileLeftMessage(const QString& path, const QString& why, const QString& instead);

// A table file written by a newer Quillfer, in a format this one does not know: it is left as it
// is and nothing of it is opened.
QString NewerFileMessage(const QString& path);

}  // namespace quillfer

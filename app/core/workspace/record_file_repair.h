// Opening a record file that may be damaged. A file that cannot be read as a table of its layout
// (cut short, emptied to zero bytes, overwritten by something else) is kept under a name of its
// own beside it (damaged_file.h), what reads of it (or a new empty file of the layout) takes its
// place in one step, and the user is told both names; the program then goes on with the new
// file instead of stopping half started. A crash during a repair leaves the damaged file in its
// place, to be repaired again, or the repair finished.
#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "app/platform/table_fields.h"
#include "app/platform/table_file_format.h"

namespace quillfer {

class TFileCommit;
class TTableStore;

// What was done with a file that could not be read.
struct TRecordFileRepair {
  QString File;    // the file's path
  QString KeptAs;  // where the unreadable file is kept; empty when it was left as it is
  QString Reason;  // why it could not be read
  // What was done in its place; empty for a new, empty file of the same name (or, for a file
  // left as it is, an empty table in memory).
  QString Instead;
  // The warning for the user, naming both files.
  QString Message() const;
  // The file's folder cannot be written: the file stays where it was and nothing is written in
  // its place (what of it reads is shown from memory, for this run only).
  bool LeftAsItIs() const { return KeptAs.isEmpty(); }
  // What reads of the file was kept (stored in its place, or from memory when it was left as it
  // is) and the table opened on that; this many blocks of changes (one per Save) are lost. -1:
  // nothing of the file was kept.
  int ChangesLost = -1;
  bool KeptReadablePart() const { return ChangesLost >= 0; }
  // Records of the file that were damaged and left out of the part kept.
  qint64 RecordsLost = 0;
  // The note keeping the message from the moment the repair is on the disk until it is
  // answered (NewToldNote); empty when nothing was written.
  QString ToldNote{};
  // Adds what the repair brought about in other files (moved: in words) to what it says.
  void TellAlongside(const QString& moved);
};

// Opens the table from its file (FileName), which exists, checking its layout; a file whose
// appended changes are damaged keeps its records as they stood after the last change that
// reads (the whole file set aside as a copy) and the table is opened on them; any other file
// that cannot be read, or fails the check, is kept as a copy and the table left closed: the
// damaged file stays in its place until the caller's new one replaces it in one step. When its
// folder cannot be written the file is left as it is (see LeftAsItIs) and the table opened in
// memory on the same part a writable folder would keep, told in the same words, or else left
// closed. Raises only when the file can be neither read nor set aside (EInOutError). layout, when
// given, is the one the file should have: a damaged head is made anew from it.
// toldFolder: where its message is kept until answered (the working folder), when not beside the
// file.
std::optional<TRecordFileRepair> OpenOrSetAside(TTableStore& table, const TLayoutCheck& check,
                                                const QVector<TFieldDef>& layout = {},
                                                const QString& toldFolder = QString());

// Puts the readable part of a damaged file kept as repair.KeptAs (read as ReadableTablePart read
// it before) in its place (repair.File), sealed and in one step, and opens the table on it,
// saying in repair what was kept; false (the table closed) when that cannot be done.
bool KeepReadablePart(TRecordFileRepair& repair, const TReadableTablePart& part, TTableStore& table,
                      const TLayoutCheck& check);

// Opens the table from its file (FileName), which exists; an unreadable file, or one of another
// layout (field names and types), is set aside and replaced by an empty table of `layout`, which
// is then opened. When its folder cannot be written, the file is left as it is and the table
// opened in memory instead, on the records of it that read (KeptReadablePart) or else empty. Gives
// what was repaired, if anything. Raises only when the file can be neither read nor set aside, or
// when no new file can be written (EInOutError: the damaged file is then put back as it was).
// firstId, when given, tells the first record ID the new table hands out (IDs the lost records may
// still be known by elsewhere are not given again).
// alongside, when given, stages what the file's repair brings about in other files (given what
// was kept of it, null when nothing of it reads) and gives it in words, added to the repair's
// message: where the folder can be written, all of it is one action with the repair, completed
// or dropped (and said so) at the next start when a crash cuts it short, and its message is
// told then.
using TRepairAlongside = std::function<QString(TFileCommit& commit, const TTableFileContent* kept)>;
std::optional<TRecordFileRepair> OpenRecordFile(TTableStore& table,
                                                const QVector<TFieldDef>& layout,
                                                const std::function<qint32()>& firstId = {},
                                                const TRepairAlongside& alongside = {});

// Why a damaged file was left in place: no new file could be written for it (writeError), on a
// full disk said so in words.
QString UnreplacedFileMessage(const TRecordFileRepair& repair, const QString& writeError);

// Called in a repair that keeps the damaged file in its place: 0 once its copy is kept, 1 once
// the part that reads is written beside it and before its sealed copy takes the file's place.
// Where tests stop a process to play a crash.
inline std::function<void(int step)> RepairStepHook;

// Shows the warning of a repair, if any, kept in its note (as it stands now) until answered.
void ReportRepair(const std::optional<TRecordFileRepair>& repair);

}  // namespace quillfer

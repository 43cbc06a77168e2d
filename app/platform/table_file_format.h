// The binary file of a record table. It describes itself: magic number, format version, the
// field definitions, the next auto-increment number and the records, each field a presence byte
// followed by its value (QDataStream, Qt 6.0 encoding). A file is replaced only once it has been
// written whole, or grows by blocks of changes appended after its records: each block puts
// records (new or replacing the record of the same key, the table's auto-increment field) and
// removes records by key. Every block is checked whole (its length, a checksum and a trailer
// naming where the blocks begin) before any of it is applied; a file whose last block is cut
// short or fails its check is damaged, never read in part.
#pragma once

#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QString>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "app/platform/app_exceptions.h"
#include "app/platform/table_fields.h"

namespace quillfer {

// Identifies the file format; bump the version when the layout of the file changes. A file
// whose fields have no owner is written in the first version, which every reader takes; the
// second adds each field's owner to its definition. A file that holds blocks of changes after
// its records carries a version of its own for each (third and fourth), so that a reader that
// knows no blocks takes it for a newer file, not a damaged one; written whole, a file gets the
// first or second again. All four are read.
inline constexpr quint32 TableFileMagic = 0x51465442;  // "QFTB"
inline constexpr quint16 TableFileVersion = 1;
inline constexpr quint16 TableFileOwnerVersion = 2;
inline constexpr quint16 TableFileChangesVersion = 3;
inline constexpr quint16 TableFileOwnerChangesVersion = 4;
inline constexpr quint16 TableFileNewestVersion = TableFileOwnerChangesVersion;
// How far past the newest version a file still counts as written by a newer program: versions
// grow one at a time, so a number past the next few is no version but damage in the file's
// head (a bit flipped in it gives one far off more often than not).
inline constexpr quint16 TableFileNewerVersionSpan = 2;

// Whether a file of that version was written by a newer program (not damaged).
constexpr bool TableVersionIsNewer(quint16 version) {
  return version > TableFileNewestVersion &&
         version <= TableFileNewestVersion + TableFileNewerVersionSpan;
}

// Whether field definitions in a file of that version name their owners.
constexpr bool TableVersionHasOwners(quint16 version) {
  return version == TableFileOwnerVersion || version == TableFileOwnerChangesVersion;
}
// The version a file of that version takes once blocks of changes follow its records.
constexpr quint16 TableVersionWithChanges(quint16 version) {
  return TableVersionHasOwners(version) ? TableFileOwnerChangesVersion : TableFileChangesVersion;
}

// A table file of a version a little above any this reader knows (TableVersionIsNewer): written
// by a newer program. It is not damaged, and is left as it is.
class ENewerTableFile : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
  const char16_t* ClassName() const override { return u"ENewerTableFile"; }
};

// Whether the file is a table file of a newer version (TableVersionIsNewer; false when it cannot
// be read, is not a table file, or its version is damage).
bool TableFileIsNewer(const QString& fileName);

// Marks the table file at fileName, whose records are now followed by blocks of changes, with
// the version of a file with changes; false when it cannot be written. A file that is no table
// file of a known version is left as it is.
bool MarkTableFileChanged(QFile& file);

struct TTableFileContent {
  QVector<TFieldDef> FieldDefs;
  qint32 NextAutoInc = 1;  // the number the next new record receives
  // One value per field definition, in their order; a null value is an empty field.
  std::vector<QVector<QVariant>> Rows;
};

// The changes one block carries.
struct TTableChanges {
  qint32 NextAutoInc = 1;
  std::vector<qint64> Removed;         // keys of records removed
  std::vector<QVector<QVariant>> Put;  // records put, one value per field definition
};

// The head of a table file of that layout, written whole (what precedes its records).
QByteArray EncodeTableHead(const QVector<TFieldDef>& defs, qint32 nextAutoInc, qint32 rows);

// The field whose value keys a record in a block of changes (the first auto-increment field);
// -1 when the layout has none, and its file is then only ever written whole.
int TableKeyField(const QVector<TFieldDef>& defs);

// Where the records of a table file end (where its blocks begin), and its size. A file without
// blocks ends with its records. Raises EDatabaseError when the file cannot be read.
struct TTableFileExtent {
  qint64 BaseEnd = 0;
  qint64 Size = 0;
  // Where the changes begin: past the seal of a file sealed when written whole (SealTableFile),
  // else BaseEnd. A file written whole and not changed since ends there.
  qint64 ChangesAt = 0;
  // Sealed with a hash per run of records, runs as short as this build makes them for the count
  // the seal keeps (SealRunRecords): damage among them costs only the runs it falls in. (A file
  // sealed with other runs, such as the OlderSealRunRecords that older builds gave every table,
  // small ones too, is read and repaired alike, but is written whole at its next save to have
  // the shorter runs.)
  bool SealedByRuns = false;
};
TTableFileExtent TableFileExtent(const QString& fileName);

// The bytes of a block of changes to append to a file of that layout whose records end at
// baseEnd and which is `size` bytes long now.
QByteArray EncodeChangeBlock(const QVector<TFieldDef>& defs, const TTableChanges& changes,
                             qint64 baseEnd, qint64 size);

// What of a table file that cannot be read still reads: its records with the blocks of changes
// before the first damaged one. Length: how many of its first bytes (-1 when its records
// themselves cannot be read); BlocksLost: the blocks from the damaged one on. When damage lies in
// the records of a file sealed with a hash per run of records (or the file was cut short among
// them), Bytes holds a whole file made of the runs that check, RecordsLost how many records
// were left out, and Length its size. When such a file's head (its field definitions and counts)
// fails its hash, the head is mended when one bit of it was flipped, else made anew from layout
// (the one the file should have; none given: the file is lost whole), and HeadRebuilt set.
struct TReadableTablePart {
  qint64 Length = -1;
  int BlocksLost = 0;
  qint64 RecordsLost = 0;
  QByteArray Bytes;
  bool HeadRebuilt = false;
  // Cut short among records that changes or a seal had followed: any changes went with the cut
  // (whether there were any, and how many saves, cannot be told).
  bool ChangesCut = false;
  // Cut short inside its changes: the saves from the cut on are lost, how many cannot be told.
  bool SavesCut = false;
  // At its full length, its last save whole in length but not readable (its marks or the
  // trailer that closes it damaged): no cut, though a reader takes one for it.
  bool ChangesDamaged = false;
  // Only the seal, the check kept after the records, is damaged: every record matches the hash
  // of them it keeps, and all are kept.
  bool SealDamaged = false;
};
TReadableTablePart ReadableTablePart(const QString& fileName,
                                     const QVector<TFieldDef>& layout = {});

// Seals a table file just written whole (no blocks yet), so that damage anywhere in its records
// is found on reading: a first block that changes nothing and carries a hash of everything
// before it, and a hash of its head and of each run of SealRunRecords(rows) records, so that
// damage costs only the runs it falls in. A reader that knows no seals reads it as an ordinary
// block. A table without a key field is left as it is. Raises EInOutError when the file cannot be
// read or written, EDatabaseError when it is no table file.
void SealTableFile(const QString& fileName);
// Records per run in a seal: one while a table is small, so that a flipped byte costs the record
// it falls in; more as it grows, so that its seal (16 bytes a run, each run a key its readers
// hold) stays a small part of it, and never more than seals written before the run's length was
// kept in them had (OlderSealRunRecords).
inline constexpr qint32 OlderSealRunRecords = 64;
inline constexpr qint64 SealRunsWanted = 4096;
constexpr qint32 SealRunRecords(qint64 rows) {
  return static_cast<qint32>(
      std::clamp<qint64>((rows + SealRunsWanted - 1) / SealRunsWanted, 1, OlderSealRunRecords));
}

// Raises when a table's field definitions are not the ones its reader expects.
using TLayoutCheck = std::function<void(const QVector<TFieldDef>&)>;

// What a reader takes of a file from someone else; 0: no limit. A file past a limit is read as
// damaged, before what passes it is held.
struct TTableReadLimits {
  // The longest text or blob value, in the records and in the blocks of changes.
  qint64 MaxValueBytes = 0;
  // The most the blocks of changes take together: their bytes in the file, and the memory
  // their changes take once read (they are held until the records are read).
  qint64 MaxChangeBytes = 0;
};

// Reads a whole table file; raises EDatabaseError naming the file when it cannot be opened or
// is not a table file of this version. A file that comes from someone else is read no further
// than its bytes allow: the layout is checked (when a check is given) and the declared record
// count is checked against the bytes left before any record is read, and the records are kept
// as they are read, never reserved ahead.
TTableFileContent ReadTableFile(const QString& fileName, const TLayoutCheck& checkLayout = {},
                                const TTableReadLimits& limits = {});

// Reads the file as ReadTableFile does, keeping none of its records: whether a file from
// someone else is a whole table file, in the memory of one record. Gives its field definitions.
QVector<TFieldDef> CheckTableFile(const QString& fileName, const TLayoutCheck& checkLayout = {},
                                  const TTableReadLimits& limits = {});

// Reads a table file one record at a time, checking it as ReadTableFile does, so that a table
// of any size takes the memory of one record. Raises EDatabaseError naming the file when it
// cannot be opened or is not a table file of this version (from the constructor for its head,
// from Next for its records). The blocks of changes are read and checked by the constructor,
// under the limits given; a sealed file's check reads every byte of its records first, and
// `checked`, when given, is told how many it has read as it goes.
class TTableFileReader {
 public:
  TTableFileReader(const QString& fileName, const TLayoutCheck& checkLayout = {},
                   const TTableReadLimits& limits = {},
                   const std::function<void(qint64 bytes)>& checked = {});
  TTableFileReader(const TTableFileReader&) = delete;
  TTableFileReader& operator=(const TTableFileReader&) = delete;

  const QVector<TFieldDef>& FieldDefs() const { return FFieldDefs; }
  // Where in the file the next record read from the records begins.
  qint64 RecordAt() const { return FFile.pos() - (FChunk.size() - FAt); }
  qint32 NextAutoInc() const { return FNextAutoInc; }
  // As the file declares it: its records and those its blocks put (a record put twice or
  // removed counts still), so at least what Next gives: a bound, not a count, once the file
  // has blocks.
  qint32 RowCount() const { return FRowCount + FPutCount; }
  // The next record, one value per field; false after the last, once the file was found to end
  // there.
  bool Next(QVector<QVariant>& values);
  // The same record for a reader that keeps the values of integers, floats, date-times and
  // Booleans as 64-bit words: integers as themselves, floats as their bits, date-times as
  // milliseconds since the epoch, Booleans as 1 or 0. Per field, whether it holds a value
  // (present), and its word, or for a text or blob field its value (others); a value that is
  // not kept there stays empty.
  bool NextWords(std::vector<quint8>& present, std::vector<quint64>& words,
                 QVector<QVariant>& others);

 private:
  // Reports progress and tells whether a record follows, checking the end of the file.
  bool RecordFollows();
  EDatabaseError Bad(const QString& why) const;
  // The next bytes of the records; raises when the file ends before them.
  const char* Take(qint64 bytes);
  void CheckValueLength(quint32 length) const;
  // Reads and checks the blocks of changes after the records, when the file has any.
  void ReadBlocks(qint64 headEnd);
  void DecodeBlock(const char* at, const char* end);
  // Counts memory taken by the changes; raises past the limit.
  void HoldChange(qint64 bytes);
  // Applies the changes to a record just read; false when it was removed.
  bool Apply(QVector<QVariant>& values);
  void ToWords(const QVector<QVariant>& values, std::vector<quint8>& present,
               std::vector<quint64>& words, QVector<QVariant>& others) const;
  // The next record put by the blocks that was not in the records; false after the last.
  bool NextPut(QVector<QVariant>& values);
  template <typename T>
  T Get();
  QVariant GetValue(TFieldType type);

  QString FFileName;
  QFile FFile;
  QDataStream FIn;    // the head of the file
  QByteArray FChunk;  // the records, read a chunk at a time
  qsizetype FAt = 0;  // the next byte of FChunk
  QVector<TFieldDef> FFieldDefs;
  qint32 FNextAutoInc = 1;
  qint32 FRowCount = 0;
  qint32 FRead = 0;
  TTableReadLimits FLimits;
  std::function<void(qint64 bytes)> FChecked;
  qint64 FChangeBytes = 0;  // the memory the blocks' changes take, as counted against the limit
  qint64 FBaseEnd = 0;      // where the records end and the blocks begin
  // The blocks' changes, applied as the records are read: per key, the record it ends with, or
  // none when removed; in the order the keys were first changed.
  struct TChange {
    qint64 Key = 0;
    bool Removed = false;
    bool Given = false;  // given in place of a record read, or by NextPut
    // Put after a removal of its key: a new record, after the others, never in place of one.
    bool AfterRemoval = false;
    QVector<QVariant> Values;
  };
  std::vector<TChange> FChanges;
  QHash<qint64, size_t> FChangeOf;
  int FKeyField = -1;
  qint32 FPutCount = 0;
  size_t FNextPut = 0;
};

// A table file of the library's own, to be written sealed: a TTableFileWriter made on it seals
// it as SealTableFile seals it (when its table has a key field), the hashes made from the bytes
// as they are written, records and seal on the disk by one sync. Sealed: whether a writer did; if
// not, it is still to be sealed.
class TSealedTarget {
 public:
  explicit TSealedTarget(QString path) : FPath(std::move(path)) {}
  const QString& Path() const { return FPath; }
  bool Sealed() const { return FSealed; }

 private:
  friend class TTableFileWriter;
  QString FPath;
  bool FSealed = false;
};

// Copies a table file record by record, checking it as it goes, into target, which is replaced
// only once written whole; the memory of one record whatever the table's size.
void CopyTableFile(const QString& source, const QString& target,
                   const TLayoutCheck& checkLayout = {});
// The same, sealed as it is written.
void CopyTableFile(const QString& source, TSealedTarget& target,
                   const TLayoutCheck& checkLayout = {});

// A table copied from another place names records of that place as its fields' owners: they
// are cleared in the file itself (only its field definitions are touched, none of its records).
// A file that is not a table file of an owner version is left as it is.
void ClearFieldOwners(const QString& fileName);

// Writes the table to a temporary file that replaces fileName only when complete; raises
// EInOutError when the file cannot be created or written.
void WriteTableFile(const QString& fileName, const TTableFileContent& content);
// The same, sealed as it is written.
void WriteTableFile(TSealedTarget& target, const TTableFileContent& content);

// Writes a table file one record at a time, for a table read from elsewhere that need not be
// held whole in memory. Nothing replaces fileName until Commit; a writer destroyed before it
// leaves the previous file as it was and removes what it wrote. Reading and writing report
// their records as they go (row_progress.h).
class TTableFileWriter {
 public:
  // Raises EInOutError when the file cannot be created. expectedRows, when known, is how many
  // records will be appended (for the progress reports).
  TTableFileWriter(const QString& fileName, const QVector<TFieldDef>& defs,
                   qint64 expectedRows = -1);
  // The same, sealed as it is written (TSealedTarget).
  TTableFileWriter(TSealedTarget& target, const QVector<TFieldDef>& defs, qint64 expectedRows = -1);
  ~TTableFileWriter();
  TTableFileWriter(const TTableFileWriter&) = delete;
  TTableFileWriter& operator=(const TTableFileWriter&) = delete;

  // One value per field definition; a null value is an empty field.
  void Append(const QVector<QVariant>& values);
  // The same record given per field as whether it holds a value (present), its 64-bit word for
  // an integer, float, date-time or Boolean field (an integer as itself, a float as its bits, a
  // date-time as milliseconds since the epoch, a Boolean as 1 or 0) and its value for a text or
  // blob field (others points to it; read only where present). Written as Append writes it,
  // without a value made of each word and without a copy of any value.
  void AppendWords(const quint8* present, const quint64* words, const QVariant* const* others);
  // Completes the file and puts it in place of fileName; raises EInOutError when it cannot.
  void Commit(qint32 nextAutoInc);

  // The records a writer sealing as it writes keeps in memory, to hash the whole file from there
  // once its head is complete; those of a larger table are read back for that hash. Tests lower
  // it to have them read back.
  static inline qsizetype SealHeldBytes = qsizetype(64) << 20;

 private:
  TTableFileWriter(const QString& fileName, const QVector<TFieldDef>& defs, qint64 expectedRows,
                   TSealedTarget* sealing);
  void Flush();
  // The error of a write that failed, told while the file is still open.
  EInOutError WriteFailed() const;
  // Before and after each record: the count checked and reported, the buffer written when full.
  void BeginRecord();
  void EndRecord();
  // Appends the seal to the file written whole, and syncs records and seal at once.
  void Seal(qint32 nextAutoInc);

  QString FFileName;
  QVector<TFieldDef> FDefs;
  // A file sealed as it is written is itself the temporary file of whoever seals it: written in
  // place (FPlain), synced once with its seal. Any other goes through FSaved.
  TSealedTarget* FSealing = nullptr;
  QSaveFile FSaved;
  QFile FPlain;
  QFileDevice* FFile;
  bool FCommitted = false;
  QDataStream FOut;
  QByteArray FBuffer;  // records not yet written to the file, in its first FFilled bytes
  qsizetype FFilled = 0;
  qint64 FCountsAt = 0;  // where the next auto-increment number and the record count stand
  qint32 FRows = 0;
  qint64 FExpectedRows = -1;
  // While sealing: the head as written, where FBuffer begins in the file, whether records left
  // memory before the end (the whole file's hash then reads them back), the hash of the run of
  // records under way and the first byte of the record being written, and each run's end and
  // hash.
  QByteArray FHead;
  qint64 FBufferAt = 0;
  bool FSpilled = false;
  quint64 FRunHash = 0;
  qint32 FInRun = 0;
  qint32 FRunLength = OlderSealRunRecords;  // records a run holds (SealRunRecords)
  qsizetype FRecordStart = 0;
  std::vector<std::pair<qint64, quint64>> FRuns;
};

}  // namespace quillfer

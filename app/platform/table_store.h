// In-memory record table with a file of its own: field definitions, a cursor over the records
// that pass the filter in index order, the browse/edit/insert states and auto-increment
// numbering that survives reloads. The file format lives in table_file_format.h, the filter
// text in table_filter.h.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/platform/row_progress.h"
#include "app/platform/table_fields.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_filter.h"

namespace quillfer {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TTableStore : public QObject {
  Q_OBJECT
 public:
  explicit TTableStore(QObject* parent = nullptr);
  ~TTableStore() override;

  // -- definition
  void SetFieldDefs(QVector<TFieldDef> defs);
  const QVector<TFieldDef>& FieldDefs() const { return FFieldDefs; }
  int FieldIndex(const QString& name) const;  // -1 when the table has no such field
  // Gives a field its owner, open table or not. Records stay as they are and the table does not
  // count as changed: the owner reaches the file with the table's next write.
  void SetFieldOwner(int field, qint64 owner);

  // -- file and life
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& fileName) { FFileName = fileName; }
  // An empty open table made from the field definitions; it writes its file when closed.
  void CreateDataSet();
  // Loads the file named by FileName; nothing happens when the table is already open. A check
  // of the layout runs before any record is read; what it raises leaves the table closed.
  void Open(const TLayoutCheck& checkLayout = {});
  // Drops an unposted record; writes the file when the table has changes or its file is missing.
  void Close();
  bool Active() const { return FState != TDataSetState::dsInactive; }
  // Posts a pending record and writes the table to fileName (default: FileName).
  void SaveToFile(const QString& fileName = QString());
  bool Modified() const { return FChangeCount > 0; }
  // Posts and deletions since the file was last written.
  int ChangeCount() const { return FChangeCount; }
  // The file now holds what the table held when it had `changes` changes (a commit wrote it).
  void MarkSaved(int changes);

  // -- writes of only what changed
  // What changed since the table's own file was last read or written, told by the records'
  // auto-increment keys: Whole when the file must be written whole (no key field, a new layout,
  // records replaced at once, two records of one key, or the file changed by someone else).
  struct TFileChanges {
    bool Whole = true;
    TTableChanges Changes;
    quint64 Serial = 0;  // the last change they include
  };
  TFileChanges ChangesSinceFile() const;
  // The table's own file, as it now stands, holds every change up to serial.
  void MarkFileWritten(quint64 serial);
  // The table's own file may not hold what the table last wrote: its next write is whole.
  void ForgetFile() { FFileSize = -1; }
  // The number of the last change made.
  quint64 ChangeSerial() const { return FSerial; }
  TDataSetState State() const { return FState; }

  // -- cursor over the visible records (filter passed, index order)
  int RecordCount() const;
  bool IsEmpty() const { return RecordCount() == 0; }
  int RecNo() const;  // 1-based position of the current record, 0 when there is none
  void First();
  void Last();
  void Next();
  void Prior();
  void MoveTo(int recNo);
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }

  // -- editing; moving the cursor posts a record left in edit or insert state
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();
  // Sets one field of the current record and posts it, as Edit, SetValue and Post do, without
  // copying the record: for a run that writes one field of every record.
  void PostValue(int field, const QVariant& value);

  // -- field values of the current record (or of the record being edited)
  QVariant Value(const QString& field) const;
  QVariant Value(int field) const;
  bool IsNull(const QString& field) const { return Value(field).isNull(); }
  QString AsString(const QString& field) const;
  double AsFloat(const QString& field) const;
  qint64 AsInteger(const QString& field) const;
  // Text of a field as bound labels show it: a float with a Precision in the user's locale, to
  // that many significant digits and without thousands separators; any other field as AsString.
  QString DisplayText(const QString& field) const;
  void SetValue(const QString& field, const QVariant& value);
  void SetValue(int field, const QVariant& value);
  // A field of the visible record recNo (1-based) as stored: the cursor does not move and a
  // record being edited is neither posted nor read.
  QVariant StoredValue(int recNo, const QString& field) const;
  QVariant StoredValue(int recNo, int field) const;  // the same by field position
  // How StoredNumbers found a stored value.
  enum class TStoredNumber : quint8 { Empty, Number, Other };
  // The values of a field for `count` visible records from recNo `first` on, as stored, into
  // the arrays given: an integer or float value as Number with its number in `numbers`, no
  // value as Empty, any other value as Other (its number unset), to be read with StoredValue.
  // For reading a whole numeric column without a QVariant per value.
  void StoredNumbers(int field, int first, int count, double* numbers, TStoredNumber* kinds) const;
  // Whether any stored record, filtered out or not, or the record being edited holds exactly
  // value in field; the cursor does not move.
  bool AnyRecordHolds(const QString& field, const QVariant& value) const;

  // -- keyed access: the cursor, the filter and a record being edited or inserted stay as they
  // are, so that a look-up or deletion of another record moves nothing its user stands on.
  // The stored value of `field` in the first stored record, filtered out or not, whose
  // `keyField` holds `key`; none when no record does.
  std::optional<QVariant> ValueWhere(const QString& keyField, const QVariant& key,
                                     const QString& field) const;
  // The stored values of `fields` of every stored record, filtered out or not, whose `keyField`
  // holds `key` (a text compared with `cs`), in the order they were added; at most `limit` records
  // when it is not negative.
  std::vector<QVariantList> RecordsWhere(const QString& keyField, const QVariant& key,
                                         const QStringList& fields,
                                         Qt::CaseSensitivity cs = Qt::CaseSensitive,
                                         int limit = -1) const;
  // The same in the table's index order, for a list shown in that order.
  std::vector<QVariantList> OrderedRecordsWhere(const QString& keyField, const QVariant& key,
                                                const QStringList& fields) const;
  // The stored values of `fields` of every stored record, filtered out or not, in the order they
  // were added.
  std::vector<QVariantList> StoredRecords(const QStringList& fields) const;
  // Deletes every stored record, filtered out or not, whose `field` holds `value`; the number
  // deleted. When the record under the cursor goes, an edit of it is cancelled and the cursor
  // goes to the next record that stays, as Delete does; a record being inserted stays.
  int DeleteWhere(const QString& field, const QVariant& value);
  // Sets `field` to `to` in every stored record, filtered out or not, whose `keyField` holds
  // `key` and whose `field` holds `from`; the number changed. The cursor stays on its record
  // (which may leave a filtered view), and a pending edit of a changed record takes the new value.
  // Each record changed also takes the values of `alsoSet` (a stamp of the change).
  int ReplaceWhere(const QString& keyField, const QVariant& key, const QString& field,
                   const QVariant& from, const QVariant& to, const QVariantMap& alsoSet = {});
  // The same for several values at once: each record is changed once, by the first pair whose
  // `from` it holds, so that a -> b is never taken on by b -> c.
  int ReplaceWhere(const QString& keyField, const QVariant& key, const QString& field,
                   const std::vector<std::pair<QVariant, QVariant>>& fromTo,
                   const QVariantMap& alsoSet = {});

  // -- order and selection
  // Field names separated by ";"; records are kept in that order.
  void SetIndexFieldNames(const QString& names);
  QString IndexFieldNames() const { return FIndexFieldNames; }
  // Conditions "[Field] op 'value'" joined by " And "; op one of = <> < > <= >=.
  void SetFilter(const QString& text);
  // Sets the filter without posting a record being edited or inserted: it stays pending, and the
  // cursor stays on the record being edited.
  void SetFilterKeepingRecord(const QString& text);
  // Whether the record being edited or inserted passes the filter as its values now stand (a
  // post keeps it in view); true when no record is being edited.
  bool EditedRecordPasses() const;
  QString Filter() const { return FFilterText; }
  void SetFiltered(bool filtered);
  bool Filtered() const { return FFiltered; }
  // Moves to the first visible record whose fields (";"-separated) equal the values.
  bool Locate(const QString& fields, const QVariantList& values, bool caseInsensitive = false);

  // -- snapshots: what an action that fails puts back
  struct TRecords;
  // The positions of the records that hold each value of one field (see FValueIndexes).
  struct TValueIndex {
    QHash<QString, std::vector<int>> Texts;
    QHash<quint64, std::vector<int>> Words;
  };
  struct TSnapshot {
    bool Active = false;
    QVector<TFieldDef> FieldDefs;
    QString FileName;
    QString IndexFieldNames;
    QString Filter;
    std::shared_ptr<const TRecords> Records;
    // Every record in the order of the index fields named OrderedBy (positions in Records), as
    // the table kept it; empty when it kept none. A table restored with those index fields
    // takes it instead of ordering the records again.
    std::vector<int> Order;
    QString OrderedBy;
    // The value indexes the table had of Records, which a table restored from it takes over.
    std::map<int, TValueIndex> ValueIndexes;
    qint32 NextAutoInc = 1;
    int ChangeCount = 0;
    int RecNo = 0;  // the cursor's position, also while a record is inserted
    // A record being edited or inserted, with its values as they stood.
    TDataSetState State = TDataSetState::dsInactive;
    QVector<QVariant> Buffer;
  };
  // The table as it stands: its posted records, order, filter, cursor, and the record being
  // edited or inserted. It shares its records with the table until the table changes them.
  TSnapshot Snapshot() const;
  // Puts the table back as the snapshot holds it, without writing any file: the cursor returns
  // to the position it had, and a record that was being edited or inserted is so again, with
  // the values it had, so that the user's typing survives a failed action.
  void Restore(const TSnapshot& snapshot);
  // An open table's snapshot holding content's records, for a table filled from elsewhere.
  static TSnapshot SnapshotOf(const TTableFileContent& content);

  // -- copies
  // The posted records as the file would hold them, copied (for a small table); a record being
  // edited or inserted is left out, and neither the table's state nor its changes are touched.
  TTableFileContent PostedContent() const;
  // Writes the posted records to fileName (replaced only once written whole) a record at a
  // time, without copying them; a record being edited or inserted is left out, and neither the
  // table's state nor its changes are touched.
  // Its own file is written sealed (SealTableFile) unless the table is told it goes elsewhere.
  void WritePosted(const QString& fileName) const;
  // The same into a file to be sealed as it is written.
  void WritePosted(TSealedTarget& target) const;
  // A table whose own file is sent elsewhere (to a peer that may read no seals) writes it plain.
  void SetSealsOwnFile(bool seals) { FSealsOwnFile = seals; }
  // Writes the records of a snapshot to fileName, as WritePosted writes the table's.
  static void WriteSnapshot(const TSnapshot& snapshot, const QString& fileName);
  static void WriteSnapshot(const TSnapshot& snapshot, TSealedTarget& target);

  // -- layout
  // Gives the open table the field definitions defs: new field f takes the values of field
  // from[f] of every record (none when from[f] is -1), converted when its type differs (none
  // when it cannot be). A new field that takes no field's values holds fill[f] in every record
  // (none when fill has no value for it). The records keep their order and keys; a record being
  // edited is posted first. Counts as one change. Reports the records as it goes (ReportRows);
  // what a report raises leaves the table as it was.
  void Restructure(const QVector<TFieldDef>& defs, const std::vector<int>& from,
                   const QVector<QVariant>& fill = {});
  // Whether any posted record holds a value in the field.
  bool FieldHoldsValues(int field) const;

  // -- events; each receives the table that raised it
  std::function<void(TTableStore&)> OnNewRecord;
  std::function<void(TTableStore&)> BeforePost;

 signals:
  // The current record changed (moved, posted, cancelled, deleted, opened or closed).
  void RecordChanged();
  // Every record was replaced at once (created, opened, closed, restored from a snapshot).
  void RecordsReplaced();
  // One field of the current record was set.
  void FieldChanged(const QString& field);
  // The record of that key (the value of its auto-increment field) was added or took new
  // values, by a post or a keyed change: a view of every record follows it by its key.
  void RecordStored(qint64 key);
  // The record of that key was deleted.
  void RecordErased(qint64 key);

 private:
  // A record in edit or insert state: its key and one value per field.
  struct TRow {
    quint64 Key = 0;
    QVector<QVariant> Values;
  };

  void CheckActive() const;
  // The posted records as a snapshot that shares them (no copy).
  TSnapshot Posted() const;
  static void WriteSnapshotWith(const TSnapshot& snapshot, TTableFileWriter& writer);
  int FieldIndexOrRaise(const QString& name) const;
  // The position in the records of the current one; -1 when there is none.
  int CurrentRecord() const;
  QVariant Coerce(int field, const QVariant& value) const;
  // The value of a field of the record at that position.
  QVariant Cell(int record, int field) const;
  QVector<QVariant> RecordValues(int record) const;
  bool Passes(int record) const;
  // Whether the values that cell(field) gives pass the filter.
  template <class TCellOf>
  bool PassesWith(const TCellOf& cell) const;
  // The stored records, filtered out or not, whose field holds value, in stored order; only
  // the first when `first`.
  std::vector<int> RecordsHolding(int field, const QVariant& value, bool first,
                                  Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
  // The values of `fields` of the records at those positions, of at most `limit` of them when
  // it is not negative; an unknown field raises, records or not.
  std::vector<QVariantList> ValuesOf(const std::vector<int>& records, const QStringList& fields,
                                     int limit) const;
  // Removes the stored record from the records, the view (at `viewPosition`, -1: wherever it
  // is), the order and the value indexes; the cursor is the caller's.
  void EraseRecord(int removed, int viewPosition);
  // Orders two records by one field: texts without regard to case, then with it.
  int CompareField(int field, int a, int b) const;
  int Compare(int a, int b) const;
  // Puts records in index order, as sorting them by Compare does.
  void SortByIndex(std::vector<int>& records) const;
  // The records, unshared from any snapshot, for a change.
  TRecords& Writable();
  // Adds the record to, or takes it out of, the value index of the field, if one is kept, by
  // the value it holds: around a change of that value, after a record is added.
  void IndexRecord(int record, int field, bool add);
  // Empty records for the field definitions.
  void ClearRecords();
  int RecordTotal() const;
  // Fills the view with the records that pass the filter, in index order, and puts the cursor
  // on the record of followKey (0: the first record). hint: for an order not kept, the records
  // in an order they probably still keep (see OrderRecords).
  void Rebuild(quint64 followKey, const std::vector<int>& hint = {});
  // The records, in the order they were added, that may pass the filter when it asks for one
  // value of a text or integer field (the others are then tested on these only); nullptr when
  // every record is to be tested.
  const std::vector<int>* IndexedCandidates();
  // Puts every record in index order into FOrder. hint: the records in an order they probably
  // still keep (positions; any out of range are skipped): only those out of it are sorted.
  void OrderRecords(const std::vector<int>& hint);
  // Puts a record into the kept order at its place (a record added or changed).
  void PlaceInOrder(int record);
  void ForgetOrder();
  // The positions of the records of these keys, in the same order; keys no record has are left
  // out.
  std::vector<int> PositionsOf(const std::vector<quint64>& keys) const;
  // Puts the visible records in index order.
  void SortView();
  // Whether the order compares records field by field (not by the numbers of one field).
  bool OrdersByComparing() const;
  void SetCursor(int position);
  std::vector<TFilterCondition> ParsedFilter(const QString& text) const;
  void ResolveIndex();
  // Drops an order or a filter that names a field the table does not have.
  void DropOrderAndFilterThatDoNotFit();
  // Fresh rows in place: no changes logged, browsing from the first row of the view.
  void StartBrowsing();
  // Logs a change for a write of only what changed: a record put or removed by its key, or a
  // change that needs the file written whole.
  void NotePut(const QVariant& key);
  void NoteRemoved(const QVariant& key);
  void NoteWhole() { FWholeAt = ++FSerial; }
  // Whether a change of the record of key is logged by its key; else it was logged as one that
  // needs the file written whole.
  bool TracksKeys(const QVariant& key);
  int KeyField() const { return TableKeyField(FFieldDefs); }

  QVector<TFieldDef> FFieldDefs;
  QString FFileName;
  bool FSealsOwnFile = true;
  TDataSetState FState = TDataSetState::dsInactive;
  std::shared_ptr<TRecords> FRecords;
  std::vector<int> FView;  // positions in the records, visible records in index order
  // Every record in index order, filter or not, kept while the order compares fields (kept up
  // to date by each change, so that a write or a new filter sorts nothing again).
  std::vector<int> FOrder;
  bool FOrderKept = false;
  int FCursor = -1;  // position in FView
  bool FEof = true;
  bool FBof = true;
  TRow FBuffer;  // the record in edit or insert state
  quint64 FNextKey = 1;
  qint32 FNextAutoInc = 1;
  int FChangeCount = 0;
  // The changes since the file was read or written, per key the number of the last one.
  QHash<qint64, quint64> FPutKeys;
  QHash<qint64, quint64> FRemovedKeys;
  quint64 FSerial = 1;
  quint64 FWholeAt = 1;  // the last change that needs the file written whole
  quint64 FFileAt = 0;   // the file holds every change up to this one
  // The size and time of change of the file when the table last read or wrote it.
  qint64 FFileSize = -1;
  qint64 FFileTime = 0;
  // While set, a rebuild of the view reports the records it gathers through this stretch of
  // the progress, and the order then fills the rest of the bar (a table just read from its
  // file, a new order).
  TRowStretch* FGathering = nullptr;
  QString FIndexFieldNames;
  QVector<int> FIndexFields;
  QString FFilterText;
  bool FFiltered = false;
  std::vector<TFilterCondition> FConditions;
  // The positions of the records by their value of one field, per field a filter asked for
  // one value of; built when first asked, kept up to date as records are added, changed and
  // deleted (a Save of one value does not read every record again for the next filter).
  std::map<int, TValueIndex> FValueIndexes;
};

// Puts a table's filter back as it was when the scope ends.
class TFilterKept {
 public:
  explicit TFilterKept(TTableStore& table)
      : FTable(table), FFilter(table.Filter()), FFiltered(table.Filtered()) {}
  ~TFilterKept() {
    FTable.SetFilter(FFilter);
    FTable.SetFiltered(FFiltered);
  }
  TFilterKept(const TFilterKept&) = delete;
  TFilterKept& operator=(const TFilterKept&) = delete;

 private:
  TTableStore& FTable;
  const QString FFilter;
  const bool FFiltered;
};

}  // namespace quillfer

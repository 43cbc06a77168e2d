#include "app/platform/table_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <ranges>

#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/number_order.h"
#include "app/platform/row_progress.h"
#include "app/platform/table_file_format.h"
#include "app/platform/text_fit.h"
#include "app/platform/text_ranks.h"
#include "app/platform/variant_column.h"
#include "app/platform/word_column.h"

namespace quillfer {

namespace {

template <typename T>
int Cmp(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Orders two stored values of one field type; null sorts first.
int CompareValues(const QVariant& a, const QVariant& b, TFieldType type, Qt::CaseSensitivity cs) {
  if (IsTextType(type)) {
    // A null text compares as the empty text, as a user reads a blank field.
    const QString x = a.isNull() ? QString() : a.toString();
    const QString y = b.isNull() ? QString() : b.toString();
    return QString::compare(x, y, cs);
  }
  if (a.isNull() || b.isNull()) return Cmp(!a.isNull(), !b.isNull());
  if (IsIntegerType(type)) return Cmp(a.toLongLong(), b.toLongLong());
  switch (type) {
    case TFieldType::ftFloat:
      return Cmp(a.toDouble(), b.toDouble());
    case TFieldType::ftDateTime:
      return Cmp(a.toDateTime(), b.toDateTime());
    case TFieldType::ftBoolean:
      return Cmp(a.toBool(), b.toBool());
    case TFieldType::ftBlob:
      return Cmp(a.toByteArray(), b.toByteArray());
    default:
      return 0;
  }
}

// Orders two present values kept as words as CompareValues orders the values they stand for:
// floats by their number, date-times by their moment, integers and Booleans as they are.
int CompareWords(TFieldType type, quint64 a, quint64 b) {
  if (type == TFieldType::ftFloat) return Cmp(std::bit_cast<double>(a), std::bit_cast<double>(b));
  if (type == TFieldType::ftBoolean) return Cmp(a, b);
  return Cmp(static_cast<qint64>(a), static_cast<qint64>(b));
}

// Types whose values are kept as 64-bit words: integers, floats (their bits), date-times
// (milliseconds since the epoch, UTC) and booleans.
bool InWords(TFieldType t) {
  return t != TFieldType::ftString && t != TFieldType::ftMemo && t != TFieldType::ftBlob;
}

quint64 Word(TFieldType t, const QVariant& v) {
  if (IsIntegerType(t)) return static_cast<quint64>(v.toLongLong());
  if (t == TFieldType::ftFloat) return std::bit_cast<quint64>(v.toDouble());
  if (t == TFieldType::ftDateTime) return static_cast<quint64>(v.toDateTime().toMSecsSinceEpoch());
  return v.toBool() ? 1 : 0;
}

QVariant FromWord(TFieldType t, quint64 w) {
  if (IsIntegerType(t)) return static_cast<qint64>(w);
  if (t == TFieldType::ftFloat) return std::bit_cast<double>(w);
  // Made in UTC: the moment is the same, and a local time would look up the time zone for
  // every value read; texts show local time.
  if (t == TFieldType::ftDateTime)
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(w), Qt::UTC);
  return w != 0;
}

// The value as a field of that definition holds it; raises EDatabaseError when it cannot.
QVariant CoerceTo(const TFieldDef& d, const QVariant& value) {
  if (value.isNull() || !value.isValid()) return QVariant();
  const auto invalid = [&] {
    return EDatabaseError(
        QStringLiteral("'%1' is not a valid value for field '%2'").arg(value.toString(), d.Name));
  };
  bool ok = true;
  switch (d.DataType) {
    case TFieldType::ftString: {
      // Where the user types, a text too long is refused before it gets here; what comes from
      // elsewhere (a peer, an import) is cut between whole characters.
      return CutToFit(value.toString(), d.Size);
    }
    case TFieldType::ftMemo:
      return value.toString();
    case TFieldType::ftAutoInc:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: {
      qint64 v = 0;
      if (value.typeId() == QMetaType::Double) {
        const double x = value.toDouble();
        if (!(x >= -9.2e18 && x <= 9.2e18)) throw invalid();
        v = static_cast<qint64>(x);
      } else {
        v = value.toString().trimmed().toLongLong(&ok);
        if (!ok) throw invalid();
      }
      qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
      if (d.DataType == TFieldType::ftSmallint) lo = -32768, hi = 32767;
      if (d.DataType == TFieldType::ftInteger || d.DataType == TFieldType::ftAutoInc)
        lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
      if (v < lo || v > hi)
        throw EDatabaseError(
            QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                .arg(v)
                .arg(d.Name)
                .arg(lo)
                .arg(hi));
      return v;
    }
    case TFieldType::ftFloat: {
      const double v = value.typeId() == QMetaType::QString
                           ? value.toString().trimmed().toDouble(&ok)
                           : value.toDouble(&ok);
      if (!ok) throw invalid();
      return v;
    }
    case TFieldType::ftBlob:
      return value.toByteArray();
    case TFieldType::ftDateTime: {
      QDateTime dt = value.toDateTime();
      if (!dt.isValid()) dt = QDateTime::fromString(value.toString(), Qt::ISODate);
      if (!dt.isValid()) throw invalid();
      return dt;
    }
    case TFieldType::ftBoolean:
      return value.toBool();
  }
  return value;
}

// The value as a field of that definition holds it; none when the field cannot hold it, and so
// no record does.
std::optional<QVariant> HeldAs(const TFieldDef& d, const QVariant& value) {
  try {
    return CoerceTo(d, value);
  } catch (const EDatabaseError&) {
    return std::nullopt;
  }
}

}  // namespace

// The posted records a column per field, in the order they were added, and each record's key: a
// table of many records takes little more memory than its numbers, and no allocation per record.
// Snapshots share them until the table changes them, a column at a time: a change copies the
// numbers of the columns it changes, or the places of their other values, never the texts.
struct TTableStore::TRecords {
  struct TColumn {
    TFieldType Type = TFieldType::ftString;
    TWordColumn Words;        // the values of a type kept in words, with their presence
    TVariantColumn Variants;  // the values of the other types; null: empty
  };
  // A column, shared with the copies of these records until one of them changes it.
  class TShared {
   public:
    explicit TShared(TFieldType type) : FColumn(std::make_shared<TColumn>()) {
      FColumn->Type = type;
    }
    const TColumn& operator*() const { return *FColumn; }
    const TColumn* operator->() const { return FColumn.get(); }
    TColumn& Own() {
      if (FColumn.use_count() > 1) FColumn = std::make_shared<TColumn>(*FColumn);
      return *FColumn;
    }

   private:
    std::shared_ptr<TColumn> FColumn;
  };
  TWordColumn Keys;  // every one present
  std::vector<TShared> Columns;

  explicit TRecords(const QVector<TFieldDef>& defs) {
    for (const TFieldDef& d : defs) Columns.emplace_back(d.DataType);
  }
  int Size() const { return static_cast<int>(Keys.size()); }
  void Reserve(size_t n) {
    Keys.Reserve(n);
    for (TShared& shared : Columns) {
      TColumn& c = shared.Own();
      if (InWords(c.Type)) {
        c.Words.Reserve(n);
      } else {
        c.Variants.Reserve(n);
      }
    }
  }
  QVariant Cell(int record, int field) const {
    const TColumn& c = *Columns[static_cast<size_t>(field)];
    const size_t r = static_cast<size_t>(record);
    if (!InWords(c.Type)) return c.Variants[r];
    return c.Words.Present(r) ? FromWord(c.Type, c.Words[r]) : QVariant();
  }
  void Set(int record, int field, const QVariant& v) {
    TColumn& c = Columns[static_cast<size_t>(field)].Own();
    const size_t r = static_cast<size_t>(record);
    if (!InWords(c.Type)) {
      c.Variants.Set(r, v);
      return;
    }
    c.Words.Set(r, !v.isNull(), v.isNull() ? 0 : Word(c.Type, v));
  }
  void Append(quint64 key, const QVector<QVariant>& values) {
    Keys.Append(true, key);
    for (size_t f = 0; f < Columns.size(); ++f) {
      TColumn& c = Columns[f].Own();
      const QVariant& v = values[static_cast<qsizetype>(f)];
      if (InWords(c.Type)) {
        c.Words.Append(!v.isNull(), v.isNull() ? 0 : Word(c.Type, v));
      } else {
        c.Variants.Append(v);
      }
    }
  }
  // A record as TTableFileReader::NextWords gives it.
  void AppendWords(quint64 key, const std::vector<quint8>& present,
                   const std::vector<quint64>& words, const QVector<QVariant>& others) {
    Keys.Append(true, key);
    for (size_t f = 0; f < Columns.size(); ++f) {
      TColumn& c = Columns[f].Own();
      if (InWords(c.Type)) {
        c.Words.Append(present[f] != 0, words[f]);
      } else {
        c.Variants.Append(others[static_cast<qsizetype>(f)]);
      }
    }
  }
  // Orders the values of a field in two records as CompareValues orders them, reading the
  // columns in place: no value is made or copied for a comparison.
  int CompareCells(int field, int a, int b, Qt::CaseSensitivity cs) const {
    const TColumn& c = *Columns[static_cast<size_t>(field)];
    const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
    if (InWords(c.Type)) {
      if (!c.Words.Present(x) || !c.Words.Present(y))
        return Cmp(c.Words.Present(x), c.Words.Present(y));
      return CompareWords(c.Type, c.Words[x], c.Words[y]);
    }
    QStringView u, v;
    if (IsTextType(c.Type) && TextOf(c.Variants[x], u) && TextOf(c.Variants[y], v))
      return u.compare(v, cs);
    return CompareValues(c.Variants[x], c.Variants[y], c.Type, cs);
  }
  // Orders the value of a field in a record against a value that field holds (word: its word
  // when the field keeps words), as CompareValues orders them.
  int CompareCell(int field, int record, const QVariant& value, quint64 word,
                  Qt::CaseSensitivity cs) const {
    const TColumn& c = *Columns[static_cast<size_t>(field)];
    const size_t r = static_cast<size_t>(record);
    if (InWords(c.Type)) {
      if (!c.Words.Present(r) || value.isNull()) return Cmp(c.Words.Present(r), !value.isNull());
      return CompareWords(c.Type, c.Words[r], word);
    }
    QStringView u, v;
    if (IsTextType(c.Type) && TextOf(c.Variants[r], u) && TextOf(value, v)) return u.compare(v, cs);
    return CompareValues(c.Variants[r], value, c.Type, cs);
  }
  // Calls file(keys, key) with the keys of the column's value index (texts or numbers) and the
  // key a record is filed under there, as a filter by one value compares it: a text exactly (a
  // null one as the empty text), a number by its word; not at all for a record without a number.
  template <class TFile>
  static void FileUnderValue(const TColumn& c, size_t r, TValueIndex& index, const TFile& file) {
    if (IsTextType(c.Type)) {
      const QVariant& v = c.Variants[r];
      file(index.Texts, v.isNull() ? QString() : v.toString());
    } else if (IsIntegerType(c.Type) && c.Words.Present(r)) {
      file(index.Words, c.Words[r]);
    }
  }
  void Erase(int record) {
    Keys.Erase(static_cast<size_t>(record));
    for (TShared& shared : Columns) {
      TColumn& c = shared.Own();
      if (InWords(c.Type)) {
        c.Words.Erase(static_cast<size_t>(record));
      } else {
        c.Variants.Erase(static_cast<size_t>(record));
      }
    }
  }
};

TTableStore::TTableStore(QObject* parent) : QObject(parent) {}
TTableStore::~TTableStore() = default;

TTableStore::TRecords& TTableStore::Writable() {
  if (!FRecords) FRecords = std::make_shared<TRecords>(FFieldDefs);
  // A snapshot still shares them: it keeps what they were.
  if (FRecords.use_count() > 1) FRecords = std::make_shared<TRecords>(*FRecords);
  return *FRecords;
}

void TTableStore::IndexRecord(int record, int field, bool add) {
  const auto found = FValueIndexes.find(field);
  if (found == FValueIndexes.end()) return;
  // The positions of a value stay in rising order.
  TRecords::FileUnderValue(
      *FRecords->Columns[static_cast<size_t>(field)], static_cast<size_t>(record), found->second,
      [record, add](auto& keys, const auto& key) {
        std::vector<int>& positions = keys[key];
        const auto at = std::lower_bound(positions.begin(), positions.end(), record);
        const bool there = at != positions.end() && *at == record;
        if (add && !there) positions.insert(at, record);
        if (!add && there) positions.erase(at);
        if (positions.empty()) keys.remove(key);
      });
}

void TTableStore::ClearRecords() {
  FValueIndexes.clear();
  FRecords = std::make_shared<TRecords>(FFieldDefs);
  NoteWhole();
}

namespace {

// More changed keys than this are written whole: a block of them would cost as much, and a run
// over every record of a large table keeps no set of its keys.
constexpr qsizetype kMostKeysInABlock = 1024;

}  // namespace

bool TTableStore::TracksKeys(const QVariant& key) {
  // Once the file is to be written whole, a change needs no key: it moves the whole write on.
  if (key.isNull() || FWholeAt > FFileAt ||
      FPutKeys.size() + FRemovedKeys.size() >= kMostKeysInABlock) {
    NoteWhole();
    FPutKeys.clear();
    FRemovedKeys.clear();
    return false;
  }
  return true;
}

void TTableStore::NotePut(const QVariant& key) {
  if (!TracksKeys(key)) return;
  // A removal stays: a record of a key removed before comes after the others.
  FPutKeys.insert(key.toLongLong(), ++FSerial);
}

void TTableStore::NoteRemoved(const QVariant& key) {
  if (!TracksKeys(key)) return;
  const qint64 k = key.toLongLong();
  FPutKeys.remove(k);
  FRemovedKeys.insert(k, ++FSerial);
}

TTableStore::TFileChanges TTableStore::ChangesSinceFile() const {
  TFileChanges result;
  result.Serial = FSerial;
  const int key = KeyField();
  const QFileInfo file(FFileName);
  if (!Active() || key < 0 || FWholeAt > FFileAt || FFileSize < 0 || file.size() != FFileSize ||
      file.lastModified().toMSecsSinceEpoch() != FFileTime)
    return result;
  TTableChanges& changes = result.Changes;
  changes.NextAutoInc = FNextAutoInc;
  // One pass over the keys: the records put, in their order; a key held twice, or held still
  // by a record although removed, cannot be told apart in a block.
  QSet<qint64> seen;
  const int total = RecordTotal();
  for (int r = 0; r < total; ++r) {
    const QVariant id = Cell(r, key);
    if (id.isNull()) continue;
    const qint64 k = id.toLongLong();
    const bool put = FPutKeys.contains(k);
    if (!put && FRemovedKeys.contains(k)) return result;
    if (!put) continue;
    if (seen.contains(k)) return result;
    seen.insert(k);
    changes.Put.push_back(RecordValues(r));
  }
  if (seen.size() != FPutKeys.size()) return result;
  for (auto it = FRemovedKeys.cbegin(); it != FRemovedKeys.cend(); ++it)
    changes.Removed.push_back(it.key());
  std::sort(changes.Removed.begin(), changes.Removed.end());
  result.Whole = false;
  return result;
}

void TTableStore::MarkFileWritten(quint64 serial) {
  FFileAt = std::max(FFileAt, serial);
  const QFileInfo file(FFileName);
  FFileSize = file.exists() ? file.size() : -1;
  FFileTime = file.lastModified().toMSecsSinceEpoch();
  // Changes made after the write are still to be written.
  for (auto it = FPutKeys.begin(); it != FPutKeys.end();)
    it = it.value() <= serial ? FPutKeys.erase(it) : std::next(it);
  for (auto it = FRemovedKeys.begin(); it != FRemovedKeys.end();)
    it = it.value() <= serial ? FRemovedKeys.erase(it) : std::next(it);
}

int TTableStore::RecordTotal() const { return FRecords ? FRecords->Size() : 0; }

QVariant TTableStore::Cell(int record, int field) const { return FRecords->Cell(record, field); }

QVector<QVariant> TTableStore::RecordValues(int record) const {
  QVector<QVariant> values(FFieldDefs.size());
  for (int f = 0; f < FFieldDefs.size(); ++f) values[f] = Cell(record, f);
  return values;
}

// -- definition

void TTableStore::SetFieldDefs(QVector<TFieldDef> defs) {
  if (Active())
    throw EDatabaseError(QStringLiteral("Cannot change field definitions of an open table."));
  FFieldDefs = std::move(defs);
  NoteWhole();
}

void TTableStore::SetFieldOwner(int field, qint64 owner) {
  if (field < 0 || field >= FFieldDefs.size())
    throw EDatabaseError(QStringLiteral("Field index %1 out of range").arg(field));
  FFieldDefs[field].Owner = owner;
  NoteWhole();
}

int TTableStore::FieldIndex(const QString& name) const {
  for (int i = 0; i < FFieldDefs.size(); ++i)
    if (FFieldDefs[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TTableStore::FieldIndexOrRaise(const QString& name) const {
  const int i = FieldIndex(name);
  if (i < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return i;
}

void TTableStore::CheckActive() const {
  if (!Active())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// -- file and life

void TTableStore::CreateDataSet() {
  if (FFieldDefs.isEmpty()) throw EDatabaseError(QStringLiteral("Field definitions are missing"));
  if (Active()) Close();
  ClearRecords();
  FNextAutoInc = 1;
  StartBrowsing();
}

void TTableStore::StartBrowsing() {
  FChangeCount = 0;
  FState = TDataSetState::dsBrowse;
  ResolveIndex();
  FConditions = ParsedFilter(FFilterText);
  ForgetOrder();
  Rebuild(0);
  // The records are laid out: those that show them report while they take them in, at the end
  // of the bar.
  if (FGathering) FGathering->Within(1.0, 1.0);
  emit RecordsReplaced();
  emit RecordChanged();
}

void TTableStore::Open(const TLayoutCheck& checkLayout) {
  if (Active()) return;
  if (FFileName.isEmpty())
    throw EDatabaseError(QStringLiteral("Missing data provider or data packet."));
  // Reading the file takes most of the time, laying out its records the rest.
  std::optional<TRowStretch> reading(std::in_place, 0.0, 0.9);
  // Opening a large file checks the whole of it (its seal's hash, its change blocks) before the
  // first record: that runs aside, the window answering meanwhile. The bar moves as the check
  // reads the file (a second and more at ten million rows on a busy machine), then as the
  // records are read; a Cancel ends the check at its next chunk.
  constexpr qint64 kCheckedAside = 4 * 1024 * 1024;
  constexpr double kCheckShare = 0.3;
  std::optional<TTableFileReader> opened;
  if (const qint64 size = QFileInfo(FFileName).size(); size >= kCheckedAside) {
    reading->Within(0.0, kCheckShare);
    RunAside(size, [&](TAside& aside) {
      opened.emplace(FFileName, checkLayout, TTableReadLimits{}, [&aside](qint64 bytes) {
        if (aside.Stopping()) throw EAbort();
        aside.Tell(bytes);
      });
    });
    reading->Within(kCheckShare, 1.0);
  } else {
    opened.emplace(FFileName, checkLayout);
  }
  TTableFileReader& reader = *opened;
  auto records = std::make_shared<TRecords>(reader.FieldDefs());
  // The reader has checked that the file holds the records it declares.
  records->Reserve(static_cast<size_t>(reader.RowCount()));
  quint64 key = 1;
  std::vector<quint8> present;
  std::vector<quint64> words;
  QVector<QVariant> others;
  // The records' words go into the columns as the file holds them, without a value made of
  // each.
  while (reader.NextWords(present, words, others))
    records->AppendWords(key++, present, words, others);
  FFieldDefs = reader.FieldDefs();
  FValueIndexes.clear();
  FRecords = std::move(records);
  FNextKey = key;
  FNextAutoInc = reader.NextAutoInc();
  // What it kept of a large file's changes goes aside too: freeing it takes a moment.
  if (QFileInfo(FFileName).size() >= kCheckedAside) RunAside(0, [&](TAside&) { opened.reset(); });
  opened.reset();
  // Tens of millions of records take a moment to lay out too: the layout reports them, and
  // what a report raises leaves the table closed, as one raised while reading does.
  reading.reset();
  try {
    TRowStretch layout(0.9, 1.0);
    FGathering = &layout;
    StartBrowsing();
    FGathering = nullptr;
  } catch (...) {
    FGathering = nullptr;
    FRecords.reset();
    FView.clear();
    FView.shrink_to_fit();
    FCursor = -1;
    FEof = FBof = true;
    FState = TDataSetState::dsInactive;
    NoteWhole();
    emit RecordsReplaced();
    emit RecordChanged();
    throw;
  }
  // The table is what its file holds.
  FPutKeys.clear();
  FRemovedKeys.clear();
  MarkFileWritten(FSerial);
}

void TTableStore::Close() {
  if (!Active()) return;
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) {
    FState = TDataSetState::dsBrowse;
    FBuffer = TRow();
  }
  if (!FFileName.isEmpty() && (FChangeCount > 0 || !QFile::exists(FFileName)))
    SaveToFile(FFileName);
  FValueIndexes.clear();
  FRecords.reset();
  NoteWhole();
  FView.clear();
  ForgetOrder();
  FCursor = -1;
  FEof = FBof = true;
  FState = TDataSetState::dsInactive;
  emit RecordsReplaced();
  emit RecordChanged();
}

void TTableStore::SaveToFile(const QString& fileName) {
  CheckActive();
  CheckBrowseMode();
  const QString target = fileName.isEmpty() ? FFileName : fileName;
  if (target.isEmpty()) throw EDatabaseError(QStringLiteral("Missing file name"));
  const quint64 serial = FSerial;
  WritePosted(target);
  if (target == FFileName) {
    FChangeCount = 0;
    MarkFileWritten(serial);
  }
}

void TTableStore::MarkSaved(int changes) { FChangeCount = std::max(0, FChangeCount - changes); }

TTableStore::TSnapshot TTableStore::Snapshot() const {
  TSnapshot s;
  s.Active = Active();
  s.FieldDefs = FFieldDefs;
  s.FileName = FFileName;
  s.IndexFieldNames = FIndexFieldNames;
  s.Filter = FFilterText;
  s.NextAutoInc = FNextAutoInc;
  s.ChangeCount = FChangeCount;
  s.RecNo = FCursor + 1;
  s.Records = FRecords;
  if (FOrderKept) {
    s.Order = FOrder;
    s.OrderedBy = FIndexFieldNames;
  }
  s.ValueIndexes = FValueIndexes;  // the texts' tables are shared until one side changes
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) {
    s.State = FState;
    s.Buffer = FBuffer.Values;
  }
  return s;
}

TTableStore::TSnapshot TTableStore::SnapshotOf(const TTableFileContent& content) {
  TSnapshot s;
  s.Active = true;
  s.FieldDefs = content.FieldDefs;
  auto records = std::make_shared<TRecords>(content.FieldDefs);
  records->Reserve(content.Rows.size());
  quint64 key = 1;
  for (const QVector<QVariant>& row : content.Rows) records->Append(key++, row);
  s.Records = std::move(records);
  s.NextAutoInc = content.NextAutoInc;
  return s;
}

void TTableStore::DropOrderAndFilterThatDoNotFit() {
  // An order or a filter may name fields the table no longer has.
  try {
    ResolveIndex();
  } catch (const EDatabaseError&) {
    FIndexFieldNames.clear();
    FIndexFields.clear();
  }
  try {
    FConditions = ParsedFilter(FFilterText);
  } catch (const EDatabaseError&) {
    FFilterText.clear();
    FConditions.clear();
  }
}

void TTableStore::Restore(const TSnapshot& snapshot) {
  // The order the view had, by the records' keys: a snapshot of the same records in the same
  // order (a view reopened on what its table has just written) keeps it, but for what changed.
  const bool ordered = !snapshot.Order.empty() && snapshot.OrderedBy == snapshot.IndexFieldNames &&
                       snapshot.Records && snapshot.Order.size() == snapshot.Records->Keys.size();
  std::vector<quint64> order;
  if (!ordered && Active() && FRecords && FOrderKept &&
      FIndexFieldNames == snapshot.IndexFieldNames) {
    order.reserve(FOrder.size());
    for (const int r : FOrder) order.push_back(FRecords->Keys[static_cast<size_t>(r)]);
  }
  ForgetOrder();
  FBuffer = TRow();
  FFieldDefs = snapshot.FieldDefs;
  FFileName = snapshot.FileName;
  FValueIndexes.clear();
  FRecords.reset();
  // What the file holds of the records put back is not known.
  NoteWhole();
  FView.clear();
  FCursor = -1;
  FEof = FBof = true;
  if (!snapshot.Active) {
    FState = TDataSetState::dsInactive;
    emit RecordsReplaced();
    emit RecordChanged();
    return;
  }
  // Shared until the table changes them again.
  FRecords = snapshot.Records ? std::const_pointer_cast<TRecords>(snapshot.Records)
                              : std::make_shared<TRecords>(FFieldDefs);
  for (size_t r = 0; r < FRecords->Keys.size(); ++r)
    FNextKey = std::max(FNextKey, FRecords->Keys[r] + 1);
  FNextAutoInc = snapshot.NextAutoInc;
  FState = TDataSetState::dsBrowse;
  FIndexFieldNames = snapshot.IndexFieldNames;
  FFilterText = snapshot.Filter;
  // An order or a filter that does not fit the snapshot's fields is dropped.
  DropOrderAndFilterThatDoNotFit();
  if (ordered && FIndexFieldNames == snapshot.OrderedBy && OrdersByComparing()) {
    FOrder = snapshot.Order;
    FOrderKept = true;
  }
  if (snapshot.Records) FValueIndexes = snapshot.ValueIndexes;
  Rebuild(0, PositionsOf(order));
  SetCursor(snapshot.RecNo - 1);
  FBof = FEof = FView.empty();
  FChangeCount = snapshot.ChangeCount;
  const int current = CurrentRecord();
  if (snapshot.State == TDataSetState::dsInsert ||
      (snapshot.State == TDataSetState::dsEdit && current >= 0)) {
    FBuffer = TRow();
    FBuffer.Key = snapshot.State == TDataSetState::dsEdit
                      ? FRecords->Keys[static_cast<size_t>(current)]
                      : FNextKey++;
    FBuffer.Values = snapshot.Buffer;
    FBuffer.Values.resize(FFieldDefs.size());
    FState = snapshot.State;
    if (FState == TDataSetState::dsInsert) FEof = true;
  }
  emit RecordsReplaced();
  emit RecordChanged();
}

TTableFileContent TTableStore::PostedContent() const {
  CheckActive();
  TTableFileContent content{FFieldDefs, FNextAutoInc, {}};
  const int total = RecordTotal();
  content.Rows.reserve(total);
  for (int r = 0; r < total; ++r) content.Rows.push_back(RecordValues(r));
  return content;
}

void TTableStore::WritePosted(const QString& fileName) const {
  CheckActive();
  const TSnapshot posted = Posted();
  // Its own file is sealed, so that damage anywhere in it is named on reading; a copy for
  // elsewhere goes as a plain file that any reader takes.
  const auto absolute = [](const QString& f) { return QFileInfo(f).absoluteFilePath(); };
  if (!FSealsOwnFile || FFileName.isEmpty() || absolute(fileName) != absolute(FFileName))
    return WriteSnapshot(posted, fileName);
  WriteSealedTableFile(fileName,
                       [&posted](TSealedTarget& temporary) { WriteSnapshot(posted, temporary); });
}

void TTableStore::WritePosted(TSealedTarget& target) const {
  CheckActive();
  WriteSnapshot(Posted(), target);
}

TTableStore::TSnapshot TTableStore::Posted() const {
  TSnapshot posted;
  posted.FieldDefs = FFieldDefs;
  posted.Records = FRecords;
  posted.NextAutoInc = FNextAutoInc;
  return posted;
}

void TTableStore::WriteSnapshot(const TSnapshot& snapshot, const QString& fileName) {
  TTableFileWriter writer(fileName, snapshot.FieldDefs,
                          snapshot.Records ? snapshot.Records->Size() : 0);
  WriteSnapshotWith(snapshot, writer);
}

void TTableStore::WriteSnapshot(const TSnapshot& snapshot, TSealedTarget& target) {
  TTableFileWriter writer(target, snapshot.FieldDefs,
                          snapshot.Records ? snapshot.Records->Size() : 0);
  WriteSnapshotWith(snapshot, writer);
}

void TTableStore::WriteSnapshotWith(const TSnapshot& snapshot, TTableFileWriter& writer) {
  const QVector<TFieldDef>& defs = snapshot.FieldDefs;
  const int records = snapshot.Records ? snapshot.Records->Size() : 0;
  // The columns' words go to the file as they are kept, without a value made of each.
  const size_t fields = static_cast<size_t>(defs.size());
  std::vector<quint8> present(fields);
  std::vector<quint64> words(fields);
  std::vector<const QVariant*> others(fields, nullptr);
  for (int r = 0; r < records; ++r) {
    const auto at = static_cast<size_t>(r);
    for (size_t f = 0; f < fields; ++f) {
      const TRecords::TColumn& column = *snapshot.Records->Columns[f];
      if (InWords(column.Type)) {
        present[f] = column.Words.Present(at) ? 1 : 0;
        words[f] = column.Words[at];
      } else {
        others[f] = &column.Variants[at];
        present[f] = column.Variants[at].isNull() ? 0 : 1;
      }
    }
    writer.AppendWords(present.data(), words.data(), others.data());
  }
  // Its sync waits for the disk: aside, the window answering meanwhile.
  RunHeldAside([&writer, &snapshot] { writer.Commit(snapshot.NextAutoInc); });
}

void TTableStore::Restructure(const QVector<TFieldDef>& defs, const std::vector<int>& from,
                              const QVector<QVariant>& fill) {
  CheckActive();
  CheckBrowseMode();
  const int current = CurrentRecord();
  const quint64 follow = current >= 0 ? FRecords->Keys[static_cast<size_t>(current)] : 0;
  const TRecords& old = *FRecords;
  auto made = std::make_shared<TRecords>(defs);
  const size_t count = old.Keys.size();
  // Every column of the new records is their own, with room for a few more records: the rows
  // added next (a restructure is followed by some) then copy no column of millions of values
  // at once. The values go over a stretch at a time, each stretch reported, so that the window
  // answers and a stop raised meanwhile leaves the table as it was.
  const size_t room = count + count / 16 + 16;
  constexpr size_t kCopied = 16 * RowsPerReport;  // records a stretch copies or fills
  const qint64 total = static_cast<qint64>(count) * (defs.size() + 1);
  qint64 done = 0;
  const auto inStretches = [&](size_t per, const auto& stretch) {
    for (size_t first = 0; first < count; first += per) {
      const size_t end = std::min(count, first + per);
      stretch(first, end);
      done += static_cast<qint64>(end - first);
      ReportRows(done, total);
    }
  };
  made->Keys.Reserve(room);
  inStretches(kCopied, [&](size_t first, size_t end) { made->Keys.Append(old.Keys, first, end); });
  for (qsizetype f = 0; f < defs.size(); ++f) {
    const int source = static_cast<size_t>(f) < from.size() ? from[static_cast<size_t>(f)] : -1;
    TRecords::TColumn& column = made->Columns[static_cast<size_t>(f)].Own();
    const bool words = InWords(column.Type);
    if (words) {
      column.Words.Reserve(room);
    } else {
      column.Variants.Reserve(room);
    }
    if (source >= 0 && FFieldDefs[source].DataType == defs[f].DataType) {
      const TRecords::TColumn& was = *old.Columns[static_cast<size_t>(source)];
      inStretches(kCopied, [&](size_t first, size_t end) {
        if (words) {
          column.Words.Append(was.Words, first, end);
        } else {
          column.Variants.Append(was.Variants, first, end);
        }
      });
      continue;
    }
    if (source < 0) {
      // One value for every record, made once.
      const QVariant value =
          f < fill.size() && !fill[f].isNull() ? CoerceTo(defs[f], fill[f]) : QVariant();
      const quint8 present = value.isNull() ? 0 : 1;
      const quint64 word = words && present ? Word(column.Type, value) : 0;
      inStretches(kCopied, [&](size_t first, size_t end) {
        if (words) {
          column.Words.Append(end - first, present != 0, word);
        } else {
          column.Variants.Append(end - first, value);
        }
      });
      continue;
    }
    // Another type: each value as the new field takes it, or none.
    if (words) {
      column.Words.Assign(count, false, 0);
    } else {
      column.Variants.Assign(count, QVariant());
    }
    inStretches(RowsPerReport, [&](size_t first, size_t end) {
      for (size_t r = first; r < end; ++r) {
        try {
          made->Set(static_cast<int>(r), static_cast<int>(f),
                    CoerceTo(defs[f], old.Cell(static_cast<int>(r), source)));
        } catch (const EDatabaseError&) {
        }
      }
    });
  }
  FFieldDefs = defs;
  FValueIndexes.clear();
  FRecords = std::move(made);
  NoteWhole();
  ++FChangeCount;
  DropOrderAndFilterThatDoNotFit();
  // The records keep their places; a field of another type may order them otherwise.
  const std::vector<int> order = std::move(FOrder);
  ForgetOrder();
  Rebuild(follow, order);
  emit RecordChanged();
}

bool TTableStore::FieldHoldsValues(int field) const {
  if (!Active() || field < 0 || field >= FFieldDefs.size()) return false;
  const TRecords::TColumn& column = *FRecords->Columns[static_cast<size_t>(field)];
  if (InWords(column.Type)) return column.Words.AnyPresent();
  return column.Variants.AnyPresent();
}

// -- cursor

int TTableStore::RecordCount() const { return Active() ? static_cast<int>(FView.size()) : 0; }

int TTableStore::RecNo() const {
  if (FState == TDataSetState::dsInsert || FCursor < 0) return 0;
  return FCursor + 1;
}

int TTableStore::CurrentRecord() const {
  if (!Active() || FCursor < 0 || FCursor >= static_cast<int>(FView.size())) return -1;
  return FView[FCursor];
}

void TTableStore::SetCursor(int position) {
  FCursor = FView.empty() ? -1 : std::clamp(position, 0, static_cast<int>(FView.size()) - 1);
}

void TTableStore::First() {
  CheckActive();
  CheckBrowseMode();
  SetCursor(0);
  FBof = true;
  FEof = FView.empty();
  emit RecordChanged();
}

void TTableStore::Last() {
  CheckActive();
  CheckBrowseMode();
  SetCursor(static_cast<int>(FView.size()) - 1);
  FEof = true;
  FBof = FView.empty();
  emit RecordChanged();
}

void TTableStore::Next() {
  CheckActive();
  CheckBrowseMode();
  FBof = false;
  if (FCursor + 1 >= static_cast<int>(FView.size())) {
    FEof = true;
    return;
  }
  ++FCursor;
  FEof = false;
  emit RecordChanged();
}

void TTableStore::Prior() {
  CheckActive();
  CheckBrowseMode();
  FEof = false;
  if (FCursor <= 0) {
    FBof = true;
    return;
  }
  --FCursor;
  FBof = false;
  emit RecordChanged();
}

void TTableStore::MoveTo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  SetCursor(recNo - 1);
  FBof = FEof = FView.empty();
  emit RecordChanged();
}

// -- editing

void TTableStore::CheckBrowseMode() {
  CheckActive();
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) Post();
}

void TTableStore::Append() {
  CheckActive();
  CheckBrowseMode();
  FBuffer = TRow();
  FBuffer.Key = FNextKey++;
  FBuffer.Values.resize(FFieldDefs.size());
  FState = TDataSetState::dsInsert;
  FEof = true;
  if (OnNewRecord) OnNewRecord(*this);
  emit RecordChanged();
}

void TTableStore::Edit() {
  CheckActive();
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) return;
  const int record = CurrentRecord();
  if (record < 0) {
    // Editing an empty table starts a new record, so that a bound control that writes back
    // always has a record to write into.
    Append();
    return;
  }
  FBuffer = TRow{FRecords->Keys[static_cast<size_t>(record)], RecordValues(record)};
  FState = TDataSetState::dsEdit;
}

void TTableStore::Post() {
  CheckActive();
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert) return;
  if (BeforePost) BeforePost(*this);
  const quint64 key = FBuffer.Key;
  if (FState == TDataSetState::dsInsert) {
    for (int f = 0; f < FFieldDefs.size(); ++f) {
      if (FFieldDefs[f].DataType != TFieldType::ftAutoInc) continue;
      if (!FBuffer.Values[f].isNull()) {
        // A copied identity keeps later numbers unique.
        const qint64 given = FBuffer.Values[f].toLongLong();
        if (given >= FNextAutoInc && given < std::numeric_limits<qint32>::max())
          FNextAutoInc = static_cast<qint32>(given + 1);
        continue;
      }
      if (FNextAutoInc == std::numeric_limits<qint32>::max())
        throw EDatabaseError(QStringLiteral("Auto-increment numbering exhausted"));
      FBuffer.Values[f] = static_cast<qint64>(FNextAutoInc++);
    }
    Writable().Append(FBuffer.Key, FBuffer.Values);
    for (const auto& [field, index] : FValueIndexes) IndexRecord(RecordTotal() - 1, field, true);
    const int keyField = KeyField();
    if (keyField >= 0) NotePut(FBuffer.Values[keyField]);
    const QVariant addedKey = keyField >= 0 ? FBuffer.Values[keyField] : QVariant();
    FBuffer = TRow();
    FState = TDataSetState::dsBrowse;
    ++FChangeCount;
    // A new record joins the sorted view at its place; the rest of the view stays as it is.
    const int added = RecordTotal() - 1;
    PlaceInOrder(added);
    if (Passes(added)) {
      const auto at = std::upper_bound(FView.begin(), FView.end(), added,
                                       [this](int a, int b) { return Compare(a, b) < 0; });
      const auto inserted = FView.insert(at, added);
      FCursor = static_cast<int>(inserted - FView.begin());
      FBof = FEof = false;
    } else {
      Rebuild(key);
    }
    if (!addedKey.isNull()) emit RecordStored(addedKey.toLongLong());
    emit RecordChanged();
    return;
  }
  // The edited record is the current one; its place in the view changes only when a field of
  // the order or of the filter changed.
  TRecords& records = Writable();
  int target = -1;
  const bool atCursor = FCursor >= 0 && FCursor < static_cast<int>(FView.size()) &&
                        records.Keys[static_cast<size_t>(FView[FCursor])] == key;
  if (atCursor) target = FView[FCursor];
  for (int r = 0; target < 0 && r < records.Size(); ++r)
    if (records.Keys[static_cast<size_t>(r)] == key) target = r;
  bool moves = target < 0;
  // A post that changes no value (an edit left open and posted by a move) is no change: the
  // file is not written again for it.
  bool anyChange = target < 0;
  if (target < 0) NoteWhole();
  if (target >= 0) {
    const auto changed = [&](int f) { return !(records.Cell(target, f) == FBuffer.Values[f]); };
    moves = std::any_of(FIndexFields.begin(), FIndexFields.end(), changed);
    const bool reordered = moves;
    if (FFiltered)
      for (const TFilterCondition& c : FConditions) moves = moves || changed(c.Field);
    for (int f = 0; f < FFieldDefs.size() && !anyChange; ++f) anyChange = changed(f);
    const int keyField = KeyField();
    // A record given another key keeps its place, which no block can tell.
    if (anyChange && keyField >= 0 && changed(keyField))
      NoteWhole();
    else if (anyChange && keyField >= 0)
      NotePut(FBuffer.Values[keyField]);
    // Only the values that changed are set: the columns of the others stay shared.
    for (int f = 0; f < FFieldDefs.size(); ++f) {
      if (!changed(f)) continue;
      IndexRecord(target, f, false);
      records.Set(target, f, FBuffer.Values[f]);
      IndexRecord(target, f, true);
    }
    if (reordered && FOrderKept) {
      FOrder.erase(std::find(FOrder.begin(), FOrder.end(), target));
      PlaceInOrder(target);
    }
  }
  const int keyField = KeyField();
  const QVariant stored = anyChange && keyField >= 0 ? FBuffer.Values[keyField] : QVariant();
  FBuffer = TRow();
  FState = TDataSetState::dsBrowse;
  if (anyChange) ++FChangeCount;
  if (moves && atCursor && Passes(target)) {
    // Only the edited record changes its place: it leaves the view and joins it where it now
    // belongs, without sorting the others again.
    const int row = FView[FCursor];
    FView.erase(FView.begin() + FCursor);
    const auto at = std::upper_bound(FView.begin(), FView.end(), row,
                                     [this](int a, int b) { return Compare(a, b) < 0; });
    FCursor = static_cast<int>(FView.insert(at, row) - FView.begin());
    FBof = FEof = false;
  } else if (moves) {
    Rebuild(key);
  } else {
    FBof = FEof = FView.empty();
  }
  if (!stored.isNull()) emit RecordStored(stored.toLongLong());
  emit RecordChanged();
}

void TTableStore::PostValue(int field, const QVariant& value) {
  CheckActive();
  const int record = CurrentRecord();
  // A record that may change its place, a hook that sees the record before it is posted, or no
  // record to edit: the whole road.
  const auto ordersOrFilters = [&] {
    if (FIndexFields.contains(field)) return true;
    if (!FFiltered) return false;
    return std::any_of(FConditions.begin(), FConditions.end(),
                       [field](const TFilterCondition& c) { return c.Field == field; });
  };
  if (FState != TDataSetState::dsBrowse || record < 0 || BeforePost || field < 0 ||
      field >= FFieldDefs.size() || ordersOrFilters()) {
    Edit();
    SetValue(field, value);
    Post();
    return;
  }
  const QVariant coerced = Coerce(field, value);
  TRecords& records = Writable();
  // A post that changes no value is no change.
  const bool changes = !(records.Cell(record, field) == coerced);
  if (changes) {
    ++FChangeCount;
    const int keyField = KeyField();
    if (keyField == field) {
      NoteWhole();
    } else if (keyField >= 0) {
      NotePut(records.Cell(record, keyField));
    }
  }
  IndexRecord(record, field, false);
  records.Set(record, field, coerced);
  IndexRecord(record, field, true);
  FBof = FEof = FView.empty();
  if (const int keyField = KeyField(); changes && keyField >= 0)
    emit RecordStored(records.Cell(record, keyField).toLongLong());
  emit FieldChanged(FFieldDefs[field].Name);
  emit RecordChanged();
}

void TTableStore::Cancel() {
  CheckActive();
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert) return;
  FBuffer = TRow();
  FState = TDataSetState::dsBrowse;
  FEof = FView.empty();
  emit RecordChanged();
}

void TTableStore::Delete() {
  CheckActive();
  if (FState == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (FState == TDataSetState::dsEdit) Cancel();
  if (CurrentRecord() < 0)
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  const int position = FCursor;
  const int keyField = KeyField();
  const QVariant erased = keyField >= 0 ? Cell(FView[position], keyField) : QVariant();
  EraseRecord(FView[position], position);
  SetCursor(position);  // the record after the deleted one, or the new last one
  FBof = FEof = FView.empty();
  if (!erased.isNull()) emit RecordErased(erased.toLongLong());
  emit RecordChanged();
}

void TTableStore::EraseRecord(int removed, int viewPosition) {
  // The others keep their order: the view loses the record's place, and the places after it in
  // the rows move down by one.
  const int keyField = KeyField();
  if (keyField >= 0) NoteRemoved(Cell(removed, keyField));
  // The value indexes lose the record, and the positions after it move down by one: a filter
  // of a large table after a deletion does not read every record again.
  const auto drop = [removed](std::vector<int>& positions) {
    const auto at = std::lower_bound(positions.begin(), positions.end(), removed);
    if (at != positions.end() && *at == removed) positions.erase(at);
    for (int& v : positions)
      if (v > removed) --v;
  };
  for (auto& [field, index] : FValueIndexes) {
    for (auto& positions : index.Texts) drop(positions);
    for (auto& positions : index.Words) drop(positions);
  }
  Writable().Erase(removed);
  const auto place = viewPosition >= 0 ? FView.begin() + viewPosition
                                       : std::find(FView.begin(), FView.end(), removed);
  if (place != FView.end()) FView.erase(place);
  for (int& v : FView)
    if (v > removed) --v;
  if (FOrderKept) {
    FOrder.erase(std::find(FOrder.begin(), FOrder.end(), removed));
    for (int& v : FOrder)
      if (v > removed) --v;
  }
  ++FChangeCount;
}

int TTableStore::DeleteWhere(const QString& field, const QVariant& value) {
  CheckActive();
  const std::vector<int> doomed = RecordsHolding(FieldIndexOrRaise(field), value, false);
  if (doomed.empty()) return 0;
  const auto goes = [&doomed](int record) {
    return std::binary_search(doomed.begin(), doomed.end(), record);
  };
  // The record the cursor stands on afterwards: its own, else the next that stays, else the
  // one before.
  int follow = -1;
  const int views = static_cast<int>(FView.size());
  for (int p = std::max(FCursor, 0); p < views && follow < 0; ++p)
    if (!goes(FView[p])) follow = FView[p];
  for (int p = std::min(FCursor, views) - 1; p >= 0 && follow < 0; --p)
    if (!goes(FView[p])) follow = FView[p];
  const int current = CurrentRecord();
  if (current >= 0 && goes(current) && FState == TDataSetState::dsEdit) {
    FBuffer = TRow();
    FState = TDataSetState::dsBrowse;
  }
  const int keyField = KeyField();
  std::vector<QVariant> erased;
  if (keyField >= 0)
    for (const int r : doomed) erased.push_back(Cell(r, keyField));
  // From the last, so that the positions of the others stay valid.
  for (auto r = doomed.rbegin(); r != doomed.rend(); ++r) EraseRecord(*r, -1);
  if (follow >= 0)
    follow -=
        static_cast<int>(std::lower_bound(doomed.begin(), doomed.end(), follow) - doomed.begin());
  const auto at = std::find(FView.begin(), FView.end(), follow);
  SetCursor(at == FView.end() ? 0 : static_cast<int>(at - FView.begin()));
  if (FState != TDataSetState::dsInsert) {
    FBof = FView.empty();
    FEof = FView.empty();
  }
  for (const QVariant& key : erased)
    if (!key.isNull()) emit RecordErased(key.toLongLong());
  emit RecordChanged();
  return static_cast<int>(doomed.size());
}

int TTableStore::ReplaceWhere(const QString& keyField, const QVariant& key, const QString& field,
                              const QVariant& from, const QVariant& to,
                              const QVariantMap& alsoSet) {
  return ReplaceWhere(keyField, key, field, {{from, to}}, alsoSet);
}

int TTableStore::ReplaceWhere(const QString& keyField, const QVariant& key, const QString& field,
                              const std::vector<std::pair<QVariant, QVariant>>& fromTo,
                              const QVariantMap& alsoSet) {
  CheckActive();
  const int f = FieldIndexOrRaise(field);
  std::vector<std::pair<int, QVariant>> stamps;
  for (auto it = alsoSet.cbegin(); it != alsoSet.cend(); ++it) {
    const int g = FieldIndexOrRaise(it.key());
    stamps.emplace_back(g, Coerce(g, it.value()));
  }
  std::vector<std::pair<QVariant, QVariant>> pairs;
  for (const auto& [from, to] : fromTo)
    if (const std::optional<QVariant> was = HeldAs(FFieldDefs[f], from))
      pairs.emplace_back(*was, Coerce(f, to));
  // Every record's new value is found before any is set.
  std::vector<std::pair<int, size_t>> hits;
  for (const int r : RecordsHolding(FieldIndexOrRaise(keyField), key, false)) {
    const QVariant held = Cell(r, f);
    for (size_t p = 0; p < pairs.size(); ++p) {
      if (!(held == pairs[p].first)) continue;
      if (!(pairs[p].first == pairs[p].second)) hits.emplace_back(r, p);
      break;
    }
  }
  if (hits.empty()) return 0;
  const int current = CurrentRecord();
  const quint64 followKey = current >= 0 ? FRecords->Keys[static_cast<size_t>(current)] : 0;
  TRecords& records = Writable();
  const int keyOfRecord = KeyField();
  const bool reordered =
      std::find(FIndexFields.begin(), FIndexFields.end(), f) != FIndexFields.end();
  for (const auto& [r, p] : hits) {
    const QVariant& was = pairs[p].first;
    const QVariant& now = pairs[p].second;
    const auto set = [&](int g, const QVariant& value) {
      IndexRecord(r, g, false);
      records.Set(r, g, value);
      IndexRecord(r, g, true);
    };
    set(f, now);
    for (const auto& [g, value] : stamps) set(g, value);
    // A record given another key keeps its place, which no block can tell.
    if (keyOfRecord == f)
      NoteWhole();
    else if (keyOfRecord >= 0)
      NotePut(records.Cell(r, keyOfRecord));
    if (reordered && FOrderKept) {
      FOrder.erase(std::find(FOrder.begin(), FOrder.end(), r));
      PlaceInOrder(r);
    }
    // An edit left open would post the old value back.
    if (FState == TDataSetState::dsEdit && FBuffer.Key == records.Keys[static_cast<size_t>(r)] &&
        FBuffer.Values[f] == was) {
      FBuffer.Values[f] = now;
      for (const auto& [g, value] : stamps) FBuffer.Values[g] = value;
    }
  }
  ++FChangeCount;
  bool moves = reordered;
  if (FFiltered)
    for (const TFilterCondition& c : FConditions) moves = moves || c.Field == f;
  if (moves) {
    const bool bof = FBof;
    const bool eof = FEof;
    Rebuild(followKey);
    // A record being inserted stays where it is written.
    if (FState == TDataSetState::dsInsert) {
      FBof = bof;
      FEof = eof;
    }
  }
  if (keyOfRecord >= 0)
    for (const auto& [r, p] : hits) {
      const QVariant key = records.Cell(r, keyOfRecord);
      if (!key.isNull()) emit RecordStored(key.toLongLong());
    }
  emit RecordChanged();
  return static_cast<int>(hits.size());
}

// -- field values

QVariant TTableStore::Value(int field) const {
  if (field < 0 || field >= FFieldDefs.size())
    throw EDatabaseError(QStringLiteral("Field index out of range"));
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
    return FBuffer.Values[field];
  const int record = CurrentRecord();
  return record >= 0 ? Cell(record, field) : QVariant();
}

QVariant TTableStore::Value(const QString& field) const { return Value(FieldIndexOrRaise(field)); }

QString TTableStore::AsString(const QString& field) const {
  const int f = FieldIndexOrRaise(field);
  const QVariant v = Value(f);
  if (v.isNull()) return QString();
  switch (FFieldDefs[f].DataType) {
    case TFieldType::ftFloat:
      return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case TFieldType::ftDateTime:
      return QLocale().toString(v.toDateTime().toLocalTime(), QLocale::ShortFormat);
    case TFieldType::ftBoolean:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return v.toString();
  }
}

double TTableStore::AsFloat(const QString& field) const {
  const QVariant v = Value(field);
  return v.isNull() ? 0.0 : v.toDouble();
}

qint64 TTableStore::AsInteger(const QString& field) const {
  const QVariant v = Value(field);
  return v.isNull() ? 0 : v.toLongLong();
}

QString TTableStore::DisplayText(const QString& field) const {
  const int f = FieldIndexOrRaise(field);
  const QVariant v = Value(f);
  if (!v.isNull() && FFieldDefs[f].DataType == TFieldType::ftFloat && FFieldDefs[f].Precision > 0) {
    // The general number form: no thousands separators.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v.toDouble(), 'g', FFieldDefs[f].Precision);
  }
  return AsString(field);
}

QVariant TTableStore::Coerce(int field, const QVariant& value) const {
  return CoerceTo(FFieldDefs[field], value);
}

void TTableStore::SetValue(int field, const QVariant& value) {
  CheckActive();
  if (field < 0 || field >= FFieldDefs.size())
    throw EDatabaseError(QStringLiteral("Field index out of range"));
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  FBuffer.Values[field] = Coerce(field, value);
  emit FieldChanged(FFieldDefs[field].Name);
}

void TTableStore::SetValue(const QString& field, const QVariant& value) {
  SetValue(FieldIndexOrRaise(field), value);
}

QVariant TTableStore::StoredValue(int recNo, const QString& field) const {
  const int f = FieldIndexOrRaise(field);
  if (!Active() || recNo < 1 || recNo > static_cast<int>(FView.size())) return QVariant();
  return Cell(FView[recNo - 1], f);
}

QVariant TTableStore::StoredValue(int recNo, int field) const {
  if (field < 0 || field >= FFieldDefs.size())
    throw EDatabaseError(QStringLiteral("Field index out of range"));
  if (!Active() || recNo < 1 || recNo > static_cast<int>(FView.size())) return QVariant();
  return Cell(FView[recNo - 1], field);
}

void TTableStore::StoredNumbers(int field, int first, int count, double* numbers,
                                TStoredNumber* kinds) const {
  if (field < 0 || field >= FFieldDefs.size())
    throw EDatabaseError(QStringLiteral("Field index out of range"));
  if (!Active() || first < 1 || count < 0 || first - 1 + count > static_cast<int>(FView.size()))
    throw EDatabaseError(QStringLiteral("Records out of range"));
  const TRecords::TColumn& column = *FRecords->Columns[static_cast<size_t>(field)];
  const int* view = FView.data() + (first - 1);
  const bool integers = IsIntegerType(column.Type);
  if (integers || column.Type == TFieldType::ftFloat) {
    for (int i = 0; i < count; ++i) {
      const auto r = static_cast<size_t>(view[i]);
      const quint64 word = column.Words[r];
      const bool present = column.Words.Present(r);
      kinds[i] = present ? TStoredNumber::Number : TStoredNumber::Empty;
      numbers[i] =
          integers ? static_cast<double>(static_cast<qint64>(word)) : std::bit_cast<double>(word);
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    const auto r = static_cast<size_t>(view[i]);
    const bool empty =
        InWords(column.Type) ? !column.Words.Present(r) : column.Variants[r].isNull();
    kinds[i] = empty ? TStoredNumber::Empty : TStoredNumber::Other;
  }
}

bool TTableStore::AnyRecordHolds(const QString& field, const QVariant& value) const {
  const int f = FieldIndexOrRaise(field);
  if (!Active()) return false;
  const std::optional<QVariant> wanted = HeldAs(FFieldDefs[f], value);
  if (!wanted) return false;
  if ((FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) &&
      CompareValues(FBuffer.Values[f], *wanted, FFieldDefs[f].DataType, Qt::CaseSensitive) == 0)
    return true;
  return !RecordsHolding(f, *wanted, true).empty();
}

std::vector<int> TTableStore::RecordsHolding(int field, const QVariant& value, bool first,
                                             Qt::CaseSensitivity cs) const {
  std::vector<int> found;
  const std::optional<QVariant> wanted = Active() ? HeldAs(FFieldDefs[field], value) : std::nullopt;
  if (!wanted) return found;
  const TFieldType type = FFieldDefs[field].DataType;
  const quint64 word = InWords(type) && !wanted->isNull() ? Word(type, *wanted) : 0;
  for (int r = 0; r < RecordTotal() && !(first && !found.empty()); ++r)
    if (FRecords->CompareCell(field, r, *wanted, word, cs) == 0) found.push_back(r);
  return found;
}

std::vector<QVariantList> TTableStore::ValuesOf(const std::vector<int>& records,
                                                const QStringList& fields, int limit) const {
  QVector<int> wanted;
  for (const QString& f : fields) wanted.push_back(FieldIndexOrRaise(f));
  std::vector<QVariantList> values;
  for (const int r : records) {
    if (limit >= 0 && static_cast<int>(values.size()) >= limit) break;
    QVariantList record;
    for (const int f : wanted) record << Cell(r, f);
    values.push_back(std::move(record));
  }
  return values;
}

std::vector<QVariantList> TTableStore::RecordsWhere(const QString& keyField, const QVariant& key,
                                                    const QStringList& fields,
                                                    Qt::CaseSensitivity cs, int limit) const {
  if (limit == 0) return ValuesOf({}, fields, limit);
  return ValuesOf(RecordsHolding(FieldIndexOrRaise(keyField), key, limit == 1, cs), fields, limit);
}

std::vector<QVariantList> TTableStore::OrderedRecordsWhere(const QString& keyField,
                                                           const QVariant& key,
                                                           const QStringList& fields) const {
  std::vector<int> found = RecordsHolding(FieldIndexOrRaise(keyField), key, false);
  SortByIndex(found);
  return ValuesOf(found, fields, -1);
}

std::vector<QVariantList> TTableStore::StoredRecords(const QStringList& fields) const {
  QVector<int> wanted;
  for (const QString& f : fields) wanted.push_back(FieldIndexOrRaise(f));
  std::vector<QVariantList> records;
  if (!Active()) return records;
  const int total = RecordTotal();
  records.reserve(static_cast<size_t>(total));
  for (int r = 0; r < total; ++r) {
    QVariantList values;
    values.reserve(wanted.size());
    for (const int f : wanted) values << Cell(r, f);
    records.push_back(std::move(values));
  }
  return records;
}

std::optional<QVariant> TTableStore::ValueWhere(const QString& keyField, const QVariant& key,
                                                const QString& field) const {
  const int f = FieldIndexOrRaise(field);
  const std::vector<int> found = RecordsHolding(FieldIndexOrRaise(keyField), key, true);
  if (found.empty()) return std::nullopt;
  return Cell(found.front(), f);
}

// -- order and selection

void TTableStore::ResolveIndex() {
  FIndexFields.clear();
  for (const QString& name : FIndexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    FIndexFields.push_back(FieldIndexOrRaise(name.trimmed()));
}

void TTableStore::SetIndexFieldNames(const QString& names) {
  if (Active()) CheckBrowseMode();
  const QString previous = FIndexFieldNames;
  const QVector<int> previousFields = FIndexFields;
  FIndexFieldNames = names;
  if (FFieldDefs.isEmpty()) return;
  try {
    ResolveIndex();
  } catch (...) {
    FIndexFieldNames = previous;
    ResolveIndex();
    throw;
  }
  if (Active()) {
    const int record = CurrentRecord();
    // A sort stopped on the way (the user cancelled a long one) leaves the order as it was.
    std::vector<int> view = FView;
    const int cursor = FCursor;
    // The same order again keeps the order it has.
    if (FIndexFields != previousFields) ForgetOrder();
    try {
      TRowStretch stretch(0.0, 1.0);
      FGathering = &stretch;
      Rebuild(record >= 0 ? FRecords->Keys[static_cast<size_t>(record)] : 0);
      FGathering = nullptr;
    } catch (...) {
      FGathering = nullptr;
      ForgetOrder();
      FIndexFieldNames = previous;
      ResolveIndex();
      FView = std::move(view);
      SetCursor(cursor);
      FBof = FEof = FView.empty();
      throw;
    }
    emit RecordChanged();
  }
}

std::vector<TFilterCondition> TTableStore::ParsedFilter(const QString& text) const {
  TFilterFields fields;
  fields.IndexOf = [this](const QString& name) { return FieldIndex(name); };
  // Text fields take the literal as it stands; the others convert it as SetValue would.
  fields.Convert = [this](int field, const QString& literal) {
    return IsTextType(FFieldDefs[field].DataType) ? QVariant(literal) : Coerce(field, literal);
  };
  std::vector<TFilterCondition> conditions = ParseFilter(text, fields);
  for (TFilterCondition& c : conditions) {
    const TFieldType type = FFieldDefs[c.Field].DataType;
    c.Word = InWords(type) && !c.Value.isNull() ? Word(type, c.Value) : 0;
  }
  return conditions;
}

void TTableStore::SetFilter(const QString& text) {
  if (Active()) CheckBrowseMode();
  std::vector<TFilterCondition> conditions;
  if (!FFieldDefs.isEmpty()) conditions = ParsedFilter(text);
  FFilterText = text;
  FConditions = std::move(conditions);
  if (Active() && FFiltered) {
    Rebuild(0);
    FBof = true;
    FEof = FView.empty();
    emit RecordChanged();
  }
}

void TTableStore::SetFilterKeepingRecord(const QString& text) {
  std::vector<TFilterCondition> conditions;
  if (!FFieldDefs.isEmpty()) conditions = ParsedFilter(text);
  FFilterText = text;
  FConditions = std::move(conditions);
  if (!Active() || !FFiltered) return;
  // The record being edited is the current one: the cursor follows it into the new view.
  Rebuild(FState == TDataSetState::dsEdit ? FBuffer.Key : 0);
  if (FState == TDataSetState::dsInsert) FEof = true;
  emit RecordChanged();
}

bool TTableStore::EditedRecordPasses() const {
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert) return true;
  return PassesWith([this](int field) { return FBuffer.Values[field]; });
}

void TTableStore::SetFiltered(bool filtered) {
  if (Active()) CheckBrowseMode();
  if (FFiltered == filtered) return;
  FFiltered = filtered;
  if (Active()) {
    Rebuild(0);
    FBof = true;
    FEof = FView.empty();
    emit RecordChanged();
  }
}

bool TTableStore::Passes(int record) const {
  if (!FFiltered) return true;
  for (const TFilterCondition& c : FConditions)
    if (!ConditionHolds(c.Op,
                        FRecords->CompareCell(c.Field, record, c.Value, c.Word, Qt::CaseSensitive)))
      return false;
  return true;
}

template <class TCellOf>
bool TTableStore::PassesWith(const TCellOf& cell) const {
  if (!FFiltered) return true;
  for (const TFilterCondition& c : FConditions) {
    const int r =
        CompareValues(cell(c.Field), c.Value, FFieldDefs[c.Field].DataType, Qt::CaseSensitive);
    if (!ConditionHolds(c.Op, r)) return false;
  }
  return true;
}

int TTableStore::CompareField(int field, int a, int b) const {
  const int r = FRecords->CompareCells(field, a, b, Qt::CaseInsensitive);
  if (r != 0 || !IsTextType(FFieldDefs[field].DataType)) return r;
  return FRecords->CompareCells(field, a, b, Qt::CaseSensitive);
}

int TTableStore::Compare(int a, int b) const {
  for (int f : FIndexFields)
    if (const int r = CompareField(f, a, b); r != 0) return r;
  return Cmp(FRecords->Keys[static_cast<size_t>(a)], FRecords->Keys[static_cast<size_t>(b)]);
}

void TTableStore::SortByIndex(std::vector<int>& records) const {
  const auto byCompare = [this](int a, int b) { return Compare(a, b) < 0; };
  // Most of the records: ranking a text field reads every record once.
  if (records.size() < 256 || records.size() < static_cast<size_t>(RecordTotal()) / 8) {
    std::sort(records.begin(), records.end(), byCompare);
    return;
  }
  // Each text field of the index compared by its texts' ranks: a sort of thousands of records
  // compared their texts, twice when equal without regard to case, at every step (most of a
  // start-up's time with a large library, whose variable records repeat their equation's name).
  std::vector<std::vector<std::uint32_t>> ranks;
  for (const int f : FIndexFields) {
    const TRecords::TColumn& column = *FRecords->Columns[static_cast<size_t>(f)];
    ranks.push_back(IsTextType(column.Type) ? TextRanks(column.Variants)
                                            : std::vector<std::uint32_t>());
  }
  const auto less = [&](int a, int b) {
    const auto x = static_cast<size_t>(a), y = static_cast<size_t>(b);
    for (qsizetype i = 0; i < FIndexFields.size(); ++i) {
      const std::vector<std::uint32_t>& rank = ranks[static_cast<size_t>(i)];
      if (!rank.empty()) {
        if (rank[x] != rank[y]) return rank[x] < rank[y];
        continue;
      }
      if (const int r = CompareField(FIndexFields[i], a, b); r != 0) return r < 0;
    }
    return FRecords->Keys[x] < FRecords->Keys[y];
  };
  std::sort(records.begin(), records.end(), less);
}

void TTableStore::SortView() {
  if (FView.empty() || FIndexFields.isEmpty()) return;
  const TFieldType type =
      FIndexFields.size() == 1 ? FFieldDefs[FIndexFields.front()].DataType : TFieldType::ftString;
  // An order by one number field, as a data table is sorted by a column, compares the numbers of
  // its column directly, instead of converting two stored values at every comparison. The
  // records are held for the time it takes: a change meanwhile would take a copy of its own.
  if (type == TFieldType::ftFloat || IsIntegerType(type)) {
    const std::shared_ptr<const TRecords> records = FRecords;
    const TRecords::TColumn& column = *records->Columns[static_cast<size_t>(FIndexFields.front())];
    OrderByNumbers(FView, column.Words, type == TFieldType::ftFloat, records->Keys);
    return;
  }
  SortByIndex(FView);
}

bool TTableStore::OrdersByComparing() const {
  if (FIndexFields.isEmpty()) return false;
  const TFieldType type = FFieldDefs[FIndexFields.front()].DataType;
  return FIndexFields.size() > 1 || !(type == TFieldType::ftFloat || IsIntegerType(type));
}

std::vector<int> TTableStore::PositionsOf(const std::vector<quint64>& keys) const {
  std::vector<int> positions;
  if (keys.empty() || !FRecords) return positions;
  // Records keep their keys in rising order (new ones take the next key); any other order gives
  // no positions.
  const TWordColumn& all = FRecords->Keys;
  for (size_t r = 1; r < all.size(); ++r)
    if (all[r] < all[r - 1]) return positions;
  const auto records = std::views::iota(size_t(0), all.size());
  positions.reserve(keys.size());
  for (const quint64 key : keys) {
    const auto at = std::ranges::lower_bound(records, key, {}, [&all](size_t r) { return all[r]; });
    if (at != records.end() && all[*at] == key) positions.push_back(static_cast<int>(*at));
  }
  return positions;
}

void TTableStore::OrderRecords(const std::vector<int>& hint) {
  // The records of the hint in its order, as long as they keep the index order; the few that
  // a change moved, and the records the hint lacks, are sorted apart and merged in. The order is
  // total (the records' keys decide between equal fields), so the outcome is the one a full sort
  // gives, with about one comparison per record when the hint holds.
  const auto less = [this](int a, int b) { return Compare(a, b) < 0; };
  const int records = RecordTotal();
  std::vector<quint8> placed(static_cast<size_t>(records), 0);
  std::vector<int> kept, rest;
  kept.reserve(static_cast<size_t>(records));
  for (const int r : hint) {
    if (r < 0 || r >= records || placed[static_cast<size_t>(r)]) continue;
    placed[static_cast<size_t>(r)] = 1;
    if (kept.empty() || less(kept.back(), r)) {
      kept.push_back(r);
    } else if (kept.size() >= 2 && less(kept[kept.size() - 2], r)) {
      // The one before it was the record out of place.
      rest.push_back(kept.back());
      kept.back() = r;
    } else {
      rest.push_back(r);
    }
  }
  for (int i = 0; i < records; ++i)
    if (!placed[static_cast<size_t>(i)]) rest.push_back(i);
  SortByIndex(rest);
  FOrder.resize(kept.size() + rest.size());
  std::merge(kept.begin(), kept.end(), rest.begin(), rest.end(), FOrder.begin(), less);
  FOrderKept = true;
}

void TTableStore::PlaceInOrder(int record) {
  if (!FOrderKept) return;
  const auto at = std::upper_bound(FOrder.begin(), FOrder.end(), record,
                                   [this](int a, int b) { return Compare(a, b) < 0; });
  FOrder.insert(at, record);
}

void TTableStore::ForgetOrder() {
  FOrder.clear();
  FOrder.shrink_to_fit();
  FOrderKept = false;
}

const std::vector<int>* TTableStore::IndexedCandidates() {
  if (!FFiltered || !FRecords) return nullptr;
  for (const TFilterCondition& c : FConditions) {
    const TFieldType type = FFieldDefs[c.Field].DataType;
    const bool text = IsTextType(type);
    if (c.Op != TFilterOp::Equal || c.Value.isNull() || !(text || IsIntegerType(type))) continue;
    auto [at, made] = FValueIndexes.try_emplace(c.Field);
    TValueIndex& index = at->second;
    const TRecords::TColumn& column = *FRecords->Columns[static_cast<size_t>(c.Field)];
    if (made)
      for (int r = 0; r < RecordTotal(); ++r)
        TRecords::FileUnderValue(column, static_cast<size_t>(r), index,
                                 [r](auto& keys, const auto& key) { keys[key].push_back(r); });
    static const std::vector<int> kNone;
    if (text) {
      const auto found = index.Texts.constFind(c.Value.toString());
      return found == index.Texts.cend() ? &kNone : &found.value();
    }
    const auto found = index.Words.constFind(c.Word);
    return found == index.Words.cend() ? &kNone : &found.value();
  }
  return nullptr;
}

void TTableStore::Rebuild(quint64 followKey, const std::vector<int>& hint) {
  const int previous = FCursor;
  FView.clear();
  const int records = RecordTotal();
  // A filter that asks for one value of a field takes the records that hold it from an index
  // of that field, in the order they were added, instead of testing every record.
  const std::vector<int>* candidates = IndexedCandidates();
  FView.reserve(candidates ? candidates->size() : static_cast<size_t>(records));
  if (OrdersByComparing()) {
    // The order of every record is kept between rebuilds: a new filter, or none, takes the
    // records that pass in that order, without sorting them again.
    if (!FOrderKept) OrderRecords(hint);
    if (candidates) {
      for (const int r : *candidates)
        if (Passes(r)) FView.push_back(r);
      // The kept order is this one (the records' keys decide between equal fields).
      std::sort(FView.begin(), FView.end(), [this](int a, int b) { return Compare(a, b) < 0; });
    } else {
      for (const int r : FOrder)
        if (Passes(r)) FView.push_back(r);
    }
  } else {
    ForgetOrder();
    if (FGathering) FGathering->Within(0.0, FIndexFields.isEmpty() ? 1.0 : 0.1);
    if (candidates) {
      for (const int r : *candidates)
        if (Passes(r)) FView.push_back(r);
    } else {
      for (int i = 0; i < records; ++i) {
        if (Passes(i)) FView.push_back(i);
        if (FGathering && (i & 0xFFFF) == 0) ReportRows(i, records);
      }
    }
    // Taking the records into the view is a small part of ordering them.
    if (FGathering) FGathering->Within(0.1, 1.0);
    SortView();
  }
  // The followed record is found by its place among the records, the view read in order:
  // reading each record's key in a new order missed the caches at every record, the window
  // waiting at the end of a sort of millions.
  int position = -1;
  if (followKey != 0) {
    const TWordColumn& keys = FRecords->Keys;
    size_t record = 0;
    while (record < keys.size() && keys[record] != followKey) ++record;
    const auto at = std::find(FView.begin(), FView.end(), static_cast<int>(record));
    if (record < keys.size() && at != FView.end()) position = static_cast<int>(at - FView.begin());
  }
  SetCursor(position >= 0 ? position : (followKey != 0 ? previous : 0));
  FBof = FEof = FView.empty();
}

bool TTableStore::Locate(const QString& fields, const QVariantList& values, bool caseInsensitive) {
  CheckActive();
  CheckBrowseMode();
  QVector<int> index;
  for (const QString& name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    index.push_back(FieldIndexOrRaise(name.trimmed()));
  if (index.size() != values.size())
    throw EDatabaseError(QStringLiteral("Locate: field and value counts differ"));
  QVariantList wanted;
  std::vector<quint64> words;
  for (int k = 0; k < index.size(); ++k) {
    try {
      wanted.push_back(Coerce(index[k], values[k]));
    } catch (const EDatabaseError&) {
      return false;  // a value that cannot be held by the field matches no record
    }
    const TFieldType type = FFieldDefs[index[k]].DataType;
    words.push_back(InWords(type) && !wanted.back().isNull() ? Word(type, wanted.back()) : 0);
  }
  const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int p = 0; p < static_cast<int>(FView.size()); ++p) {
    bool match = true;
    for (int k = 0; k < index.size() && match; ++k)
      match = FRecords->CompareCell(index[k], FView[p], wanted[k], words[static_cast<size_t>(k)],
                                    cs) == 0;
    if (match) {
      FCursor = p;
      FBof = FEof = false;
      emit RecordChanged();
      return true;
    }
  }
  return false;
}

}  // namespace quillfer

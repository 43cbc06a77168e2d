#include "app/platform/table_store.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <limits>

#include "app/platform/app_exceptions.h"
#include "app/platform/table_file_format.h"
#include "app/platform/text_fit.h"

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

}  // namespace

TTableStore::TTableStore(QObject* parent) : QObject(parent) {}
TTableStore::~TTableStore() = default;

// -- definition

void TTableStore::SetFieldDefs(QVector<TFieldDef> defs) {
  if (Active())
    throw EDatabaseError(QStringLiteral("Cannot change field definitions of an open table."));
  FFieldDefs = std::move(defs);
}

void TTableStore::SetFieldOwner(int field, qint64 owner) {
  if (field < 0 || field >= FFieldDefs.size())
    throw EDatabaseError(QStringLiteral("Field index %1 out of range").arg(field));
  FFieldDefs[field].Owner = owner;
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
  FRows.clear();
  FNextAutoInc = 1;
  StartBrowsing();
}

void TTableStore::StartBrowsing() {
  FChangeCount = 0;
  FState = TDataSetState::dsBrowse;
  ResolveIndex();
  FConditions = ParsedFilter(FFilterText);
  Rebuild(0);
  emit RecordChanged();
}

void TTableStore::Open(const TLayoutCheck& checkLayout) {
  if (Active()) return;
  if (FFileName.isEmpty())
    throw EDatabaseError(QStringLiteral("Missing data provider or data packet."));
  TTableFileContent content = ReadTableFile(FFileName, checkLayout);
  std::vector<TRow> rows;
  quint64 key = 1;
  for (QVector<QVariant>& values : content.Rows) rows.push_back(TRow{key++, std::move(values)});
  FFieldDefs = std::move(content.FieldDefs);
  FRows = std::move(rows);
  FNextKey = key;
  FNextAutoInc = content.NextAutoInc;
  StartBrowsing();
}

void TTableStore::Close() {
  if (!Active()) return;
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) {
    FState = TDataSetState::dsBrowse;
    FBuffer = TRow();
  }
  if (!FFileName.isEmpty() && (FChangeCount > 0 || !QFile::exists(FFileName)))
    SaveToFile(FFileName);
  FRows.clear();
  FView.clear();
  FCursor = -1;
  FEof = FBof = true;
  FState = TDataSetState::dsInactive;
  emit RecordChanged();
}

void TTableStore::SaveToFile(const QString& fileName) {
  CheckActive();
  CheckBrowseMode();
  const QString target = fileName.isEmpty() ? FFileName : fileName;
  if (target.isEmpty()) throw EDatabaseError(QStringLiteral("Missing file name"));
  TTableFileContent content{FFieldDefs, FNextAutoInc, {}};
  content.Rows.reserve(FRows.size());
  for (const TRow& row : FRows) content.Rows.push_back(row.Values);
  WriteTableFile(target, content);
  if (target == FFileName) FChangeCount = 0;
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
  s.Rows.reserve(FRows.size());
  for (const TRow& row : FRows) s.Rows.push_back(row.Values);
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) {
    s.State = FState;
    s.Buffer = FBuffer.Values;
  }
  return s;
}

void TTableStore::Restore(const TSnapshot& snapshot) {
  FBuffer = TRow();
  FFieldDefs = snapshot.FieldDefs;
  FFileName = snapshot.FileName;
  FRows.clear();
  FView.clear();
  FCursor = -1;
  FEof = FBof = true;
  if (!snapshot.Active) {
    FState = TDataSetState::dsInactive;
    emit RecordChanged();
    return;
  }
  quint64 key = 1;
  FRows.reserve(snapshot.Rows.size());
  for (const QVector<QVariant>& values : snapshot.Rows) FRows.push_back(TRow{key++, values});
  FNextKey = key;
  FNextAutoInc = snapshot.NextAutoInc;
  FState = TDataSetState::dsBrowse;
  FIndexFieldNames = snapshot.IndexFieldNames;
  FFilterText = snapshot.Filter;
  // An order or a filter that does not fit the snapshot's fields is dropped.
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
  Rebuild(0);
  SetCursor(snapshot.RecNo - 1);
  FBof = FEof = FView.empty();
  FChangeCount = snapshot.ChangeCount;
  if (snapshot.State == TDataSetState::dsInsert ||
      (snapshot.State == TDataSetState::dsEdit && CurrentRow())) {
    FBuffer = TRow();
    FBuffer.Key = snapshot.State == TDataSetState::dsEdit ? CurrentRow()->Key : FNextKey++;
    FBuffer.Values = snapshot.Buffer;
    FBuffer.Values.resize(FFieldDefs.size());
    FState = snapshot.State;
    if (FState == TDataSetState::dsInsert) FEof = true;
  }
  emit RecordChanged();
}

TTableFileContent TTableStore::PostedContent() const {
  CheckActive();
  TTableFileContent content{FFieldDefs, FNextAutoInc, {}};
  content.Rows.reserve(FRows.size());
  for (const TRow& row : FRows) content.Rows.push_back(row.Values);
  return content;
}

// -- cursor

int TTableStore::RecordCount() const { return Active() ? static_cast<int>(FView.size()) : 0; }

int TTableStore::RecNo() const {
  if (FState == TDataSetState::dsInsert || FCursor < 0) return 0;
  return FCursor + 1;
}

const TTableStore::TRow* TTableStore::CurrentRow() const {
  if (!Active() || FCursor < 0 || FCursor >= static_cast<int>(FView.size())) return nullptr;
  return &FRows[FView[FCursor]];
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
  const TRow* row = CurrentRow();
  if (!row) {
    // Editing an empty table starts a new record, so that a bound control that writes back
    // always has a record to write into.
    Append();
    return;
  }
  FBuffer = *row;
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
    FRows.push_back(std::move(FBuffer));
    FBuffer = TRow();
    FState = TDataSetState::dsBrowse;
    ++FChangeCount;
    // A new record joins the sorted view at its place; the rest of the view stays as it is.
    const int added = static_cast<int>(FRows.size()) - 1;
    if (Passes(FRows[added])) {
      const auto at = std::upper_bound(FView.begin(), FView.end(), added, [this](int a, int b) {
        return Compare(FRows[a], FRows[b]) < 0;
      });
      const auto inserted = FView.insert(at, added);
      FCursor = static_cast<int>(inserted - FView.begin());
      FBof = FEof = false;
    } else {
      Rebuild(key);
    }
    emit RecordChanged();
    return;
  }
  // The edited record is the current one; its place in the view changes only when a field of
  // the order or of the filter changed.
  TRow* target = nullptr;
  const bool atCursor =
      FCursor >= 0 && FCursor < static_cast<int>(FView.size()) && FRows[FView[FCursor]].Key == key;
  if (atCursor) target = &FRows[FView[FCursor]];
  for (auto it = FRows.begin(); !target && it != FRows.end(); ++it)
    if (it->Key == key) target = &*it;
  bool moves = target == nullptr;
  // A post that changes no value (an edit left open and posted by a move) is no change: the
  // file is not written again for it.
  bool anyChange = target == nullptr;
  if (target) {
    const auto changed = [&](int f) { return !(target->Values[f] == FBuffer.Values[f]); };
    moves = std::any_of(FIndexFields.begin(), FIndexFields.end(), changed);
    if (FFiltered)
      for (const TFilterCondition& c : FConditions) moves = moves || changed(c.Field);
    for (int f = 0; f < FFieldDefs.size() && !anyChange; ++f) anyChange = changed(f);
    target->Values = std::move(FBuffer.Values);
  }
  FBuffer = TRow();
  FState = TDataSetState::dsBrowse;
  if (anyChange) ++FChangeCount;
  if (moves && atCursor && Passes(*target)) {
    // Only the edited record changes its place: it leaves the view and joins it where it now
    // belongs, without sorting the others again.
    const int row = FView[FCursor];
    FView.erase(FView.begin() + FCursor);
    const auto at = std::upper_bound(FView.begin(), FView.end(), row, [this](int a, int b) {
      return Compare(FRows[a], FRows[b]) < 0;
    });
    FCursor = static_cast<int>(FView.insert(at, row) - FView.begin());
    FBof = FEof = false;
  } else if (moves) {
    Rebuild(key);
  } else {
    FBof = FEof = FView.empty();
  }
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
  const TRow* row = CurrentRow();
  if (!row)
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  // The others keep their order: the view loses the record's place, and the places after it in
  // the rows move down by one.
  const int position = FCursor;
  const int removed = FView[position];
  FRows.erase(FRows.begin() + removed);
  FView.erase(FView.begin() + position);
  for (int& v : FView)
    if (v > removed) --v;
  ++FChangeCount;
  SetCursor(position);  // the record after the deleted one, or the new last one
  FBof = FEof = FView.empty();
  emit RecordChanged();
}

// -- field values

QVariant TTableStore::Value(int field) const {
  if (field < 0 || field >= FFieldDefs.size())
    throw EDatabaseError(QStringLiteral("Field index out of range"));
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
    return FBuffer.Values[field];
  const TRow* row = CurrentRow();
  return row ? row->Values[field] : QVariant();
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
      return QLocale().toString(v.toDateTime(), QLocale::ShortFormat);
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
  if (value.isNull() || !value.isValid()) return QVariant();
  const TFieldDef& d = FFieldDefs[field];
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
  return FRows[FView[recNo - 1]].Values[f];
}

QVariant TTableStore::StoredValue(int recNo, int field) const {
  if (field < 0 || field >= FFieldDefs.size())
    throw EDatabaseError(QStringLiteral("Field index out of range"));
  if (!Active() || recNo < 1 || recNo > static_cast<int>(FView.size())) return QVariant();
  return FRows[FView[recNo - 1]].Values[field];
}

bool TTableStore::AnyRecordHolds(const QString& field, const QVariant& value) const {
  const int f = FieldIndexOrRaise(field);
  if (!Active()) return false;
  QVariant wanted;
  try {
    wanted = Coerce(f, value);
  } catch (const EDatabaseError&) {
    return false;  // a value the field cannot hold is in no record
  }
  const auto holds = [&](const TRow& row) {
    return CompareValues(row.Values[f], wanted, FFieldDefs[f].DataType, Qt::CaseSensitive) == 0;
  };
  if ((FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) && holds(FBuffer))
    return true;
  return std::any_of(FRows.begin(), FRows.end(), holds);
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
    const TRow* row = CurrentRow();
    Rebuild(row ? row->Key : 0);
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
  return ParseFilter(text, fields);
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
}

bool TTableStore::EditedRecordPasses() const {
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert) return true;
  return Passes(FBuffer);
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

bool TTableStore::Passes(const TRow& row) const {
  if (!FFiltered) return true;
  for (const TFilterCondition& c : FConditions) {
    const int r = CompareValues(row.Values[c.Field], c.Value, FFieldDefs[c.Field].DataType,
                                Qt::CaseSensitive);
    if (!ConditionHolds(c.Op, r)) return false;
  }
  return true;
}

int TTableStore::Compare(const TRow& a, const TRow& b) const {
  for (int f : FIndexFields) {
    const TFieldType t = FFieldDefs[f].DataType;
    int r = CompareValues(a.Values[f], b.Values[f], t, Qt::CaseInsensitive);
    if (r == 0 && IsTextType(t)) r = CompareValues(a.Values[f], b.Values[f], t, Qt::CaseSensitive);
    if (r != 0) return r;
  }
  return Cmp(a.Key, b.Key);
}

void TTableStore::SortView() {
  // An order by one number field, as a data table is sorted by a column, compares numbers taken
  // out of the records once, instead of converting two stored values at every comparison.
  const auto sortBy = [this](auto keyOf) {
    using TKey = decltype(keyOf(FRows.front().Values.front()));
    struct TEntry {
      bool Present;
      TKey Value;
      quint64 Key;
      int Row;
    };
    const int field = FIndexFields.front();
    std::vector<TEntry> entries;
    entries.reserve(FView.size());
    for (const int row : FView) {
      const QVariant& v = FRows[row].Values[field];
      entries.push_back({!v.isNull(), v.isNull() ? TKey() : keyOf(v), FRows[row].Key, row});
    }
    // The order of CompareValues then of the records' keys: null first.
    std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
      if (a.Present != b.Present) return !a.Present;
      if (a.Value < b.Value) return true;
      if (b.Value < a.Value) return false;
      return a.Key < b.Key;
    });
    for (size_t i = 0; i < entries.size(); ++i) FView[i] = entries[i].Row;
  };
  const TFieldType type =
      FIndexFields.size() == 1 ? FFieldDefs[FIndexFields.front()].DataType : TFieldType::ftString;
  if (FView.empty()) return;
  if (type == TFieldType::ftFloat)
    sortBy([](const QVariant& v) { return v.toDouble(); });
  else if (IsIntegerType(type))
    sortBy([](const QVariant& v) { return v.toLongLong(); });
  else
    std::sort(FView.begin(), FView.end(),
              [this](int a, int b) { return Compare(FRows[a], FRows[b]) < 0; });
}

void TTableStore::Rebuild(quint64 followKey) {
  const int previous = FCursor;
  FView.clear();
  for (int i = 0; i < static_cast<int>(FRows.size()); ++i)
    if (Passes(FRows[i])) FView.push_back(i);
  SortView();
  int position = -1;
  for (int i = 0; followKey != 0 && i < static_cast<int>(FView.size()); ++i)
    if (FRows[FView[i]].Key == followKey) position = i;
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
  for (int k = 0; k < index.size(); ++k) {
    try {
      wanted.push_back(Coerce(index[k], values[k]));
    } catch (const EDatabaseError&) {
      return false;  // a value that cannot be held by the field matches no record
    }
  }
  const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int p = 0; p < static_cast<int>(FView.size()); ++p) {
    const TRow& row = FRows[FView[p]];
    bool match = true;
    for (int k = 0; k < index.size() && match; ++k)
      match =
          CompareValues(row.Values[index[k]], wanted[k], FFieldDefs[index[k]].DataType, cs) == 0;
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

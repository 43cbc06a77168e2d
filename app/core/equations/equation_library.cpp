/*
 * Keeps a flat list model of the equations stored in the header table, one entry per record, with
 * a hash from ID to row that must stay in step with the rows. Reload rebuilds both. Store and
 * Erase patch one row in answer to the table's per-record signals, and CatchUp reloads only when
 * the table's change serial differs from the one last seen. TEquationOrder sorts and filters that
 * model by name, creation date, group or ID, breaks ties by ID, and maps IDs to its own rows.
 */
#include "app/core/equations/equation_library.h"

#include "app/core/equations/record_layouts.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

// The header fields a row holds, in the order EntryOf reads them.
QStringList EntryFields() {
  // Indexes 0 to 8 of each row follow this order; EntryOf and the ID lookups in Reload read
  // position 0 as the key.
  return {Header::ID,       Header::FileName,  Header::FileDesc,
          Header::Equation, Header::EqtnComt,  Header::EqtnIcon,
          Header::EqntTotl, Header::GroupName, Header::DateCreated};
}

}  // namespace

TEquationLibrary::TEquationLibrary(TTableStore& header, QObject* parent)
    : QAbstractListModel(parent), FHeader(header) {
  connect(&FHeader, &TTableStore::RecordsReplaced, this, &TEquationLibrary::Reload);
  connect(&FHeader, &TTableStore::RecordStored, this, &TEquationLibrary::Store);
  connect(&FHeader, &TTableStore::RecordErased, this, &TEquationLibrary::Erase);
  connect(&FHeader, &TTableStore::RecordChanged, this, &TEquationLibrary::CatchUp);
  // Fills the rows at once, since no signal arrives for the records already in the table.
  Reload();
}

TEquationLibrary::TEntry TEquationLibrary::EntryOf(const QVariantList& v) {
  TEntry e;
  e.ID = v[0].toLongLong();
  e.Name = v[1].toString();
  e.Description = v[2].toString();
  e.Formula = v[3].toString();
  e.Comment = v[4].toString();
  e.Picture = v[5].toByteArray();
  e.Result = v[6].toDouble();
  e.Group = v[7].toString();
  e.DateCreated = v[8].toString();
  return e;
}

void TEquationLibrary::Reload() {
  beginResetModel();
  FRows.clear();
  FRowOf.clear();
  // A table without the header's fields (not yet laid out) holds no equation.
  if (FHeader.Active() && FHeader.FieldIndex(Header::ID) >= 0) {
    for (const QVariantList& values : FHeader.StoredRecords(EntryFields())) {
      // The row number is taken before push_back, so it is the index the new entry is about to
      // occupy.
      FRowOf.insert(values[0].toLongLong(), static_cast<int>(FRows.size()));
      FRows.push_back(EntryOf(values));
    }
  }
  // Records which table state the rows reflect, for CatchUp to compare against.
  FSeen = FHeader.ChangeSerial();
  endResetModel();
}

void TEquationLibrary::CatchUp() {
  // A change already taken in by Store or Erase, which record the serial themselves, causes no
  // second reload.
  if (FHeader.ChangeSerial() != FSeen) Reload();
}

void TEquationLibrary::Store(qint64 id) {
  FSeen = FHeader.ChangeSerial();
  // Only the first record with this ID is read.
  const auto found = FHeader.RecordsWhere(Header::ID, id, EntryFields(), Qt::CaseSensitive, 1);
  // An ID no longer found leaves the model as it is.
  if (found.empty()) return;
  const int row = RowOf(id);
  // A new ID is appended at the end, which shifts no other row, so the existing FRowOf entries
  // stay valid; ordering is left to TEquationOrder.
  if (row < 0) {
    const int at = static_cast<int>(FRows.size());
    beginInsertRows(QModelIndex(), at, at);
    FRows.push_back(EntryOf(found.front()));
    FRowOf.insert(id, at);
    endInsertRows();
    return;
  }
  FRows[static_cast<size_t>(row)] = EntryOf(found.front());
  emit dataChanged(index(row), index(row));
}

void TEquationLibrary::Erase(qint64 id) {
  FSeen = FHeader.ChangeSerial();
  const int row = RowOf(id);
  if (row < 0) return;
  beginRemoveRows(QModelIndex(), row, row);
  FRows.erase(FRows.begin() + row);
  FRowOf.remove(id);
  // Every row after the removed one moves up: removing row 2 of 5 turns rows 3 and 4 into rows 2
  // and 3.
  for (auto it = FRowOf.begin(); it != FRowOf.end(); ++it)
    if (it.value() > row) --it.value();
  endRemoveRows();
}

int TEquationLibrary::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

QVariant TEquationLibrary::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TEntry& e = FRows[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case NameRole:
      // Display, edit and NameRole all give the equation's name.
      return e.Name;
    case IDRole:
      return e.ID;
    case DescriptionRole:
      return e.Description;
    case FormulaRole:
      return e.Formula;
    case CommentRole:
      return e.Comment;
    case PictureRole:
      return e.Picture;
    case ResultRole:
      return e.Result;
    case GroupRole:
      return e.Group;
    case DateCreatedRole:
      return e.DateCreated;
    default:
      return {};
  }
}

QHash<int, QByteArray> TEquationLibrary::roleNames() const {
  QHash<int, QByteArray> names = QAbstractListModel::roleNames();
  names.insert({{IDRole, "id"},
                {NameRole, "name"},
                {DescriptionRole, "description"},
                {FormulaRole, "formula"},
                {CommentRole, "comment"},
                {PictureRole, "picture"},
                {ResultRole, "result"},
                {GroupRole, "group"},
                {DateCreatedRole, "dateCreated"}});
  return names;
}

int TEquationLibrary::RowOf(qint64 id) const { return FRowOf.value(id, -1); }

qint64 TEquationLibrary::IDAt(int row) const {
  // A row out of range gives ID 0.
  return row >= 0 && row < rowCount() ? FRows[static_cast<size_t>(row)].ID : 0;
}

// -- orders

TEquationOrder::TEquationOrder(QObject* parent) : QSortFilterProxyModel(parent) {
  // A Save or a Delete moves one row; the others keep their places.
  setDynamicSortFilter(true);
  // With dynamic sorting on, rows that change are placed again without a full re-sort being
  // requested.
  sort(0);
}

void TEquationOrder::SetOrder(TBy by) {
  if (FBy == by) return;
  FBy = by;
  // Both the sort and the filter are run again.
  invalidate();
}

void TEquationOrder::SetGroup(const QString& group) {
  if (FGroup == group) return;
  FGroup = group;
  // Only the filter is run again; the order setting is unchanged.
  invalidateRowsFilter();
}

namespace {

// Texts as the header table orders them: without regard to case, then with it.
int CompareTexts(const QString& a, const QString& b) {
  const int r = a.compare(b, Qt::CaseInsensitive);
  // Texts equal but for case are then compared by their character codes, so "ABC" sorts before
  // "abc".
  return r != 0 ? r : a.compare(b, Qt::CaseSensitive);
}

}  // namespace

bool TEquationOrder::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const auto text = [](const QModelIndex& i, int role) { return i.data(role).toString(); };
  int r = 0;
  switch (FBy) {
    case TBy::Name:
      r = CompareTexts(text(left, TEquationLibrary::NameRole),
                       text(right, TEquationLibrary::NameRole));
      break;
    case TBy::DateCreated:
      r = CompareTexts(text(left, TEquationLibrary::DateCreatedRole),
                       text(right, TEquationLibrary::DateCreatedRole));
      break;
    case TBy::Group:
      r = CompareTexts(text(left, TEquationLibrary::GroupRole),
                       text(right, TEquationLibrary::GroupRole));
      break;
    case TBy::ID:
      // Leaves r at 0, so only the ID comparison below decides the order.
      break;
  }
  if (r != 0) return r < 0;
  // Equal values keep the order the equations were added in, as the table keeps them.
  const qint64 a = left.data(TEquationLibrary::IDRole).toLongLong();
  const qint64 b = right.data(TEquationLibrary::IDRole).toLongLong();
  // Equal IDs fall back to the source row, so no two rows compare equal.
  return a != b ? a < b : left.row() < right.row();
}

bool TEquationOrder::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  // An empty group accepts every row.
  if (FGroup.isEmpty()) return true;
  const QModelIndex i = sourceModel()->index(sourceRow, 0, sourceParent);
  return i.data(TEquationLibrary::GroupRole).toString() == FGroup;
}

// Returns the first row, in the current order, whose trimmed name is not less than `text` when
// case is ignored; `text` itself is not trimmed. Returns the row count when there is no such row.
int TEquationOrder::FirstAtOrAfter(const QString& text) const {
  const int count = rowCount();
  for (int row = 0; row < count; ++row)
    if (index(row, 0)
            .data(TEquationLibrary::NameRole)
            .toString()
            .trimmed()
            .compare(text, Qt::CaseInsensitive) >= 0)
      return row;
  return count;
}

int TEquationOrder::RowOf(qint64 id) const {
  const auto* library = qobject_cast<const TEquationLibrary*>(sourceModel());
  if (!library) return -1;
  const int row = library->RowOf(id);
  // A row hidden by the group filter maps to an invalid index, whose row is -1.
  return row < 0 ? -1 : mapFromSource(library->index(row)).row();
}

qint64 TEquationOrder::IDAt(int row) const {
  // An out-of-range row gives an invalid index, whose null data reads as ID 0.
  return index(row, 0).data(TEquationLibrary::IDRole).toLongLong();
}

}  // namespace quillfer

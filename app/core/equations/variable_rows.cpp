/*
 * Holds the current equation's variable rows for Qt item views as a three-column table, one vector
 * entry per grid row, and shows each row's record ID under VariableIDRole on any of its cells.
 * Changes made through setData text, insertRows, removeRows, Assign and Resize reach the vector
 * and emit Edited. Load replaces every row under a model reset and emits Loaded instead. Record ID
 * changes, from SetRecordID or Assign, report only VariableIDRole on the name cell and never emit
 * Edited, so storing a record is not counted as the user's change.
 */
#include "app/core/equations/variable_rows.h"

#include <algorithm>

namespace quillfer {

TVariableRows::TVariableRows(QObject* parent) : QAbstractTableModel(parent) {}

int TVariableRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TVariableRows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TVariableRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  const TVariableRow& r = Row(index.row());
  // An ID of 0 gives an invalid QVariant, so views see no record for a row that was never stored.
  if (role == VariableIDRole) return r.ID == 0 ? QVariant() : QVariant(r.ID);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
  switch (index.column()) {
    case NameColumn:
      return r.Name;
    case DescriptionColumn:
      return r.Description;
    case ValueColumn:
      return r.Value;
    default:
      return QVariant();
  }
}

bool TVariableRows::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The column check matters because SetCell writes Value for any column that is not Name or
  // Description.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) return false;
  if (role == VariableIDRole) {
    // A value that is no number converts to 0, which makes the row stand for no record.
    SetRecordID(index.row(), value.toLongLong());
    return true;
  }
  if (role != Qt::EditRole && role != Qt::DisplayRole) return false;
  SetCell(index.row(), index.column(), value.toString());
  return true;
}

Qt::ItemFlags TVariableRows::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant TVariableRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case NameColumn:
      return QStringLiteral("Variable Name");
    case DescriptionColumn:
      return QStringLiteral("Description");
    case ValueColumn:
      return QStringLiteral("Value");
    default:
      return QVariant();
  }
}

void TVariableRows::SetCell(int row, int column, const QString& text) {
  TVariableRow& r = FRows[static_cast<size_t>(row)];
  QString& cell = column == NameColumn          ? r.Name
                  : column == DescriptionColumn ? r.Description
                                                : r.Value;
  // Unchanged text returns before any signal, so Assign rewriting identical rows emits no Edited.
  if (cell == text) return;
  cell = text;
  emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole, Qt::EditRole});
  emit Edited();
}

bool TVariableRows::insertRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || row > rowCount() || count <= 0) return false;
  beginInsertRows(parent, row, row + count - 1);
  // New rows are default rows: ID 0 and empty name, description and value.
  FRows.insert(FRows.begin() + row, static_cast<size_t>(count), TVariableRow{});
  endInsertRows();
  emit Edited();
  return true;
}

bool TVariableRows::removeRows(int row, int count, const QModelIndex& parent) {
  // With 5 rows, removeRows(3, 2) erases rows 3 and 4, while removeRows(4, 2) is refused because 6
  // > 5.
  if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount()) return false;
  beginRemoveRows(parent, row, row + count - 1);
  FRows.erase(FRows.begin() + row, FRows.begin() + row + count);
  endRemoveRows();
  emit Edited();
  return true;
}

void TVariableRows::Load(std::vector<TVariableRow> rows) {
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
  emit Loaded();
}

void TVariableRows::Assign(const std::vector<TVariableRow>& rows) {
  const int wanted = static_cast<int>(rows.size());
  // The row count is matched first, so that every row index below is valid. For example, 5 rows
  // assigned 3 drop rows 3 and 4, then rows 0 to 2 are compared cell by cell.
  if (rowCount() > wanted) removeRows(wanted, rowCount() - wanted);
  if (rowCount() < wanted) insertRows(rowCount(), wanted - rowCount());
  for (int r = 0; r < wanted; ++r) {
    const TVariableRow& v = rows[static_cast<size_t>(r)];
    SetCell(r, NameColumn, v.Name);
    SetCell(r, DescriptionColumn, v.Description);
    SetCell(r, ValueColumn, v.Value);
    // The record a row stands for moves with it (a row deleted above it), which is no edit.
    if (Row(r).ID != v.ID) {
      FRows[static_cast<size_t>(r)].ID = v.ID;
      emit dataChanged(index(r, NameColumn), index(r, NameColumn), {VariableIDRole});
    }
  }
}

void TVariableRows::Resize(int count) {
  // A count of 0 or less still leaves one empty row.
  count = std::max(count, 1);
  if (rowCount() > count) removeRows(count, rowCount() - count);
  if (rowCount() < count) insertRows(rowCount(), count - rowCount());
}

void TVariableRows::SetRecordID(int row, qint64 id) {
  // An out-of-range row or an unchanged ID emits nothing.
  if (row < 0 || row >= rowCount() || Row(row).ID == id) return;
  FRows[static_cast<size_t>(row)].ID = id;
  emit dataChanged(index(row, NameColumn), index(row, NameColumn), {VariableIDRole});
}

}  // namespace quillfer

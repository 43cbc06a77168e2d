/*
 * Serves the print window's grid straight from a TPrintTable that it holds by reference. The grid
 * asks for each cell as it shows it, and the cell is formatted for display at that moment. The
 * table is flat: a valid parent has no children, and a table that is not loaded shows no rows and
 * no columns. Reset makes the grid ask again after the table behind the reference was replaced.
 */
#include "app/gui/print_window/print_table_model.h"

#include <QDateTime>
#include <QLocale>

#include "app/gui/print_window/print_table.h"

namespace quillfer {

int TPrintTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !FTable.Loaded ? 0 : FTable.RowCount();
}

int TPrintTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !FTable.Loaded ? 0 : static_cast<int>(FTable.Fields.size());
}

QVariant TPrintTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
  // Numbers in the user's locale, dates and times too.
  const QVariant value = FTable.Value(index.row(), index.column());
  if (value.isNull()) return QString();
  // Fifteen significant digits round away a double's binary tail: 0.1 shows as 0.1, not
  // 0.1000000000000000055.
  if (value.typeId() == QMetaType::Double) return QLocale().toString(value.toDouble(), 'g', 15);
  if (value.typeId() == QMetaType::QDateTime)
    return QLocale().toString(value.toDateTime().toLocalTime(), QLocale::ShortFormat);
  return value.toString();
}

QVariant TPrintTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  // Rows are numbered from 1, however the table is ordered.
  if (orientation == Qt::Vertical) return section + 1;
  return section >= 0 && section < FTable.Fields.size() ? FTable.Fields[section].Name : QString();
}

void TPrintTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

}  // namespace quillfer

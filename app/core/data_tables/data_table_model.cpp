#include "app/core/data_tables/data_table_model.h"

#include <QDateTime>
#include <QFont>
#include <algorithm>

#include "app/core/data_tables/data_cell_text.h"
#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/equation_text.h"
#include "app/platform/exception_display.h"
#include "app/platform/row_progress.h"
#include "app/platform/table_store.h"

namespace quillfer {

TDataTableModel::TDataTableModel(TTableStore* table, QObject* parent)
    : QAbstractTableModel(parent), FTable(table) {
  connect(FTable, &TTableStore::RecordChanged, this, &TDataTableModel::TableChanged);
  connect(FTable, &TTableStore::FieldChanged, this, &TDataTableModel::TableChanged);
  TableChanged();
}

TDataTableModel::TDataTableModel(TDataTableDocument& document, QObject* parent)
    : TDataTableModel(&document.Table(), parent) {
  FDocument = &document;
}

int TDataTableModel::TableRecordRows() const {
  if (!FTable->Active()) return 0;
  return FTable->RecordCount() + (FTable->State() == TDataSetState::dsInsert ? 1 : 0);
}

void TDataTableModel::TableChanged() {
  if (FSuspended) return;
  if (!FTable->Active()) FGridOnly.clear();  // a closed table takes its grid-only rows with it
  Follow();
}

void TDataTableModel::Resume() {
  FSuspended = false;
  Follow();
}

void TDataTableModel::Follow() {
  FGridOnlyStale = true;
  QStringList columns;
  if (FTable->Active())
    for (const TFieldDef& d : FTable->FieldDefs()) columns << d.Name;
  const int records = TableRecordRows();
  if (columns != FColumns || records != FRecordRows) {
    ShowAnew(columns, records);
    return;
  }
  // The same rows with new values (a run over every record): the grid reads its cells again and
  // keeps its current cell, selection and scroll position; shown anew, its row header would lay
  // out every row once more.
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TDataTableModel::ShowAnew(const QStringList& columns, int records) {
  const quint64 shown = ++FShown;
  const int perSlice = std::max(RowsPerSlice, 1);
  beginResetModel();
  FColumns = columns;
  FRecordRows = std::min(records, perSlice);
  endResetModel();
  if (FRecordRows == records) return;
  // A grid that shows part of the table is no place to stop: the slices run to their end,
  // whatever the user asked meanwhile, and quickly.
  const TRowHold whole;
  while (FRecordRows < records) {
    // The window answers here: what it does may show the table anew, which then takes over.
    ReportRows(FRecordRows, records);
    if (shown != FShown) return;
    const int slice = std::min(perSlice, records - FRecordRows);
    // Before the grid-only rows, which stay the last.
    beginInsertRows(QModelIndex(), FRecordRows, FRecordRows + slice - 1);
    FRecordRows += slice;
    FGridOnlyStale = true;  // they add up the rows the grid has
    endInsertRows();
  }
}

int TDataTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FRecordRows + static_cast<int>(FGridOnly.size());
}

int TDataTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

int TDataTableModel::CurrentRecordRow() const {
  if (!FTable->Active()) return -1;
  if (FTable->State() == TDataSetState::dsInsert) return FTable->RecordCount();
  return FTable->RecNo() - 1;
}

QVariant TDataTableModel::RecordValue(int row, int column) const {
  if (row < 0 || row >= FRecordRows || column < 0 || column >= columnCount()) return QVariant();
  const bool editing =
      FTable->State() == TDataSetState::dsEdit || FTable->State() == TDataSetState::dsInsert;
  return editing && row == CurrentRecordRow() ? FTable->Value(column)
                                              : FTable->StoredValue(row + 1, column);
}

QString TDataTableModel::CellText(int row, int column) const {
  if (row < 0 || column < 0 || column >= columnCount()) return QString();
  if (row >= FRecordRows) {
    const size_t g = static_cast<size_t>(row - FRecordRows);
    const std::vector<QStringList>& texts = GridOnlyTexts();
    if (g >= texts.size()) return QString();
    return column < texts[g].size() ? texts[g][column] : QString();
  }
  return DataCellText(RecordValue(row, column), FTable->FieldDefs()[column]);
}

QVariant TDataTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const int row = index.row(), column = index.column();
  if (role == Qt::DisplayRole) return CellText(row, column);
  if (role == Qt::EditRole) {
    if (row >= FRecordRows) return CellText(row, column);
    const TFieldDef& field = FTable->FieldDefs()[column];
    // A date is edited as a date; numbers in full, every digit stored.
    if (field.DataType == TFieldType::ftDateTime) {
      const QVariant v = RecordValue(row, column);
      return QVariant(v.isNull() ? QDateTime::currentDateTime() : v.toDateTime().toLocalTime());
    }
    return DataCellFullText(RecordValue(row, column), field);
  }
  if (role == Qt::ToolTipRole && row < FRecordRows) {
    const QString full = DataCellFullText(RecordValue(row, column), FTable->FieldDefs()[column]);
    if (!full.isEmpty()) return full;
    return QVariant();
  }
  if (role == Qt::FontRole && row >= FRecordRows) {
    // Totals and Mean stand out from the records.
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  if (role == Qt::TextAlignmentRole && row < FRecordRows &&
      FTable->FieldDefs()[column].DataType == TFieldType::ftFloat)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::TextAlignmentRole && row >= FRecordRows && column + 1 < columnCount())
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return QVariant();
}

QVariant TDataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal)
    return section >= 0 && section < FColumns.size() ? FColumns[section] : QVariant();
  return section + 1;
}

Qt::ItemFlags TDataTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The table numbers its records itself; grid-only rows are no records to edit.
  if (index.row() < FRecordRows &&
      FTable->FieldDefs()[index.column()].DataType != TFieldType::ftAutoInc)
    f |= Qt::ItemIsEditable;
  return f;
}

bool TDataTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() >= FRecordRows) return false;
  const int row = index.row(), column = index.column();
  const TFieldDef& field = FTable->FieldDefs()[column];
  QVariant stored;
  if (field.DataType == TFieldType::ftFloat) {
    const QString text = value.toString().trimmed();
    // A cell left as it was given to the editor keeps its stored value.
    if (text == DataCellFullText(RecordValue(row, column), field)) return true;
    double number = 0.0;
    if (!text.isEmpty()) {
      if (!ReadValueText(text, number)) {
        emit ValueRefused(ValueNotNumberMessage(field.Name, text));
        return false;
      }
      stored = number;
    }
  } else {
    stored = value;
  }
  bool done = false;
  RunHandler([&] {
    // The record stays in edit mode, posted when the table moves on or is saved.
    if (FDocument) {
      if (row != CurrentRecordRow()) FDocument->MoveTo(row + 1);
      FDocument->SetCell(column, stored);
    } else {
      if (row != CurrentRecordRow()) FTable->MoveTo(row + 1);
      FTable->Edit();
      FTable->SetValue(column, stored);
    }
    done = true;
  });
  if (done) emit CellTyped();
  return done;
}

void TDataTableModel::AddGridOnlyRow(bool mean) {
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  FGridOnly.push_back(mean);
  FGridOnlyStale = true;
  endInsertRows();
}

const std::vector<QStringList>& TDataTableModel::GridOnlyTexts() const {
  if (!FGridOnlyStale && FGridOnlyTexts.size() == FGridOnly.size()) return FGridOnlyTexts;
  FGridOnlyTexts.clear();
  const int columns = columnCount();
  // Each number column's sum over the records, the ID column's too; the last column names the
  // row.
  std::vector<double> sums(static_cast<size_t>(std::max(columns, 0)), 0.0);
  std::vector<bool> numeric(sums.size(), false);
  for (int c = 0; c + 1 < columns; ++c) {
    const TFieldType type = FTable->FieldDefs()[c].DataType;
    numeric[static_cast<size_t>(c)] = type == TFieldType::ftFloat || IsIntegerType(type);
    if (!numeric[static_cast<size_t>(c)]) continue;
    for (int r = 0; r < FRecordRows; ++r) {
      const QVariant v = RecordValue(r, c);
      if (!v.isNull()) sums[static_cast<size_t>(c)] += v.toDouble();
    }
  }
  for (const bool mean : FGridOnly) {
    QStringList texts;
    for (int c = 0; c + 1 < columns; ++c) {
      if (!numeric[static_cast<size_t>(c)]) {
        texts << QString();
        continue;
      }
      const double sum = sums[static_cast<size_t>(c)];
      // The mean of no rows is no number: the cell stays empty.
      if (mean)
        texts << (FRecordRows > 0 ? ColumnSumText(sum / FRecordRows) : QString());
      else
        texts << ColumnSumText(sum);
    }
    if (columns > 0) texts << (mean ? QStringLiteral("Mean") : QStringLiteral("Totals"));
    FGridOnlyTexts.push_back(texts);
  }
  FGridOnlyStale = false;
  return FGridOnlyTexts;
}

void TDataTableModel::ClearGridOnlyRows() {
  if (FGridOnly.empty()) return;
  beginRemoveRows(QModelIndex(), FRecordRows, rowCount() - 1);
  FGridOnly.clear();
  endRemoveRows();
}

}  // namespace quillfer

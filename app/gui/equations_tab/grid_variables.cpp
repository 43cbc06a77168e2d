/*
 * Turns the variable grid's rows into plain records and keeps each row's variable ID in its name
 * cell's item data. That item is created only when there is an ID to hold. Checking the rows is
 * left to ReadVariableRows.
 */
#include "app/gui/equations_tab/grid_variables.h"

#include <QTableWidget>

namespace quillfer {

namespace {

QString CellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  // A cell that was never filled has no item and reads as an empty string.
  return item ? item->text() : QString();
}

}  // namespace

qint64 GridVariableID(const QTableWidget* grid, int row) {
  const QTableWidgetItem* item = grid->item(row, 0);
  return item ? item->data(VariableIDRole).toLongLong() : 0;
}

void SetGridVariableID(QTableWidget* grid, int row, qint64 id) {
  QTableWidgetItem* item = grid->item(row, 0);
  if (!item) {
    // Clearing the ID of a row that has no item needs nothing done, so no item is made just to
    // hold no ID.
    if (id == 0) return;
    item = new QTableWidgetItem;
    grid->setItem(row, 0, item);
  }
  // ID 0 is stored as an empty QVariant, and toLongLong reads that back as 0.
  item->setData(VariableIDRole, id == 0 ? QVariant() : QVariant(id));
}

std::vector<TVariableRow> GridRows(const QTableWidget* grid) {
  std::vector<TVariableRow> rows;
  rows.reserve(static_cast<size_t>(grid->rowCount()));
  for (int r = 0; r < grid->rowCount(); ++r)
    rows.push_back({GridVariableID(grid, r), CellText(grid, r, 0), CellText(grid, r, 1),
                    CellText(grid, r, 2)});
  return rows;
}

TGridVariables ReadGridVariables(const QTableWidget* grid) {
  return ReadVariableRows(GridRows(grid));
}

}  // namespace quillfer

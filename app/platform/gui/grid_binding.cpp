/*
 * Mirrors a table's records in a QTableWidget, one row per record and one column per field, and
 * sends the user's cell edits and row choices back to the table. Table signals call Refresh, which
 * rewrites the rows with the grid's signals blocked and FRefreshing set, so the rewrite is not
 * taken for a user action. A row change moves the table, and a cell change checks the text and
 * writes it through RunHandler. Both end with Refresh, so the grid shows what the table actually
 * holds.
 */
#include "app/platform/gui/grid_binding.h"

#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

#include "app/platform/app_exceptions.h"
#include "app/platform/exception_display.h"
#include "app/platform/table_store.h"
#include "app/platform/text_fit.h"

namespace quillfer {

TGridLink::TGridLink(TTableStore* table, QTableWidget* grid)
    : QObject(grid), FTable(table), FGrid(grid) {
  connect(FTable, &TTableStore::RecordChanged, this, &TGridLink::Refresh);
  connect(FTable, &TTableStore::FieldChanged, this, &TGridLink::Refresh);
  connect(grid, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int previousRow, int) {
            // Only a change of row counts; moving across columns of the same row leaves the table
            // where it is.
            if (!FRefreshing && row != previousRow) RowChosen(row);
          });
  connect(grid, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (!FRefreshing) CellEdited(row, column);
  });
  Refresh();
}

QString TGridLink::CellText(int row, int field) const {
  // The current record's row shows its unposted values, and other rows show what is stored. While
  // inserting, the new record takes the row after the last, index RecordCount.
  const bool editing =
      FTable->State() == TDataSetState::dsEdit || FTable->State() == TDataSetState::dsInsert;
  const int current =
      FTable->State() == TDataSetState::dsInsert ? FTable->RecordCount() : FTable->RecNo() - 1;
  const QString name = FTable->FieldDefs()[field].Name;
  const QVariant v =
      editing && row == current ? FTable->Value(field) : FTable->StoredValue(row + 1, name);
  return v.isNull() ? QString() : v.toString();
}

void TGridLink::Refresh() {
  if (!FGrid) return;
  FRefreshing = true;
  const QSignalBlocker block(FGrid);
  const auto& defs = FTable->FieldDefs();
  if (FGrid->columnCount() != defs.size()) {
    FGrid->setColumnCount(static_cast<int>(defs.size()));
    QStringList names;
    for (const TFieldDef& d : defs) names << d.Name;
    FGrid->setHorizontalHeaderLabels(names);
  }
  const bool inserting = FTable->State() == TDataSetState::dsInsert;
  // With 5 records while inserting there are 6 rows, the last one for the new record; an inactive
  // table gives none.
  const int rows = FTable->Active() ? FTable->RecordCount() + (inserting ? 1 : 0) : 0;
  FGrid->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < defs.size(); ++c) {
      QTableWidgetItem* item = FGrid->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        // The table numbers its records itself.
        if (defs[c].DataType == TFieldType::ftAutoInc)
          item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        FGrid->setItem(r, c, item);
      }
      item->setText(CellText(r, c));
    }
  }
  const int current = inserting ? rows - 1 : FTable->RecNo() - 1;
  // The current column is kept, and is at least 0. When RecNo gives 0 or less, the selection is
  // cleared.
  if (current >= 0)
    FGrid->setCurrentCell(current, std::max(FGrid->currentColumn(), 0));
  else
    FGrid->setCurrentCell(-1, -1);
  FRefreshing = false;
}

void TGridLink::RowChosen(int row) {
  if (row < 0 || !FTable->Active()) return;
  const bool inserting = FTable->State() == TDataSetState::dsInsert;
  if (inserting && row == FTable->RecordCount()) return;  // the new record's own row
  if (!inserting && row == FTable->RecNo() - 1) return;
  // Moving posts a record left in edit or insert state, as the table does on any move.
  RunHandler([this, row] { FTable->MoveTo(row + 1); });
  // A failed post keeps the table where it was; the grid shows that.
  Refresh();
}

void TGridLink::CellEdited(int row, int column) {
  const QString text = FGrid->item(row, column) ? FGrid->item(row, column)->text() : QString();
  RunHandler([this, row, column, text] {
    // A text the field cannot keep is refused, not cut; the cell shows the field again.
    const TFieldDef& def = FTable->FieldDefs()[column];
    if (def.DataType == TFieldType::ftString && !TextFits(text, def.Size))
      throw EDatabaseError(TextTooLongMessage(QStringLiteral("The ") + def.Name, def.Size));
    const bool inserting = FTable->State() == TDataSetState::dsInsert;
    const bool onCurrent = inserting ? row == FTable->RecordCount() : row == FTable->RecNo() - 1;
    // A cell on another row first moves the table there, which posts any pending record, and then
    // edits that record.
    if (!onCurrent) FTable->MoveTo(row + 1);
    FTable->Edit();
    FTable->SetValue(column, text);
  });
  Refresh();
}

}  // namespace quillfer

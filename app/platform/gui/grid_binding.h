// Binds a table widget to a record table: one column per field, one row per visible record in
// index order and a last row for a record being inserted. The grid follows the table's current
// record; choosing a row moves the table there, and editing a cell edits that record (posted
// when the table moves on or is saved, as bound controls do).
#pragma once

#include <QObject>
#include <QPointer>

class QTableWidget;

namespace quillfer {

class TTableStore;

class TGridLink : public QObject {
  Q_OBJECT
 public:
  TGridLink(TTableStore* table, QTableWidget* grid);

  // Shows the table's records and selects the current one.
  void Refresh();

 private:
  void RowChosen(int row);
  void CellEdited(int row, int column);
  // The text of a field of the grid's row: the edit buffer for the current record.
  QString CellText(int row, int field) const;

  TTableStore* FTable;
  QPointer<QTableWidget> FGrid;
  bool FRefreshing = false;
};

}  // namespace quillfer

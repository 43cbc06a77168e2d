// The variable grid of the Equations tab (name, description, value): a view of the current
// equation's variable rows, which the document holds; the grid keeps no copy of them. Tab moves
// from cell to cell as in a spreadsheet and leaves the grid after its last cell (Shift+Tab
// before its first), so that the keyboard reaches every control of the panel; Tab into the grid
// starts at its first cell (Shift+Tab at its last), where the first key typed opens the editor. A
// name or description typed longer than the variable file keeps is refused in the cell, with a
// message.
#pragma once

#include <QTableView>

namespace quillfer {

class TVariableRows;

class TVariableGrid : public QTableView {
  Q_OBJECT
 public:
  TVariableGrid(TVariableRows& rows, QWidget* parent = nullptr);

  int rowCount() const;
  int columnCount() const;
  int currentRow() const { return currentIndex().row(); }
  int currentColumn() const { return currentIndex().column(); }
  void setCurrentCell(int row, int column);
  // The cell's text as the rows hold it; empty outside them.
  QString Text(int row, int column) const;

 signals:
  // The user chose a cell, by a click or by moving to it with the keyboard (never a load of the
  // rows or a row deleted under the current cell).
  void CellChosen(int row, int column);

 protected:
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Whether Tab (next) or Shift+Tab leaves the grid from the current cell.
  bool AtEdge(bool next) const;
  // Moves the focus to the control before or after the grid.
  void Leave(bool next);
  void ChooseCurrent(const QModelIndex& before);
};

}  // namespace quillfer

// The variable grid of the Equations tab (name, description, value). Tab moves from cell to cell
// as in a spreadsheet and leaves the grid after its last cell (Shift+Tab before its first), so
// that the keyboard reaches every control of the panel. A name or description typed longer than
// the variable file keeps is refused in the cell, with a message.
#pragma once

#include <QTableWidget>

namespace quillfer {

class TVariableGrid : public QTableWidget {
  Q_OBJECT
 public:
  TVariableGrid(int rows, int columns, QWidget* parent = nullptr);

 protected:
  bool focusNextPrevChild(bool next) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  // Whether Tab (next) or Shift+Tab leaves the grid from the current cell.
  bool AtEdge(bool next) const;
  // Moves the focus to the control before or after the grid.
  void Leave(bool next);
};

}  // namespace quillfer

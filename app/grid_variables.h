// The variables as the grid holds them, read and checked in one pass before anything is stored:
// the rows with a name, each value cell read as a number.
#pragma once

#include <QString>
#include <Qt>
#include <vector>

class QTableWidget;

namespace quillfer {

// The variable record a grid row was loaded from is kept in its name cell under this role: the
// row stays that record when the user types another name over it (a rename), and a row without
// one is a new variable until Save stores it.
inline constexpr int VariableIDRole = Qt::UserRole + 1;

// The ID of the record row `row` stands for; 0 when it has none.
qint64 GridVariableID(const QTableWidget* grid, int row);
// Makes row `row` stand for the record `id` (0: for none), keeping its name.
void SetGridVariableID(QTableWidget* grid, int row, qint64 id);

struct TGridVariable {
  int Row = 0;    // the grid row
  qint64 ID = 0;  // the record it was loaded from or stored into; 0 for none
  QString Name;
  QString Description;
  QString ValueText;  // the cell as typed; blank when no value was given
  double Value = 0.0;
};

struct TGridVariables {
  std::vector<TGridVariable> Rows;
  // The warning for the first row that cannot be stored; empty when every row can.
  QString Fault;
};

// Reads column 0 (name), 1 (description) and 2 (value) of every grid row that has a name; a row
// without a name holds no variable. A value that is not a number, or a name or description
// longer than the variable file keeps, stops the reading with a fault naming the variable.
TGridVariables ReadGridVariables(const QTableWidget* grid);

}  // namespace quillfer

// The variables as the grid holds them, read and checked in one pass before anything is stored:
// the rows with a name, each value cell read as a number.
#pragma once

#include <QString>
#include <vector>

class QTableWidget;

namespace quillfer {

struct TGridVariable {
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

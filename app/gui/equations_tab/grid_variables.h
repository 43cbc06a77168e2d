// The variables as the grid holds them, read and checked in one pass before anything is stored:
// the rows with a name, each value cell read as a number.
#pragma once

#include <QString>
#include <Qt>
#include <vector>

#include "app/core/equations/equation_store.h"
#include "app/core/equations/variable_rows.h"

class QTableWidget;

namespace quillfer {

// The variable record a grid row was loaded from is kept in its name cell under VariableIDRole
// (variable_rows.h): the row stays that record when the user types another name over it (a
// rename), and a row without one is a new variable until Save stores it.

// The ID of the record row `row` stands for; 0 when it has none.
qint64 GridVariableID(const QTableWidget* grid, int row);
// Makes row `row` stand for the record `id` (0: for none), keeping its name.
void SetGridVariableID(QTableWidget* grid, int row, qint64 id);

// A grid row read and checked, and the rows read (equation_store.h).
using TGridVariable = TVariableToStore;
using TGridVariables = TVariablesToStore;

// Reads column 0 (name), 1 (description) and 2 (value) of every grid row that has a name; a row
// without a name holds no variable. A value that is not a number, or a name or description
// longer than the variable file keeps, stops the reading with a fault naming the variable.
TGridVariables ReadGridVariables(const QTableWidget* grid);
// Every row of the grid as it stands, with the record each stands for.
std::vector<TVariableRow> GridRows(const QTableWidget* grid);

}  // namespace quillfer

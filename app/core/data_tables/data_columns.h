// Which column of a data table holds which variable. A column belongs to a variable record: its
// field's Owner is the record's ID, so that it follows the variable whatever the variable is
// renamed to and wherever it stands among the others. A column that no record owns yet (a table
// written before columns had owners, an imported or a received one, a column made for a variable
// that was not stored yet) belongs to the variable of its exact name.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

#include "app/platform/table_fields.h"

namespace quillfer {

class TTableStore;

// A variable of an equation as the data table sees it: its record's ID (0 for a variable not
// stored yet) and its name.
struct TTableVariable {
  qint64 ID = 0;
  QString Name;
};

// A column of the table other than ID, Result and Date: a variable's column, or the values of a
// variable the equation no longer has. A column of text (written by an older copy, or edited
// outside) is one too: its values are never dropped unseen.
bool IsVariableColumn(const TFieldDef& field);

// For each variable, the position of the column that holds it, -1 for none: the column it owns,
// else a column of its exact name that no record owns.
std::vector<int> BoundColumns(const QVector<TFieldDef>& fields,
                              const std::vector<TTableVariable>& variables);

// Gives every column found by name its variable's record as owner (in memory; the table keeps
// it from its next write on). Variables not stored yet give no owner. A column owned by none of
// the records given (a record lost with a damaged variable file, a variable removed) is first
// given back to the variable of its name, if the equation has one.
void OwnBoundColumns(TTableStore& table, const std::vector<TTableVariable>& variables);

// Whether the variables no longer match the table's columns: a variable without a column, one
// whose column carries another name, or one whose column holds no numbers (text), or a table
// without a Result column. A variable removed from the equation is no change.
bool ColumnsDiffer(const QVector<TFieldDef>& fields, const std::vector<TTableVariable>& variables);

// The names of the variables that have no column.
QStringList VariablesWithoutColumn(const QVector<TFieldDef>& fields,
                                   const std::vector<TTableVariable>& variables);

// The table rebuilt for the variables: ID, a column per variable in their order (named and
// owned by it), Result, Date. The Date column takes no old values.
struct TRestructure {
  QVector<TFieldDef> Fields;
  // For each new column, the old column whose values it takes; -1 for none.
  std::vector<int> From;
  // The old variable columns that no variable keeps: the columns of removed variables.
  std::vector<int> Dropped;
  // The old columns of another type than a number (text) whose values a variable takes: those
  // that do not read as numbers are not carried over.
  std::vector<int> Converted;
};
TRestructure RestructuredLayout(const QVector<TFieldDef>& old,
                                const std::vector<TTableVariable>& variables);

// A data table received from another copy of the program names that copy's variable records as
// its columns' owners. They are forgotten in the file (before it takes its place here), so that
// each column belongs to the variable of its name among the records made here for it.
void AdoptReceivedDataTable(const QString& path);

}  // namespace quillfer

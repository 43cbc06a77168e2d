/*
 * Matches an equation's variables to the columns of its data table and plans the table's rebuild.
 * BoundColumns holds the one matching rule, first by owner record and then by exact name among
 * unowned columns, and each other function builds on its result. OwnBoundColumns writes that
 * matching into the table's field owners. ColumnsDiffer and VariablesWithoutColumn only read it.
 * RestructuredLayout turns it into a new layout with, for each new column, the old column that
 * feeds it.
 */
#include "app/core/data_tables/data_columns.h"

#include <algorithm>

#include "app/core/equations/record_layouts.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

bool IsVariableColumn(const TFieldDef& field) {
  return field.Name != DataTable::ID && field.Name != DataTable::Result &&
         field.Name != DataTable::Date;
}

std::vector<int> BoundColumns(const QVector<TFieldDef>& fields,
                              const std::vector<TTableVariable>& variables) {
  std::vector<int> bound(variables.size(), -1);
  // Each column goes to one variable at most: with two unstored variables both named "a" and one
  // column "a", the first gets it and the second gets -1.
  std::vector<bool> taken(static_cast<size_t>(fields.size()), false);
  // Owners first: a column found by name never takes the place of an owned one.
  for (size_t v = 0; v < variables.size(); ++v) {
    // A variable not stored yet owns nothing; it can only be matched by name in the second pass.
    if (variables[v].ID <= 0) continue;
    for (int c = 0; c < fields.size(); ++c)
      if (!taken[c] && IsVariableColumn(fields[c]) && fields[c].Owner == variables[v].ID) {
        bound[v] = c;
        taken[c] = true;
        break;
      }
  }
  for (size_t v = 0; v < variables.size(); ++v) {
    if (bound[v] >= 0) continue;
    for (int c = 0; c < fields.size(); ++c)
      if (!taken[c] && IsVariableColumn(fields[c]) && fields[c].Owner == 0 &&
          fields[c].Name == variables[v].Name) {
        bound[v] = c;
        taken[c] = true;
        break;
      }
  }
  return bound;
}

void OwnBoundColumns(TTableStore& table, const std::vector<TTableVariable>& variables) {
  const QVector<TFieldDef>& fields = table.FieldDefs();
  for (int c = 0; c < fields.size(); ++c) {
    const qint64 owner = fields[c].Owner;
    // Owners not among the given records are cleared, so the name pass below can bind those
    // columns again.
    if (owner == 0 || !IsVariableColumn(fields[c])) continue;
    if (std::none_of(variables.begin(), variables.end(),
                     [owner](const TTableVariable& v) { return v.ID == owner; }))
      table.SetFieldOwner(c, 0);
  }
  // The matching is redone on the field owners as they are after the clearing above.
  const std::vector<int> bound = BoundColumns(table.FieldDefs(), variables);
  for (size_t v = 0; v < variables.size(); ++v)
    if (bound[v] >= 0 && variables[v].ID > 0 && table.FieldDefs()[bound[v]].Owner == 0)
      table.SetFieldOwner(bound[v], variables[v].ID);
}

bool ColumnsDiffer(const QVector<TFieldDef>& fields, const std::vector<TTableVariable>& variables) {
  const std::vector<int> bound = BoundColumns(fields, variables);
  for (size_t v = 0; v < variables.size(); ++v)
    if (bound[v] < 0 || fields[bound[v]].Name != variables[v].Name ||
        fields[bound[v]].DataType != TFieldType::ftFloat)
      return true;
  // A table made elsewhere may lack the column Calculate writes its results into.
  return std::none_of(fields.begin(), fields.end(),
                      [](const TFieldDef& f) { return f.Name == DataTable::Result; });
}

QStringList VariablesWithoutColumn(const QVector<TFieldDef>& fields,
                                   const std::vector<TTableVariable>& variables) {
  const std::vector<int> bound = BoundColumns(fields, variables);
  QStringList missing;
  for (size_t v = 0; v < variables.size(); ++v)
    if (bound[v] < 0) missing << variables[v].Name;
  return missing;
}

TRestructure RestructuredLayout(const QVector<TFieldDef>& old,
                                const std::vector<TTableVariable>& variables) {
  const std::vector<int> bound = BoundColumns(old, variables);
  // Only ID, Result and Date are looked up by name here; a variable column of the same name is
  // passed over.
  const auto named = [&old](const QString& name) {
    for (int c = 0; c < old.size(); ++c)
      if (old[c].Name == name && !IsVariableColumn(old[c])) return c;
    return -1;
  };
  TRestructure made;
  QStringList names;
  for (const TTableVariable& v : variables) names << v.Name;
  made.Fields = DataTable::Fields(names);
  made.From.assign(static_cast<size_t>(made.Fields.size()), -1);
  // ID, then the variables, then Result and Date.
  made.From[0] = named(DataTable::ID);
  for (size_t v = 0; v < variables.size(); ++v) {
    // New columns follow the layout's order: with three variables, ID is 0, the variables 1 to 3,
    // Result 4.
    const int c = static_cast<int>(v) + 1;
    made.Fields[c].Owner = variables[v].ID;
    made.From[static_cast<size_t>(c)] = bound[v];
    if (bound[v] < 0) continue;
    // A float column keeps its Precision; any other type is listed as Converted, for its values to
    // be checked.
    if (old[bound[v]].DataType == TFieldType::ftFloat)
      // A column keeps the digits its file shows.
      made.Fields[c].Precision = old[bound[v]].Precision;
    else
      made.Converted.push_back(bound[v]);
  }
  const int result = static_cast<int>(variables.size()) + 1;
  made.From[static_cast<size_t>(result)] = named(DataTable::Result);
  if (made.From[static_cast<size_t>(result)] >= 0)
    made.Fields[result].Precision = old[made.From[static_cast<size_t>(result)]].Precision;
  // The copied rows are made anew: their Date is the time of the copy, not the old one.
  std::vector<bool> kept(static_cast<size_t>(old.size()), false);
  for (const int c : bound)
    if (c >= 0) kept[static_cast<size_t>(c)] = true;
  // Every variable column that no variable was bound to is listed as Dropped.
  for (int c = 0; c < old.size(); ++c)
    if (IsVariableColumn(old[c]) && !kept[static_cast<size_t>(c)]) made.Dropped.push_back(c);
  return made;
}

void AdoptReceivedDataTable(const QString& path) { ClearFieldOwners(path); }

}  // namespace quillfer

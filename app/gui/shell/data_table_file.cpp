#include "app/gui/shell/data_table_file.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/equation_store.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/shell/current_equation.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

std::vector<int> RecordsInIDOrder(const TTableStore& table) {
  const int records = table.RecordCount();
  std::vector<int> order(static_cast<size_t>(records));
  for (int r = 0; r < records; ++r) order[static_cast<size_t>(r)] = r + 1;
  const int id = table.FieldIndex(records::DataTable::ID);
  if (id < 0 || table.IndexFieldNames() == records::DataTable::ID) return order;
  std::vector<qint64> ids(static_cast<size_t>(records) + 1, 0);
  for (int r = 1; r <= records; ++r)
    ids[static_cast<size_t>(r)] = table.StoredValue(r, id).toLongLong();
  // A table opened in the order of its file stands in ID order already.
  if (std::is_sorted(ids.begin() + 1, ids.end())) return order;
  std::stable_sort(order.begin(), order.end(), [&ids](int a, int b) {
    return ids[static_cast<size_t>(a)] < ids[static_cast<size_t>(b)];
  });
  return order;
}

QString TDataTableFile::PathOf(const QString& name) const { return FOpen.PathOf(name); }

void TDataTableFile::CheckCreate(const QString& name) const {
  // The equation is stored already (Save checked its name); only its table's file is at stake.
  if (const QString fault = EquationFileNameFault(name); !fault.isEmpty())
    throw EEquationName(RefusedEquationNameMessage(name, fault));
  const TVariablesToStore grid = ReadVariableRows(FDocument.Variables().Rows());
  if (!grid.Fault.isEmpty()) throw EConvertError(grid.Fault);
  // Two columns of one name could not tell their variables apart.
  for (size_t i = 0; i < grid.Rows.size(); ++i)
    for (size_t k = 0; k < i; ++k)
      if (grid.Rows[k].Name == grid.Rows[i].Name)
        throw EConvertError(
            QStringLiteral("The Variable Name \"%1\" is given twice.").arg(grid.Rows[i].Name));
}

std::vector<TTableVariable> TDataTableFile::StoredVariables() const {
  std::vector<TTableVariable> stored;
  if (FCurrent.IsNew() || !FCurrent.Exists()) return stored;
  const TTableStore& variables = FWork.Variables();
  if (!variables.Active()) return stored;
  // Read by key, in the order of the variable file: its cursor and filter stay.
  const QString name = FCurrent.Name();
  for (const QVariantList& v : variables.OrderedRecordsWhere(
           records::Variables::LinkID, FCurrent.ID(),
           {records::Variables::ID, records::Variables::VarName, records::Variables::FileName}))
    if (v[2].toString() == name) stored.push_back({v[0].toLongLong(), v[1].toString()});
  return stored;
}

std::vector<TTableVariable> TDataTableFile::GridVariables() const {
  std::vector<TTableVariable> variables;
  std::vector<bool> named;
  for (const TVariableRow& row : FDocument.Variables().Rows())
    if (!row.Name.trimmed().isEmpty()) variables.push_back({row.ID, row.Name});
  // Rows without a record of their own: the stored one of their name, unless a row keeps it.
  std::vector<TTableVariable> stored;
  for (const TTableVariable& v : variables)
    if (v.ID == 0) {
      stored = StoredVariables();
      break;
    }
  for (TTableVariable& v : variables) {
    if (v.ID != 0) continue;
    for (const TTableVariable& s : stored) {
      if (s.Name != v.Name) continue;
      const bool kept = std::any_of(variables.begin(), variables.end(),
                                    [&s](const TTableVariable& o) { return o.ID == s.ID; });
      if (!kept) v.ID = s.ID;
      break;
    }
  }
  return variables;
}

void TDataTableFile::OwnColumns(TTableStore& table) const {
  // The stored records are the current equation's: another equation's table is left alone.
  if (table.FileName() != PathOf(FCurrent.Name())) return;
  OwnBoundColumns(table, StoredVariables());
}

TEquationValues TDataTableFile::EquationValues() const {
  const TVariablesToStore grid = ReadVariableRows(FDocument.Variables().Rows());
  if (!grid.Fault.isEmpty()) throw EConvertError(grid.Fault);
  TEquationValues values;
  values.Variables = GridVariables();
  // GridVariables and ReadVariableRows read the same named rows in the same order.
  for (size_t v = 0; v < values.Variables.size(); ++v) {
    std::optional<double> value;
    if (v < grid.Rows.size() && !grid.Rows[v].ValueText.trimmed().isEmpty())
      value = grid.Rows[v].Value;
    values.Values.push_back(value);
  }
  values.Result = FWork.Header().Value(records::Header::EqntTotl);
  values.Stored = StoredVariables();
  return values;
}

void TDataTableFile::CreateDataTable(const QString& name, TFileCommit* commit,
                                     const QString& renamedFrom) {
  CheckCreate(name);
  // A name that cannot name an equation has no table to carry over.
  const QString from = EquationFileNameFault(renamedFrom).isEmpty() ? renamedFrom : QString();
  FOpen.Create(name, EquationValues(), commit, from);
}

void TDataTableFile::SetAside(const QString& name, TFileCommit* commit) {
  if (!EquationFileNameFault(name).isEmpty()) return;
  const QString source = PathOf(name);
  // A deletion that is refused or fails leaves the equation, and its table open, as they were.
  if (FOpen.Release(source) && commit)
    commit->OnAbandoned([this, source] { FOpen.Reopen(source); });
  if (!QFile::exists(source)) return;
  // An earlier equation of the same name may have left its table aside already: each keeps its
  // own copy, name@1, name@2, ...
  if (commit)
    commit->Move(source, FOpen.AsidePath(name));
  else
    QFile::rename(source, FOpen.AsidePath(name));
}

}  // namespace quillfer

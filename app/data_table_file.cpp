#include "app/data_table_file.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTableWidget>

#include "app/equation_names.h"
#include "app/grid_variables.h"
#include "app/main_window.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"

namespace quillfer {

using records::DataTable::Extension;

int DataColumnOf(const TTableStore& table, const QString& name) {
  const auto& defs = table.FieldDefs();
  for (int i = 0; i < defs.size(); ++i)
    if (defs[i].Name == name) return i;
  return -1;
}

void PostAndClose(TTableStore& table) {
  if (table.Active()) table.CheckBrowseMode();
  table.Close();
}

QString TDataTableFile::PathOf(const QString& name) const { return W.FILE_PATH + name + Extension; }

void TDataTableFile::CheckCreate(const QString& name) const {
  // The equation is stored already (Save checked its name); only its table's file is at stake.
  if (const QString fault = EquationFileNameFault(name); !fault.isEmpty())
    throw EEquationName(RefusedEquationNameMessage(name, fault));
  const TGridVariables grid = ReadGridVariables(W.StrGrid1);
  if (!grid.Fault.isEmpty()) throw EConvertError(grid.Fault);
}

void TDataTableFile::Release(const QString& path) {
  TTableStore& table = *W.ClientDataSet5;
  if (table.FileName() == path) PostAndClose(table);
}

void TDataTableFile::CreateDataTable(const QString& name, TFileCommit* commit,
                                     const QString& renamedFrom) {
  CheckCreate(name);
  const TGridVariables grid = ReadGridVariables(W.StrGrid1);
  const double result = W.ClientDataSet1->AsFloat(records::Header::EqntTotl);

  TTableStore& table = *W.ClientDataSet5;
  const QString path = PathOf(name);
  // A renamed equation's table follows it, unless the new name already has a table.
  QString source = path;
  if (commit && !renamedFrom.isEmpty() && EquationFileNameFault(renamedFrom).isEmpty() &&
      !QFile::exists(path) && QFile::exists(PathOf(renamedFrom)))
    source = PathOf(renamedFrom);
  // Another equation's table is closed with its changes saved.
  if (table.FileName() != source || !QFile::exists(source)) PostAndClose(table);
  table.SetFileName(source);
  if (!QFile::exists(source)) {
    QStringList columns;
    for (const TGridVariable& v : grid.Rows) columns << v.Name;
    table.SetFieldDefs(records::DataTable::Fields(columns));
    table.CreateDataSet();
  } else {
    table.Open();
  }
  table.SetFileName(path);
  table.SetIndexFieldNames(records::DataTable::Index);
  if (table.IsEmpty()) {
    table.Append();
  } else {
    table.First();
    table.Edit();
  }
  // Each value goes into the column of its variable's name, the result into Result; a table
  // made for other variables keeps its columns and only those of a current name are written.
  const auto put = [&table](const QString& column, double value) {
    const int c = DataColumnOf(table, column);
    if (c >= 0 && table.FieldDefs()[c].DataType == TFieldType::ftFloat) table.SetValue(c, value);
  };
  for (const TGridVariable& v : grid.Rows) put(v.Name, v.Value);
  put(records::DataTable::Result, result);
  table.Post();
  if (!commit) {
    table.SaveToFile();
    return;
  }
  commit->WriteTable(table);
  if (source != path) commit->Remove(source);
}

void TDataTableFile::Rename(const QString& from, const QString& to) {
  if (!EquationFileNameFault(from).isEmpty() || !EquationFileNameFault(to).isEmpty()) return;
  const QString source = PathOf(from), target = PathOf(to);
  if (QFile::exists(source) && !QFile::exists(target)) {
    Release(source);
    QFile::rename(source, target);
  }
}

void TDataTableFile::SetAside(const QString& name, TFileCommit* commit) {
  if (!EquationFileNameFault(name).isEmpty()) return;
  const QString source = PathOf(name);
  Release(source);
  if (!QFile::exists(source)) return;
  // An earlier equation of the same name may have left its table aside already: each keeps its
  // own copy, name@1, name@2, ...
  for (int k = 1;; ++k) {
    const QString target = W.FILE_PATH + name + QLatin1Char('@') + QString::number(k) + Extension;
    if (QFile::exists(target)) continue;
    if (commit)
      commit->Move(source, target);
    else
      QFile::rename(source, target);
    return;
  }
}

}  // namespace quillfer

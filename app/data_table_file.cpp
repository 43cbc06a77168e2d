#include "app/data_table_file.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTableWidget>

#include "app/equation_names.h"
#include "app/grid_variables.h"
#include "app/main_window.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"

namespace quillfer {

using records::DataTable::Extension;

QString TDataTableFile::PathOf(const QString& name) const { return W.FILE_PATH + name + Extension; }

void TDataTableFile::CreateDataTable(const QString& name) {
  RequireEquationName(name);
  const TGridVariables grid = ReadGridVariables(W.StrGrid1);
  if (!grid.Fault.isEmpty()) throw EConvertError(grid.Fault);
  const double result = W.ClientDataSet1->AsFloat(records::Header::EqntTotl);

  TTableStore table;
  table.SetFileName(PathOf(name));
  if (!QFile::exists(table.FileName())) {
    QStringList columns;
    for (const TGridVariable& v : grid.Rows) columns << v.Name;
    table.SetFieldDefs(records::DataTable::Fields(columns));
    table.CreateDataSet();
  } else {
    table.Open();
  }
  table.SetIndexFieldNames(records::DataTable::Index);
  if (table.IsEmpty()) {
    table.Append();
    table.SetValue(records::DataTable::Date, QDateTime::currentDateTime());
  } else {
    table.First();
    table.Edit();
  }
  // Values go by position: variable r into column r + 1, the result after the last variable.
  // A table made for other variables keeps its columns; only its number columns are written.
  const auto put = [&table](int column, double value) {
    if (column < table.FieldDefs().size() &&
        table.FieldDefs()[column].DataType == TFieldType::ftFloat)
      table.SetValue(column, value);
  };
  const int n = static_cast<int>(grid.Rows.size());
  for (int r = 0; r < n; ++r) put(r + 1, grid.Rows[static_cast<size_t>(r)].Value);
  put(n + 1, result);
  table.Post();
  table.SaveToFile();
  table.Close();
}

void TDataTableFile::Rename(const QString& from, const QString& to) {
  if (!EquationNameFault(from).isEmpty() || !EquationNameFault(to).isEmpty()) return;
  const QString source = PathOf(from), target = PathOf(to);
  if (QFile::exists(source) && !QFile::exists(target)) QFile::rename(source, target);
}

void TDataTableFile::SetAside(const QString& name) {
  if (!EquationNameFault(name).isEmpty()) return;
  const QString source = PathOf(name);
  if (!QFile::exists(source)) return;
  const QString target = W.FILE_PATH + name + QStringLiteral("@1") + Extension;
  if (QFile::exists(target)) QFile::remove(target);
  QFile::rename(source, target);
}

}  // namespace quillfer

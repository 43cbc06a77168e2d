/*
 * Reads a table file for the print window, ordering rows by the ID index when the file has an ID
 * field and copying field values by position, then closes it without saving. A missing path or any
 * std::exception gives no table and a fault text instead.
 */
#include "app/print_table.h"

#include <QFile>
#include <exception>

#include "app/platform/table_store.h"
#include "app/record_layouts.h"

namespace quillfer {

TPrintTable ReadPrintTable(const QString& path) {
  TPrintTable result;
  if (path.isEmpty() || !QFile::exists(path)) {
    result.Fault = QStringLiteral("No data table has been saved for this equation.");
    return result;
  }
  try {
    TTableStore table;
    table.SetFileName(path);
    table.Open();
    if (table.FieldIndex(records::DataTable::ID) >= 0)
      table.SetIndexFieldNames(records::DataTable::Index);
    result.Fields = table.FieldDefs();
    for (table.First(); !table.Eof(); table.Next()) {
      QVector<QVariant> row;
      for (int f = 0; f < result.Fields.size(); ++f) row << table.Value(f);
      result.Rows << row;
    }
    // Nothing was changed, so closing leaves the file as it was.
    table.Close();
    result.Loaded = true;
  } catch (const std::exception&) {
    // Drops any rows read before the failure, so a partial table is never shown.
    result = TPrintTable();
    result.Fault = QStringLiteral("The data table of this equation cannot be read.");
  }
  return result;
}

}  // namespace quillfer

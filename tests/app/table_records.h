// Record files written directly through the table store, for tests and benchmarks that need
// files on disk before the program opens them.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include "app/platform/table_store.h"

namespace quillfer {

// Writes a record file with the given records (field name to value) through the table store.
inline void WriteTable(const QString& path, const QVector<TFieldDef>& fields,
                       const QList<QVariantMap>& records) {
  TTableStore table;
  table.SetFieldDefs(fields);
  table.SetFileName(path);
  table.CreateDataSet();
  for (const QVariantMap& record : records) {
    table.Append();
    for (auto it = record.begin(); it != record.end(); ++it) table.SetValue(it.key(), it.value());
    table.Post();
  }
  table.Close();
}

}  // namespace quillfer

// A data table as the print window shows and prints it: read once from its file, in ID order,
// and never written back. A missing or unreadable file gives no table and a reason.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "app/platform/table_fields.h"

namespace quillfer {

struct TPrintTable {
  bool Loaded = false;
  QString Fault;  // why there is no table, for the user
  QVector<TFieldDef> Fields;
  QVector<QVector<QVariant>> Rows;  // one value per field, in ID order
};

// Reads the table file at path without creating, changing or saving it.
TPrintTable ReadPrintTable(const QString& path);

}  // namespace quillfer

// Helpers of the tests of saving, choosing and deleting equations.
#pragma once

#include <QBuffer>
#include <QFile>
#include <QPixmap>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <vector>

#include "app/gui/main_window/main_window.h"
#include "app/platform/table_store.h"

namespace quillfer {

struct TGridRow {
  QString Name;
  QString Description;
  QString Value;
};

// Fills the variable grid as a user would: the spin box first, then the cells.
inline void FillGrid(TQuillfer1& w, const std::vector<TGridRow>& rows) {
  const int count = static_cast<int>(rows.size());
  w.SpinBox1->setValue(count);
  w.StrGrid1->setRowCount(count);
  for (int r = 0; r < count; ++r) {
    const TGridRow& row = rows[static_cast<size_t>(r)];
    w.StrGrid1->setItem(r, 0, new QTableWidgetItem(row.Name));
    w.StrGrid1->setItem(r, 1, new QTableWidgetItem(row.Description));
    w.StrGrid1->setItem(r, 2, new QTableWidgetItem(row.Value));
  }
}

// The field names of a table file, in their order.
inline QStringList FieldNames(const QString& path) {
  TTableStore table;
  table.SetFileName(path);
  table.Open();
  QStringList names;
  for (const TFieldDef& d : table.FieldDefs()) names << d.Name;
  table.Close();
  return names;
}

// A file's bytes; empty when it does not exist.
inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small PNG picture of one colour.
inline QByteArray PngBytes(int size, Qt::GlobalColor colour) {
  QPixmap picture(size, size);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

}  // namespace quillfer

// Helpers of the tests of saving, choosing and deleting equations.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPixmap>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <vector>

#include "app/gui/main_window/main_window.h"
#include "app/platform/table_store.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"

namespace quillfer {

struct TGridRow {
  QString Name;
  QString Description;
  QString Value;
};

// Fills the variable grid as a user would: the spin box first, then the cells.
inline void FillGrid(TQuillfer1& w, const std::vector<TGridRow>& rows) {
  const int count = static_cast<int>(rows.size());
  EquationsTab(w).SpinBox1()->setValue(count);
  // Every row is typed anew: none stands for a stored record any more.
  std::vector<TVariableRow> typed;
  for (const TGridRow& row : rows) typed.push_back({0, row.Name, row.Description, row.Value});
  Inside(w).Document()->Variables().Assign(typed);
}

// Moves the list's choice to entry `target` with the arrow keys, as a user does.
inline void ChooseEntry(QComboBox* list, int target) {
  ASSERT_GE(target, 0) << "no such entry";
  for (int guard = 0; list->currentIndex() != target && guard < 1000; ++guard)
    QTest::keyClick(list, list->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  ASSERT_EQ(list->currentIndex(), target);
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

// Every file below the folder with its bytes: what a run must leave as it was.
inline QMap<QString, QByteArray> FileBytesBelow(const QString& folder) {
  QMap<QString, QByteArray> bytes;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    bytes[path] = FileBytes(path);
  }
  return bytes;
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

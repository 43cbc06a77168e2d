// A data table as the print window shows and prints it, in ID order. The main window's open
// table is read where it stands, with what the grid shows of it (an edit not yet posted, a row
// being inserted), so that the preview and the printout hold the rows on the Data tab; any other
// equation's table is read from its file without creating, changing or saving it. No row is
// copied: the values are read from the table when they are shown or printed, and a table that
// stands in ID order is not given an order of its own, so that a page range costs its pages.
#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

#include "app/platform/table_fields.h"

namespace quillfer {

class TTableStore;

class TPrintTable {
 public:
  TPrintTable();
  ~TPrintTable();
  TPrintTable(TPrintTable&&) noexcept;
  TPrintTable& operator=(TPrintTable&&) noexcept;

  bool Loaded = false;
  QString Fault;  // why there is no table, for the user
  QVector<TFieldDef> Fields;

  int RowCount() const { return FRecords + (FInserted ? 1 : 0); }
  // The value of field `field` of row `row` (0-based, in ID order).
  QVariant Value(int row, int field) const;

  // What decides how wide the numbers of a column print at most.
  struct TNumberSizes {
    double Largest = 0;     // the largest size (a value without its sign)
    bool Negative = false;  // a value prints with its sign
    bool Fraction = false;  // a value prints with decimals
  };
  // The sizes of the values of field `field` over every row, read without a value made of each;
  // false when a row holds there what is not a number, or a number printed with its exponent
  // (then only its text tells how wide it prints).
  bool NumberSizes(int field, TNumberSizes& sizes) const;
  // The largest size alone.
  bool LargestNumber(int field, double& largest) const;

  // How many values Value has given since this view was made: what a print or a preview read.
  qint64 ValuesRead() const { return FValuesRead; }

  // The open table as it stands now. It must outlive this view and not change under it: read
  // it again after it changed.
  static TPrintTable OfOpenTable(const TTableStore& table);
  // The table file at path, read whole into a table of the view's own.
  static TPrintTable OfFile(const QString& path);

 private:
  void OrderByID();
  // The position (1-based) of the visible record that stands at row in ID order.
  int RecNoOf(int row) const { return FOrder.empty() ? row + 1 : FOrder[static_cast<size_t>(row)]; }

  const TTableStore* FTable = nullptr;
  std::unique_ptr<TTableStore> FOwn;
  int FRecords = 0;  // the visible records
  // The visible records' positions (1-based) in ID order; empty while they stand in ID order
  // already, as a table does unless the Data tab sorted it by another column.
  std::vector<int> FOrder;
  int FEdited = 0;         // the position of a record being edited, 0 for none
  bool FInserted = false;  // a record being inserted, shown last
  mutable qint64 FValuesRead = 0;
};

}  // namespace quillfer

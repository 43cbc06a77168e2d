// The print window's view of a data table: rows in ID order whatever order the table stands in,
// and the bound of a column's numbers that lays out the printed columns.
#include "app/gui/print_window/print_table.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "app/core/equations/record_layouts.h"
#include "app/platform/table_store.h"
#include "table_records.h"

namespace quillfer {
namespace {

using namespace records;

// An open data table of one variable x whose records were made with these IDs, in this order.
class PrintTableTest : public ::testing::Test {
 protected:
  TTableStore& Open(const QList<qint64>& ids, const QList<QVariant>& xs = {}) {
    QList<QVariantMap> rows;
    for (int i = 0; i < ids.size(); ++i)
      rows << QVariantMap{{DataTable::ID, ids[i]},
                          {"x", i < xs.size() ? xs[i] : QVariant(10.0 * ids[i])}};
    // A file of its own each time: a table written without records leaves an existing file.
    const QString path = FFolder.filePath(QStringLiteral("t%1.cds").arg(++FFiles));
    WriteTable(path, DataTable::Fields({"x"}), rows);
    FTable.SetFileName(path);
    FTable.Open();
    return FTable;
  }

  static QList<qint64> PrintedIDs(const TPrintTable& view) {
    QList<qint64> ids;
    for (int row = 0; row < view.RowCount(); ++row) ids << view.Value(row, 0).toLongLong();
    return ids;
  }

  QTemporaryDir FFolder;
  int FFiles = 0;
  TTableStore FTable;
};

TEST_F(PrintTableTest, RowsComeInIDOrderWhateverOrderTheTableStandsIn) {
  struct TCase {
    const char* What;
    QList<qint64> IDs;  // as the records were made
    QString Order;      // the table's index
  };
  const TCase cases[] = {
      {"made in ID order", {1, 2, 3, 4, 5}, QString()},
      {"made out of ID order", {4, 1, 5, 2, 3}, QString()},
      {"one ID smaller than the one before, at the end", {1, 2, 3, 5, 4}, QString()},
      {"ordered by ID", {4, 1, 5, 2, 3}, DataTable::ID},
      {"sorted by a column against the IDs", {1, 2, 3, 4, 5}, "Result"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TTableStore& table = Open(c.IDs);
    if (c.Order == "Result") {
      // Results falling as the IDs grow: the sort turns the rows round.
      for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
        table.MoveTo(recNo);
        table.Edit();
        table.SetValue(DataTable::Result, -table.AsFloat(DataTable::ID));
        table.Post();
      }
    }
    table.SetIndexFieldNames(c.Order);
    const TPrintTable view = TPrintTable::OfOpenTable(table);
    EXPECT_EQ(PrintedIDs(view), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(view.Value(2, 1).toDouble(), 30.0) << "a row's values are its record's";
    table.Close();
  }
}

// A record being edited prints as the grid shows it; one being inserted prints last.
TEST_F(PrintTableTest, AnEditOrAnInsertPrintsAsTheGridShowsIt) {
  TTableStore& table = Open({3, 1, 2});
  table.MoveTo(1);  // ID 3
  table.Edit();
  table.SetValue("x", 7.5);
  TPrintTable view = TPrintTable::OfOpenTable(table);
  EXPECT_EQ(PrintedIDs(view), (QList<qint64>{1, 2, 3}));
  EXPECT_EQ(view.Value(2, 1).toDouble(), 7.5);
  table.Cancel();
  table.Append();
  table.SetValue("x", 9.0);
  view = TPrintTable::OfOpenTable(table);
  ASSERT_EQ(view.RowCount(), 4);
  EXPECT_EQ(view.Value(3, 1).toDouble(), 9.0);
  EXPECT_EQ(view.Value(0, 1).toDouble(), 10.0);
  table.Cancel();
}

TEST_F(PrintTableTest, LargestNumberBoundsTheColumnOrTellsThatOnlyTextsCan) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* What;
    QList<QVariant> Xs;
    bool Bounded;
    double Largest;
  };
  const TCase cases[] = {
      {"signs and sizes", {1.5, -250.25, 0.0, 3.0}, true, 250.25},
      {"empty values and NaN are no size", {QVariant(), nan, -2.0}, true, 2.0},
      {"four decimals show a digit", {0.00005, 1.0}, true, 1.0},
      {"too small for four decimals", {0.00004, 1.0}, false, 0},
      {"too small and negative", {1.0, -0.00001}, false, 0},
      {"too large to write out", {1e15, 1.0}, false, 0},
      {"just below that", {-999999999999999.0}, true, 999999999999999.0},
      {"infinite", {1.0, -inf}, false, 0},
      {"no row", {}, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    QList<qint64> ids;
    for (int i = 1; i <= c.Xs.size(); ++i) ids << i;
    TTableStore& table = Open(ids, c.Xs);
    const TPrintTable view = TPrintTable::OfOpenTable(table);
    double largest = -1;
    EXPECT_EQ(view.LargestNumber(1, largest), c.Bounded);
    if (c.Bounded) {
      EXPECT_EQ(largest, c.Largest);
    }
    table.Close();
  }
}

// Whether a value prints a sign or decimals decides how wide a column's numbers can print.
TEST_F(PrintTableTest, NumberSizesTellWhetherAValuePrintsASignOrDecimals) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* What;
    QList<QVariant> Xs;
    bool Negative, Fraction;
  };
  const TCase cases[] = {
      {"whole numbers", {1.0, 250.0, 0.0, 999999999999999.0}, false, false},
      {"a negative whole number", {3.0, -2.0}, true, false},
      {"minus zero prints no sign", {-0.0, 4.0}, false, false},
      {"a fraction", {1.0, 2.5}, false, true},
      {"a negative fraction", {-0.0001, 7.0}, true, true},
      {"NaN and empty values are neither", {nan, QVariant(), 12.0}, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    QList<qint64> ids;
    for (int i = 1; i <= c.Xs.size(); ++i) ids << i;
    TTableStore& table = Open(ids, c.Xs);
    TPrintTable::TNumberSizes sizes;
    ASSERT_TRUE(TPrintTable::OfOpenTable(table).NumberSizes(1, sizes));
    EXPECT_EQ(sizes.Negative, c.Negative);
    EXPECT_EQ(sizes.Fraction, c.Fraction);
    table.Close();
  }
}

// Past one block of reading, and with a record being edited: the one value with a sign or
// decimals counts wherever it stands, the edit's new value in place of its stored one.
TEST_F(PrintTableTest, NumberSizesReadEveryRowAndAnEditsNewValue) {
  QList<qint64> ids;
  QList<QVariant> xs;
  for (int i = 1; i <= 9000; ++i) {
    ids << i;
    xs << QVariant(i == 8500 ? -0.5 : static_cast<double>(i % 7));
  }
  TTableStore& table = Open(ids, xs);
  TPrintTable::TNumberSizes sizes;
  ASSERT_TRUE(TPrintTable::OfOpenTable(table).NumberSizes(1, sizes));
  EXPECT_TRUE(sizes.Negative);
  EXPECT_TRUE(sizes.Fraction);
  table.MoveTo(8500);
  table.Edit();
  table.SetValue("x", 3.0);
  ASSERT_TRUE(TPrintTable::OfOpenTable(table).NumberSizes(1, sizes));
  EXPECT_FALSE(sizes.Negative);
  EXPECT_FALSE(sizes.Fraction);
  table.SetValue("x", -1.25);
  ASSERT_TRUE(TPrintTable::OfOpenTable(table).NumberSizes(1, sizes));
  EXPECT_TRUE(sizes.Negative);
  EXPECT_TRUE(sizes.Fraction);
  table.Cancel();
}

// Thousands of rows, past one block of reading: the value that breaks the bound is found
// wherever it stands, and a record being edited counts with its new value, not its stored one.
TEST_F(PrintTableTest, LargestNumberReadsEveryRowAndAnEditsNewValue) {
  QList<qint64> ids;
  QList<QVariant> xs;
  for (int i = 1; i <= 9000; ++i) {
    ids << i;
    xs << QVariant(i == 8500 ? 1e20 : i % 7 - 3.0);
  }
  TTableStore& table = Open(ids, xs);
  double largest = 0;
  EXPECT_FALSE(TPrintTable::OfOpenTable(table).LargestNumber(1, largest));
  table.MoveTo(8500);
  table.Edit();
  table.SetValue("x", -12.0);
  EXPECT_TRUE(TPrintTable::OfOpenTable(table).LargestNumber(1, largest));
  EXPECT_EQ(largest, 12.0);
  table.SetValue("x", 0.00001);
  EXPECT_FALSE(TPrintTable::OfOpenTable(table).LargestNumber(1, largest));
  table.Cancel();
}

}  // namespace
}  // namespace quillfer

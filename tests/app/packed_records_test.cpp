// The records of a table are kept packed: integers in four bytes while every one fits, and
// whether each value is there in a bit. These pin what packing could lose: a value that needs
// all 64 bits after many small ones, negative numbers, and which values are empty once records
// before them are deleted across the bits' words.
#include <QDateTime>
#include <optional>
#include <vector>

#include "app/platform/table_store.h"
#include "app_fixture.h"

namespace quillfer {
namespace {

using PackedRecordsTest = AppTest;

// The values of N, in the order the records were added: every third one empty, the rest small
// numbers of both signs, then two that need more than 32 bits.
std::vector<std::optional<qint64>> Numbers() {
  std::vector<std::optional<qint64>> numbers;
  for (int i = 0; i < 150; ++i)
    numbers.push_back(i % 3 == 0 ? std::nullopt : std::optional<qint64>(i % 2 ? -i : i));
  numbers.push_back(5'000'000'000);
  numbers.push_back(-5'000'000'000);
  return numbers;
}

bool Fits32(qint64 n) { return n == static_cast<qint32>(n); }

void Fill(TTableStore& table, const std::vector<std::optional<qint64>>& numbers) {
  table.SetFieldDefs({{"ID", TFieldType::ftAutoInc},
                      {"N", TFieldType::ftLargeint},
                      {"Small", TFieldType::ftInteger},
                      {"On", TFieldType::ftBoolean},
                      {"When", TFieldType::ftDateTime}});
  table.CreateDataSet();
  for (const std::optional<qint64>& n : numbers) {
    table.Append();
    if (n) {
      table.SetValue("N", *n);
      if (Fits32(*n)) table.SetValue("Small", *n);
      table.SetValue("On", *n > 0);
      table.SetValue("When", QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + *n, Qt::UTC));
    }
    table.Post();
  }
}

// Each visible record's values against the N expected, in order.
void ExpectNumbers(const TTableStore& table, const std::vector<std::optional<qint64>>& expected) {
  ASSERT_EQ(table.RecordCount(), static_cast<int>(expected.size()));
  for (int r = 0; r < table.RecordCount(); ++r) {
    const QVariant n = table.StoredValue(r + 1, "N");
    const QVariant small = table.StoredValue(r + 1, "Small");
    const QVariant on = table.StoredValue(r + 1, "On");
    const QVariant when = table.StoredValue(r + 1, "When");
    if (!expected[static_cast<size_t>(r)]) {
      EXPECT_TRUE(n.isNull() && small.isNull() && on.isNull() && when.isNull())
          << "record " << r + 1;
      continue;
    }
    const qint64 e = *expected[static_cast<size_t>(r)];
    // A column whose every number fits 32 bits keeps them so, negative ones too.
    EXPECT_EQ(small, Fits32(e) ? QVariant(e) : QVariant()) << "record " << r + 1;
    EXPECT_EQ(n.toLongLong(), e) << "record " << r + 1;
    EXPECT_EQ(on.toBool(), e > 0) << "record " << r + 1;
    EXPECT_EQ(when.toDateTime().toMSecsSinceEpoch(), 1'700'000'000'000 + e) << "record " << r + 1;
  }
}

TEST_F(PackedRecordsTest, EveryValueAndEveryEmptyCellSurvivesWideValuesAndDeletions) {
  std::vector<std::optional<qint64>> numbers = Numbers();
  TTableStore table;
  table.SetFileName(Path("Packed.cds"));
  Fill(table, numbers);
  ExpectNumbers(table, numbers);

  // Deleted across the first words of the bits: each record after them moves down by one.
  for (const int position : {130, 64, 63, 0}) {
    table.MoveTo(position + 1);
    table.Delete();
    numbers.erase(numbers.begin() + position);
  }
  ExpectNumbers(table, numbers);

  // Written and read again, then ordered by each number column as the numbers are kept: no
  // number first, then by value.
  table.Close();
  table.Open();
  ExpectNumbers(table, numbers);
  for (const bool wide : {false, true}) {
    const auto key = [wide](const std::optional<qint64>& n) {
      return n && (wide || Fits32(*n)) ? n : std::nullopt;
    };
    std::vector<std::optional<qint64>> ordered = numbers;
    std::stable_sort(ordered.begin(), ordered.end(), [&key](const auto& a, const auto& b) {
      return !key(a) ? key(b).has_value() : key(b) && *key(a) < *key(b);
    });
    table.SetIndexFieldNames(wide ? "N" : "Small");
    ExpectNumbers(table, ordered);
  }
}

}  // namespace
}  // namespace quillfer

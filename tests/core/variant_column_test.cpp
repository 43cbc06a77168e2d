#include "app/platform/variant_column.h"

#include <gtest/gtest.h>

#include <QString>
#include <random>
#include <vector>

namespace quillfer {
namespace {

std::vector<QVariant> Values(const TVariantColumn& column) {
  std::vector<QVariant> values;
  for (size_t r = 0; r < column.size(); ++r) values.push_back(column[r]);
  return values;
}

// Copies taken at any moment keep the values they had whatever the column and the other copies
// do afterwards (their values share one pool), also across the pool's clean-ups of values no
// record names any longer; checked against plain vectors over a long run of changes.
TEST(VariantColumnTest, CopiesKeepTheirValuesThroughChangesOfTheOthers) {
  std::mt19937 random(11);
  const auto draw = [&random](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  const auto value = [&](int step) {
    return draw(5) == 0 ? QVariant() : QVariant(QStringLiteral("v%1").arg(step));
  };
  TVariantColumn column;
  std::vector<QVariant> expected;
  std::vector<std::pair<TVariantColumn, std::vector<QVariant>>> copies;
  for (int step = 0; step < 30000; ++step) {
    const size_t size = expected.size();
    // A few hundred records, changed and deleted over and over: the pool holds many more values
    // than the records name, and is cleaned up.
    switch (size == 0 ? 0 : size > 300 ? 2 + 2 * draw(2) : draw(7)) {
      case 0:
      case 1:
        column.Append(value(step));
        expected.push_back(column[size]);
        break;
      case 2: {
        const auto r = static_cast<size_t>(draw(static_cast<int>(size)));
        column.Set(r, value(step));
        expected[r] = column[r];
        break;
      }
      case 3:
      case 4: {
        const auto r = static_cast<size_t>(draw(static_cast<int>(size)));
        column.Erase(r);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(r));
        break;
      }
      case 5: {
        const auto first = static_cast<size_t>(draw(static_cast<int>(size)));
        const size_t end =
            first +
            static_cast<size_t>(draw(static_cast<int>(std::min<size_t>(size - first, 8)) + 1));
        const TVariantColumn from = column;
        column.Append(from, first, end);
        const std::vector<QVariant> stretch(expected.begin() + static_cast<std::ptrdiff_t>(first),
                                            expected.begin() + static_cast<std::ptrdiff_t>(end));
        expected.insert(expected.end(), stretch.begin(), stretch.end());
        break;
      }
      default:
        if (copies.size() < 8) {
          copies.emplace_back(column, expected);
        } else {
          // A copy changed in its turn, then let go.
          auto& [copy, values] = copies[static_cast<size_t>(draw(8))];
          if (!values.empty()) {
            copy.Set(0, QStringLiteral("copy %1").arg(step));
            values[0] = copy[0];
          }
          ASSERT_EQ(Values(copy), values) << "step " << step;
          copies.erase(copies.begin());
        }
    }
    if (step % 500 == 0) {
      ASSERT_EQ(Values(column), expected) << "step " << step;
      for (const auto& [copy, values] : copies) ASSERT_EQ(Values(copy), values) << "step " << step;
    }
  }
  EXPECT_EQ(Values(column), expected);
}

// A column made from a stretch of another, or filled with one value, holds those values; a
// column assigned anew holds only what it was given.
TEST(VariantColumnTest, StretchesAndFillsHoldTheirValues) {
  TVariantColumn source;
  for (int i = 0; i < 10; ++i) source.Append(QStringLiteral("s%1").arg(i));
  TVariantColumn made;
  made.Append(source, 2, 5);
  made.Append(3, QStringLiteral("fill"));
  made.Append(source, 9, 10);
  source.Set(3, QStringLiteral("changed"));
  EXPECT_EQ(Values(made), (std::vector<QVariant>{"s2", "s3", "s4", "fill", "fill", "fill", "s9"}));
  EXPECT_TRUE(made.AnyPresent());
  made.Assign(2, QVariant());
  EXPECT_EQ(Values(made), (std::vector<QVariant>{QVariant(), QVariant()}));
  EXPECT_FALSE(made.AnyPresent());
  EXPECT_EQ(source[3], QVariant("changed"));
}

}  // namespace
}  // namespace quillfer

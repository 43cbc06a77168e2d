#include "app/core/charts/chart_axis.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quillfer {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kLeast = std::numeric_limits<double>::denorm_min();
constexpr double kLeastNormal = std::numeric_limits<double>::min();

// Every range a column of finite values can have gives an axis whose ticks are few, move on at
// each step and read differently, and whose places keep the two ends apart inside the axis:
// values one double step apart, at the ends of the double range, below the normal doubles, of
// both signs, and a single value.
TEST(ChartAxisTest, AnyFiniteRangeGivesAFewReadableTicksAroundItsValues) {
  const double huge = 1765000000000000000.0, next = 1765000000000000256.0;
  ASSERT_EQ(std::nextafter(huge, kMax), next);
  struct TCase {
    double Low, High;
    bool FromZero;
    std::string Title;  // of an axis of the values of Y
  } cases[] = {
      {huge, next, false, "Y - 1.765e+18"},
      {-next, -huge, false, "Y + 1765000000000000300"},
      {1e17, 1e17, false, "Y - 1e+17"},
      {-1e308, 1e308, false, "Y / 1e+308"},
      {-kMax, kMax, false, "Y / 1e+308"},
      {-kMax, kMax, true, "Y / 1e+308"},
      {1e308, 1e308, true, "Y / 1e+308"},
      {-1e-320, 1e308, false, "Y / 1e+308"},
      {std::nextafter(kMax, 0.0), kMax, false, "Y - 1.7976931348623155e+308"},
      {0, kLeast, false, "Y / 1e-324"},
      {-kLeast, kLeast, false, "Y / 1e-324"},
      {kLeast, 2 * kLeast, true, "Y / 1e-324"},
      {kLeast, kLeast, false, "Y"},
      {kLeastNormal, kLeastNormal * 2, false, "Y / 1e-308"},
      {0, 0, true, "Y"},
      {3, 3, false, "Y"},
      {-5e5, 1e6, false, "Y"},
      {1, 25, false, "Y"},
      {1e-200, 3e-200, false, "Y"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Low << " to " << c.High << (c.FromZero ? " from 0" : ""));
    const TAxisScale axis = AxisScale(c.Low, c.High, c.FromZero);
    EXPECT_EQ(axis.Title("Y").toStdString(), c.Title);
    ASSERT_TRUE(std::isfinite(axis.Low) && std::isfinite(axis.High) && std::isfinite(axis.Step));
    ASSERT_LT(axis.Low, axis.High);
    ASSERT_GT(axis.Step, 0);
    EXPECT_LE((axis.High - axis.Low) / axis.Step, kMostAxisTicks);
    const double low = axis.Place(c.Low), high = axis.Place(c.High);
    EXPECT_LE(axis.Low, low);
    EXPECT_GE(axis.High, high);
    if (c.FromZero) {
      EXPECT_LE(axis.Low, axis.Place(0));
      EXPECT_GE(axis.High, axis.Place(0));
    } else if (c.High > c.Low) {
      EXPECT_GT(high - low, 0.8 * (axis.High - axis.Low)) << "the values spread over the axis";
    }
    // The ticks a chart draws, on the multiples of the step inside the axis: each moves on from
    // the one before and has a label of its own.
    QSet<QString> labels;
    int ticks = 0;
    for (double tick = std::ceil(axis.Low / axis.Step) * axis.Step;
         tick <= axis.High && ticks <= kMostAxisTicks; tick += axis.Step, ++ticks) {
      EXPECT_LT(tick, tick + axis.Step);
      labels.insert(QString::asprintf("%g", tick));
    }
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(labels.size(), ticks) << "ticks that read alike";
  }
}

// Places of ordinary values are the values themselves, so a chart of them shows what the table
// holds.
TEST(ChartAxisTest, OrdinaryValuesAreTheirOwnPlaces) {
  const TAxisScale axis = AxisScale(-5e5, 1e6, false);
  EXPECT_EQ(axis.Origin, 0);
  EXPECT_EQ(axis.Exponent, 0);
  for (const double value : {-5e5, 0.0, 0.1, 1e6, std::sin(0.01)})
    EXPECT_EQ(axis.Place(value), value);
  const TAxisScale bars = AxisScale(0.5, 3, true);
  EXPECT_EQ(bars.Low, 0) << "bars stand on the axis's end";
  EXPECT_DOUBLE_EQ(bars.High, 3.12);
  EXPECT_EQ(bars.Step, 1);
}

// Pie slices are shares of their total: sizes whose total overflows or is too small to divide are
// scaled, so that every share is a finite number and the slices keep their proportions.
TEST(ChartAxisTest, SlicesOfAnySizeHaveAFiniteTotal) {
  struct TCase {
    std::vector<double> Sizes;
  } cases[] = {{{kMax, kMax, kMax}},          {{1e308, 1, 0}},          {{kLeast, 2 * kLeast}},
               {{kLeast, kLeast, kLeast, 0}}, {{kLeastNormal, 1e-300}}, {{5, 2, 3}}};
  for (const TCase& c : cases) {
    double largest = 0;
    for (const double size : c.Sizes) largest = std::max(largest, size);
    const TAxisScale scale = ShareScale(largest, c.Sizes.size());
    double total = 0;
    for (const double size : c.Sizes) total += scale.Place(size);
    SCOPED_TRACE(testing::Message() << largest << " of " << c.Sizes.size());
    EXPECT_TRUE(std::isfinite(total));
    EXPECT_GE(total, kLeastNormal);
    for (const double size : c.Sizes)
      EXPECT_DOUBLE_EQ(scale.Place(size) / scale.Place(largest), size / largest);
  }
  EXPECT_EQ(ShareScale(5, 3).Exponent, 0) << "sizes of ordinary size are kept";
  EXPECT_EQ(ShareScale(0, 3).Place(0), 0);
}

}  // namespace
}  // namespace quillfer

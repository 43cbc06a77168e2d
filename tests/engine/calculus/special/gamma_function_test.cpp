// Known answers of the gamma function and its logarithm, their poles and overflow, and the
// functional equations that tie the argument ranges together.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/calculus/special/gamma.h"

namespace engine {
namespace {

constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();
constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();

TEST(GammaFunctionTest, KnownValuesAreExact) {
  const struct {
    TFloat x, expected;
  } cases[] = {
      {0.5, 1.7724538509055159},
      {-0.5, -3.5449077018110318},
      {1, 1},
      {2, 1},
      {3, 2},
      {5, 24},
      {0, kInf},
      {-0.0, -kInf},
      {-1, -kInf},
      {-2, kInf},
      {172, kInf},
  };
  for (const auto& c : cases) EXPECT_EQ(TGamma::Gamma(c.x), c.expected) << c.x;
}

// The reduction to [2, 3) multiplies whole numbers, so (n - 1)! stays exact while it fits.
TEST(GammaFunctionTest, FactorialsAreExact) {
  TFloat factorial = 1;
  for (int n = 1; n <= 19; ++n) {
    EXPECT_EQ(TGamma::Gamma(n), factorial) << n;
    factorial *= n;
  }
}

// Gamma(x + 1) = x Gamma(x) in every range: small and negative arguments, the rational
// approximation, Stirling's series on both sides of its split power, and the reflection.
TEST(GammaFunctionTest, RecurrenceHoldsAcrossRanges) {
  const struct {
    TFloat x, tolerance;
  } cases[] = {
      {0.001, 1e-15}, {0.3, 1e-15},   {2.5, 1e-15},   {7.25, 1e-15},
      {-0.75, 1e-15}, {-3.2, 1e-15},  {-32.6, 1e-14}, {32.5, 1e-13},
      {33.5, 1e-12},  {60.1, 1e-12},  {142.7, 1e-12}, {143.5, 1e-12},
      {170.2, 1e-12}, {-33.6, 1e-12}, {-40.3, 1e-12}, {-150.4, 1e-11},
  };
  for (const auto& c : cases) {
    const TFloat lhs = TGamma::Gamma(c.x + 1);
    const TFloat rhs = c.x * TGamma::Gamma(c.x);
    EXPECT_NEAR(lhs / rhs, 1.0, c.tolerance) << c.x;
  }
}

// Between the poles the sign of Gamma alternates: positive on (-2k, -2k + 1) ... and the
// reflection formula beyond -33 keeps to it.
TEST(GammaFunctionTest, SignAlternatesBetweenPoles) {
  EXPECT_LT(TGamma::Gamma(-34.5), 0);
  EXPECT_GT(TGamma::Gamma(-33.5), 0);
  for (int k = 1; k <= 60; ++k) {
    const TFloat x = -k + 0.5;
    const TFloat g = TGamma::Gamma(x);
    if (k % 2 == 1)
      EXPECT_LT(g, 0) << x;
    else
      EXPECT_GT(g, 0) << x;
  }
}

TEST(GammaFunctionTest, NaNAndOverflow) {
  EXPECT_TRUE(std::isnan(TGamma::Gamma(kNaN)));
  EXPECT_TRUE(std::isnan(TGamma::GammaLog(kNaN)));
  EXPECT_EQ(TGamma::Gamma(171.7), kInf);
  EXPECT_TRUE(std::isfinite(TGamma::Gamma(171.6)));
  // Past about 709.78 e^x itself overflows: Gamma stays +INF there and beyond.
  EXPECT_EQ(TGamma::Gamma(800), kInf);
  EXPECT_EQ(TGamma::Gamma(kInf), kInf);
  // Far below the last representable value the reflection gives a signed zero.
  EXPECT_EQ(TGamma::Gamma(-200.5), 0);
  EXPECT_EQ(TGamma::Gamma(-800.5), 0);
  EXPECT_TRUE(std::signbit(TGamma::Gamma(-800.5)));
  EXPECT_FALSE(std::signbit(TGamma::Gamma(-799.5)));
}

TEST(GammaFunctionTest, GammaLogKnownValues) {
  EXPECT_EQ(TGamma::GammaLog(1), 0);
  EXPECT_EQ(TGamma::GammaLog(2), 0);
  EXPECT_EQ(TGamma::GammaLog(5), std::log(24.0));
  // The sign of Gamma is dropped.
  EXPECT_EQ(TGamma::GammaLog(-0.5), std::log(3.5449077018110318));
  for (TFloat pole : {0.0, -1.0, -2.0, -13.0, -40.0})
    EXPECT_EQ(TGamma::GammaLog(pole), kInf) << pole;
}

// ln |Gamma(x)| agrees with the gamma function wherever that is finite: the reduction below
// 13, the series from 13 to 1000 and the reflection below -34.
TEST(GammaFunctionTest, GammaLogMatchesGamma) {
  for (TFloat x : {0.1, 0.9, 1.5, 2.5, 3.7, 12.9, 13.0, 20.5, 99.9, 170.5, -0.5, -2.3, -12.7, -33.9,
                   -34.5, -35.2, -80.9, -150.3}) {
    const TFloat expected = std::log(std::fabs(TGamma::Gamma(x)));
    EXPECT_NEAR(TGamma::GammaLog(x), expected, 1e-12 * std::fmax(1.0, std::fabs(expected))) << x;
  }
}

// ln Gamma(x + 1) - ln Gamma(x) = ln x where Gamma overflows: the short series from 1000 and
// the bare Stirling form past 1e8.
TEST(GammaFunctionTest, GammaLogRecurrenceForLargeArguments) {
  const struct {
    TFloat x, tolerance;
  } cases[] = {{999.5, 1e-12}, {1000, 1e-12}, {5e4, 1e-10}, {2e6, 1e-8}, {2e8, 1e-5}};
  for (const auto& c : cases)
    EXPECT_NEAR(TGamma::GammaLog(c.x + 1) - TGamma::GammaLog(c.x), std::log(c.x), c.tolerance)
        << c.x;
}

}  // namespace
}  // namespace engine

#include "engine/foundation/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

const TFloat kInf = std::numeric_limits<TFloat>::infinity();
const TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();

TEST(Numeric, ConstantsAreComputedAtStartUp) {
  EXPECT_DOUBLE_EQ(InvLn10 * std::log(10.0), 1.0);
  EXPECT_DOUBLE_EQ(InvLn2 * std::log(2.0), 1.0);
  EXPECT_EQ(EulerNumber, std::exp(1.0));
}

TEST(Numeric, SafePowerKnownValues) {
  struct Case {
    TFloat x, y, expected;
  };
  const Case cases[] = {
      {-2, 3, -8},       {-2, -2, 0.25},  {-8, 0, 1},       {-2, 2, 4},         {0, -1, kInf},
      {0, 0, 1},         {kNaN, 0, 1},    {0, 2.5, 0},      {3, 2, 9},          {2, -1, 0.5},
      {-0.5, -3, -8},    {4, 0.5, 2},     {-1, 1e12, 1},    {-1, 1e12 + 1, -1}, {-2, 2000, kInf},
      {-2, 2001, -kInf}, {-0.5, kInf, 0}, {-2, kInf, kInf}, {-2, -2001, -0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(SafePower(c.x, c.y), c.expected) << c.x << "^" << c.y;
  EXPECT_DOUBLE_EQ(SafePower(2, 0.5), std::sqrt(2.0));
  EXPECT_TRUE(std::isnan(SafePower(-2, 0.5)));
  EXPECT_TRUE(std::isnan(SafePower(-2, kNaN)));
  EXPECT_TRUE(std::isnan(SafePower(1, kNaN)));
  EXPECT_TRUE(std::signbit(SafePower(-2, -2001)));
}

// Repeated squaring or factor-by-factor products rounded at every step: 1.0000001^1000000000
// drifted by 5.6e-9 relative and the smallest powers of ten and two underflowed to 0.
TEST(Numeric, SafePowerAgreesWithThePlatformPowerToTheLastBit) {
  struct Case {
    TFloat x, y;
  };
  const Case cases[] = {
      {1.0000001, 1000000000},
      {10, -323},
      {2, -1074},
      {-10, -320},
      {-10, -321},
      {-1.1, 5},
      {-1.1, -5},
      {-1.0000001, 65537},
      {0.9999999, 2e9},
      {1.0000001, 2147483647},
      {1.0000001, -2147483648.0},
      {3, 40},
      {-3, 41},
      {7.25, 0.3},
      {1e-300, 1.01},
      {2, 0.5},
      {0.1, -307},
      {-0.1, -308},
  };
  for (const auto& c : cases) {
    const TFloat r = SafePower(c.x, c.y);
    EXPECT_EQ(r, std::pow(c.x, c.y)) << c.x << "^" << c.y;
    // and within one unit in the last place of the extended-precision power
    const TFloat reference = static_cast<TFloat>(std::pow(static_cast<long double>(c.x), c.y));
    const TFloat ulp = std::fabs(std::nextafter(reference, 0.0) - reference);
    EXPECT_LE(std::fabs(r - reference), ulp) << c.x << "^" << c.y;
  }
  EXPECT_GT(SafePower(10, -323), 0);
  EXPECT_GT(SafePower(2, -1074), 0);
  EXPECT_GT(SafePower(-10, -320), 0);
  EXPECT_LT(SafePower(-10, -321), 0);
  // a negative base with a fractional exponent gives the plain NaN, whose sign bit sgn reads
  EXPECT_TRUE(std::isnan(SafePower(-3, 0.5)));
  EXPECT_FALSE(std::signbit(SafePower(-3, 0.5)));
  EXPECT_FALSE(std::signbit(SafePower(-0.5, -1.5)));
}

TEST(Numeric, SafeRoot) {
  EXPECT_DOUBLE_EQ(SafeRoot(3, -8), -2);
  EXPECT_TRUE(std::isnan(SafeRoot(2, -4)));
  EXPECT_DOUBLE_EQ(SafeRoot(2, 9), 3);
  EXPECT_DOUBLE_EQ(SafeRoot(-3, -8), -0.5);
  EXPECT_DOUBLE_EQ(SafeRoot(1, -5), -5);
}

TEST(Numeric, Factorial) {
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(1), 1);
  EXPECT_EQ(Factorial(-3), 1);
  EXPECT_EQ(Factorial(5), 120);
  EXPECT_EQ(Factorial(20), 2432902008176640000.0);
  EXPECT_TRUE(std::isfinite(Factorial(170)));
  EXPECT_EQ(Factorial(171), kInf);
  EXPECT_EQ(Factorial(std::numeric_limits<std::int32_t>::max()), kInf);  // returns at once
}

TEST(Numeric, DeltaAndHeaviside) {
  EXPECT_EQ(DeltaFunction(0.0), 1);
  EXPECT_EQ(DeltaFunction(-0.0), 1);
  EXPECT_EQ(DeltaFunction(1e-300), 0);
  EXPECT_EQ(DeltaFunction(kNaN), 0);
  EXPECT_EQ(HeavisideFunction(-0.0), 1);
  EXPECT_EQ(HeavisideFunction(2), 1);
  EXPECT_EQ(HeavisideFunction(-1e-300), 0);
  EXPECT_EQ(HeavisideFunction(kNaN), 0);
}

TEST(Numeric, IsEvenAndSinhCosh) {
  EXPECT_TRUE(IsEven(0));
  EXPECT_TRUE(IsEven(-4));
  EXPECT_FALSE(IsEven(-3));
  TFloat sh, ch;
  SinhCosh(1.5, sh, ch);
  EXPECT_DOUBLE_EQ(sh, std::sinh(1.5));
  EXPECT_DOUBLE_EQ(ch, std::cosh(1.5));
  SinhCosh(0, sh, ch);
  EXPECT_EQ(sh, 0);
  EXPECT_EQ(ch, 1);
}

TEST(Numeric, GcdKeepsTheSignOfEuclid) {
  struct Case {
    std::int64_t a, b, gcd;
  };
  const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const Case cases[] = {{12, 18, 6}, {-12, 18, 6}, {12, -18, -6},  {5, 0, 5},      {0, 0, 0},
                        {0, 7, 7},   {-5, 0, -5},  {kMin, -1, -1}, {kMin, 0, kMin}};
  for (const auto& c : cases) EXPECT_EQ(Gcd(c.a, c.b), c.gcd) << c.a << ", " << c.b;
}

TEST(Numeric, ToFractionKnownValues) {
  struct Case {
    TFloat x;
    std::int64_t num, den;
  };
  const Case cases[] = {{0, 0, 1},     {0.75, 3, 4},      {-0.5, -1, 2}, {2, 2, 1},
                        {0.1, 1, 10},  {1.0 / 3, 1, 3},   {-2.5, -5, 2}, {-7, -7, 1},
                        {0.125, 1, 8}, {22.0 / 7, 22, 7}, {1e-20, 0, 1}};
  for (const auto& c : cases) {
    std::int64_t num = 99, den = 99;
    EXPECT_TRUE(ToFraction(c.x, num, den)) << c.x;
    EXPECT_EQ(num, c.num) << c.x;
    EXPECT_EQ(den, c.den) << c.x;
  }
}

TEST(Numeric, ToFractionOfAnIrrationalIsExactInDoublePrecision) {
  std::int64_t num, den;
  ASSERT_TRUE(ToFraction(M_PI, num, den));
  EXPECT_GT(den, 10000);
  EXPECT_EQ(static_cast<TFloat>(num) / static_cast<TFloat>(den), M_PI);
}

TEST(Numeric, ToFractionRefusesValuesNoFractionCanHold) {
  const TFloat values[] = {kNaN, kInf, -kInf, 1e19, -1e300};
  for (TFloat x : values) {
    std::int64_t num = 0, den = 0;
    EXPECT_FALSE(ToFraction(x, num, den)) << x;
    EXPECT_EQ(den, 1) << x;
    // magnitudes beyond any limit, so callers comparing with a limit reject them
    EXPECT_EQ(num, x < 0 ? -std::numeric_limits<std::int64_t>::max()
                         : std::numeric_limits<std::int64_t>::max())
        << x;
  }
  std::int64_t num, den;
  EXPECT_TRUE(ToFraction(9.2e18, num, den));  // still within 64 bits
  EXPECT_EQ(den, 1);
  EXPECT_EQ(num, 9200000000000000000);
  EXPECT_TRUE(ToFraction(1e18 + 0.5e3, num, den));
}

TEST(Numeric, QuadraticRoots) {
  TFloat x1, x2;
  EXPECT_TRUE(QuadraticRoots(1, -3, 2, x1, x2));
  EXPECT_EQ(x1, 2);
  EXPECT_EQ(x2, 1);
  EXPECT_TRUE(QuadraticRoots(0, 2, -4, x1, x2));
  EXPECT_EQ(x1, 2);
  EXPECT_EQ(x2, 2);
  EXPECT_FALSE(QuadraticRoots(1, 0, 1, x1, x2));
  EXPECT_TRUE(std::isnan(x1) && std::isnan(x2));
  EXPECT_FALSE(QuadraticRoots(0, 0, 1, x1, x2));
  EXPECT_TRUE(std::isnan(x1) && std::isnan(x2));
}

TEST(Numeric, CubicRoots) {
  TFloat x1, x2, x3;
  // (x - 1)(x - 2)(x - 3) = x^3 - 6x^2 + 11x - 6
  ASSERT_TRUE(CubicRoots(1, -6, 11, -6, 1e-12, x1, x2, x3));
  TFloat roots[3] = {x1, x2, x3};
  SortDescending3(roots[0], roots[1], roots[2]);
  EXPECT_NEAR(roots[0], 3, 1e-12);
  EXPECT_NEAR(roots[1], 2, 1e-12);
  EXPECT_NEAR(roots[2], 1, 1e-12);
  // (x - 1)^2 (x + 2) = x^3 - 3x + 2: a double root
  ASSERT_TRUE(CubicRoots(1, 0, -3, 2, 1e-12, x1, x2, x3));
  EXPECT_NEAR(x1, -2, 1e-12);
  EXPECT_NEAR(x2, 1, 1e-12);
  EXPECT_EQ(x2, x3);
  // x^3 + x + 1 has one real root: false, all NaN
  EXPECT_FALSE(CubicRoots(1, 0, 1, 1, 1e-12, x1, x2, x3));
  EXPECT_TRUE(std::isnan(x1) && std::isnan(x2) && std::isnan(x3));
  // a = 0 falls back to the quadratic
  ASSERT_TRUE(CubicRoots(0, 1, -3, 2, 1e-12, x1, x2, x3));
  EXPECT_EQ(x1, 2);
  EXPECT_EQ(x2, 1);
  EXPECT_EQ(x3, 1);
}

TEST(Numeric, Solve2x2) {
  TFloat x, y;
  // x + y = 3, x - y = 1
  ASSERT_TRUE(Solve2x2(1, 1, 1, -1, 3, 1, x, y));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  EXPECT_FALSE(Solve2x2(1, 2, 2, 4, 1, 1, x, y));
  EXPECT_TRUE(std::isnan(x) && std::isnan(y));
}

TEST(Numeric, SortDescending3AllOrders) {
  const TFloat orders[6][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
  for (const auto& o : orders) {
    TFloat a = o[0], b = o[1], c = o[2];
    SortDescending3(a, b, c);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 1);
  }
}

TEST(Numeric, CompareValuesIsATotalOrder) {
  struct Case {
    TFloat a, b;
    int expected;
  };
  const Case cases[] = {
      {kNaN, 1, -1},   {1, kNaN, 1},      {kNaN, -kInf, 1},   {-kInf, kNaN, -1}, {kNaN, kNaN, 0},
      {kInf, kInf, 0}, {-kInf, -kInf, 0}, {kInf, -kInf, 1},   {kNaN, kInf, -1},  {-0.0, 0.0, 0},
      {1, 2, -1},      {2, 1, 1},         {-1e308, -kInf, 1}, {1e308, kInf, -1}, {3, 3, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareValues(c.a, c.b), c.expected) << c.a << " " << c.b;
}

}  // namespace
}  // namespace engine

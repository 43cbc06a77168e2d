// Known answers of the error function, its complement and its inverse, their branch
// boundaries, and round trips through the inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/calculus/special/error.h"
#include "support/ulps.h"

namespace engine {
namespace {

constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();
constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();

struct KnownValue {
  const char* label;
  TFloat (*f)(TFloat);
  TFloat x;
  TFloat expected;
};

TEST(ErrorFunctionTest, KnownValuesAreExact) {
  const KnownValue cases[] = {
      {"erf(1)", TError::Erf, 1, 0.8427007929497149},
      {"erf(0)", TError::Erf, 0, 0},
      {"erf(-0)", TError::Erf, -0.0, 0},
      {"erf(10) saturates", TError::Erf, 10, 1},
      {"erf(-12) saturates", TError::Erf, -12, -1},
      {"erf(inf)", TError::Erf, kInf, 1},
      {"erf(-inf)", TError::Erf, -kInf, -1},
      {"erfc(0.5)", TError::Erfc, 0.5, 0.4795001221869534},
      {"erfc(-10)", TError::Erfc, -10, 2},
      {"erfi(0) central", TError::Erfi, 0, 0},
      {"erfi(0.5)", TError::Erfi, 0.5, 0.4769362762044698},
      {"erfi(-0.5)", TError::Erfi, -0.5, -0.4769362762044698},
      {"erfi(1)", TError::Erfi, 1, kInf},
      {"erfi(3)", TError::Erfi, 3, kInf},
      {"erfi(-1)", TError::Erfi, -1, -kInf},
      {"erfi(-3)", TError::Erfi, -3, -kInf},
  };
  for (const KnownValue& c : cases) EXPECT_EQ(c.f(c.x), c.expected) << c.label;
}

TEST(ErrorFunctionTest, NaNPropagates) {
  EXPECT_TRUE(std::isnan(TError::Erf(kNaN)));
  EXPECT_TRUE(std::isnan(TError::Erf(-kNaN)));
  EXPECT_TRUE(std::isnan(TError::Erfc(kNaN)));
  EXPECT_TRUE(std::isnan(TError::Erfi(kNaN)));
}

TEST(ErrorFunctionTest, ErfcBelowHalfIsOneMinusErf) {
  for (TFloat x : {0.49, 0.25, 0.0, -0.3}) EXPECT_EQ(TError::Erfc(x), 1 - TError::Erf(x)) << x;
}

TEST(ErrorFunctionTest, ErfIsOddAcrossEveryBranch) {
  for (TFloat x : {0.1, 0.4999, 0.5, 1.0, 3.0, 9.99, 10.0, 25.0})
    EXPECT_EQ(TError::Erf(-x), -TError::Erf(x)) << x;
}

TEST(ErrorFunctionTest, ErfAndErfcAreComplementary) {
  for (TFloat x = -6; x <= 6; x += 0.125)
    EXPECT_NEAR(TError::Erf(x) + TError::Erfc(x), 1.0, 4e-16) << x;
}

// erf(x) = 2/sqrt(pi) * sum (-1)^k x^(2k+1) / (k! (2k + 1)), summed far past double
// precision for |x| <= 0.5.
TFloat MaclaurinErf(TFloat x) {
  TFloat term = x;  // (-1)^k x^(2k+1) / k!
  TFloat sum = 0;
  for (int k = 0; k < 30; ++k) {
    sum += term / (2 * k + 1);
    term *= -x * x / (k + 1);
  }
  return 1.1283791670955126 * sum;
}

// Regression: the rational form below 0.5 carried a wrong sign in one numerator coefficient,
// which put erf off by up to 7e-9 near 0.5 and made it decrease across the switch.
TEST(ErrorFunctionTest, RationalFormBelowHalfHasNoWrongSignedCoefficient) {
  for (TFloat x = 0.01; x < 0.5; x += 0.02)
    EXPECT_NEAR(TError::Erf(x) / MaclaurinErf(x), 1.0, 5e-16) << x;
  const TFloat belowHalf = std::nextafter(0.5, 0.0);
  EXPECT_NEAR(TError::Erf(belowHalf) / MaclaurinErf(belowHalf), 1.0, 5e-16);
}

TEST(ErrorFunctionTest, BranchesMeetAtTheirSwitchPoints) {
  const TFloat belowHalf = std::nextafter(0.5, 0.0);
  EXPECT_LE(TError::Erf(belowHalf), TError::Erf(0.5));
  EXPECT_NEAR(TError::Erf(belowHalf), TError::Erf(0.5), 1e-15);
  EXPECT_NEAR(TError::Erfc(belowHalf), TError::Erfc(0.5), 1e-15);
  const TFloat belowTen = std::nextafter(10.0, 0.0);
  EXPECT_LE(TError::Erf(belowTen), 1.0);
  EXPECT_GT(TError::Erfc(belowTen), 0.0);
  EXPECT_LT(TError::Erfc(belowTen), 3e-44);
}

// erf(erfi(x)) = x through the central range and the edges of the tails.
TEST(ErrorFunctionTest, InverseRoundTripsThroughErf) {
  for (TFloat x : {-0.99, -0.7, -0.2, 0.01, 0.3, 0.6, 0.86, 0.9, 0.99, 0.999999})
    EXPECT_NEAR(TError::Erf(TError::Erfi(x)), x, 2e-15) << x;
}

// Near -1 and 1 compare through erfc, where 1 - |x| is exact: the tails of size 2^-k cover
// both tail approximations of the inverse (the last one beyond z = 8). The tolerance is
// that of erfc's own approximation out there.
TEST(ErrorFunctionTest, InverseTailsRoundTripThroughErfc) {
  for (int k : {10, 20, 27, 40, 52}) {
    const TFloat tail = std::ldexp(1.0, -k);
    const TFloat low = TError::Erfi(-1 + tail);
    const TFloat high = TError::Erfi(1 - tail);
    EXPECT_LT(low, -1.0) << k;
    EXPECT_NEAR(TError::Erfc(-low) / tail, 1.0, 1e-9) << k;
    EXPECT_NEAR(TError::Erfc(high) / tail, 1.0, 1e-9) << k;
  }
}

TEST(ErrorFunctionTest, InverseIsIncreasing) {
  TFloat previous = -std::numeric_limits<TFloat>::infinity();
  for (TFloat x = -0.999; x < 1; x += 0.037) {
    const TFloat r = TError::Erfi(x);
    EXPECT_GT(r, previous) << x;
    previous = r;
  }
}

// The inverse against 40-digit values where (x + 1)/2 loses the argument's low bits: tiny
// arguments (the central form used y - 1/2) and the largest doubles below 1 (y rounded to 1).
TEST(ErrorFunctionTest, InverseAgreesWithHighPrecisionValues) {
  const struct {
    TFloat x, expected;
  } cases[] = {
      {1e-10, 8.862269254527580459385980927377067901727e-11},
      {1e-17, 8.862269254527580770519062510355986159861e-18},
      {-3e-300, -2.658680776358274254490893026750224886781e-300},
      {5e-324, 4.378542782857191434358116951725900443175e-324},
      {0.9999999999999999, 5.863584748755167927207662585832784164356},
      {-0.9999999999999999, -5.863584748755167927207662585832784164356},
      {0.9999999999, 4.572824958544924937847930994688458136552},
      {0.5, 0.476936276204469873381418353643130559809},
      {0.99, 1.821386367718449455872802051270319717557},
      {-0.95, -1.385903824349677676633849604857752018291},
      {0.3, 0.2724627147267543450246528000051211516788},
  };
  for (const auto& c : cases) {
    const TFloat got = TError::Erfi(c.x);
    EXPECT_LE(test_kit::UlpDistance(got, c.expected), 4) << c.x << ": " << got;
  }
}

}  // namespace
}  // namespace engine

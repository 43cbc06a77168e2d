// Known answers of the gamma function and its logarithm, their poles and overflow, and the
// functional equations that tie the argument ranges together.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/calculus/special/gamma.h"
#include "support/ulps.h"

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

// psi and its derivatives against 40-digit values, in each of their ranges: the series about
// the positive zero, the recurrence up to the asymptotic series, the asymptotic series itself,
// and the reflection for negative arguments (also next to the half-integers, where the
// cotangent vanishes).
TEST(GammaFunctionTest, PolygammaAgreesWithHighPrecisionValues) {
  const struct {
    int n;
    TFloat x, expected;
  } cases[] = {
      {0, 1.0, -0.5772156649015328606065120900824024310422},
      {0, 0.5, -1.963510026021423479440976332998755567193},
      {0, 1.4616321449683622, -9.241265521729427516792351415159887685391e-17},
      {0, 1.3, -0.1691908888667996052601900023018445374454},
      {0, 1.7, 0.2085478748734939214533501065440743770591},
      {0, 2.5, 0.7031566406452431872256903336679110994735},
      {0, 7.25, 1.910453526883736028382494561222141388517},
      {0, 10.0, 2.251752589066721107647456163885851537212},
      {0, 100.0, 4.600161852738087400198605585575850726867},
      {0, 1e10, 23.02585092989045684017908121351030874268},
      {0, 1e-10, -1.000000000057721530041506629895630749087e10},
      {0, -0.5, 0.03648997397857652055902366700124443280684},
      {0, -2.25, 4.158583564657972274817557681627263751274},
      {0, -100.75, 1.476004116748550895510541032277176745461},
      {0, -1e-05, 99999.42276788562941157908681191054740038},
      {1, 1.0, 1.644934066848226436472415166646025189219},
      {1, 0.5, 4.934802200544679309417245499938075567657},
      {1, 2.5, 0.4903577561002348649728010554936311232124},
      {1, 30.0, 0.03389506035773994421375938884433744980291},
      {1, -0.5, 8.934802200544679309417245499938075567657},
      {1, -3.25, 19.47408506808215511407448368544301148018},
      {1, 1e-05, 1.000000000164490838997377778641193785351e10},
      {2, 0.25, -129.3277399375369203333379671788439898873},
      {2, 5.5, -0.03960894752130204297142774358560391354975},
      {2, -1.5, -0.2362040516417274030037416685677072781172},
      {3, 2.75, 0.1606161274894693670537151444016278194619},
      {3, -0.75, 1557.745106972151358985754206791998019731},
      {5, 0.5, 7691.113548602435496241755549219359190938},
      {10, 3.0, -21.43660662871299061884283205410545727903},
      {20, 0.75, -1.0229115768532277422435799726112971746e21},
      {50, 10.0, -3.065245725290585203323312281447355577578e13},
  };
  for (const auto& c : cases) {
    const TFloat got = TGamma::Polygamma(c.n, c.x);
    EXPECT_LE(test_kit::UlpDistance(got, c.expected), 4) << c.n << " " << c.x << ": " << got;
    if (c.n == 0) {
      EXPECT_EQ(TGamma::Digamma(c.x), got) << c.x;
    }
  }
}

TEST(GammaFunctionTest, PolygammaPolesAndInfinities) {
  const struct {
    int n;
    TFloat x, expected;
  } cases[] = {
      {0, 0.0, -kInf}, {0, -0.0, kInf}, {0, kInf, kInf}, {1, 0.0, kInf}, {1, -0.0, kInf},
      {1, -3, kInf},   {2, 0.0, -kInf}, {2, -0.0, kInf}, {1, kInf, 0},   {2, kInf, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TGamma::Polygamma(c.n, c.x), c.expected) << c.n << " " << c.x;
  // the two sides of a negative pole disagree for an even order
  for (int n : {0, 2}) {
    EXPECT_TRUE(std::isnan(TGamma::Polygamma(n, -2))) << n;
    EXPECT_TRUE(std::isnan(TGamma::Polygamma(n, -kInf))) << n;
    EXPECT_TRUE(std::isnan(TGamma::Polygamma(n, kNaN))) << n;
  }
}

// Values inside the double range that an overflowing intermediate lost: the reflection's
// product of Gamma(q) and q sin(pi z), and the division by a subnormal x.
TEST(GammaFunctionTest, EdgesOfTheDoubleRangeAgreeWithHighPrecisionValues) {
  const struct {
    TFloat (*f)(TFloat);
    TFloat x, expected;
  } cases[] = {
      {TGamma::Gamma, -171.5, 1.931626543171199600472393040870528370834e-310},
      {TGamma::Gamma, -34.5, -1.805104070300237040543033456156944538944e-39},
      {TGamma::GammaLog, 1e-310, 713.8013788281541651006446006623883741382},
      {TGamma::GammaLog, -1e-310, 713.8013788281541651006446006623883741382},
      {TGamma::GammaLog, 5e-324, 744.4400719213812623141072984460816341131},
      {TGamma::GammaLog, 1e-20, 46.05170185988091373520078548282869867608},
  };
  for (const auto& c : cases) {
    const TFloat got = c.f(c.x);
    EXPECT_LE(test_kit::UlpDistance(got, c.expected), 4) << c.x << ": " << got;
  }
}

}  // namespace
}  // namespace engine

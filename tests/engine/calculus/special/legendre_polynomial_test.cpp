// The Legendre evaluator: known polynomial values, derivatives against recurrences and
// difference quotients, the associated functions and their singular end points, argument
// checks and the reuse of the work arrays.
#include "engine/calculus/special/legendre_polynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();

// Shows the evaluator's work arrays, to check how they grow.
class TInspectableLegendre : public TLegendrePolynomialISimple {
 public:
  size_t ValueCount() const { return fnValues.size(); }
  size_t FirstDerivativeCount() const { return fdnValues.size(); }
  size_t SecondDerivativeCount() const { return fd2nValues.size(); }
};

class LegendreTest : public ::testing::Test {
 protected:
  std::unique_ptr<TLegendrePolynomialISimple> p = TLegendrePolynomialISimple::Create();
};

TEST_F(LegendreTest, PolynomialKnownValues) {
  EXPECT_EQ(p->Pn(2, 0.5), -0.125);
  EXPECT_EQ(p->Pn(3, 1), 1);
  for (TFloat x : {-0.7, 0.0, 0.3, 2.5}) {
    EXPECT_EQ(p->Pn(0, x), 1) << x;
    EXPECT_EQ(p->Pn(1, x), x) << x;
  }
  // P_n(-1) = (-1)^n exactly: the recurrence only flips the sign there.
  for (int n = 0; n <= 40; ++n) EXPECT_EQ(p->Pn(n, -1), n % 2 == 0 ? 1 : -1) << n;
  // P_4(x) = (35x^4 - 30x^2 + 3) / 8 and P_5(x) = (63x^5 - 70x^3 + 15x) / 8
  for (TFloat x : {-0.9, -0.2, 0.4, 0.8}) {
    EXPECT_NEAR(p->Pn(4, x), (35 * std::pow(x, 4) - 30 * x * x + 3) / 8, 1e-15) << x;
    EXPECT_NEAR(p->Pn(5, x), (63 * std::pow(x, 5) - 70 * std::pow(x, 3) + 15 * x) / 8, 1e-15) << x;
  }
}

TEST_F(LegendreTest, DerivativeKnownValues) {
  for (TFloat x : {-0.6, 0.0, 0.25, 0.9}) {
    EXPECT_EQ(p->dPn(0, x), 0) << x;
    EXPECT_EQ(p->dPn(1, x), 1) << x;
    EXPECT_EQ(p->dPn(2, x), 3 * x) << x;
    EXPECT_EQ(p->d2Pn(0, x), 0) << x;
    EXPECT_EQ(p->d2Pn(1, x), 0) << x;
    EXPECT_EQ(p->d2Pn(2, x), 3) << x;
    EXPECT_EQ(p->d2Pn(3, x), 15 * x) << x;
  }
  // P_n'(1) = n (n + 1) / 2
  for (int n = 0; n <= 30; ++n) EXPECT_EQ(p->dPn(n, 1), n * (n + 1) / 2) << n;
}

// Both derivatives against central differences of the polynomial itself, for degrees where
// the recurrences run many steps.
TEST_F(LegendreTest, DerivativesMatchDifferenceQuotients) {
  const TFloat h = 1e-5;
  for (int n : {3, 4, 7, 12, 25}) {
    for (TFloat x : {-0.83, -0.31, 0.12, 0.57, 0.94}) {
      const TFloat d1 = (p->Pn(n, x + h) - p->Pn(n, x - h)) / (2 * h);
      const TFloat d2 = (p->dPn(n, x + h) - p->dPn(n, x - h)) / (2 * h);
      const TFloat scale = n * n;
      EXPECT_NEAR(p->dPn(n, x), d1, 1e-7 * scale) << n << " " << x;
      EXPECT_NEAR(p->d2Pn(n, x), d2, 1e-7 * scale * scale) << n << " " << x;
    }
  }
}

TEST_F(LegendreTest, AssociatedKnownValues) {
  // No Condon-Shortley phase: P_1^1 is +sqrt(1 - x^2).
  EXPECT_NEAR(p->Pnm(1, 1, 0.6), 0.8, 1e-15);
  for (TFloat x : {-0.9, -0.3, 0.2, 0.75})
    EXPECT_NEAR(p->Pnm(1, 1, x), std::sqrt(1 - x * x), 1e-15) << x;
  EXPECT_NEAR(p->Pnm(2, 1, 0.5), 3 * 0.5 * std::sqrt(0.75), 1e-15);
  // P_3^3 = 15 (1 - x^2)^(3/2), P_2^2 = 3 (1 - x^2)
  EXPECT_NEAR(p->Pnm(3, 3, 0.4), 15 * std::pow(1 - 0.16, 1.5), 1e-13);
  EXPECT_NEAR(p->Pnm(2, 2, 0.4), 3 * (1 - 0.16), 1e-15);
  for (int n = 0; n <= 12; ++n)
    for (TFloat x : {-0.7, 0.1, 0.55}) EXPECT_NEAR(p->Pnm(n, 0, x), p->Pn(n, x), 1e-14) << n;
}

// (n - m + 1) P_(n+1)^m = (2n + 1) x P_n^m - (n + m) P_(n-1)^m ties all degrees and orders.
// The associated functions are summed in powers of x with alternating signs, so they lose
// digits as the degree grows; the tolerance follows.
TEST_F(LegendreTest, AssociatedRecurrenceInTheDegree) {
  for (int m = 0; m <= 5; ++m) {
    for (int n = m + 1; n <= 20; ++n) {
      const TFloat tolerance = n < 12 ? 1e-12 : 1e-9;
      for (TFloat x : {-0.8, -0.25, 0.33, 0.7}) {
        const TFloat lhs = (n - m + 1) * p->Pnm(n + 1, m, x);
        const TFloat rhs = (2 * n + 1) * x * p->Pnm(n, m, x) - (n + m) * p->Pnm(n - 1, m, x);
        EXPECT_NEAR(lhs, rhs, tolerance * std::fmax(1.0, std::fabs(rhs)))
            << n << " " << m << " " << x;
      }
    }
  }
}

TEST_F(LegendreTest, AssociatedDerivativeMatchesDifferenceQuotient) {
  const TFloat h = 1e-6;
  for (int n : {1, 2, 3, 6, 9}) {
    for (int m = 0; m <= n; ++m) {
      for (TFloat x : {-0.6, 0.15, 0.8}) {
        const TFloat d = (p->Pnm(n, m, x + h) - p->Pnm(n, m, x - h)) / (2 * h);
        EXPECT_NEAR(p->dPnm(n, m, x), d, 1e-6 * std::fmax(1.0, std::fabs(d)))
            << n << " " << m << " " << x;
      }
    }
  }
}

TEST_F(LegendreTest, QuotientsBySqrtOneMinusXSquared) {
  for (int n : {1, 2, 4, 7}) {
    for (int m = 0; m <= n; ++m) {
      for (TFloat x : {-0.5, 0.3, 0.9}) {
        const TFloat s = std::sqrt(1 - x * x);
        const TFloat pnm = p->Pnm(n, m, x);
        const TFloat tol = 1e-12 * std::fmax(1.0, std::fabs(pnm / (s * s)));
        EXPECT_NEAR(p->PnmDSqrtX(n, m, x), pnm / s, tol) << n << " " << m << " " << x;
        TFloat a, b, c;
        p->PnmDSqrtX1(n, m, x, s, a, b);
        EXPECT_NEAR(a, pnm, tol) << n << " " << m << " " << x;
        EXPECT_NEAR(b, pnm / s, tol) << n << " " << m << " " << x;
        p->PnmDSqrtX2(n, m, x, s, a, b, c);
        EXPECT_NEAR(a, pnm, tol) << n << " " << m << " " << x;
        EXPECT_NEAR(b, pnm / s, tol) << n << " " << m << " " << x;
        EXPECT_NEAR(c, pnm / (s * s), tol) << n << " " << m << " " << x;
      }
    }
  }
}

TEST_F(LegendreTest, SingularEndPointsGiveSignedInfinities) {
  EXPECT_EQ(p->dPnm(2, 1, 1), -kInf);
  EXPECT_EQ(p->dPnm(2, 1, -1), -kInf);
  EXPECT_EQ(p->dPnm(3, 1, 1), -kInf);
  EXPECT_EQ(p->dPnm(3, 1, -1), kInf);
  EXPECT_EQ(p->PnmDSqrtX(2, 0, 1), kInf);
  EXPECT_EQ(p->PnmDSqrtX(3, 0, 1), kInf);
  EXPECT_EQ(p->PnmDSqrtX(3, 0, -1), -kInf);

  TFloat a, b, c;
  p->PnmDSqrtX1(3, 0, -1, 0, a, b);
  EXPECT_EQ(b, -kInf);
  EXPECT_EQ(a, -1);
  p->PnmDSqrtX2(2, 1, 1, 0, a, b, c);
  EXPECT_EQ(c, kInf);  // parity of n + m = 3 at x > 0
  EXPECT_EQ(a, 0);
  p->PnmDSqrtX2(2, 1, -1, 0, a, b, c);
  EXPECT_EQ(c, -kInf);
  p->PnmDSqrtX2(2, 0, -1, 0, a, b, c);
  EXPECT_EQ(c, kInf);
  EXPECT_EQ(b, kInf);
  EXPECT_EQ(a, 1);
}

// d^m P_n / dx^m vanishes for m > n, so every associated operation answers 0 there.
TEST_F(LegendreTest, OrderAboveDegreeIsZero) {
  EXPECT_EQ(p->Pnm(2, 3, 0.4), 0);
  EXPECT_EQ(p->Pnm(0, 1, 1), 0);
  EXPECT_EQ(p->dPnm(1, 2, 0.4), 0);
  EXPECT_EQ(p->dPnm(0, 1, 1), 0);
  EXPECT_EQ(p->PnmDSqrtX(3, 5, 0.2), 0);
  TFloat a = 1, b = 1, c = 1;
  p->PnmDSqrtX1(1, 4, 0.3, std::sqrt(0.91), a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  p->PnmDSqrtX2(0, 1, 1, 0, a, b, c);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
}

struct AssociatedCase {
  int32_t n, m;
  TFloat x;
  TFloat expected;
};

// High degrees, where an explicit polynomial cancels away every digit. The values were computed
// independently with 80-digit arithmetic (the associated functions there carry the
// Condon-Shortley phase, taken off here).
TEST_F(LegendreTest, HighDegreesAgreeWithHighPrecisionValues) {
  const AssociatedCase values[] = {
      {50, 0, 1.0, 1.0},
      {50, 0, 0.9, -0.17003765994383679},
      {100, 0, 1.0, 1.0},
      {35, 0, 0.5, 0.036959117978326592},
      {60, 3, 0.3, -9867.4639931222797},
      {80, 10, -0.45, -9.5374159625491409e+17},
      {120, 40, 0.7, 2.043490216474745e+81},
      {150, 0, -0.99, -0.015581991372809276},
      {200, 0, 0.25, 0.052809686144924842},
      {200, 5, 0.6, 3460152364.1991438},
      {200, 60, -0.2, 2.1742558655941166e+136},
      {200, 100, 0.1, 1.3055264433393097e+226},
      {45, 45, 0.8, 3.6692760930511219e+58},
      {90, 2, -0.999, 2884.2926538985953},
      {200, 1, 0.999999, 28.140976801982543},
  };
  for (const AssociatedCase& c : values) {
    EXPECT_NEAR(p->Pnm(c.n, c.m, c.x) / c.expected, 1, 1e-12) << c.n << " " << c.m << " " << c.x;
  }
  const AssociatedCase derivatives[] = {
      {50, 0, 0.9, -0.30797112202711264},
      {60, 3, 0.3, 1331439.7132515057},
      {100, 2, -0.45, -21435.778934424384},
      {120, 40, 0.7, 1.0673241561727196e+84},
  };
  for (const AssociatedCase& c : derivatives) {
    EXPECT_NEAR(p->dPnm(c.n, c.m, c.x) / c.expected, 1, 1e-12) << c.n << " " << c.m << " " << c.x;
  }
  const AssociatedCase quotients[] = {
      {60, 3, 0.3, -10343.912880889597},
      {100, 2, -0.45, 928.88462409646689},
  };
  for (const AssociatedCase& c : quotients) {
    EXPECT_NEAR(p->PnmDSqrtX(c.n, c.m, c.x) / c.expected, 1, 1e-12) << c.n << " " << c.m;
    TFloat a = 0, b = 0, q = 0;
    p->PnmDSqrtX2(c.n, c.m, c.x, std::sqrt(1 - c.x * c.x), a, b, q);
    EXPECT_NEAR(b / c.expected, 1, 1e-12) << c.n << " " << c.m;
  }
}

TEST_F(LegendreTest, OutsideTheUnitIntervalOddOrdersAreNaN) {
  EXPECT_TRUE(std::isnan(p->Pnm(3, 1, 1.5)));
  EXPECT_NEAR(p->Pnm(3, 2, 1.5), 15 * 1.5 * (1 - 2.25), 1e-13);
}

TEST_F(LegendreTest, NegativeDegreeOrOrderIsRefused) {
  try {
    p->Pn(-1, 0.5);
    FAIL() << "no exception";
  } catch (const ENonnegativeValue& e) {
    EXPECT_EQ(e.Message(), u"Argument value must be nonnegative for P.");
  }
  EXPECT_THROW(p->dPn(-2, 0.5), ENonnegativeValue);
  EXPECT_THROW(p->d2Pn(-1, 0.5), ENonnegativeValue);
  EXPECT_THROW(p->Pnm(-1, 0, 0.5), ENonnegativeValue);
  EXPECT_THROW(p->Pnm(2, -1, 0.5), ENonnegativeValue);
  EXPECT_THROW(p->dPnm(2, -1, 0.5), ENonnegativeValue);
  EXPECT_THROW(p->PnmDSqrtX(2, -1, 0.5), ENonnegativeValue);
  TFloat a, b, c;
  EXPECT_THROW(p->PnmDSqrtX1(-3, 0, 0.5, 0.8, a, b), ENonnegativeValue);
  EXPECT_THROW(p->PnmDSqrtX2(1, -1, 0.5, 0.8, a, b, c), ENonnegativeValue);
}

TEST_F(LegendreTest, DegreeAboveTheLimitIsRefused) {
  EXPECT_THROW(p->Pn(MaxLegendreDegree + 1, 0.5), EArgumentOutOfRangeException);
  EXPECT_THROW(p->d2Pn(std::numeric_limits<int32_t>::max(), 0.5), EArgumentOutOfRangeException);
  EXPECT_THROW(p->Pnm(std::numeric_limits<int32_t>::max(), 1, 0.5), EArgumentOutOfRangeException);
}

// Beyond order 150 the seed (2m - 1)!! alone leaves the double range, and beyond |x| = 1 the
// polynomials of high degree do: a result inside the range is still found (with a vanishing
// value exactly 0), and one outside it is the signed infinity, never NaN. The references were
// computed with exact rational arithmetic and rounded from 40 digits.
TEST_F(LegendreTest, DegreesBeyondTheFactorialRange) {
  const struct {
    int32_t n, m;
    TFloat x, expected;
  } cases[] = {
      {170, 169, 0.0, 0},
      {175, 170, 0.0, 0},
      {160, 155, 0.99, 3.414609796481693769711047816868473742223e197},
      {180, 160, -0.98, 1.296605571430974396290992510015299686703e251},
      {300, 299, 0.999, 6.005697205302759559788954802445181118557e299},
      {151, 151, 0.5, 4.169674607836793064633644319574904502674e299},
      {500, 166, 0.2, -kInf},  // -1.475e445
      {171, 169, 0.3, kInf},   // 2.41e354
      {300, 250, -0.9, kInf},  // 1.44e545
      {1000, 0, 2.0, kInf},    // 1.64e570
      {1001, 0, -2.0, -kInf},  // -6.12e570
      {400, 0, 1.5, 4.727843961359821300770420312779957406207e165},
      {600, 0, 0.7, 0.03018361357219385370555568243715743421323},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.m) + " " + std::to_string(c.x));
    const TFloat got = p->Pnm(c.n, c.m, c.x);
    if (c.expected == 0 || std::isinf(c.expected))
      EXPECT_EQ(got, c.expected);
    else
      EXPECT_NEAR(got / c.expected, 1, 1e-12);
    if (c.m == 0) {
      const TFloat polynomial = p->Pn(c.n, c.x);
      if (std::isinf(c.expected))
        EXPECT_EQ(polynomial, c.expected);
      else
        EXPECT_NEAR(polynomial / c.expected, 1, 1e-12);
    }
  }
}

TEST(LegendreArraysTest, ArraysGrowAndLaterSmallerDegreesStayCorrect) {
  TInspectableLegendre p;
  EXPECT_EQ(p.ValueCount(), 0u);
  const TFloat p3 = p.Pn(3, 0.4);
  EXPECT_EQ(p.ValueCount(), 4u);
  p.Pn(10, 0.4);
  EXPECT_EQ(p.ValueCount(), 11u);
  EXPECT_EQ(p.Pn(3, 0.4), p3);
  EXPECT_EQ(p.ValueCount(), 11u);

  const TFloat d2 = p.d2Pn(9, -0.3);
  EXPECT_EQ(p.SecondDerivativeCount(), 10u);
  EXPECT_EQ(p.FirstDerivativeCount(), 9u);
  p.d2Pn(3, 0.2);
  EXPECT_EQ(p.SecondDerivativeCount(), 10u);
  EXPECT_EQ(p.d2Pn(3, 0.2), 15 * 0.2);
  EXPECT_EQ(p.d2Pn(9, -0.3), d2);
}

}  // namespace
}  // namespace engine

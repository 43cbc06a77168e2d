// Definite integrals beside a parameter value where the antiderivative is huge at both ends
// (exp(a·x)/a for a near 0, x^(a+1)/(a+1) for a near -1): F(b) - F(a) kept no digit there,
// through Integrate and through the ∫ notation alike. References to 40 digits.
#include "engine/expressions/cancelled_difference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/expressions/translator.h"

namespace engine {
namespace {

TEST(CancelledDifferenceTest, DefiniteValuesBesideExceptionalParameters) {
  const struct {
    UString integrand, lower, upper;
    TFloat a, expected;
  } cases[] = {
      {u"exp(a*x)", u"0", u"1", 1e-12, 1.000000000000500000000000166666666666708},
      {u"exp(a*x)", u"0", u"1", 1e-15, 1.000000000000000500000000000000166666667},
      {u"exp(a*x)", u"0", u"1", 1e-16, 1.000000000000000050000000000000001666667},
      {u"exp(a*x)", u"0", u"1", 1e-300, 1.0},
      {u"x*exp(a*x)", u"0", u"1", 1e-17, 0.5000000000000000033333333333333333458333},
      {u"x^a", u"1", u"2", -1 + 1e-13, 0.69314718055996933206792803208445100985},
      {u"x^a", u"1", u"2", -1 - 1e-14, 0.6931471805599429071521625304566036434294},
      {u"1/(x^2+a^2)", u"1", u"2", 1e-9, 0.4999999999999999997083333333333333336491},
  };
  for (const auto& c : cases) {
    TTranslator t;
    t.Add(u"a", c.a);
    SCOPED_TRACE(ToUtf8(c.integrand) + " at a = " + std::to_string(c.a));
    const TFloat byIntegrate = t.Integrate(c.integrand, u"x", c.lower, c.upper).AsFloat();
    EXPECT_NEAR(byIntegrate, c.expected, 1e-12 * std::fabs(c.expected));
    const UString notation = u"∫(" + c.integrand + u")∂x{" + c.lower + u" " + c.upper + u"}";
    const TFloat byNotation = t.Calculate(notation).AsFloat();
    EXPECT_NEAR(byNotation, c.expected, 1e-12 * std::fabs(c.expected));
  }
}

// The quadrature itself: smooth integrands to full precision, one that is no number inside
// gives NaN rather than a number.
TEST(CancelledDifferenceTest, QuadratureOfTheIntegrand) {
  using cancelled_difference::Quadrature;
  EXPECT_NEAR(Quadrature([](TFloat x) { return std::exp(-x * x); }, -3, 2),
              1.768288739021942913861965613825899616794, 1e-14);
  EXPECT_NEAR(Quadrature([](TFloat x) { return 1 / (1 + 1e4 * x * x); }, -1, 1),
              0.03121593320216462762049963150860943787074, 1e-15);
  EXPECT_TRUE(std::isnan(Quadrature(
      [](TFloat x) { return x > 0.3 ? std::numeric_limits<TFloat>::quiet_NaN() : x; }, 0, 1)));
}

}  // namespace
}  // namespace engine

// Improper integrals whose antiderivative's tail or inner behaviour the sampling once misread:
// periods that points at doubling steps line up with, growth too slow to show in any one step,
// limits approached too slowly for the values' rounding, integrable poles inside the interval,
// and texts written at variable limits that need F's limit. References to 40 digits; every
// road (the notation, Integrate and the text of Integral) must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();
constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();

struct TTailCase {
  const char16_t* integrand;
  const char16_t* lower;
  const char16_t* upper;
  TFloat reference;  // NaN: the integral has no value and must say so
};

UString Notation(const TTailCase& c) {
  return UString(u"∫(") + c.integrand + u")∂x{" + c.lower + u" " + c.upper + u"}";
}

// The value of one road, or NaN after checking the divergence message it raised.
TFloat RoadValue(TTranslator& t, const TTailCase& c, int road) {
  const std::string message =
      "Integral diverges or is improper on [" + ToUtf8(c.lower) + ", " + ToUtf8(c.upper) + "].";
  try {
    if (road == 0) return t.Calculate(Notation(c)).AsFloat();
    if (road == 1) return t.Integrate(c.integrand, u"x", c.lower, c.upper).AsFloat();
    return t.Calculate(t.Integral(c.integrand, u"x", c.lower, c.upper)).AsFloat();
  } catch (const EZovezudi& e) {
    EXPECT_EQ(e.what(), message) << "road " << road;
    return kNaN;
  }
}

void ExpectEveryRoad(const TTailCase& c) {
  SCOPED_TRACE(ToUtf8(Notation(c)));
  TTranslator t;
  for (int road = 0; road < 3; ++road) {
    const TFloat v = RoadValue(t, c, road);
    if (std::isnan(c.reference)) {
      EXPECT_TRUE(std::isnan(v)) << "road " << road << " gave " << v;
    } else if (std::isinf(c.reference)) {
      EXPECT_EQ(v, c.reference) << "road " << road;
    } else {
      EXPECT_NEAR(v, c.reference, 1e-12 * std::fmax(1.0, std::fabs(c.reference)))
          << "road " << road;
    }
  }
}

TEST(ImproperTails, PeriodicAndUnboundedSwingsHaveNoValue) {
  const TTailCase cases[] = {
      {u"sin(2*π*x)", u"1", u"∞", kNaN},   {u"sin(π*x)", u"0", u"∞", kNaN},
      {u"sin(2*π*x)/2", u"0", u"∞", kNaN}, {u"cos(2*π*x)", u"0", u"∞", kNaN},
      {u"cos(π*x/2)", u"0", u"∞", kNaN},   {u"sin(x)", u"0", u"∞", kNaN},
      {u"cos(x)", u"0", u"∞", kNaN},       {u"x*sin(x)", u"0", u"∞", kNaN},
      {u"sin(x)", u"-∞", u"∞", kNaN},      {u"x", u"-∞", u"∞", kNaN},
      {u"x^3", u"-∞", u"∞", kNaN},
  };
  for (const TTailCase& c : cases) ExpectEveryRoad(c);
}

TEST(ImproperTails, GrowthTooSlowForAnyStepIsADivergenceNotTheExtrapolatedValue) {
  const TTailCase cases[] = {
      {u"x^(-0.999)", u"1", u"∞", kInf},
      {u"x^(-0.99)", u"1", u"∞", kInf},
      {u"-(x^(-0.999))", u"1", u"∞", -kInf},
  };
  for (const TTailCase& c : cases) ExpectEveryRoad(c);
}

TEST(ImproperTails, LimitsApproachedSlowerThanRoundingAreReached) {
  const TTailCase cases[] = {
      {u"x^(-1.0001)", u"1", u"∞", 10000},
      {u"1/(x*ln(x)^1.5)", u"2", u"∞", 2.402244817572899589715606572190443445134},
  };
  for (const TTailCase& c : cases) ExpectEveryRoad(c);
}

// F overflowing into NaN (x·e^x - e^x) a few steps out: the steps that grew one way all along
// are the divergence, by the text road of the derivative and through the ∂ notation.
TEST(ImproperTails, DerivativesByAParameterOfADivergentIntegralGoToTheirInfinity) {
  const char16_t* integral = u"∫(exp(-a*x))∂x{0 ∞}";
  TTranslator t;
  const UString derivative = t.Derivative(integral, u"a");
  t.Add(u"a", -1.0);
  EXPECT_EQ(t.Calculate(derivative).AsFloat(), -kInf) << ToUtf8(derivative);
  EXPECT_EQ(t.Calculate(UString(u"∂(") + integral + u")/∂a").AsFloat(), -kInf);
  EXPECT_EQ(t.Integrate(u"x*exp(x)", u"x", u"0", u"∞").AsFloat(), kInf);
}

TEST(ImproperTails, IntegrablePolesInsideTheIntervalAddUp) {
  const TTailCase cases[] = {
      {u"1/root{3}(x)", u"-1", u"8", 4.5},
      {u"1/root{3}(x)^2", u"-1", u"1", 6},
      {u"1/root{3}(x-2)", u"1", u"10", 4.5},
      // a pole whose primitive goes infinite stays a divergence
      {u"1/x^2", u"-1", u"1", kNaN},
  };
  for (const TTailCase& c : cases) ExpectEveryRoad(c);
}

// With the limits' variables defined, a text written as F(b) - F(a) would be F at 0 or ∞
// itself (0·ln 0, ∞·0): the text keeps the notation, which takes F's limit there.
TEST(ImproperTails, TextsAtVariableLimitsThatNeedALimitKeepTheNotation) {
  const struct {
    const char16_t* integrand;
    TFloat a, b;
    TFloat reference;
  } cases[] = {
      {u"ln(x)", 0, 1, -1},
      {u"x*exp(-x)", 0, kInf, 1},
      {u"x*ln(x)", 0, 2, 0.3862943611198906188344642429163531361510},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integrand));
    TTranslator t;
    t.Add(u"a", c.a);
    t.Add(u"b", c.b);
    const UString text = t.Integral(c.integrand, u"x", u"a", u"b");
    const TFloat v = t.Calculate(text).AsFloat();
    EXPECT_NEAR(v, c.reference, 1e-12) << ToUtf8(text);
    EXPECT_NEAR(t.Integrate(c.integrand, u"x", u"a", u"b").AsFloat(), v, 1e-12);
  }
}

TEST(ImproperTails, AnEmptyIntervalIsZeroOnTheTextRoad) {
  TTranslator t;
  for (const char16_t* integrand : {u"1/x^2", u"ln(x)", u"x"}) {
    EXPECT_EQ(t.Integral(integrand, u"x", u"0", u"0"), u"0") << ToUtf8(integrand);
    EXPECT_EQ(t.Calculate(UString(u"∫(") + integrand + u")∂x{0 0}").AsFloat(), 0);
  }
}

}  // namespace
}  // namespace engine

// Every primitive the engine gives for the elementary functions (and the shapes its integrators
// know for them: linear arguments, odd powers, quotients) must have the integrand as its slope
// wherever the integrand is defined, on both sides of 0: a primitive that takes the logarithm
// or an even root of a negative value has no slope where the integrand has a value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/expressions/translator.h"
#include "support/primitive_check.h"

namespace engine {
namespace {

using namespace test_kit;

const std::vector<TFloat> kPoints = {-4, -2.5, -1.3, -0.7, -0.3, 0.3, 0.7, 1.3, 2.5, 4};

TEST(PrimitiveSlopes, SlopeIsTheIntegrandWhereverItIsDefined) {
  const char16_t* integrands[] = {
      // the elementary functions' own primitives
      u"sin(x)", u"cos(x)", u"tan(x)", u"cotan(x)", u"sec(x)", u"cosec(x)", u"arcsin(x)",
      u"arccos(x)", u"arctan(x)", u"arccot(x)", u"arcsec(x)", u"arccsc(x)", u"sinh(x)", u"cosh(x)",
      u"tanh(x)", u"coth(x)", u"sech(x)", u"cosech(x)", u"arsinh(x)", u"arcosh(x)", u"artanh(x)",
      u"arcoth(x)", u"arsech(x)", u"arcsch(x)", u"exp(x)", u"ln(x)", u"lg(x)", u"lb(x)",
      u"log{3}(x)", u"sqrt(x)", u"abs(x)", u"sgn(x)", u"H(x)",
      // algebraic shapes
      u"root{3}(x)", u"root{5}(2*x-1)", u"1/x", u"x^-1", u"1/(2*x+1)", u"(2*x+1)^-1", u"1/(1-3*x)",
      u"1/√(x^2-4)", u"1/√(x^2+4)", u"1/(x^2-a^2)", u"1/(a^2-x^2)", u"1/(x^2+a^2)", u"1/(x*ln(x))",
      u"ln(abs(x+1))", u"x*ln(abs(x))", u"x/(x+1)",
      // linear arguments
      u"tan(2*x+1)", u"cotan(3*x)", u"sec(2*x)", u"cosec(x/2)", u"coth(2*x-1)", u"cosech(3*x)",
      // powers and quotients of the trigonometric and hyperbolic functions
      u"tan(x)^3", u"cotan(x)^3", u"sec(x)^3", u"cosec(x)^3", u"tan(x)^2", u"tanh(x)^3",
      u"coth(x)^3", u"cosech(x)^3", u"sin(x)/cos(x)", u"cos(x)/sin(x)", u"1/(sin(x)*cos(x))",
      u"cosh(x)/sinh(x)", u"1/(sinh(x)*cosh(x))"};
  TTranslator t;
  t.Add(u"a", 2.0);
  TPrimitiveCheck check(t);
  for (const char16_t* text : integrands) {
    SCOPED_TRACE(ToUtf8(text));
    const UString primitive = t.Integral(text, u"x");
    PExpression f = check.Tree(text);
    PExpression F = check.Tree(primitive);
    int compared = 0;
    for (TFloat x : kPoints) {
      if (!check.Value(*f, x)) continue;
      EXPECT_TRUE(check.Value(*F, x)) << ToUtf8(primitive) << " has no value at x = " << x;
      // near a pole of the integrand the difference quotient may not settle: no verdict there
      const TComparison c = check.Compare(*f, *F, x);
      if (c.Agreement == TAgreement::Undefined) continue;
      ++compared;
      EXPECT_EQ(c.Agreement, TAgreement::Agrees)
          << ToUtf8(primitive) << " at x = " << x << ": slope " << c.Derivative << ", integrand "
          << c.Expected;
    }
    EXPECT_GT(compared, 0) << ToUtf8(primitive);
  }
}

// x^k times an odd root of a multiple of x: the rule for the root alone gives a power of x that
// is undefined for x < 0, and integration by parts brings back the same integrand.
TEST(PrimitiveSlopes, PowerTimesOddRootIsIntegratedOnBothSidesOfZero) {
  const char16_t* integrands[] = {u"x*root{3}(x)",    u"x^2*root{3}(x)",   u"root{3}(x)*x^3",
                                  u"x*root{5}(x)",    u"x^2*root{5}(2*x)", u"x*root{3}(x*y)",
                                  u"x*root{3}(-x)",   u"x*root{7}(x/2)",   u"4*x*root{3}(x)",
                                  u"x^4*root{9}(y*x)"};
  TTranslator t;
  t.Add(u"y", 3.0);
  TPrimitiveCheck check(t);
  for (const char16_t* text : integrands) {
    SCOPED_TRACE(ToUtf8(text));
    const UString primitive = t.Integral(text, u"x");
    PExpression f = check.Tree(text);
    PExpression F = check.Tree(primitive);
    for (TFloat x : kPoints) {
      const TComparison c = check.Compare(*f, *F, x);
      EXPECT_EQ(c.Agreement, TAgreement::Agrees)
          << ToUtf8(primitive) << " at x = " << x << ": slope " << c.Derivative << ", integrand "
          << c.Expected;
    }
  }
}

TEST(PrimitiveSlopes, PowerTimesOddRootHasTheShortPrimitive) {
  TTranslator t;
  EXPECT_EQ(ToUtf8(t.Integral(u"x*root{3}(x)", u"x")), "3/7*x^2*root{3}(x)");
}

}  // namespace
}  // namespace engine

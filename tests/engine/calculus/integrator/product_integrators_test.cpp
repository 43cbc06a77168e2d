// Powers of abs, sgn, delta and H; 1/(±x^2 ± a^2) and 1/√(±x^2 ± c); x^a·ln(x), ln(x)/x,
// ln(x)^m/x; e^(±x)·sin(x) and e^(±x)·cos(x).
#include "engine/calculus/integrator/product_integrators.h"

#include <gtest/gtest.h>

#include <vector>

#include "template_test_support.h"

namespace engine {
namespace {

using namespace template_test;
using namespace test_kit;

// The points lie on both sides of zero, where abs, sgn, delta and H change form, so each side's
// branch of a primitive is checked.
const std::vector<TFloat> kBothSides = {-0.8, 0.7};
// The points are positive only, for rows that contain ln(x) or x^a with a non-integer a, which are
// undefined for x ≤ 0.
const std::vector<TFloat> kPositive = {0.7, 2.5};

// Each row gives the integrand, the integrator expected to take it, its primitive before
// simplification, and the points for the derivative check. For abs(x)^3 at x = -0.8, the
// derivative of sgn(x)*x^4/4 is sgn(x)*x^3 = -1*(-0.512) = 0.512 = |-0.8|^3. For 1/(x^2+4), the
// derivative of arctan(x/2)/2 is (1/4)/(1+x^2/4) = 1/(4+x^2). For x*root{3}(x), n = 3 and k = 1
// give 3/(3*2+1) = 3/7. For root{5}(2*x)*x^3, n = 5 and k = 3 give 5/(5*4+1) = 5/21.
const TTemplateSolved kSolved[] = {
    {u"abs(x)^2", u"TAbsPowerIntegrator", u"(x^3)/3", kBothSides},
    {u"abs(x)^3", u"TAbsPowerIntegrator", u"sgn(x)*((x^4)/4)", kBothSides},
    {u"abs(x)^(-2)", u"TAbsPowerIntegrator", u"-(x^(-1))", kBothSides},
    {u"abs(x)^(-3)", u"TAbsPowerIntegrator", u"sgn(x)*((x^(-2))/(-2))", kBothSides},
    // sgn(x)*ln(|x|): the logarithm of x alone is undefined for x < 0
    {u"abs(x)^(-1)", u"TAbsPowerIntegrator", u"sgn(x)*ln(abs(x))", kBothSides},
    // the sign of a divisor counts: 1/|x|^1 is |x|^-1, 1/|x|^-1 is |x|
    {u"1/abs(x)^1", u"TAbsPowerIntegrator", u"sgn(x)*ln(abs(x))", kBothSides},
    {u"1/abs(x)^(-1)", u"TAbsPowerIntegrator", u"sgn(x)*((x^2)/2)", kBothSides},
    {u"abs(x)^k", u"TAbsPowerIntegrator", u"if{x<0}(-(-x^(k+1)/(k+1)) x^(k+1)/(k+1))", kBothSides,
     true},
    {u"abs(x)^0.5", u"TAbsPowerIntegrator", u"if{x<0}(-(-x^(0.5+1)/(0.5+1)) x^(0.5+1)/(0.5+1))",
     kBothSides, true},
    {u"sgn(x)^2", u"TSignumPowerIntegrator", u"x", kBothSides},
    {u"sgn(x)^3", u"TSignumPowerIntegrator", u"sgn(x)*x", kBothSides},
    {u"sgn(x)^(-1)", u"TSignumPowerIntegrator", u"sgn(x)*x", kBothSides},
    {u"sgn(x)^k", u"TSignumPowerIntegrator", u"(sgn(x)^k)*x", {0.7}},
    {u"delta(x)^2", u"TDeltaPowerIntegrator", u"H(x)", kBothSides},
    {u"delta(x)^k", u"TDeltaPowerIntegrator", u"H(x)", kBothSides},
    {u"H(x)^3", u"THeavisidePowerIntegrator", u"H(x)*x", kBothSides},
    {u"1/(x^2+a^2)", u"TInverseSumOfSquaresIntegrator", u"if{a≡0}(-(1/x) arctan(x/a)/a)",
     kBothSides, true},
    // ln(|...|): a primitive on both sides of x = ±a, also for |x| < a (a = 1.3)
    {u"1/(x^2-a^2)",
     u"TInverseSumOfSquaresIntegrator",
     u"if{a≡0}(-(1/x) ln(abs((x-a)/(x+a)))/(2*a))",
     {2.5, -3.0, 0.7},
     true},
    {u"1/(a^2-x^2)",
     u"TInverseSumOfSquaresIntegrator",
     u"-if{a≡0}(-(1/x) ln(abs((x-a)/(x+a)))/(2*a))",
     {2.5, 0.7, -0.4},
     true},
    {u"(a^2-x^2)^(-1)",
     u"TInverseSumOfSquaresIntegrator",
     u"-if{a≡0}(-(1/x) ln(abs((x-a)/(x+a)))/(2*a))",
     {2.5, 0.7},
     true},
    {u"1/(-(x^2)-a^2)", u"TInverseSumOfSquaresIntegrator", u"-if{a≡0}(-(1/x) arctan(x/a)/a)",
     kBothSides, true},
    // a positive number is the square of its root, written as a number where it is one
    {u"1/(x^2+4)", u"TInverseSumOfSquaresIntegrator", u"arctan(x/2)/2", kBothSides},
    {u"1/(4+x^2)", u"TInverseSumOfSquaresIntegrator", u"arctan(x/2)/2", kBothSides},
    {u"1/(x^2+0.25)", u"TInverseSumOfSquaresIntegrator", u"arctan(x/0.5)/0.5", kBothSides},
    {u"1/(x^2+2)", u"TInverseSumOfSquaresIntegrator", u"arctan(x/√2)/√2", kBothSides},
    {u"1/(x^2-1)", u"TInverseSumOfSquaresIntegrator", u"ln(abs((x-1)/(x+1)))/2", {2.5, -3.0, 0.7}},
    {u"1/√(x^2+c)", u"TInverseSqrtIntegrator", u"ln(abs(x+√((x^2)+c)))", kPositive},
    {u"1/√(x^2-c)", u"TInverseSqrtIntegrator", u"ln(abs(x+√((x^2)-c)))", {-3.0, -2.5, 2.5, 3.0}},
    {u"1/√(a^2-x^2)", u"TInverseSqrtIntegrator", u"arcsin(x/abs(a))", kBothSides},
    {u"1/√(c-x^2)", u"TInverseSqrtIntegrator", u"arctan(x*(1/√(c-x^2)))", kBothSides},
    {u"x^2*ln(x)", u"TPowerLogarithmProductIntegrator", u"(x^3)*((ln(x)/3)-(1/3^2))", kPositive},
    {u"ln(x)/x^2", u"TPowerLogarithmProductIntegrator", u"x^-1*(-ln(x)-1/(-1^2))", kPositive},
    {u"x^(-1)*ln(x)", u"TPowerLogarithmProductIntegrator", u"ln(x)^2/2", kPositive},
    // an exponent that only simplifies to -1 takes the logarithm as well, not 1/0
    {u"x^(1-2)*ln(x)", u"TPowerLogarithmProductIntegrator", u"ln(x)^2/2", kPositive},
    {u"ln(x)/x", u"TInverseLogarithmProductIntegrator", u"ln(x)^2/2", kPositive},
    {u"1/x*ln(x)", u"TInverseLogarithmProductIntegrator", u"ln(x)^2/2", kPositive},
    // n/(n*(k+1)+1)*x^(k+1)*root{n}(a*x): real for x < 0 as well
    {u"x*root{3}(x)", u"TPowerOddRootProductIntegrator", u"(3/7)*((x^2)*root{3}(x))", kBothSides},
    {u"root{5}(2*x)*x^3", u"TPowerOddRootProductIntegrator", u"(5/21)*((x^4)*root{5}(2*x))",
     kBothSides},
    {u"x^2*root{3}(x*a)", u"TPowerOddRootProductIntegrator", u"(3/10)*((x^3)*root{3}(x*a))",
     kBothSides},
    {u"e^x*sin(x)", u"TExponentSineProductIntegrator", u"(e^x*(sin(x)-cos(x)))/2", kBothSides},
    {u"sin(x)/e^x", u"TExponentSineProductIntegrator", u"(e^(-x)*(-sin(x)-cos(x)))/2", kBothSides},
    {u"e^x*cos(x)", u"TExponentCosineProductIntegrator", u"(e^x*(sin(x)+cos(x)))/2", kBothSides},
    {u"1/e^x*cos(x)", u"TExponentCosineProductIntegrator", u"(e^(-x)*(sin(x)-cos(x)))/2",
     kBothSides},
    {u"ln(x)^3/x", u"TInverseLogarithmPowerIntegrator", u"(ln(x)^(3+1))/(3+1)", kPositive},
    {u"x^(-1)*ln(x)^2", u"TInverseLogarithmPowerIntegrator", u"(ln(x)^(2+1))/(2+1)", kPositive},
    {u"1/x/ln(x)", u"TInverseLogarithmPowerIntegrator", u"ln(abs(ln(x)))", {0.3, 0.5, 2.5, 3.0}},
    {u"ln(x)^(-1)/x", u"TInverseLogarithmPowerIntegrator", u"ln(abs(ln(x)))", {0.3, 0.5, 2.5, 3.0}},
};

// Each test builds its own template set and numeric checker.
class ProductIntegrators : public ::testing::Test {
 protected:
  TTemplateSet FTemplates;
  TNumericCheck FNumeric;
};

TEST_F(ProductIntegrators, SolvedIntegrandsHaveOneIntegratorAndTheKnownPrimitive) {
  // Every row runs even after an earlier one fails, so a single run reports all mismatches.
  for (const TTemplateSolved& s : kSolved) ExpectSolvedByTemplate(FTemplates, FNumeric, s);
}

TEST_F(ProductIntegrators, OtherShapesAreLeftToOtherIntegrators) {
  // Each shape differs from an accepted row in one point. Examples include a bare abs, sgn, delta
  // or H with no power, an argument 2*x or y, and an e^x base spelled exp, 2 or e^(2*x). Others
  // are an even root, a root of x+1 or x^2, a power of x that is not a constant, x^2+x^4 in place
  // of a square sum, and ln(x)^2 times x in place of over x.
  for (const char16_t* text :
       {u"abs(x)",        u"sgn(x)",           u"delta(x)",       u"H(x)",
        u"abs(2*x)^2",    u"abs(y)^2",         u"1/(x^2-y)",      u"1/(x^2+x^4)",
        u"1/√(x+c)",      u"x*ln(x)",          u"x^x*ln(x)",      u"e^x/sin(x)",
        u"exp(x)*sin(x)", u"2^x*sin(x)",       u"e^(2*x)*sin(x)", u"ln(x)/y",
        u"ln(x)^2*x",     u"x*root{2}(x)",     u"x*root{3}(x+1)", u"x/root{3}(x)",
        u"root{3}(x)/x",  u"x^0.5*root{3}(x)", u"x^y*root{3}(x)", u"x*root{3}(x^2)",
        u"x*root{y}(x)",  u"x*root{3}(y)"}) {
    SCOPED_TRACE(ToUtf8(text));
    // Every integrator rejects each of these shapes, so the list of accepting integrators is
    // empty.
    EXPECT_TRUE(FTemplates.Accepting(*Parse(text), u"x").empty());
  }
}

}  // namespace
}  // namespace engine

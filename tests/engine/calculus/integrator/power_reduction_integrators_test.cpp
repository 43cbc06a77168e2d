// Reduction formulas for integer powers of one function, powers of exp, and the sin·cos
// products: which integrator takes an integrand, the unsimplified primitive it writes, and that
// the primitive's derivative is the integrand.
#include "engine/calculus/integrator/power_reduction_integrators.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/calculus/integrator/match_data.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "template_test_support.h"

namespace engine {
namespace {

using namespace template_test;
using namespace test_kit;

// Sample points on both sides of zero that avoid the poles of tan, sec, cosec, cotan and coth (0,
// ±π/2, π), so that every row sharing them is defined at each point.
const std::vector<TFloat> kTrig = {-0.7, 0.7, 1.2, 2.5};

// Each row holds an integrand, the one integrator class expected to take it, the primitive that
// integrator writes before simplification, and the points where the primitive's derivative is
// compared with the integrand. For sin(x)^2 the derivative of -(sin(x)*cos(x))/2 + x/2 is
// (sin(x)^2 - cos(x)^2)/2 + 1/2 = sin(x)^2. The sin·cos rows keep exponents such as 3+1
// unevaluated. The ln row uses positive points only, because ln is undefined for x ≤ 0.
const TTemplateSolved kSolved[] = {
    {u"sin(x)^2", u"TSinePowerIntegrator", u"-((sin(x)*cos(x))/2) + ((1/2)*x)", kTrig},
    {u"sin(x)^3", u"TSinePowerIntegrator", u"-((sin(x)^2*cos(x))/3) + ((2/3)*(-cos(x)))", kTrig},
    {u"sec(x)^2", u"TSecantPowerIntegrator", u"tan(x)", kTrig},
    {u"sech(x)^2", u"THyperbolicSecantPowerIntegrator", u"tanh(x)", kTrig},
    {u"cosec(x)^2", u"TCosecantPowerIntegrator", u"-cotan(x)", kTrig},
    {u"cosech(x)^2", u"THyperbolicCosecantPowerIntegrator", u"-coth(x)", kTrig},
    {u"ln(x)^2",
     u"TNaturalLogarithmPowerIntegrator",
     u"x*(ln(x)^2) + ((-2)*(x*(ln(x)-1)))",
     {0.7, 2.5}},
    {u"tan(x)^4", u"TTangentPowerIntegrator", u"tan(x)^3/3 - (tan(x) - x)", kTrig},
    {u"tanh(x)^4", u"THyperbolicTangentPowerIntegrator", u"tanh(x)^3/(-3) + (-tanh(x) + x)", kTrig},
    {u"exp(x)^3", u"TExponentPowerIntegrator", u"exp(3*x)/3", kTrig},
    {u"exp(x)^(-2)", u"TExponentPowerIntegrator", u"exp((-2)*x)/(-2)", kTrig},
    {u"1/exp(x)^2", u"TExponentPowerIntegrator", u"exp((-2)*x)/(-2)", kTrig},
    {u"sin(x)*cos(x)^3", u"TSineCosinePowerIntegrator", u"(cos(x)^(3+1))/(-(3+1))", kTrig},
    {u"sin(x)/cos(x)^3", u"TSineCosinePowerIntegrator", u"(cos(x)^(-3+1))/(-(-3+1))", kTrig},
    {u"sin(x)*cos(x)^(-1)", u"TSineCosinePowerIntegrator", u"-ln(abs(cos(x)))", kTrig},
    {u"sin(x)^2*cos(x)", u"TCosineSinePowerIntegrator", u"(sin(x)^(2+1))/(2+1)", kTrig},
    {u"sin(x)^(-1)*cos(x)", u"TCosineSinePowerIntegrator", u"ln(abs(sin(x)))", kTrig},
    {u"cos(x)/sin(x)^2", u"TCosineSinePowerIntegrator", u"(sin(x)^(-2+1))/(-2+1)", kTrig},
    {u"sinh(x)*cosh(x)^a", u"THyperbolicSineCosinePowerIntegrator", u"(cosh(x)^(a+1))/(a+1)",
     kTrig},
    {u"cosh(x)*sinh(x)^(-1)", u"THyperbolicCosineSinePowerIntegrator", u"ln(abs(sinh(x)))", kTrig},
    {u"sin(x)*cos(x)", u"TSineCosineIntegrator", u"cos(x)^2/(-2)", kTrig},
    {u"cos(x)*sin(x)", u"TSineCosineIntegrator", u"sin(x)^2/2", kTrig},
    {u"sin(x)/cos(x)", u"TSineCosineIntegrator", u"-ln(abs(cos(x)))", kTrig},
    {u"cos(x)/sin(x)", u"TSineCosineIntegrator", u"ln(abs(sin(x)))", kTrig},
    {u"1/sin(x)*cos(x)", u"TSineCosineIntegrator", u"ln(abs(sin(x)))", kTrig},
    {u"1/cos(x)*sin(x)", u"TSineCosineIntegrator", u"-ln(abs(cos(x)))", kTrig},
    {u"1/sin(x)/cos(x)", u"TSineCosineIntegrator", u"ln(abs(tan(x)))", kTrig},
    {u"sinh(x)*cosh(x)", u"THyperbolicSineCosineIntegrator", u"cosh(x)^2/2", kTrig},
    {u"cosh(x)*sinh(x)", u"THyperbolicSineCosineIntegrator", u"sinh(x)^2/2", kTrig},
    {u"sinh(x)/cosh(x)", u"THyperbolicSineCosineIntegrator", u"ln(cosh(x))", kTrig},
    {u"cosh(x)/sinh(x)", u"THyperbolicSineCosineIntegrator", u"ln(abs(sinh(x)))", kTrig},
    {u"1/sinh(x)/cosh(x)", u"THyperbolicSineCosineIntegrator", u"ln(abs(tanh(x)))", kTrig},
};

// Each test gets a fresh template set and numeric checker, so no state carries over between tests.
class PowerReductionIntegrators : public ::testing::Test {
 protected:
  TTemplateSet FTemplates;
  TNumericCheck FNumeric;
};

TEST_F(PowerReductionIntegrators, SolvedIntegrandsHaveOneIntegratorAndTheKnownPrimitive) {
  // The rows are checked in table order, and every row is checked even after one fails.
  for (const TTemplateSolved& s : kSolved) ExpectSolvedByTemplate(FTemplates, FNumeric, s);
}

// The coefficients and terms of every reduction, checked on the unrolled primitive.
TEST_F(PowerReductionIntegrators, EveryReductionDifferentiatesBackToItsPower) {
  // Each function name is paired with the only integrator that may accept its integer powers,
  // which covers all six trigonometric and six hyperbolic functions, plus ln and exp.
  const std::vector<std::pair<const char16_t*, const char16_t*>> families = {
      {u"sin", u"TSinePowerIntegrator"},
      {u"cos", u"TCosinePowerIntegrator"},
      {u"tan", u"TTangentPowerIntegrator"},
      {u"cotan", u"TCotangentPowerIntegrator"},
      {u"sec", u"TSecantPowerIntegrator"},
      {u"cosec", u"TCosecantPowerIntegrator"},
      {u"sinh", u"THyperbolicSinePowerIntegrator"},
      {u"cosh", u"THyperbolicCosinePowerIntegrator"},
      {u"tanh", u"THyperbolicTangentPowerIntegrator"},
      {u"coth", u"THyperbolicCotangentPowerIntegrator"},
      {u"sech", u"THyperbolicSecantPowerIntegrator"},
      {u"cosech", u"THyperbolicCosecantPowerIntegrator"},
      {u"ln", u"TNaturalLogarithmPowerIntegrator"},
      {u"exp", u"TExponentPowerIntegrator"},
  };
  for (const auto& [name, integrator] : families) {
    // The powers 2 and 6 are even and 3 and 7 are odd, so both parities of each reduction are
    // unrolled at a small power and at a larger one.
    for (int n : {2, 3, 6, 7}) {
      const UString text = UString(name) + u"(x)^" + IntToStr(n);
      SCOPED_TRACE(ToUtf8(text));
      PExpression f = Parse(text);
      // The test asserts rather than expects here, so that Get and Integral run only when exactly
      // this integrator accepts the integrand.
      ASSERT_EQ(FTemplates.Accepting(*f, u"x"), std::vector<UString>{integrator});
      PExpression F = FTemplates.Get(integrator).Integral(*f->This(), u"x");
      ASSERT_TRUE(F);
      // The points 0.7 and 1.2 are positive and below π/2, so ln, cotan, cosec, sec and coth are
      // all defined there.
      FNumeric.ExpectAgrees(*f, *F, {0.7, 1.2});
    }
  }
}

TEST_F(PowerReductionIntegrators, OtherShapesAreLeftToOtherIntegrators) {
  // Each text is rejected for one reason. Its power may be 1, 0, negative, fractional, symbolic or
  // x itself. Its argument may be 2*x or the other variable y. Or it may be a sin·cos product that
  // is scaled, has three factors or has two squared factors.
  for (const char16_t* text :
       {u"sin(x)", u"sin(x)^1", u"sin(x)^0", u"sin(x)^(-2)", u"1/sin(x)^3", u"sin(x)^2.5",
        u"sin(x)^k", u"sin(2*x)^3", u"sin(y)^3", u"exp(x)^1", u"exp(x)^0", u"1/exp(x)",
        u"sin(x)^2*cos(x)^2", u"2*sin(x)*cos(x)", u"sin(x)*cos(x)*tan(x)", u"sin(x)*cos(y)",
        u"cos(x)^2/sin(x)", u"sin(x)^x"}) {
    SCOPED_TRACE(ToUtf8(text));
    // A rejected shape gives an empty list of accepting integrators, not an exception.
    EXPECT_TRUE(FTemplates.Accepting(*Parse(text), u"x").empty());
  }
}

TEST_F(PowerReductionIntegrators, TheReductionStopsAtItsLargestPower) {
  // This is the largest power the recursive reduction unrolls. The sine power at exactly this
  // limit must still integrate, and its derivative must agree at 1.5.
  const auto limit = TFunctionPositivePowerRecursiveIntegrator::MaxReductionPower;
  const TIntegrator& sine = FTemplates.Get(u"TSinePowerIntegrator");
  PExpression largest = Parse(u"sin(x)^" + IntToStr(limit));
  PExpression F = sine.Integral(*largest->This(), u"x");
  ASSERT_TRUE(F);
  FNumeric.ExpectAgrees(*largest, *F, 1.5);

  for (const auto& [name, integrator] : std::vector<std::pair<const char16_t*, const char16_t*>>{
           {u"sin", u"TSinePowerIntegrator"}, {u"ln", u"TNaturalLogarithmPowerIntegrator"}}) {
    // The power limit + 1 is formed in 64 bits so that adding 1 cannot overflow. The power 1000000
    // checks that a far larger power is also refused.
    for (std::int64_t n : {static_cast<std::int64_t>(limit) + 1, std::int64_t{1000000}}) {
      PExpression f = Parse(UString(name) + u"(x)^" + IntToStr(n));
      try {
        FTemplates.Get(integrator).Integral(*f->This(), u"x");
        // This line is reached only if Integral returned without throwing, which counts as a
        // failure.
        ADD_FAILURE() << "no exception for the power " << n;
      } catch (const EIntegral& e) {
        // The refusal's message must name the refused power, so the caller can see which exponent
        // exceeded the limit.
        EXPECT_NE(e.Message().find(IntToStr(n)), UString::npos) << e.what();
      }
    }
  }
}

// Exponents beyond 32 bits are refused, never narrowed (3000000000 would wrap to a negative
// power, 2^32+2 to 2).
TEST_F(PowerReductionIntegrators, ExponentsBeyondThirtyTwoBitsRaise) {
  // Every exponent here lies outside the 32-bit signed range. 2147483648 is 2^31, one past the
  // largest int32. Accepting itself throws EIntegral instead of returning an empty list.
  for (const char16_t* text : {u"sin(x)^3000000000", u"sin(x)^4294967298", u"1/exp(x)^2147483648",
                               u"exp(x)^1e30", u"ln(x)^(-9e18)"}) {
    SCOPED_TRACE(ToUtf8(text));
    EXPECT_THROW(FTemplates.Accepting(*Parse(text), u"x"), EIntegral);
  }
  // 2147483647 is the largest int32, so it is still accepted and gives exp(n*x)/n with n
  // unchanged.
  PExpression widest = Parse(u"exp(x)^2147483647");
  PExpression F = FTemplates.Get(u"TExponentPowerIntegrator").Integral(*widest->This(), u"x");
  ASSERT_TRUE(F);
  EXPECT_EQ(F->Reconstruct(), u"exp(2147483647*x)/2147483647");
}

// This test calls the reduction's recursion directly with the match data of sin(x)^2, to check its
// base cases and its lower bound.
TEST(PowerReduction, UnrollingRefusesPowersOutsideItsRange) {
  TSinePowerIntegrator sine;
  PExpression f = Parse(u"sin(x)^2");
  auto m = sine.Match(*f, u"x");
  ASSERT_TRUE(m);
  // The cast relies on the sine integrator's match being TFunctionPowerMatchData.
  const auto& data = static_cast<const TFunctionPowerMatchData&>(*m);
  // A negative power is below the recursion's range and throws instead of recursing without end.
  EXPECT_THROW(sine.MakeRecursiveIntegral(u"x", -1, data), EIntegral);
  // Power 0 is the integral of 1, which is x, and power 1 is the integral of sin(x), which is
  // -cos(x). These are the two base cases every reduction ends in.
  EXPECT_EQ(sine.MakeRecursiveIntegral(u"x", 0, data)->Reconstruct(), u"x");
  EXPECT_EQ(sine.MakeRecursiveIntegral(u"x", 1, data)->Reconstruct(), u"-cos(x)");
}

}  // namespace
}  // namespace engine

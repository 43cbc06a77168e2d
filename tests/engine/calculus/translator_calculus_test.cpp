// The translator's rule registries, and its symbolic operations on arbitrary input.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/expressions/derivative_rules.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/integral_rules.h"
#include "engine/expressions/integrator_bases.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

using namespace engine;

TEST(TranslatorCalculus, EveryTranslatorHoldsTheProgramsRules) {
  TTranslator t;
  ASSERT_NE(t.Derivatives(), nullptr);
  ASSERT_NE(t.Integrals(), nullptr);
  // 26 special-function rules first, then 36 elementary ones.
  EXPECT_EQ(t.Derivatives()->FunctionCount(), 62);
  // 4 order-one Bessel primitives first, then 37 elementary ones.
  EXPECT_EQ(t.Integrals()->FunctionCount(), 41);
  // algorithms (by parts, substitution), rewrites, then the 32 templates
  const TIntegralContext& integrals = *t.Integrals();
  ASSERT_EQ(integrals.IntegratorCount(), 59);
  const struct {
    int index;
    const char* name;
  } landmarks[] = {{0, "TByParts2Integrator"},
                   {2, "TFunctionPowerLinearSubstituteIntegrator"},
                   {5, "TAbsolutePowerSimplifyIntegrator"},
                   {26, "TExpandIntegrator"},
                   {27, "TSinePowerIntegrator"},
                   {58, "TInverseLogarithmPowerIntegrator"}};
  for (const auto& l : landmarks)
    EXPECT_EQ(ToUtf8(integrals.GetIntegrators(l.index)->ClassName()), l.name) << l.index;
}

TEST(TranslatorCalculus, DerivativeAndIntegralOfTheMainRoad) {
  TTranslator t;
  EXPECT_EQ(t.Derivative(u"x^3", u"x"), u"3*x^2");
  EXPECT_EQ(t.Derivative(u"sin(x)", u"x"), u"cos(x)");
  EXPECT_EQ(t.Derivative(u"x", u"y"), u"0");
  EXPECT_EQ(t.Integral(u"sin(x)", u"x"), u"-cos(x)");
  EXPECT_EQ(t.Integral(u"2*x", u"x"), u"x^2");
  EXPECT_EQ(t.Derivative(u"", u"x"), u"");
  EXPECT_EQ(t.Integral(u"", u"x"), u"");
}

namespace {

// Random formula text over the operators, functions and notations users type.
class TFormulaGenerator {
 public:
  explicit TFormulaGenerator(unsigned seed) : FRandom(seed) {}

  UString Next(int depth) {
    int pick = Pick(depth <= 0 ? 4 : 14);
    switch (pick) {
      case 0:
        return u"x";
      case 1:
        return u"y";
      case 2:
        return IntToStr(Pick(9));
      case 3:
        return u"0.5";
      case 4:
        return Next(depth - 1) + u"+" + Next(depth - 1);
      case 5:
        return Next(depth - 1) + u"-" + Next(depth - 1);
      case 6:
        return Next(depth - 1) + u"*" + Next(depth - 1);
      case 7:
        return u"(" + Next(depth - 1) + u")/(" + Next(depth - 1) + u")";
      case 8:
        return u"(" + Next(depth - 1) + u")^" + IntToStr(Pick(5) - 1);
      case 9:
        return u"(" + Next(depth - 1) + u")^(" + Next(depth - 1) + u")";
      case 10:
        return Function() + u"(" + Next(depth - 1) + u")";
      case 11:
        return u"-(" + Next(depth - 1) + u")";
      case 12:
        return u"\u221A(" + Next(depth - 1) + u")";
      default:
        return u"|" + Next(depth - 1) + u"|";
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }
  UString Function() {
    static const char16_t* names[] = {u"sin",    u"cos",  u"tan", u"ln",  u"exp",  u"sqrt",
                                      u"arctan", u"sinh", u"abs", u"sgn", u"ceil", u"lg"};
    return names[Pick(12)];
  }
  std::mt19937 FRandom;
};

}  // namespace

// Whatever the text, differentiation and integration end in a text or an engine exception.
// At the nesting limit the driver tries no integrator: sin(x)^2 needs a template.
TEST(TranslatorCalculus, NoIntegratorIsTriedAtTheNestingLimit) {
  TTranslator t;
  {
    std::vector<std::unique_ptr<TIntegralDepthGuard>> held;
    for (int i = 0; i < TIntegralDepthGuard::Limit; ++i)
      held.push_back(std::make_unique<TIntegralDepthGuard>());
    EXPECT_THROW(t.Integral(u"sin(x)^2", u"x"), EExpressionIntegral);
  }
  EXPECT_FALSE(t.Integral(u"sin(x)^2", u"x").empty());
}

// 1/(1+u^2) with u linear in the variable is the slope of arctan(u)/a.
TEST(TranslatorCalculus, ReciprocalOfOnePlusASquareIntegratesToArctangent) {
  TTranslator t;
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"1/(1+x^2)", u"arctan(x)"},
      {u"1/(x^2+1)", u"arctan(x)"},
      {u"(1+x^2)^-1", u"arctan(x)"},
      {u"2/(1+x^2)", u"2*arctan(x)"},
      {u"1/(1+(2*x+3)^2)", u"arctan(2*x+3)/2"},
  };
  for (const auto& [formula, primitive] : cases) {
    EXPECT_EQ(t.Integral(formula, u"x"), primitive) << ToUtf8(formula);
  }
  // other quadratics are not this form: 1 - x^2 is 1^2 - x^2, whose primitive is a logarithm
  EXPECT_EQ(t.Integral(u"1/(1-x^2)", u"x"), u"-ln(abs((x-1)/(x+1)))/2");
  EXPECT_THROW(t.Integral(u"1/(1+x^3)", u"x"), EExpressionIntegral);
}

// 1/(x^2 ± c) with a positive number c is 1/(x^2 ± (√c)^2), as it is with c = a^2 for a
// variable a: refused before. The definite values by Integrate, to 40 digits.
TEST(TranslatorCalculus, ReciprocalOfASquareAndANumberIntegrates) {
  TTranslator t;
  const struct {
    const char16_t *integrand, *lower, *upper;
    TFloat expected;
  } cases[] = {
      {u"1/(x^2+4)", u"0", u"1", 0.2318238045004030581071281157306072010143},
      {u"1/(4+x^2)", u"-1", u"1", 0.4636476090008061162142562314612144020285},
      {u"4/(x^2+4)", u"0", u"1", 0.9272952180016122324285124629224288040571},
      {u"1/(x^2+0.5^2)", u"0", u"1", 2.21429743558818100603413092035707408014},
      {u"1/(x^2+2)", u"0", u"1", 0.4352098756835515987367776512544935607188},
      {u"1/(x^2-1)", u"2", u"3", 0.202732554054082190989006557732174568286},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integrand));
    TFloat value = 0;
    ASSERT_NO_THROW(value = t.Integrate(c.integrand, u"x", c.lower, c.upper).AsFloat());
    EXPECT_NEAR(value, c.expected, 1e-14);
  }
}

// √(x²) is |x|: no antiderivative is better than x²/2, which is wrong for x < 0.
TEST(TranslatorCalculus, EvenPowerUnderARootKeepsItsSign) {
  TTranslator t;
  ASSERT_TRUE(t.Add(u"x", -2.0));
  EXPECT_DOUBLE_EQ(t.Calculate(t.Simplify(u"(x^2)^0.5")).AsFloat(), 2.0);
  EXPECT_THROW(t.Integral(u"(x^2)^0.5", u"x"), EExpressionIntegral);
  EXPECT_THROW(t.Integral(u"3*(ln(x)^2)^0.5", u"x"), EExpressionIntegral);
}

TEST(TranslatorCalculus, RandomFormulasEndInATextOrAnEngineException) {
  TFormulaGenerator gen(20261214);
  TTranslator t;
  int answered = 0;
  for (int i = 0; i < 300; ++i) {
    const UString text = gen.Next(4);
    for (int op = 0; op < 2; ++op) {
      try {
        UString r = op == 0 ? t.Derivative(text, u"x") : t.Integral(text, u"x");
        (void)r;
        ++answered;
      } catch (const Exception&) {
        // an engine or runtime exception is a valid answer
      } catch (const std::exception& e) {
        ADD_FAILURE() << (op == 0 ? "Derivative" : "Integral") << " of " << ToUtf8(text)
                      << " raised a non-engine exception: " << e.what();
      }
    }
  }
  // Most of these texts are well formed: the run must reach the rules, not stop at parsing.
  EXPECT_GT(answered, 150);
}

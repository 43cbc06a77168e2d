// Derivative rules and primitives of the special functions: their keys and discovery order,
// the trees they build (written as text), and, where the engine can evaluate the result, the
// derivative checked against a numeric difference of the function itself.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/calculus/special/special_derivatives.h"
#include "engine/calculus/special/special_primitives.h"
#include "engine/expressions/base_expression.h"
#include "engine/expressions/derivative_rules.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integral_rules.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/primitive_check.h"
#include "support/trees.h"

namespace engine {
namespace {

// The value of P_n' at x = ±1 that the derivative of P{n} writes, the series in 1 - 1/x^2.
const UString LegendreEnd =
    u"x^(n-1)*((n*(n+1))/2+(((n*(n+1))*((n-2)*(n-1)))*(1-1/x^2))/"
    u"16+((((n*(n+1))*((n-2)*(n-1)))*((n-4)*(n-3)))*(1-1/x^2)^2)/"
    u"384+(((((n*(n+1))*((n-2)*(n-1)))*((n-4)*(n-3)))*((n-6)*(n-5)))*(1-1/x^2)^3)/"
    u"18432+((((((n*(n+1))*((n-2)*(n-1)))*((n-4)*(n-3)))*((n-6)*(n-5)))*((n-8)*(n-7)))*(1-1/"
    u"x^2)^4)/"
    u"1474560+(((((((n*(n+1))*((n-2)*(n-1)))*((n-4)*(n-3)))*((n-6)*(n-5)))*((n-8)*(n-7)))*((n-10)*("
    u"n-9)))*(1-1/x^2)^5)/"
    u"176947200+((((((((n*(n+1))*((n-2)*(n-1)))*((n-4)*(n-3)))*((n-6)*(n-5)))*((n-8)*(n-7)))*((n-"
    u"10)*(n-9)))*((n-12)*(n-11)))*(1-1/x^2)^6)/29727129600)";

using namespace test_kit;

// One registry for the file: the rules are looked up by the call's own key, as a call node does.
const TDerivativeContext& Derivatives() {
  static TAutoDerivativeContext registry;
  return registry;
}
const TIntegralContext& Primitives() {
  static TAutoIntegralContext registry;
  return registry;
}

const TFunctionalDerivative& RuleFor(const TFunctionExpression& f) {
  const TFunctionalDerivative* rule =
      Derivatives().GetValues(f.Name(), f.ParameterCount(), f.ArgumentCount());
  if (rule == nullptr) throw std::runtime_error("no derivative rule for " + ToUtf8(f.Name()));
  return *rule;
}

// The derivative of the call in `text` by vName, written back as text.
UString Derive(const UString& text, const UString& vName = u"x") {
  PExpression e = Parse(text);
  PExpression d = RuleFor(Call(e)).Derivative(Call(e), vName);
  return d ? d->Reconstruct() : UString(u"<null>");
}

struct RuleCase {
  UString call;
  const char* ruleClass;
  UString expected;
};

// The rule found for each key, and the tree it builds, as text. Where a function occurs twice
// (J{n}, P{n}), the copies keep the parameter and argument apart.
TEST(SpecialDerivativeRulesTest, KeysAndTreesWrittenAsText) {
  const RuleCase cases[] = {
      {u"\u0392(x y)", "TBetaDerivative", u"\u0392(x y)*(\u03C8(x)-\u03C8(x+y))"},
      {u"\u0392(y x)", "TBetaDerivative", u"\u0392(y x)*(\u03C8(x)-\u03C8(y+x))"},
      {u"\u0392{a b}(x)", "TBetaIncompleteDerivative", u"x^(a-1)*(1-x)^(b-1)"},
      {u"\u0393(x)", "TGammaDerivative", u"\u0393(x)*\u03C8(x)"},
      {u"\u0393log(x)", "TGammaLogDerivative", u"\u03C8(x)"},
      {u"\u0393{a}(x)", "TGammaIncompleteDerivative", u"-(x^(a-1)*e^-x)"},
      {u"\u03C8(x)", "TDigammaDerivative", u"\u03C8{1}(x)"},
      {u"\u03C8{n}(x)", "TPolygammaDerivative", u"\u03C8{n+1}(x)"},
      {u"erf(x)", "TErrorDerivative", u"(2/\u03C0^(1/2))*e^-(x^2)"},
      {u"erfc(x)", "TComplementaryErrorDerivative", u"(-2/\u03C0^(1/2))*e^-(x^2)"},
      {u"erfi(x)", "TInversedErrorDerivative", u"(\u221A\u03C0/2)*e^(erfi(x)^2)"},
      {u"J\u2080(x)", "TBesselJ0Derivative", u"-J\u2081(x)"},
      {u"J\u2081(x)", "TBesselJ1Derivative", u"J\u2080(x)-J\u2081(x)/x"},
      {u"Y\u2080(x)", "TBesselY0Derivative", u"-Y\u2081(x)"},
      {u"Y\u2081(x)", "TBesselY1Derivative", u"Y\u2080(x)-Y\u2081(x)/x"},
      {u"I\u2080(x)", "TBesselI0Derivative", u"I\u2081(x)"},
      {u"I\u2081(x)", "TBesselI1Derivative", u"I\u2080(x)-I\u2081(x)/x"},
      {u"K\u2080(x)", "TBesselK0Derivative", u"-K\u2081(x)"},
      {u"K\u2081(x)", "TBesselK1Derivative", u"-K\u2080(x)-K\u2081(x)/x"},
      {u"I{n}(x)", "TBesselIDerivative", u"I{n+1}(x)+n*(I{n}(x)/x)"},
      {u"J{n}(x)", "TBesselJDerivative", u"-J{n+1}(x)+n*(J{n}(x)/x)"},
      {u"K{n}(x)", "TBesselKDerivative", u"-K{n+1}(x)+n*(K{n}(x)/x)"},
      {u"Y{n}(x)", "TBesselYDerivative", u"-Y{n+1}(x)+n*(Y{n}(x)/x)"},
      {u"P{n}(x)", "TLegendrePnDerivative",
       u"if{x^2\u22611}(" + LegendreEnd + u" ((n+1)/(x^2-1))*(P{n+1}(x)-x*P{n}(x)))"},
      {u"Q{n}(x)", "TLegendreQnDerivative", u"((n+1)/(x^2-1))*(Q{n+1}(x)-x*Q{n}(x))"},
      {u"P{n m}(x)", "TLegendrePnmDerivative",
       u"if{x^2\u22611}(if{m\u22610}(" + LegendreEnd +
           u" if{m\u22611}(if{n\u22610}(0 -(x^n*\u221E)) "
           u"if{m\u22612}(-((x^(n+1)*((((n-1)*n)*(n+1))*(n+2)))/4) 0))) "
           u"(((n+1)-m)*P{n+1 m}(x)-((n+1)*x)*P{n m}(x))/(x^2-1))"},
      {u"Q{n m}(x)", "TLegendreQnmDerivative",
       u"(((n+1)-m)*Q{n+1 m}(x)-((n+1)*x)*Q{n m}(x))/(x^2-1)"},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.call));
    PExpression e = Parse(c.call);
    EXPECT_EQ(ToUtf8(RuleFor(Call(e)).ClassName()), c.ruleClass);
    EXPECT_EQ(Derive(c.call), c.expected);
  }
}

// The Latin J with the ASCII digit is not the Bessel function's key.
TEST(SpecialDerivativeRulesTest, LookalikeNameFindsNoRule) {
  EXPECT_EQ(Derivatives().GetValues(u"J0", 0, 1), nullptr);
  EXPECT_EQ(Derivatives().GetValues(u"B", 0, 2), nullptr);
  EXPECT_NE(Derivatives().GetValues(u"J\u2080", 0, 1), nullptr);
}

TEST(SpecialDerivativeRulesTest, ArgumentFreeOfTheVariableGivesZero) {
  EXPECT_EQ(Derive(u"J\u2080(y)"), u"0");
  EXPECT_EQ(Derive(u"P{n m}(y)"), u"0");
}

TEST(SpecialDerivativeRulesTest, ParameterDependingOnTheVariableIsRefused) {
  for (const UString& call :
       {UString(u"J{x}(x)"), UString(u"P{2 x}(x)"), UString(u"\u03C8{x}(y)")}) {
    SCOPED_TRACE(ToUtf8(call));
    try {
      Derive(call);
      ADD_FAILURE() << "nothing raised";
    } catch (const EFunctionDerivativeParameter& e) {
      const UString name = Call(Parse(call)).Name();
      EXPECT_EQ(e.Message(),
                u"Function " + name + u" parameter(s) must not depend on variable for derivation.");
    }
  }
}

// Each derivative the engine can evaluate agrees with a numeric difference of the function.
TEST(SpecialDerivativeRulesTest, DerivativesAgreeWithNumericDifferences) {
  struct Case {
    UString call;
    std::vector<TFloat> points;
  };
  const Case cases[] = {
      {u"erf(x)", {-1.2, 0.3, 2}},
      {u"erfc(x)", {-0.4, 0.7}},
      {u"erfi(x)", {-0.5, 0.4}},
      {u"J\u2080(x)", {1.3, 7.5, 9.5}},
      {u"J\u2081(x)", {0.6, 2.2, 9.1}},
      {u"Y\u2080(x)", {1.3, 9}},
      {u"Y\u2081(x)", {2.2, 8.7}},
      {u"I\u2080(x)", {0.8, 9}},
      {u"I\u2081(x)", {0.8, 9}},
      {u"K\u2080(x)", {0.5, 3}},
      {u"K\u2081(x)", {0.5, 3}},
      {u"P{3}(x)", {-0.7, 0.4}},
      {u"P{0}(x)", {0.5}},
      {u"P{2 1}(x)", {0.3, -0.8}},
      {u"P{4 2}(x)", {-0.6, 0.2}},
  };
  TTranslator t;
  TPrimitiveCheck check(t);
  for (const Case& c : cases) {
    const UString d = Derive(c.call);
    SCOPED_TRACE(ToUtf8(c.call) + "' = " + ToUtf8(d));
    // the call is a primitive of its derivative
    check.ExpectAgrees(*check.Tree(d), *check.Tree(c.call), c.points);
  }
}

// Discovery puts the 26 special rules before every other derivative rule, and the 4 Bessel
// primitives before every other primitive.
TEST(SpecialDerivativeRulesTest, RegisteredFirstInTheirOrder) {
  const std::vector<std::string> derivatives = {
      "TBetaDerivative",          "TBetaIncompleteDerivative",  "TGammaDerivative",
      "TGammaLogDerivative",      "TGammaIncompleteDerivative", "TDigammaDerivative",
      "TPolygammaDerivative",     "TErrorDerivative",           "TComplementaryErrorDerivative",
      "TInversedErrorDerivative", "TBesselJ0Derivative",        "TBesselJ1Derivative",
      "TBesselY0Derivative",      "TBesselY1Derivative",        "TBesselI0Derivative",
      "TBesselI1Derivative",      "TBesselK0Derivative",        "TBesselK1Derivative",
      "TBesselIDerivative",       "TBesselJDerivative",         "TBesselKDerivative",
      "TBesselYDerivative",       "TLegendrePnDerivative",      "TLegendreQnDerivative",
      "TLegendrePnmDerivative",   "TLegendreQnmDerivative"};
  TAutoDerivativeContext registry;
  ASSERT_GE(registry.FunctionCount(), static_cast<int>(derivatives.size()));
  for (std::size_t i = 0; i < derivatives.size(); ++i)
    EXPECT_EQ(ToUtf8(registry.FunctionDerivatives()[i]->ClassName()), derivatives[i]) << i;

  const std::vector<std::string> primitives = {"TBesselJ1Integral", "TBesselY1Integral",
                                               "TBesselI1Integral", "TBesselK1Integral"};
  TAutoIntegralContext integrals;
  ASSERT_GE(integrals.FunctionCount(), static_cast<int>(primitives.size()));
  for (std::size_t i = 0; i < primitives.size(); ++i) {
    const TFunctionalIntegral& rule = *integrals.FunctionIntegrals()[i];
    EXPECT_EQ(ToUtf8(rule.ClassName()), primitives[i]) << i;
    EXPECT_EQ(rule.ParameterCount(), 0);
    EXPECT_EQ(rule.ArgumentCount(), 1);
    EXPECT_FALSE(rule.Overrides());
  }
}

// The primitive rules build F(u) at the call's argument; differentiating it numerically gives
// the function back.
TEST(SpecialPrimitivesTest, PrimitivesOfTheOrderOneBesselFunctions) {
  struct Case {
    UString call;
    UString expected;
  };
  TTranslator t;
  TPrimitiveCheck check(t);
  const Case cases[] = {
      {u"J\u2081(x)", u"-J\u2080(x)"},        {u"Y\u2081(x)", u"-Y\u2080(x)"},
      {u"I\u2081(x)", u"I\u2080(x)"},         {u"K\u2081(x)", u"-K\u2080(x)"},
      {u"I\u2081(3*x+1)", u"I\u2080(3*x+1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.call));
    PExpression e = Parse(c.call);
    const TFunctionExpression& f = Call(e);
    const TFunctionalIntegral* rule =
        Primitives().GetValues(f.Name(), f.ParameterCount(), f.ArgumentCount());
    ASSERT_NE(rule, nullptr);
    PExpression primitive = rule->Integral(f, u"x");
    ASSERT_TRUE(primitive);
    const UString text = primitive->Reconstruct();
    EXPECT_EQ(text, c.expected);
    if (f.Arguments()[0]->Reconstruct() != u"x") continue;
    check.ExpectAgrees(*check.Tree(c.call), *check.Tree(text), {0.7, 3.1, 9.4});
  }
  // No primitive for the order-zero functions or the others.
  for (const UString& name : {UString(u"J\u2080"), UString(u"erf"), UString(u"\u0393")})
    EXPECT_EQ(Primitives().GetValues(name, 0, 1), nullptr) << ToUtf8(name);
}

}  // namespace
}  // namespace engine

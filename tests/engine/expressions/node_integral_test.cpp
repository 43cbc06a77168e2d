// The nodes' own antiderivative rules, through the translator (whose texts are simplified)
// and on raw trees where the unsimplified shape is the point.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/primitive_check.h"
#include "support/raised.h"
#include "support/solved_integrals.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

struct TextCase {
  const char16_t* formula;
  const char16_t* integral;
};

TEST(NodeIntegral, TranslatorTextsOfTheDirectRules) {
  const TextCase cases[] = {
      {u"sin(x)", u"-cos(x)"},
      {u"sin(2*x+1)", u"-cos(2*x+1)/2"},
      {u"sin(3)", u"sin(3)*x"},
      {u"abs(x)", u"sgn(x)/2*x^2"},
      {u"log{2}(x)", u"x*(ln(x)-1)/ln(2)"},
      {u"1/x", u"ln(abs(x))"},
      {u"x^2", u"x^3/3"},
      {u"2*x", u"x^2"},
  };
  for (const auto& c : cases) {
    TTranslator t;
    UString r;
    EXPECT_EQ(RaisedBy([&] { r = t.Integral(c.formula, u"x"); }).kind, u"") << ToUtf8(c.formula);
    EXPECT_EQ(r, c.integral) << ToUtf8(c.formula);
  }
}

// The unsimplified trees the rules build, read back as text.
TEST(NodeIntegral, RawShapesOfTheNodeRules) {
  const TextCase cases[] = {
      {u"x^2", u"x^(2+1)/(2+1)"},
      {u"x^y", u"if{y\u2261(-1)}(ln(abs(x)) x^(y+1)/(y+1))"},
      {u"x^-1", u"ln(abs(x))"},
      {u"(2*x+1)^-1", u"ln(abs(2*x+1))/2"},
      {u"(3*x)^-1", u"ln(abs(x))/3"},
      {u"2^x", u"2^x/ln(2)"},
      {u"e^(3*x)", u"e^(3*x)/3"},
      {u"e^x", u"e^x"},
      {u"1/x", u"ln(abs(x))"},
      {u"1/(3*x)", u"ln(abs(x))/3"},
      {u"1/(2*x+1)", u"ln(abs(2*x+1))/2"},
      {u"sin(2*x+1)", u"-cos(2*x+1)/2"},
  };
  TTranslator t;
  for (const auto& c : cases) {
    PExpression e = Parse(c.formula, t.Context());
    ASSERT_TRUE(e) << ToUtf8(c.formula);
    PExpression r = e->DirectIntegral(u"x");
    ASSERT_TRUE(r) << ToUtf8(c.formula);
    EXPECT_EQ(r->Reconstruct(), c.integral) << ToUtf8(c.formula);
  }
}

// Shapes the nodes leave to the integrators: no rule of their own.
TEST(NodeIntegral, DirectRuleAnswersNothingWithoutARule) {
  TTranslator t;
  for (const char16_t* f : {u"x^x", u"x*x", u"sin(x^2)", u"√(x^2)"}) {
    PExpression e = Parse(f, t.Context());
    ASSERT_TRUE(e) << ToUtf8(f);
    EXPECT_EQ(e->DirectIntegral(u"x"), nullptr) << ToUtf8(f);
  }
}

TEST(NodeIntegral, SeparateConstantSplitsTheFactors) {
  struct Case {
    const char16_t* formula;
    const char16_t* constant;  // empty: none
    const char16_t* variable;
  };
  const Case cases[] = {
      {u"2*x", u"2", u"x"},         {u"2/x", u"2", u"1/x"},   {u"x/2", u"1/2", u"x"},
      {u"3*(-x)", u"3*(-1)", u"x"}, {u"x*y*x", u"y", u"x*x"}, {u"x*sin(x)", u"", u"x*sin(x)"},
  };
  TTranslator t;
  for (const auto& c : cases) {
    PExpression e = Parse(c.formula, t.Context());
    auto p = dynamic_cast<const TProductExpression*>(e.get());
    ASSERT_NE(p, nullptr) << ToUtf8(c.formula);
    PExpression constant, variable;
    p->SeparateConstant(u"x", constant, variable);
    EXPECT_EQ(constant ? constant->Reconstruct() : UString(), c.constant) << ToUtf8(c.formula);
    ASSERT_TRUE(variable) << ToUtf8(c.formula);
    EXPECT_EQ(variable->Reconstruct(), c.variable) << ToUtf8(c.formula);
  }
}

TEST(NodeIntegral, ErrorsOfTheNodeRules) {
  const struct {
    const char16_t* formula;
    const char16_t* kind;
  } cases[] = {
      {u"sin(x^2)", u"EExpressionIntegral"},         {u"ceil(x)", u"EFunctionIntegral"},
      {u"x!", u"EExpressionTypeIntegral"},           {u"a→x", u"EExpressionTypeIntegral"},
      {u"log{x}(x)", u"EFunctionIntegralParameter"},
  };
  for (const auto& c : cases) {
    TTranslator t;
    EXPECT_EQ(RaisedBy([&] { t.Integral(c.formula, u"x"); }).kind, c.kind) << ToUtf8(c.formula);
  }
}

TEST(NodeIntegral, PrimitivesDifferentiateBackToTheIntegrand) {
  for (const char16_t* f :
       {u"sin(x)^2", u"e^x*sin(x)", u"1/x/ln(x)", u"3*x^2-2*x+1", u"√(2*x+1)", u"-cos(3*x)", u"2^x",
        u"x*y", u"1/(2*x+1)", u"abs(x)", u"|x-5|", u"(3*x+1)^4"}) {
    TTranslator t;
    t.Add(u"y", 1.5);
    TPrimitiveCheck check(t);
    ExpectSolved(t, check, f, {1.3, 2.2, 3.1});  // ln(x) > 0 for 1/x/ln(x)
  }
}

TEST(NodeIntegral, DefiniteIntegralOfAPower) {
  TTranslator t;
  EXPECT_DOUBLE_EQ(t.Integrate(u"x^2", u"x", u"0", u"3").AsFloat(), 9);
  EXPECT_NEAR(t.Integrate(u"sin(x)", u"x", u"0", u"3.141592653589793").AsFloat(), 2, 1e-12);
}

// Absolute-value bars integrate as abs() does. sgn(u)*∫u jumped where u changes sign
// (∫|x-1| over [0, 2] was 0); each definite integral is checked against a composite Simpson
// sum that spans the kink.
TEST(NodeIntegral, AbsoluteBarsIntegrateAsTheAbsFunction) {
  const struct {
    const char16_t* bars;
    const char16_t* function;
    double lower, upper;
    std::function<double(double)> f;
  } cases[] = {
      {u"|x-1|", u"abs(x-1)", 0, 2, [](double x) { return std::fabs(x - 1); }},
      {u"|2*x+1|", u"abs(2*x+1)", -1, 1, [](double x) { return std::fabs(2 * x + 1); }},
      {u"|x|", u"abs(x)", -1, 2, [](double x) { return std::fabs(x); }},
      {u"|3-x|", u"abs(3-x)", 0, 5, [](double x) { return std::fabs(3 - x); }},
      {u"|x/2-1|", u"abs(x/2-1)", -1, 5, [](double x) { return std::fabs(x / 2 - 1); }},
      {u"2*|x-1|", u"2*abs(x-1)", 0, 3, [](double x) { return 2 * std::fabs(x - 1); }},
      {u"|x-1|+|x+1|", u"abs(x-1)+abs(x+1)", -2, 3,
       [](double x) { return std::fabs(x - 1) + std::fabs(x + 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.bars));
    TTranslator t;
    EXPECT_EQ(t.Integral(c.bars, u"x"), t.Integral(c.function, u"x"));
    const int n = 4000;
    const double h = (c.upper - c.lower) / n;
    double simpson = c.f(c.lower) + c.f(c.upper);
    for (int i = 1; i < n; ++i) simpson += (i % 2 == 1 ? 4 : 2) * c.f(c.lower + i * h);
    simpson *= h / 3;
    const double value = t.Integrate(c.bars, u"x", IntToStr(static_cast<std::int64_t>(c.lower)),
                                     IntToStr(static_cast<std::int64_t>(c.upper)))
                             .AsFloat();
    EXPECT_NEAR(value, simpson, 1e-6 * (1 + std::fabs(simpson)));
  }
}

// Bars over an operand that is not linear have no rule; whatever an integrator finds must still
// give the area across the operand's zeros (sgn(u)*∫u did not).
TEST(NodeIntegral, BarsOverANonlinearOperandGiveNoJumpingPrimitive) {
  const struct {
    const char16_t* formula;
    std::function<double(double)> f;
  } cases[] = {
      {u"|x^2-1|", [](double x) { return std::fabs(x * x - 1); }},
      {u"|sin(x)|", [](double x) { return std::fabs(std::sin(x)); }},
  };
  for (const auto& c : cases) {
    TTranslator t;
    const int n = 4000;
    const double lower = -2, upper = 3, h = (upper - lower) / n;
    double simpson = c.f(lower) + c.f(upper);
    for (int i = 1; i < n; ++i) simpson += (i % 2 == 1 ? 4 : 2) * c.f(lower + i * h);
    simpson *= h / 3;
    try {
      EXPECT_NEAR(t.Integrate(c.formula, u"x", u"-2", u"3").AsFloat(), simpson, 1e-5)
          << ToUtf8(c.formula);
    } catch (const EExpressionIntegral&) {
      // no antiderivative found: a sound answer
    }
  }
}

// A tree nested past the recursion bound answers "no result" instead of exhausting the stack;
// a shallow one of the same shape integrates.
TEST(NodeIntegral, DeepNestingIsBoundedWithNoResult) {
  auto nested = [](int depth) {
    UString f = u"x";
    for (int i = 0; i < depth; ++i) f = u"-(" + f + u")";
    return f;
  };
  TTranslator t;
  PExpression shallow = Parse(nested(5), t.Context());
  ASSERT_TRUE(shallow);
  EXPECT_NE(shallow->Integrate(u"x"), nullptr);
  PExpression deep = Parse(nested(100), t.Context());
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->Integrate(u"x"), nullptr);
  EXPECT_EQ(RaisedBy([&] { deep->Integral(u"x"); }).kind, u"EExpressionIntegral");
}

// Odd or hostile texts end in an engine exception or in a primitive whose derivative is the
// integrand wherever both are defined, never in a crash.
TEST(NodeIntegral, AnyTextEndsInACheckedPrimitiveOrAnEngineException) {
  for (const char16_t* f :
       {u"x^x^x", u"1/(1/(1/(1/x)))", u"---x", u"((x))", u"x^(1/x)", u"sin(cos(tan(x)))",
        u"1/sin(x)", u"x/x/x/x", u"[x 2]", u"|x|!", u"x^-1^-1", u"√√√x", u"1/0*x", u"e^(x^2)",
        u"x^0", u"0^x", u"ln(x)^-1/x", u"√x/√x"}) {
    TTranslator t;
    TPrimitiveCheck check(t);
    ExpectSolvedOrRefused(t, check, f, {-1.7, 0.6, 1.3, 2.9});
  }
}

}  // namespace
}  // namespace engine

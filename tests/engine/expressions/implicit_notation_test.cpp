// Derivative, integral and user-function notations through the translator (Calculate,
// Derivative, Integral), and the writer and reader agreeing on their texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/expressions/binary_expression.h"
#include "engine/expressions/derivative_expression.h"
#include "engine/expressions/implicit_function_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/translator.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

TEST(NotationThroughTranslator, CalculatesTheNotations) {
  TTranslator t;
  ASSERT_TRUE(t.Add(u"x", 2.0));
  ASSERT_TRUE(t.Add(u"y", 5.0));
  ASSERT_TRUE(t.AddFunction(u"f", u"x^2-y", {u"x", u"y"}));
  const struct {
    const char16_t* text;
    TFloat value;
  } cases[] = {
      {u"∫x^2∂x{0 3}", 9},
      {u"∂(x^3)/∂x", 12},
      {u"∂x^3/∂x", 12},
      // ∂²(x²y)/∂x∂y = 2x
      {u"∂²(x^2*y)/∂x∂y", 4},
      {u"∂²(x^3)/∂x²", 12},
      // the notation's own variable is bound: y outside, t inside
      {u"∫(t*y)∂t{0 2}", 10},
      {u"1+∫x∂x{0 1}*2", 2},
      {u"f(3 1)", 8},
      {u"f(y x)*2", 46},
      {u"∂(f(x y))/∂x", 4},
      {u"∫f(t 0)∂t{0 3}", 9},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(t.CheckSyntax(c.text)) << UString(c.text);
    EXPECT_NEAR(t.Calculate(c.text).AsFloat(), c.value, 1e-12) << UString(c.text);
  }
}

TEST(NotationThroughTranslator, DerivativeAndIntegralOfFormulasWithNotations) {
  TTranslator t;
  ASSERT_TRUE(t.AddFunction(u"f", u"x*y", {u"x", u"y"}));
  EXPECT_EQ(t.Derivative(u"∂(x^3)/∂x", u"x"), u"∂²x^3/∂x²");
  EXPECT_EQ(t.Derivative(u"∫(x*y)∂x", u"x"), u"x*y");
  EXPECT_EQ(t.Derivative(u"∫x∂x{0 1}", u"x"), u"0");
  EXPECT_EQ(t.Derivative(u"∂²(x^2*y)/∂x∂y", u"z"), u"0");
  EXPECT_EQ(t.Derivative(u"f(x 3)", u"x"), u"3");
  EXPECT_EQ(t.Integral(u"∂(x^3)/∂x", u"x"), u"x^3");
  EXPECT_EQ(t.Integral(u"∂²(x^3)/∂x²", u"x"), u"∂x^3/∂x");
  EXPECT_EQ(t.Integral(u"f(x 3)", u"x"), t.Integral(u"x*3", u"x"));
  // a user function inside an equation
  ASSERT_TRUE(t.Add(u"x", 1.5));
  ASSERT_TRUE(t.Add(u"y", 3.0));
  EXPECT_DOUBLE_EQ(t.Calculate(u"2*f(x y)-x").AsFloat(), 7.5);
  EXPECT_EQ(t.Calculate(u"f(x y)≡4.5").AsBoolean(), true);
}

// A sign or root over a notation must be written so that it reads back as the same tree.
TEST(NotationThroughTranslator, SignsAndRootsOverNotationsAreWrittenBack) {
  TTranslator t;
  ASSERT_TRUE(t.Add(u"x", 2.0));
  ASSERT_TRUE(t.AddFunction(u"f", u"x*y", {u"x", u"y"}));
  for (const char16_t* text : {u"-(\u2202(x^3)/\u2202x)", u"-f(x 1)", u"\u221A(\u222Bx\u2202x)",
                               u"2-\u2202(x^3)/\u2202x"}) {
    const UString simplified = t.Simplify(text);
    ASSERT_FALSE(simplified.empty()) << UString(text);
    EXPECT_NEAR(t.Calculate(simplified).AsFloat(), t.Calculate(text).AsFloat(), 1e-12)
        << UString(text) << " -> " << simplified;
  }
  EXPECT_EQ(t.Derivative(u"2-\u2202(x^3)/\u2202x", u"x"), u"-(\u2202\u00B2x^3/\u2202x\u00B2)");
}

// The derivative of order 0 is its operand, as the translator's 0-th derivative is; the
// notation had no explicit tree and calculating it raised an internal "Explict formula" error.
TEST(NotationThroughTranslator, ZeroOrderNotationIsItsOperand) {
  TTranslator t;
  ASSERT_TRUE(t.Add(u"x", 1.5));
  ASSERT_TRUE(t.Add(u"y", -0.4));
  const struct {
    const char16_t* text;
    double value;
  } cases[] = {
      {u"∂⁰x/∂x⁰", 1.5},
      {u"∂⁰(x^3)/∂x⁰", 1.5 * 1.5 * 1.5},
      {u"∂⁰(x*y)/∂x⁰∂y⁰", 1.5 * -0.4},
      {u"2*(∂⁰(x^2)/∂x⁰)-1", 2 * 1.5 * 1.5 - 1},
      // an order-0 variable beside others adds no step
      {u"∂²(x^3*y)/∂x²∂y⁰", 6 * 1.5 * -0.4},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(t.Calculate(c.text).AsFloat(), c.value, 1e-12) << ToUtf8(UString(c.text));
    const UString simplified = t.Simplify(c.text);
    EXPECT_NEAR(t.Calculate(simplified).AsFloat(), c.value, 1e-12) << ToUtf8(simplified);
  }
  // one order more by x is the first derivative
  EXPECT_NEAR(t.Calculate(t.Derivative(u"∂⁰(x^3)/∂x⁰", u"x")).AsFloat(), 3 * 1.5 * 1.5, 1e-12);
}

// Orders above 9 have no single superscript digit the reader takes: such a derivative is
// written as nested notations of at most 9 orders each, and every text reads back to the value
// of its own arithmetic. ∂¹⁰x^12/∂x¹⁰ failed to read ("order mismatch").
TEST(NotationThroughTranslator, OrdersAboveNineAreWrittenSoThatTheyReadBack) {
  const double x = 1.3, y = 0.7;
  // d^k/dv^k v^n = n!/(n-k)! v^(n-k)
  auto falling = [](int n, int k, double v) {
    double r = 1;
    for (int i = 0; i < k; ++i) r *= n - i;
    return r * std::pow(v, n - k);
  };
  TTranslator t;
  ASSERT_TRUE(t.Add(u"x", x));
  ASSERT_TRUE(t.Add(u"y", y));
  const struct {
    UString text;
    double value;
  } cases[] = {
      {t.Derivative(u"∂⁹(x^12)/∂x⁹", u"x"), falling(12, 10, x)},
      {t.Derivative(u"∂⁹(x^12)/∂x⁹", u"x", 3), falling(12, 12, x)},
      {t.Derivative(u"∂⁹(x^12*y^9)/∂x⁵∂y⁴", u"y"), falling(12, 5, x) * falling(9, 5, y)},
      {t.Derivative(u"∂⁹(x^12*y^9)/∂x⁵∂y⁴", u"x"), falling(12, 6, x) * falling(9, 4, y)},
      {t.Simplify(u"∂(∂⁹(x^12)/∂x⁹)/∂x"), falling(12, 10, x)},
      {t.Derivative(u"∂⁹(∂⁹(x^20)/∂x⁹)/∂x⁹", u"x"), falling(20, 19, x)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    ASSERT_FALSE(c.text.empty());
    double value = 0;
    ASSERT_NO_THROW(value = t.Calculate(c.text).AsFloat());
    EXPECT_NEAR(value, c.value, 1e-12 * std::fabs(c.value));
    // written again the same way
    EXPECT_EQ(t.Simplify(t.Simplify(c.text)), t.Simplify(c.text));
  }
  EXPECT_EQ(cases[0].text, u"∂⁹(∂x^12/∂x)/∂x⁹");
}

TEST(NotationTrees, VariableNamesValuesAndExplicitCopies) {
  TTranslator t;
  ASSERT_TRUE(t.AddFunction(u"f", u"x*q", {u"x"}));
  // a call lists its arguments' names; the other notations their operand's names, then their
  // own variables and limits
  const struct {
    const char16_t* text;
    TStringArray names;
  } cases[] = {
      {u"∂²(a*x)/∂x∂y", {u"a", u"x", u"y"}},
      {u"∫(x*b)∂x{c d}", {u"x", u"b", u"c", u"d"}},
      {u"∫b∂x", {u"b", u"x"}},
      {u"f(z+1)*w", {u"z", u"w"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TTranslator::VariableNames(t.Context(), c.text), c.names) << UString(c.text);
  }
  // a notation folded by Simplify has the value of what it stands for
  for (const char16_t* text : {u"∫0∂x", u"∂(y^2)/∂x", u"∂(∫(-3)∂x)/∂x"}) {
    PExpression e = Parse(text, t.Context());
    e->Simplify();
    TFloat x = 1;
    EXPECT_TRUE(TLiteralExpression::GetRealValue(e.get(), x)) << UString(text);
    EXPECT_EQ(x, UString(text) == u"∂(∫(-3)∂x)/∂x" ? -3 : 0) << UString(text);
  }
  // an explicit copy replaces every notation by what it stands for
  EXPECT_EQ(t.Explicit(u"1+∂(x^2)/∂x"), u"1+2*x");
  EXPECT_EQ(t.Explicit(u"f(2)*∫∂y{0 1}"), u"(2*q)*1");
}

TEST(NotationTrees, DebugDumps) {
  TTranslator t;
  ASSERT_TRUE(t.AddFunction(u"f", u"x-y", {u"x", u"y"}));

  PExpression d = Parse(u"∂²(x*y)/∂x∂y", t.Context());
  const auto* dn = dynamic_cast<const TDerivativeExpression*>(d.get());
  ASSERT_NE(dn, nullptr);
  EXPECT_EQ(d->Print(1), u"  Derivative expression: Order=2\r  Operand:\r" +
                             dn->Operand()->Print(2) +
                             u"\r  Derivatives: x(1) y(1) \r  Explicit: \r  NULL\r");
  ASSERT_NE(dn->Explicit(), nullptr);
  EXPECT_EQ(d->Print(0), u"Derivative expression: Order=2\rOperand:\r" + dn->Operand()->Print(1) +
                             u"\rDerivatives: x(1) y(1) \rExplicit: \r" +
                             dn->CachedExplicit()->Print(1) + u"\r");

  PExpression i = Parse(u"∫x∂x{0 a}", t.Context());
  const auto* in = dynamic_cast<const TIntegralExpression*>(i.get());
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(i->Print(0), u"Integral expression: \rOperand:\r" + in->Operand()->Print(1) +
                             u"\rVariable: x\rLimit 1:" + in->Limit1()->Print(1) + u"\rLimit 2:" +
                             in->Limit2()->Print(1) + u"\rExplicit: \rNULL\r");
  EXPECT_EQ(Parse(u"∫∂x", t.Context())->Print(0),
            u"Integral expression: \rOperand:1\rVariable: x\rExplicit: \rNULL\r");

  PExpression c = Parse(u"f(a 2)", t.Context());
  const auto* cn = dynamic_cast<const TImplicitFunctionExpression*>(c.get());
  ASSERT_NE(cn, nullptr);
  EXPECT_EQ(c->Print(0), u"Implicit function expression: f\rVariables: x, y\rOperand:\r" +
                             cn->Operand()->Print(1) + u"\rArguments:\rA#0\r" +
                             cn->Arguments()[0]->Print(1) + u"\rA#1\r" +
                             cn->Arguments()[1]->Print(1) + u"\r\rExplicit: \rNULL\r");
}

// --- writer and reader agreement ---

class NotationRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(t.AddFunction(u"f", u"x-y", {u"x", u"y"})); }
  // Written, read back and written again: the same text, the same node class.
  void ExpectRoundTrip(const TBaseExpression& tree) {
    const UString text = tree.Reconstruct();
    PExpression back = Parse(text, t.Context());
    ASSERT_NE(back, nullptr) << text;
    EXPECT_EQ(back->Reconstruct(), text);
    EXPECT_EQ(back->ClassType(), tree.ClassType()) << text;
  }
  TTranslator t;
};

TEST_F(NotationRoundTrip, TextsReadAndWrittenBack) {
  const char16_t* texts[] = {
      u"∂x^3/∂x",
      u"∂x^-2/∂x",
      u"∂²(x^2*y)/∂x∂y",
      u"∂³(x+y)/∂x²∂y",
      u"∂(-x)/∂x",
      u"∂(-2)/∂x",
      u"∂sin(x)/∂x",
      u"∂f(x y)/∂y",
      u"∂(∂(x*y)/∂y)/∂x",
      u"∂(∫(x*y)∂y)/∂x",
      u"∂(-x^2)/∂x",
      u"∫x∂x",
      u"∫∂x",
      u"∫x^2∂x{0 3}",
      u"∫(x+1)∂x{-1 a+b}",
      u"∫(-x)∂x",
      u"∫(∂x^2/∂x)∂x",
      u"∫(∫(x*y)∂x)∂y{0 1}",
      u"f(∂x^2/∂x ∫y∂y)",
      u"2*(∂x^2/∂x)",
      u"(∫x∂x)^2",
      u"∂x^2/∂x+∫x∂x{0 1}",
      u"f(y x)-∫x∂x{0 1}",
  };
  for (const char16_t* text : texts) {
    PExpression e = Parse(text, t.Context());
    ASSERT_NE(e, nullptr) << UString(text);
    EXPECT_EQ(e->Reconstruct(), text);
    ExpectRoundTrip(*e);
  }
}

TEST_F(NotationRoundTrip, TreesMadeFromNodesGetTheBracketsTheyNeed) {
  auto sum = [] {
    return TSumExpression::MakeSum(TVariableExpression::Create(u"x"),
                                   TLiteralExpression::MakeUnit());
  };
  auto derivative = [&](PExpression opnd) -> PExpression {
    return std::make_unique<TDerivativeExpression>(t.Context(), u"NOT_DEFINED", std::move(opnd),
                                                   TStringArray{u"x"}, std::vector<int>{1});
  };
  auto integral = [&](PExpression opnd) -> PExpression {
    return std::make_unique<TIntegralExpression>(t.Context(), u"NOT_DEFINED", std::move(opnd),
                                                 nullptr, nullptr, u"x");
  };
  const struct {
    PExpression tree;
    const char16_t* text;
  } cases[] = {
      {derivative(TLiteralExpression::Make(-2.0)), u"∂(-2)/∂x"},
      {derivative(TLiteralExpression::Make(2.0)), u"∂2/∂x"},
      {derivative(sum()), u"∂(x+1)/∂x"},
      {derivative(TUnaryOperatorExpression::Negate(TVariableExpression::Create(u"x"))),
       u"∂(-x)/∂x"},
      {derivative(integral(TVariableExpression::Create(u"x"))), u"∂(∫x∂x)/∂x"},
      {integral(derivative(TVariableExpression::Create(u"x"))), u"∫(∂x/∂x)∂x"},
      {integral(sum()), u"∫(x+1)∂x"},
      {integral(TLiteralExpression::Make(-0.5)), u"∫(-0.5)∂x"},
      {TSumExpression::MakeDifference(TVariableExpression::Create(u"y"),
                                      integral(TVariableExpression::Create(u"x"))),
       u"y-∫x∂x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.tree->Reconstruct(), c.text);
    ExpectRoundTrip(*c.tree);
  }
}

}  // namespace
}  // namespace engine

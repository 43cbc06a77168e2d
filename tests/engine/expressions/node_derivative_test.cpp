// Derivatives of the expression nodes: the raw trees before any simplification, the errors of
// the kinds without a rule, and the simplified results through the translator.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/translator.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"
#include "support/primitive_check.h"
#include "support/raised.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

TEST(NodeDerivative, RawTreesKeepTheShapeOfEachRule) {
  struct Case {
    const char16_t* formula;
    const char16_t* var;
    const char16_t* raw;
  };
  const Case cases[] = {
      // powers: constant exponent, constant base, both varying, chains read from the left
      {u"x^3", u"x", u"3*x^2*1"},
      {u"x^a", u"x", u"a*x^(a-1)*1"},
      {u"x^0.5", u"x", u"0.5*x^-0.5*1"},
      {u"x^1", u"x", u"1"},
      {u"x^0", u"x", u"0"},
      {u"2^x", u"x", u"ln(2)*2^x*1"},
      {u"e^x", u"x", u"e^x"},
      {u"1^x", u"x", u"0"},
      {u"x^x", u"x", u"ln(x)*x^x*1+x*x^(x-1)*1"},
      {u"x^2^3", u"x", u"3*(x^2)^2*(2*x*1)"},
      {u"a^b", u"x", u"0"},
      // products and quotients
      {u"2*x", u"x", u"2*1"},
      {u"x*y*x", u"x", u"1*y*x+x*y*1"},
      {u"a*b", u"x", u"0"},
      {u"x/y", u"x", u"1/y"},
      {u"1/x", u"x", u"-1/x^2"},
      {u"a/b*c", u"b", u"-(a*c)/b^2"},
      // sums keep every term and sign
      {u"x^2+3", u"x", u"2*x*1+0"},
      {u"x-y", u"x", u"1-0"},
      {u"y+1", u"x", u"0"},
      // unary kinds
      {u"-x", u"x", u"-1"},
      {u"\u221Ax", u"x", u"1/(2*\u221Ax)"},
      {u"\u221A(x^2)", u"x", u"(1/(2*\u221A(x^2)))*(2*x*1)"},
      {u"|x|", u"x", u"sgn(x)"},
      {u"|2*x|", u"x", u"sgn(2*x)*(2*1)"},
      {u"~c", u"x", u"0"},
      {u"\u2206(x^2)", u"x", u"\u2206(2*x*1)"},  // the operator applies to the derivative
      // chains without algebra, free of the variable
      {u"x>0", u"y", u"0"},
      {u"p&q", u"x", u"0"},
  };
  for (const Case& c : cases) {
    PExpression tree = Parse(c.formula);
    ASSERT_NE(tree, nullptr) << ToUtf8(c.formula);
    PExpression d = tree->Derivative(c.var);
    ASSERT_NE(d, nullptr) << ToUtf8(c.formula);
    EXPECT_EQ(d->Reconstruct(), c.raw) << ToUtf8(c.formula);
    EXPECT_EQ(tree->Reconstruct(), Parse(c.formula)->Reconstruct()) << "the tree is left alone";
  }
}

TEST(NodeDerivative, KindsWithoutARuleRaiseWhenTheyDependOnTheVariable) {
  struct Case {
    const char16_t* formula;
    const char16_t* kind;
  };
  const Case cases[] = {
      {u"x>0", u"EOperationsDerivative"},
      {u"x&q", u"EOperationsDerivative"},
      {u"x\u2192y", u"EOperationsDerivative"},
      {u"~x", u"EOperatorDerivative"},
      {u"x!", u"EOperatorDerivative"},
      {u"(x>0)+x", u"EOperationsDerivative"},
      {u"2*x!", u"EOperatorDerivative"},
      {u"sin(x)", u"EFunctionDerivative"},  // no context: no rule
  };
  for (const Case& c : cases) {
    PExpression tree = Parse(c.formula);
    ASSERT_NE(tree, nullptr) << ToUtf8(c.formula);
    EXPECT_EQ(RaisedBy([&] { tree->Derivative(u"x"); }).kind, c.kind) << ToUtf8(c.formula);
  }
}

TEST(NodeDerivative, PowerDerivativeWorksOnFactoryOperands) {
  // x^(1/2) as the square-root factory builds it: (1/2)*x^(1/2-1)*1
  PExpression d =
      TPowerExpression::PowerDerivative(Var(u"x"), TProductExpression::MakeHalf(), u"x");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Reconstruct(), u"(1/2)*x^(1/2-1)*1");
  EXPECT_EQ(TUnaryOperatorExpression::SqrtDerivative(Var(u"y"), u"x")->Reconstruct(), u"0");
}

// A long power chain is nested from the left before it is differentiated; past the engine's
// nesting bound this ends in an engine error, not in unbounded recursion.
TEST(NodeDerivative, OverlongPowerChainIsRefusedCleanly) {
  TExpressionList operands;
  TStringList signs;
  operands.push_back(Var(u"x"));
  for (int i = 0; i < 300; ++i) {
    operands.push_back(Lit(u"2"));
    signs.push_back(u"^");
  }
  TPowerExpression chain(u"NOT_DEFINED", std::move(signs), std::move(operands));
  EXPECT_THROW(chain.Derivative(u"x"), Exception);
}

TEST(NodeDerivative, TranslatorGivesSimplifiedDerivatives) {
  struct Case {
    const char16_t* formula;
    const char16_t* var;
    const char16_t* result;
  };
  const Case cases[] = {
      {u"x^3", u"x", u"3*x^2"},
      {u"sin(x)", u"x", u"cos(x)"},
      {u"x", u"y", u"0"},
      {u"2*x", u"x", u"2"},
      {u"1/x", u"x", u"-1/x^2"},
      {u"|x|", u"x", u"sgn(x)"},
      // the root sign, "root" and "sqrt" give one text: roots are written as powers
      {u"\u221Ax", u"x", u"1/2/x^(1/2)"},
      {u"sin(x^2)", u"x", u"cos(x^2)*2*x"},
      {u"sin(x)", u"y", u"0"},
      {u"pow{3}(x)", u"x", u"3*x^2"},
      // the root and pow rules differentiate through a power node
      {u"root{2}(x)", u"x", u"1/2/x^(1/2)"},
      {u"pow{x}(2)", u"x", u"ln(2)*2^x"},
      {u"e^(2*x)", u"x", u"e^(2*x)*2"},
      {u"sqrt(x)", u"x", u"1/2/x^(1/2)"},
      {u"ceil(y)", u"x", u"0"},
  };
  TTranslator t;
  for (const Case& c : cases) {
    EXPECT_EQ(t.Derivative(c.formula, c.var), c.result) << ToUtf8(c.formula);
  }
}

// The derivative's value agrees with a central difference of the formula.
TEST(NodeDerivative, DerivativesAgreeWithDifferenceQuotients) {
  for (const char16_t* f :
       {u"x^x", u"x*sin(x)", u"(x+1)/(x-1)", u"x^2^3", u"\u221A(x^2+1)", u"|x-1|*x", u"2^(x^2)/x",
        u"-x^3+x/3-1/x", u"sin(x)^x", u"pow{x}(x+1)", u"root{3}(x)"}) {
    SCOPED_TRACE(ToUtf8(f));
    TTranslator t;
    const UString d = t.Derivative(f, u"x");
    TPrimitiveCheck check(t);
    check.ExpectAgrees(*check.Tree(d), *check.Tree(f), 0.7);
  }
}

// √ of an even power is the absolute value: its derivative changes sign with the base. The
// simplifier joined (x^2)^(1/2-1) into x^-1, so √(x²) differentiated to 1 everywhere.
TEST(NodeDerivative, RootOfAnEvenPowerDifferentiatesWithTheSignOfItsBase) {
  const TFloat y = 1.3;
  auto sgn = [](TFloat v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; };
  const struct {
    const char16_t* formula;
    std::function<TFloat(TFloat)> slope;
  } cases[] = {
      {u"sqrt(x^2)", [&](TFloat x) { return sgn(x); }},
      {u"root{2}(x^2)", [&](TFloat x) { return sgn(x); }},
      {u"\u221A(x^2)", [&](TFloat x) { return sgn(x); }},
      {u"(x^2)^(1/2)", [&](TFloat x) { return sgn(x); }},
      {u"sqrt(x*x)", [&](TFloat x) { return sgn(x); }},
      {u"(x^4)^(1/4)", [&](TFloat x) { return sgn(x); }},
      {u"x*sqrt(x^2)", [&](TFloat x) { return 2 * std::fabs(x); }},
      {u"(x^2)^(3/2)", [&](TFloat x) { return 3 * x * std::fabs(x); }},
      {u"root{4}(x^2)", [&](TFloat x) { return sgn(x) / (2 * std::sqrt(std::fabs(x))); }},
      {u"root{3}(x^2)", [&](TFloat x) { return 2.0 / 3 * sgn(x) / std::cbrt(std::fabs(x)); }},
      {u"sqrt(sin(x)^2)", [&](TFloat x) { return sgn(std::sin(x)) * std::cos(x); }},
      // -cos(|x|)/y² + 7 - y
      {u"cos(0-sqrt(x*x))/(y*(-y))+(7-y)",
       [&](TFloat x) { return std::sin(std::fabs(x)) * sgn(x) / (y * y); }},
  };
  for (const auto& c : cases) {
    TTranslator t;
    ASSERT_TRUE(t.Add(u"x", 0.0));
    ASSERT_TRUE(t.Add(u"y", y));
    const UString d = t.Derivative(c.formula, u"x");
    for (TFloat x : {-0.53, -1.7, 0.8, 2.3}) {
      t.Get(u"x")->SetValue(TValue::From<TFloat>(x));
      const TFloat expected = c.slope(x);
      EXPECT_NEAR(t.Calculate(d).AsFloat(), expected, 1e-12 * (1 + std::fabs(expected)))
          << ToUtf8(c.formula) << " -> " << ToUtf8(d) << " at x = " << x;
    }
  }
}

TEST(NodeDerivative, FunctionsWithoutARuleRaiseThroughTheTranslator) {
  TTranslator t;
  for (const char16_t* f : {u"delta(x)", u"ceil(x)", u"floor(x)", u"frac(x)", u"nosuch(x)"}) {
    EXPECT_EQ(RaisedBy([&] { t.Derivative(f, u"x"); }).kind, u"EFunctionDerivative") << ToUtf8(f);
  }
  try {
    t.Derivative(u"ceil(x)", u"x");
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"Derivative not defined for function"), UString::npos);
  }
}

}  // namespace
}  // namespace engine

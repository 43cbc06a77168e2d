/*
 * Tests the two leaf nodes, literals and variables, built with the test_kit helpers Lit, Var and
 * Wrapper. The static shape tests of TLiteralExpression judge a literal's own text within a small
 * tolerance and see only a bare literal node. The value readers GetRealValue and IsInteger reach
 * through wrappers and a prefix minus, and on failure they reset their output. Factory-made
 * literals write canonical texts and carry no context, and Simplify rewrites near-constant texts
 * to named constants in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/complex.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// -(operand), written as if read from text.
PExpression MinusAsRead(PExpression operand) {
  // The result is a unary operator node, not a negative literal, so shape tests see no literal
  // here while value readers fold the sign.
  return TUnaryOperatorExpression::Create(u"-", u"-", opPrefix, std::move(operand));
}

using LiteralTest = bool (*)(const TBaseExpression*);

// test only labels failure messages; fn takes each static shape test as a plain function pointer,
// so every test in the table must fit bool(const TBaseExpression*).
struct LiteralCase {
  const char* test;
  LiteralTest fn;
  const char16_t* text;
  bool expected;
};

TEST(LiteralExpression, ShapeTestsReadTheText) {
  // The tolerance lies between 5e-11 and 2e-10: 1.00000000005 and 0.99999999995 are unit,
  // 1.0000000002 is not. 1E-300 is not zero, and 1E400 is not infinity by its text. Boolean names
  // match in any letter case.
  const LiteralCase cases[] = {
      {"IsUnit", &TLiteralExpression::IsUnit, u"1", true},
      {"IsUnit", &TLiteralExpression::IsUnit, u"1.00000000005", true},
      {"IsUnit", &TLiteralExpression::IsUnit, u"0.99999999995", true},
      {"IsUnit", &TLiteralExpression::IsUnit, u"1.0000000002", false},
      {"IsUnit", &TLiteralExpression::IsUnit, u"x1", false},
      {"IsNegation", &TLiteralExpression::IsNegation, u"-1", true},
      {"IsNegation", &TLiteralExpression::IsNegation, u"-0.99999999995", true},
      {"IsNegation", &TLiteralExpression::IsNegation, u"1", false},
      {"IsZero", &TLiteralExpression::IsZero, u"0", true},
      {"IsZero", &TLiteralExpression::IsZero, u"0.0", true},
      {"IsZero", &TLiteralExpression::IsZero, u"-0", true},
      {"IsZero", &TLiteralExpression::IsZero, u"1E-300", false},
      {"IsPi", &TLiteralExpression::IsPi, u"\u03C0", true},
      {"IsPi", &TLiteralExpression::IsPi, u"Pi", true},
      {"IsPi", &TLiteralExpression::IsPi, u"3.14159265358979", true},
      {"IsPi", &TLiteralExpression::IsPi, u"3.1416", false},
      {"IsEuler", &TLiteralExpression::IsEuler, u"e", true},
      {"IsEuler", &TLiteralExpression::IsEuler, u"2.718281828459045", true},
      {"IsEuler", &TLiteralExpression::IsEuler, u"2.718281828", false},
      {"IsInfinity", &TLiteralExpression::IsInfinity, u"\u221E", true},
      {"IsInfinity", &TLiteralExpression::IsInfinity, u"Inf", true},
      {"IsInfinity", &TLiteralExpression::IsInfinity, u"Infinity", true},
      {"IsInfinity", &TLiteralExpression::IsInfinity, u"1E400", false},
      {"IsNaN", &TLiteralExpression::IsNaN, u"NaN", true},
      {"IsNaN", &TLiteralExpression::IsNaN, u"0", false},
      {"IsTrue", &TLiteralExpression::IsTrue, u"True", true},
      {"IsTrue", &TLiteralExpression::IsTrue, u"true", true},
      {"IsTrue", &TLiteralExpression::IsTrue, u"False", false},
      {"IsFalse", &TLiteralExpression::IsFalse, u"FALSE", true},
      {"IsFalse", &TLiteralExpression::IsFalse, u"0", false},
  };
  for (const auto& c : cases) {
    PExpression l = Lit(c.text);
    EXPECT_EQ(c.fn(l.get()), c.expected) << c.test << " of " << UString(c.text);
  }
}

TEST(LiteralExpression, ShapeTestsSeeOnlyTheLiteralItself) {
  // A literal under a wrapper or under a unary minus is not seen; null is not a literal.
  PExpression wrapped = Wrapper(Lit(u"1"));
  // A wrapper hides the literal from shape tests.
  EXPECT_FALSE(TLiteralExpression::IsUnit(wrapped.get()));
  PExpression negatedOne = MinusAsRead(Lit(u"1"));
  // Minus applied to the literal 1 is not taken as the literal -1.
  EXPECT_FALSE(TLiteralExpression::IsNegation(negatedOne.get()));
  PExpression minusMinusOne = MinusAsRead(Lit(u"-1"));
  // Minus applied to -1 is not folded into a unit either.
  EXPECT_FALSE(TLiteralExpression::IsUnit(minusMinusOne.get()));
  PExpression x = Var(u"x");
  EXPECT_FALSE(TLiteralExpression::IsZero(x.get()));
  // Null gives false rather than failing.
  EXPECT_FALSE(TLiteralExpression::IsZero(nullptr));
  EXPECT_FALSE(TLiteralExpression::IsInfinity(nullptr));
}

TEST(LiteralExpression, ValueReadersReachThroughWrappersAndMinus) {
  TFloat x = 0;
  PExpression wrapped = Wrapper(Lit(u"2.5"));
  // The wrapper is looked through to reach 2.5.
  ASSERT_TRUE(TLiteralExpression::GetRealValue(wrapped.get(), x));
  EXPECT_EQ(x, 2.5);

  PExpression negated = MinusAsRead(Lit(u"4"));
  std::int64_t n = 99;
  // The prefix minus is folded into the value, giving -4.
  ASSERT_TRUE(TLiteralExpression::IsInteger(negated.get(), n));
  EXPECT_EQ(n, -4);

  // whole within rounding noise only: 3.000000001 is a number of its own
  PExpression noise = Lit(u"2.9999999999999996");
  // 2.9999999999999996 lies within rounding noise of 3, so it reads as the integer 3.
  ASSERT_TRUE(TLiteralExpression::IsInteger(noise.get(), n));
  EXPECT_EQ(n, 3);
  PExpression nearThree = Lit(u"3.000000001");
  // 3.000000001 is 1e-9 away from 3, which is outside the noise, so it is refused.
  EXPECT_FALSE(TLiteralExpression::IsInteger(nearThree.get(), n));

  PExpression half = Lit(u"2.5");
  EXPECT_FALSE(TLiteralExpression::IsInteger(half.get(), n));
  // A refused read leaves n at 0, not at the 3 it held before.
  EXPECT_EQ(n, 0);

  // Named constants are read but are not plain real values.
  for (const char16_t* text : {u"\u03C0", u"e", u"2.718281828459045"}) {
    PExpression c = Lit(text);
    EXPECT_TRUE(TLiteralExpression::GetRealValue(c.get(), x)) << UString(text);
    // A text matching e by digits also counts as the named constant, so IsRealValue refuses it
    // even though GetRealValue reads it.
    EXPECT_FALSE(TLiteralExpression::IsRealValue(c.get(), x)) << UString(text);
  }

  PExpression variable = Var(u"x");
  EXPECT_FALSE(TLiteralExpression::GetRealValue(variable.get(), x));
  // A failed read leaves x as NaN.
  EXPECT_TRUE(std::isnan(x));
  PExpression root = TUnaryOperatorExpression::Create(u"\u221A4", u"\u221A", opPrefix, Lit(u"4"));
  // Only wrappers and minus are looked through; a root node is not.
  EXPECT_FALSE(TLiteralExpression::GetRealValue(root.get(), x));
}

TEST(LiteralExpression, FactoriesWriteTheirTexts) {
  struct Case {
    std::unique_ptr<TLiteralExpression> made;
    const char16_t* text;
  } cases[] = {
      {TLiteralExpression::Make(3.141592653589793), u"\u03C0"},
      {TLiteralExpression::Make(std::exp(1.0)), u"e"},
      {TLiteralExpression::Make(2.5), u"2.5"},
      {TLiteralExpression::Make(static_cast<std::int64_t>(-7)), u"-7"},
      {TLiteralExpression::Make(2), u"2"},
      {TLiteralExpression::Make(true), u"True"},
      {TLiteralExpression::Make(TComplex{3, -2}), u"3-2I"},
      {TLiteralExpression::MakeZero(), u"0"},
      {TLiteralExpression::MakeUnit(), u"1"},
      {TLiteralExpression::MakeNegation(), u"-1"},
      {TLiteralExpression::MakeEuler(), u"e"},
      {TLiteralExpression::MakePi(), u"\u03C0"},
      {TLiteralExpression::MakeInfinity(), u"\u221E"},
      {TLiteralExpression::MakeNaN(), u"NaN"},
      {TLiteralExpression::MakeFalse(), u"False"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.made->Reconstruct(), c.text);
    // Factory literals are made without a context.
    EXPECT_EQ(c.made->GetContext(), nullptr);
  }
  auto minusOne = TLiteralExpression::MakeNegation();
  EXPECT_TRUE(TLiteralExpression::IsNegation(minusOne.get()));
}

TEST(LiteralExpression, SimplifySnapsToNamedConstants) {
  struct Case {
    const char16_t* before;
    const char16_t* after;
  } cases[] = {
      {u"Pi", u"\u03C0"}, {u"3.14159265358979", u"\u03C0"}, {u"2.71828182845905", u"e"},
      {u"2.5", u"2.5"},   {u"1+0.000000000001I", u"1+0I"},  {u"1+I", u"1+I"},
      {u"True", u"True"},
  };
  for (const auto& c : cases) {
    auto l = TLiteralExpression::Create(c.before);
    // Simplify rewrites the literal's text in place; Value returns that text. An imaginary part of
    // 1e-12 becomes 0I and is kept, not dropped.
    l->Simplify();
    EXPECT_EQ(l->Value(), c.after) << "from " << UString(c.before);
  }
}

TEST(LeafExpressions, DerivativesAndTexts) {
  PExpression x = Var(u"x");
  EXPECT_EQ(x->Derivative(u"x")->Reconstruct(), u"1");
  EXPECT_EQ(x->Derivative(u"y")->Reconstruct(), u"0");
  // Only the exact name gives 1; X differs from x.
  EXPECT_EQ(x->Derivative(u"X")->Reconstruct(), u"0");  // names are case-sensitive
  PExpression two = Lit(u"2");
  EXPECT_EQ(two->Derivative(u"x")->Reconstruct(), u"0");

  EXPECT_EQ(two->ToString(), u"Literal: 2");
  // Print indents two spaces per level, so Print(2) adds four.
  EXPECT_EQ(two->Print(2), u"    Literal: 2");
  EXPECT_EQ(x->ToString(), u"Variable: x");
  EXPECT_EQ(x->Print(1), u"  Variable: x");
  // Both leaf kinds share precedence 1024.
  EXPECT_EQ(x->Precedence(), 1024);
  EXPECT_EQ(two->Precedence(), 1024);
  EXPECT_TRUE(two->IsConstant());
  EXPECT_FALSE(x->IsConstant());
}

TEST(VariableExpression, IsVariableLooksThroughOneWrapper) {
  PExpression wrapped = Wrapper(Var(u"x"));
  // The single wrapper is looked through, and the name must match exactly.
  EXPECT_TRUE(TVariableExpression::IsVariable(wrapped.get(), u"x"));
  EXPECT_FALSE(TVariableExpression::IsVariable(wrapped.get(), u"y"));
  PExpression y = Var(u"y");
  // An empty name matches any variable.
  EXPECT_TRUE(TVariableExpression::IsVariable(y.get(), u""));
  PExpression one = Lit(u"1");
  EXPECT_FALSE(TVariableExpression::IsVariable(one.get(), u""));
  // Null is refused like the literal above.
  EXPECT_FALSE(TVariableExpression::IsVariable(nullptr, u""));
}

}  // namespace
}  // namespace engine

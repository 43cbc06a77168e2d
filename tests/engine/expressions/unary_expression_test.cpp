/*
 * Exercises unary operator nodes. Its factory functions fold special operands: negation of 0 or of
 * a minus, square root of 0, 1 or infinity, factorial of 0 or 1, absolute value of 0 or infinity.
 * Reconstructed text brackets an operand where the signs or precedences would otherwise read
 * differently. Degenerate nodes, with no sign or an operand taken away, stand for their operand in
 * text, precedence and shape tests. Simplify merges such nodes one level per call, and copying and
 * releasing are checked for operand ownership.
 */
#include "engine/expressions/unary_expression.h"

#include <gtest/gtest.h>

#include "engine/expressions/binary_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// The primary value is "NOT_DEFINED". The operator kind follows from the sign, so "√" in prefix
// position is recognised as otSquareRoot in ShapeTests.
PExpression Unary(const char16_t* sign, TOperatorPosition pos, PExpression operand) {
  return TUnaryOperatorExpression::Create(u"NOT_DEFINED", sign, pos, std::move(operand));
}

// A chain of one operand and no sign: degenerate.
PExpression ChainWrapper(PExpression inner) {
  // A logical chain with one operand and no signs is degenerate. In text it is written as that
  // operand, and IsNegation does not look through it.
  TExpressionList operands;
  operands.push_back(std::move(inner));
  return std::make_unique<TLogicalExpression>(u"NOT_DEFINED", TStringList{}, std::move(operands));
}

TEST(UnaryOperatorExpression, NegateFoldsSpecialOperands) {
  auto zero = TUnaryOperatorExpression::Negate(Lit(u"0"));
  EXPECT_EQ(zero->Reconstruct(), u"0");

  // -(x) loses its minus: the operand itself comes back.
  auto x = TUnaryOperatorExpression::Negate(Minus(Var(u"x")));
  ASSERT_NE(dynamic_cast<TVariableExpression*>(x.get()), nullptr);
  EXPECT_EQ(x->Reconstruct(), u"x");

  // A number literal is folded into the negative number text.
  EXPECT_EQ(TUnaryOperatorExpression::Negate(Lit(u"3"))->Reconstruct(), u"-3");

  // A named constant is not folded into a number.
  auto pi = TUnaryOperatorExpression::Negate(Lit(u"\u03C0"));
  ASSERT_NE(As<TUnaryOperatorExpression>(pi), nullptr);
  EXPECT_EQ(pi->Reconstruct(), u"-\u03C0");

  auto minusX = TUnaryOperatorExpression::Negate(Var(u"x"));
  ASSERT_NE(As<TUnaryOperatorExpression>(minusX), nullptr);
  EXPECT_EQ(As<TUnaryOperatorExpression>(minusX)->OperatorType(), otMinus);
  // Negate creates its node with the primary value "NOT_DEFINED", as Unary does.
  EXPECT_EQ(minusX->PrimaryValue(), u"NOT_DEFINED");
  EXPECT_EQ(minusX->Reconstruct(), u"-x");
  EXPECT_EQ(minusX->GetText(), u"-x");
}

TEST(UnaryOperatorExpression, RootFactorialAndAbsoluteFoldSpecialOperands) {
  struct Case {
    PExpression made;
    const char16_t* text;
  } cases[] = {
      {TUnaryOperatorExpression::Sqrt(Lit(u"1.00000000001")), u"1"},
      {TUnaryOperatorExpression::Sqrt(Lit(u"0")), u"0"},
      {TUnaryOperatorExpression::Sqrt(Lit(u"Inf")), u"\u221E"},
      {TUnaryOperatorExpression::Sqrt(Lit(u"NaN")), u"NaN"},
      {TUnaryOperatorExpression::Sqrt(Var(u"x")), u"\u221Ax"},
      {TUnaryOperatorExpression::Sqrt(Lit(u"-4")), u"\u221A(-4)"},
      {TUnaryOperatorExpression::Factorial(Lit(u"0")), u"1"},
      {TUnaryOperatorExpression::Factorial(Lit(u"1")), u"1"},
      {TUnaryOperatorExpression::Factorial(Var(u"n")), u"n!"},
      {TUnaryOperatorExpression::Abs(Lit(u"\u221E")), u"\u221E"},
      {TUnaryOperatorExpression::Abs(Lit(u"0")), u"0"},
      {TUnaryOperatorExpression::Abs(Var(u"x")), u"|x|"},
  };
  // √ of 1.00000000001 folds to "1". √(-4) is not folded and keeps brackets, and operands that are
  // not literals stay unfolded.
  for (const auto& c : cases) EXPECT_EQ(c.made->Reconstruct(), c.text);
}

TEST(UnaryOperatorExpression, BracketsAroundOperands) {
  struct Case {
    PExpression node;
    const char16_t* text;
  } cases[] = {
      {Minus(Lit(u"2")), u"-2"},
      {Minus(Lit(u"-2")), u"-(-2)"},
      {Minus(Minus(Var(u"x"))), u"-(-x)"},
      {Minus(Unary(u"!", opPostfix, Var(u"x"))), u"-x!"},
      {Unary(u"!", opPostfix, Minus(Var(u"x"))), u"(-x)!"},
      // a minus after any prefix sign is bracketed, or the text would split at it
      {Unary(u"\u221A", opPrefix, Minus(Var(u"x"))), u"\u221A(-x)"},
      {Unary(u"\u00AC", opPrefix, Minus(Var(u"p"))), u"\u00AC(-p)"},
      {Unary(u"\u221A", opPrefix, Unary(u"~", opPrefix, Var(u"x"))), u"\u221A~x"},
      {Unary(u"||", opOutfix, Minus(Var(u"x"))), u"|-x|"},
      // equal bars do not nest in the text: the outer ones are written as the call abs()
      {Unary(u"||", opOutfix, Unary(u"\u221A", opPrefix, Unary(u"||", opOutfix, Var(u"x")))),
       u"abs(\u221A|x|)"},
      {Unary(u"\u2016\u2016", opOutfix, Unary(u"||", opOutfix, Var(u"x"))), u"\u2016|x|\u2016"},
      {Minus(Lit(u"True")), u"-(True)"},
      {Minus(Lit(u"2I")), u"-(2I)"},
      // a degenerate operand is written as its inner node
      {Minus(Wrapper(Minus(Var(u"x")))), u"-(-x)"},
      {Minus(Wrapper(Var(u"x"))), u"-x"},
      // so is a degenerate chain
      {Minus(ChainWrapper(Var(u"x"))), u"-x"},
  };
  // A minus after a postfix factorial needs no brackets, because the factorial binds tighter
  // (precedence 256 against the minus's 128, see DegenerateNodeStandsForItsOperand). In the other
  // order the brackets in "(-x)!" are required.
  for (const auto& c : cases) EXPECT_EQ(c.node->Reconstruct(), c.text);
}

TEST(UnaryOperatorExpression, ShapeTests) {
  PExpression minusOne = Minus(Lit(u"1"));
  // IsNegation is true only for a minus node whose operand is the literal 1, also through a
  // degenerate unary wrapper. It is false for the literal "-1", a chain wrapper and -x.
  EXPECT_TRUE(TUnaryOperatorExpression::IsNegation(minusOne.get()));
  PExpression wrappedMinusOne = Wrapper(Minus(Lit(u"1")));
  EXPECT_TRUE(TUnaryOperatorExpression::IsNegation(wrappedMinusOne.get()));
  PExpression literalMinusOne = Lit(u"-1");
  EXPECT_FALSE(TUnaryOperatorExpression::IsNegation(literalMinusOne.get()));
  PExpression chainMinusOne = ChainWrapper(Minus(Lit(u"1")));
  EXPECT_FALSE(TUnaryOperatorExpression::IsNegation(chainMinusOne.get()));
  PExpression minusX = Minus(Var(u"x"));
  EXPECT_FALSE(TUnaryOperatorExpression::IsNegation(minusX.get()));

  EXPECT_TRUE(TUnaryOperatorExpression::IsUnary(minusX.get(), otMinus));
  EXPECT_FALSE(TUnaryOperatorExpression::IsUnary(minusX.get(), otSquareRoot));
  PExpression wrappedMinusX = Wrapper(Minus(Var(u"x")));
  // IsUnary does not look through a wrapper: the outer node's own kind is compared.
  EXPECT_FALSE(TUnaryOperatorExpression::IsUnary(wrappedMinusX.get(), otMinus));

  PExpression rootX = Unary(u"\u221A", opPrefix, Var(u"x"));
  EXPECT_TRUE(TUnaryOperatorExpression::IsUnary(rootX.get(), otSquareRoot, u"x"));
  EXPECT_FALSE(TUnaryOperatorExpression::IsUnary(rootX.get(), otSquareRoot, u"y"));
  // An empty operand name skips the name check. A named check needs a variable of that name, so √2
  // fails for "x".
  EXPECT_TRUE(TUnaryOperatorExpression::IsUnary(rootX.get(), otSquareRoot, u""));
  PExpression rootTwo = Unary(u"\u221A", opPrefix, Lit(u"2"));
  EXPECT_FALSE(TUnaryOperatorExpression::IsUnary(rootTwo.get(), otSquareRoot, u"x"));
  EXPECT_FALSE(TUnaryOperatorExpression::IsUnary(nullptr, otMinus));
}

TEST(UnaryOperatorExpression, DegenerateNodeStandsForItsOperand) {
  PExpression w = Wrapper(Unary(u"!", opPostfix, Var(u"n")));
  auto u = static_cast<TUnaryOperatorExpression*>(w.get());
  EXPECT_TRUE(u->IsDegenerated());
  // A degenerate node gives its operand as This(), takes the factorial's precedence 256 and
  // reports otUnknown as its own kind.
  EXPECT_EQ(u->This(), u->Operand());
  EXPECT_EQ(u->Precedence(), 256);  // the factorial's, not the minus's
  EXPECT_EQ(u->Reconstruct(), u"n!");
  EXPECT_EQ(u->OperatorType(), otUnknown);

  PExpression minus = Minus(Var(u"x"));
  auto m = static_cast<TUnaryOperatorExpression*>(minus.get());
  EXPECT_EQ(m->Precedence(), 128);
  // MakeDegenerated drops the minus from the text and leaves only the operand.
  m->MakeDegenerated();
  EXPECT_TRUE(m->IsDegenerated());
  EXPECT_EQ(m->Reconstruct(), u"x");
}

TEST(UnaryOperatorExpression, SimplifyMergesADegenerateOperand) {
  // -(wrapper(wrapper(x))): one level is merged per pass.
  PExpression node = Minus(Wrapper(Wrapper(Var(u"x"))));
  auto u = static_cast<TUnaryOperatorExpression*>(node.get());
  // One call merges one level: the outer wrapper goes, and the operand is still the inner
  // degenerate wrapper. Simplify then reaches the variable.
  u->MergeDegeneratedOperand();
  auto inner = dynamic_cast<TUnaryOperatorExpression*>(u->Operand());
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(inner->IsDegenerated());
  u->Simplify();
  EXPECT_NE(dynamic_cast<TVariableExpression*>(u->Operand()), nullptr);
  EXPECT_EQ(u->Reconstruct(), u"-x");
}

TEST(UnaryOperatorExpression, DumpTexts) {
  PExpression node = TUnaryOperatorExpression::Create(u"-x", u"-", opPrefix, Var(u"x"));
  EXPECT_EQ(node->ToString(), u"Unary operation: - Position: opPrefix Operand: x");
  // Print indents by two blanks per level and separates lines with '\r'.
  EXPECT_EQ(node->Print(1), u"  Operator: - Position: opPrefix\r  Operand: \r    Variable: x");
}

TEST(UnaryOperatorExpression, ExplicitCopyAndRelease) {
  PExpression node = TUnaryOperatorExpression::Create(u"-x", u"-", opPrefix, Var(u"x"));
  auto u = static_cast<TUnaryOperatorExpression*>(node.get());
  // The copy gets the primary value "NOT_DEFINED" and a separate operand node, not the original's.
  PExpression copy = u->CopyExplicit(false);
  EXPECT_EQ(copy->PrimaryValue(), u"NOT_DEFINED");
  EXPECT_EQ(copy->Reconstruct(), u"-x");
  EXPECT_NE(static_cast<TUnaryOperatorExpression*>(copy.get())->Operand(), u->Operand());

  TBaseExpression* operand = u->Operand();
  // Release hands the operand's ownership to the caller, leaving the node with no operand and
  // degenerate.
  TExpressionList released = u->Release();
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].get(), operand);
  EXPECT_EQ(u->Operand(), nullptr);
  EXPECT_TRUE(u->IsDegenerated());
}

}  // namespace
}  // namespace engine

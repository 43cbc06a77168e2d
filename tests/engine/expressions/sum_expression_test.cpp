/*
 * Exercises the TSumExpression factories, Negate and the sign helpers on trees built with Lit,
 * Var, Minus, Parse and Chain from the test support headers. The factories fold a zero operand or
 * a minus node and return the remaining operand itself when only one is left, while plain sums are
 * kept as written. Negate and the helpers accept only '+' and '-' and throw
 * EUnsupportedExpressionType for any other sign.
 */
#include "engine/expressions/sum_expression.h"

#include <gtest/gtest.h>

#include "chain_test_support.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

using namespace testing_chains;

// Kind names the shape of each result. Sum is a TSumExpression whose PrimaryValue is NOT_DEFINED,
// Unary is a minus node, and Leaf is anything that is not an operator chain. For example, -a+-b
// becomes one minus over a+b, and 0-3 folds to the literal -3.
TEST(SumExpression, FactoriesFoldOnlySpecialOperands) {
  enum class Kind { Sum, Unary, Leaf };
  struct Case {
    const char* name;
    PExpression result;
    const char16_t* text;
    Kind kind;
  };
  Case cases[] = {
      {"0+x", TSumExpression::MakeSum(Lit(u"0"), Var(u"x")), u"x", Kind::Leaf},
      {"x+0.0", TSumExpression::MakeSum(Var(u"x"), Lit(u"0.0")), u"x", Kind::Leaf},
      {"-a+-b", TSumExpression::MakeSum(Minus(Var(u"a")), Minus(Var(u"b"))), u"-(a+b)",
       Kind::Unary},
      {"a+-b", TSumExpression::MakeSum(Var(u"a"), Minus(Var(u"b"))), u"a-b", Kind::Sum},
      {"-a+b", TSumExpression::MakeSum(Minus(Var(u"a")), Var(u"b")), u"-a+b", Kind::Sum},
      {"a+-2 (a literal, not a negation node)", TSumExpression::MakeSum(Var(u"a"), Lit(u"-2")),
       u"a+(-2)", Kind::Sum},
      {"0-x", TSumExpression::MakeDifference(Lit(u"0"), Var(u"x")), u"-x", Kind::Unary},
      {"0-3", TSumExpression::MakeDifference(Lit(u"0"), Lit(u"3")), u"-3", Kind::Leaf},
      {"a--b", TSumExpression::MakeDifference(Var(u"a"), Minus(Var(u"b"))), u"a+b", Kind::Sum},
      {"x-0", TSumExpression::MakeDifference(Var(u"x"), Lit(u"0")), u"x", Kind::Leaf},
      {"a-b", TSumExpression::MakeDifference(Var(u"a"), Var(u"b")), u"a-b", Kind::Sum},
      {"-a--b", TSumExpression::MakeDifference(Minus(Var(u"a")), Minus(Var(u"b"))), u"-a+b",
       Kind::Sum},
  };
  for (auto& c : cases) {
    ASSERT_NE(c.result, nullptr) << c.name;
    EXPECT_EQ(c.result->Reconstruct(), c.text) << c.name;
    switch (c.kind) {
      case Kind::Sum:
        EXPECT_NE(As<TSumExpression>(c.result), nullptr) << c.name;
        EXPECT_EQ(c.result->PrimaryValue(), u"NOT_DEFINED") << c.name;
        break;
      case Kind::Unary:
        EXPECT_TRUE(TUnaryOperatorExpression::IsUnary(c.result.get(), otMinus)) << c.name;
        break;
      case Kind::Leaf:
        EXPECT_EQ(As<TBinaryOperationsExpression>(c.result), nullptr) << c.name;
        break;
    }
  }
}

// MakeSum(0, x) must hand back the very object it was given, compared here by address. x+x keeps
// one operation, with no collecting of like terms.
TEST(SumExpression, FactoriesReturnTheOperandItselfAndDoNotSimplify) {
  PExpression x = Var(u"x");
  const TBaseExpression* px = x.get();
  EXPECT_EQ(TSumExpression::MakeSum(Lit(u"0"), std::move(x)).get(), px);

  // x+x stays a sum of two operands.
  PExpression twice = TSumExpression::MakeSum(Var(u"x"), Var(u"x"));
  ASSERT_NE(As<TSumExpression>(twice), nullptr);
  EXPECT_EQ(As<TSumExpression>(twice)->OperationCount(), 1);
  EXPECT_EQ(twice->Reconstruct(), u"x+x");

  // A sum operand of a difference is bracketed, not merged.
  PExpression d = TSumExpression::MakeDifference(Var(u"a"), Parse(u"b-c"));
  EXPECT_EQ(d->Reconstruct(), u"a-(b-c)");
}

// A null operand on either side throws ENULLArgument.
TEST(SumExpression, FactoriesRefuseMissingOperands) {
  EXPECT_THROW(TSumExpression::MakeSum(nullptr, Var(u"x")), ENULLArgument);
  EXPECT_THROW(TSumExpression::MakeDifference(Var(u"x"), nullptr), ENULLArgument);
}

// Every sign flips, and a leading minus node is dropped, so -x+y gives x-y.
TEST(SumExpression, NegateInvertsEverySign) {
  PExpression e = Parse(u"a-b+c");
  auto s = dynamic_cast<TSumExpression*>(e.get());
  ASSERT_NE(s, nullptr);
  s->Negate();
  EXPECT_EQ(s->Reconstruct(), u"-a+b-c");

  // A degenerate sum negates its one operand; a number is folded.
  TExpressionList one;
  one.push_back(Lit(u"2"));
  // This is a degenerate sum: no operators and one operand. Negating it folds the literal 2 into
  // the literal -2 rather than wrapping it in a minus node.
  TSumExpression d(u"NOT_DEFINED", TStringList{}, std::move(one));
  d.Negate();
  EXPECT_EQ(d.Reconstruct(), u"-2");
  EXPECT_NE(dynamic_cast<TLiteralExpression*>(d.Operands()[0].get()), nullptr);

  // A negated first term loses its minus.
  PExpression m = Parse(u"-x+y");
  dynamic_cast<TSumExpression*>(m.get())->Negate();
  EXPECT_EQ(m->Reconstruct(), u"x-y");
}

// Chain builds a sum holding a '*' sign. Negate throws and names otMultiply, and afterwards the
// operators and the first operand are still as they were.
TEST(SumExpression, ForeignSignIsRefusedWithItsKind) {
  auto s = Chain<TSumExpression>({u"a", u"b", u"c"}, {u"+", u"*"});
  try {
    s->Negate();
    FAIL() << "a product sign was inverted";
  } catch (const EUnsupportedExpressionType& e) {
    EXPECT_EQ(e.Message(), u"Unsupported expression type \"otMultiply\".");
  }
  // Nothing changed.
  EXPECT_EQ(s->Operators(), (TStringList{u"+", u"*"}));
  EXPECT_EQ(s->Operands()[0]->Reconstruct(), u"a");
}

// IsSubtraction throws for any sign other than '+' or '-', including the empty string. InvertSign
// toggles '+' and '-' and leaves '^' untouched when it throws.
TEST(SumExpression, SignHelpers) {
  EXPECT_FALSE(TSumExpression::IsSubtraction(u"+"));
  EXPECT_TRUE(TSumExpression::IsSubtraction(u"-"));
  EXPECT_THROW(TSumExpression::IsSubtraction(u"/"), EUnsupportedExpressionType);
  EXPECT_THROW(TSumExpression::IsSubtraction(u""), EUnsupportedExpressionType);

  UString sign = u"+";
  TSumExpression::InvertSign(sign);
  EXPECT_EQ(sign, u"-");
  TSumExpression::InvertSign(sign);
  EXPECT_EQ(sign, u"+");
  UString power = u"^";
  EXPECT_THROW(TSumExpression::InvertSign(power), EUnsupportedExpressionType);
  EXPECT_EQ(power, u"^");
}

}  // namespace
}  // namespace engine

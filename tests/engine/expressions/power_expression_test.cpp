/*
 * Tests the power node's factories, its chain rewrites and the arrow node, comparing each tree's
 * text from Reconstruct(). MakePower, MakeSquare and MakeSquareRoot fold some special operands
 * into a simpler node and keep the rest as a TPowerExpression. They take ownership of their
 * operands and throw ENULLArgument on a null one. NestPowers and CollapseExponents build new trees
 * from one chained power and leave it unchanged.
 */
#include "engine/expressions/power_expression.h"

#include <gtest/gtest.h>

#include "engine/expressions/product_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// Each case keeps the factory result with its expected text and whether the root is still a power:
// 1^x and x^0 fold to 1, while 0^x and x^-1 stay powers.
TEST(PowerExpression, FactoriesFoldOnlySpecialOperands) {
  struct Case {
    const char* name;
    PExpression result;
    const char16_t* text;
    bool power;
  };
  Case cases[] = {
      {"x^1", TPowerExpression::MakePower(Var(u"x"), Lit(u"1")), u"x", false},
      {"0^x is kept", TPowerExpression::MakePower(Lit(u"0"), Var(u"x")), u"0^x", true},
      {"1^x", TPowerExpression::MakePower(Lit(u"1"), Var(u"x")), u"1", false},
      {"x^0", TPowerExpression::MakePower(Var(u"x"), Lit(u"0")), u"1", false},
      {"x^-1", TPowerExpression::MakePower(Var(u"x"), Lit(u"-1")), u"x^-1", true},
      {"(a+b)^c", TPowerExpression::MakePower(Parse(u"a+b"), Var(u"c")), u"(a+b)^c", true},
      {"square of inf", TPowerExpression::MakeSquare(Lit(u"Inf")), u"\u221E", false},
      {"square of 0", TPowerExpression::MakeSquare(Lit(u"0")), u"0", false},
      {"square of 1", TPowerExpression::MakeSquare(Lit(u"1")), u"1", false},
      {"square of NaN", TPowerExpression::MakeSquare(Lit(u"NaN")), u"NaN", false},
      {"square of x", TPowerExpression::MakeSquare(Var(u"x")), u"x^2", true},
      {"root of 0", TPowerExpression::MakeSquareRoot(Lit(u"0")), u"0", false},
      {"root of \u221E", TPowerExpression::MakeSquareRoot(Lit(u"\u221E")), u"\u221E", false},
      {"root of x", TPowerExpression::MakeSquareRoot(Var(u"x")), u"x^(1/2)", true},
  };
  for (auto& c : cases) {
    ASSERT_NE(c.result, nullptr) << c.name;
    EXPECT_EQ(c.result->Reconstruct(), c.text) << c.name;
    EXPECT_EQ(As<TPowerExpression>(c.result) != nullptr, c.power) << c.name;
  }
}

TEST(PowerExpression, FactoriesReuseAndTakeTheirOperands) {
  PExpression x = Var(u"x");
  const TBaseExpression* px = x.get();
  // With a unit exponent MakePower hands back the very base node moved in, so the address taken
  // before the move still matches.
  EXPECT_EQ(TPowerExpression::MakePower(std::move(x), Lit(u"1")).get(), px);

  PExpression root = TPowerExpression::MakeSquareRoot(Var(u"x"));
  auto p = As<TPowerExpression>(root);
  ASSERT_NE(p, nullptr);
  // A power node is expected to report the text NOT_DEFINED as its primary value.
  EXPECT_EQ(p->PrimaryValue(), u"NOT_DEFINED");
  // The exponent is the product 1/2, not a number.
  ASSERT_EQ(p->Operands().size(), 2u);
  EXPECT_NE(dynamic_cast<const TProductExpression*>(p->Operands()[1].get()), nullptr);

  // A null operand throws before any node is built, for MakePower and MakeSquare alike.
  EXPECT_THROW(TPowerExpression::MakePower(nullptr, Var(u"y")), ENULLArgument);
  EXPECT_THROW(TPowerExpression::MakeSquare(nullptr), ENULLArgument);
}

TEST(PowerExpression, NestAndCollapseAChain) {
  PExpression e = Parse(u"a^b^c");
  auto p = As<TPowerExpression>(e);
  ASSERT_NE(p, nullptr);
  // a^b^c is a single node holding two operations, not nested powers; the last check below
  // confirms the rewrites left p as it was.
  ASSERT_EQ(p->OperationCount(), 2);
  EXPECT_EQ(p->NestPowers()->Reconstruct(), u"(a^b)^c");
  EXPECT_EQ(p->CollapseExponents()->Reconstruct(), u"a^(b*c)");
  EXPECT_EQ(p->Reconstruct(), u"a^b^c");

  // A unit exponent folds away while nesting.
  EXPECT_EQ(As<TPowerExpression>(Parse(u"a^1^c"))->NestPowers()->Reconstruct(), u"a^c");
  // A single power: copies of itself.
  PExpression single = Parse(u"x^2");
  PExpression nested = As<TPowerExpression>(single)->NestPowers();
  EXPECT_EQ(nested->Reconstruct(), u"x^2");
  // Even with nothing to nest, NestPowers returns a new node rather than the input.
  EXPECT_NE(nested.get(), single.get());
  EXPECT_EQ(As<TPowerExpression>(single)->CollapseExponents()->Reconstruct(), u"x^2");
}

TEST(ArrowExpression, IsAChainOfArrowSigns) {
  PExpression e = Parse(u"a\u2192b\u2190c");
  auto a = As<TArrowExpression>(e);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->BinaryType(), botArrow);
  // Arrow precedence is 64; the reconstruction below drops the brackets around the arrow.
  EXPECT_EQ(a->Precedence(), 64);
  EXPECT_EQ(a->Reconstruct(), u"a\u2192b\u2190c");
  // Powers bind less tightly than arrows.
  EXPECT_EQ(Parse(u"(a\u2192b)^2")->Reconstruct(), u"a\u2192b^2");
}

}  // namespace
}  // namespace engine

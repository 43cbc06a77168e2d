// Derivative notation inside formulas: the explicit tree, the simplification steps that merge
// and fold the notation, its own derivative and antiderivative, and renaming its variables.
#include "engine/expressions/derivative_expression.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/expressions/integral_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/translator.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/raised.h"
#include "support/simplify_table.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

class DerivativeNotation : public ::testing::Test {
 protected:
  // The tree of a text that must be a derivative node.
  std::unique_ptr<TDerivativeExpression> Node(const UString& text) {
    PExpression e = Parse(text, t.Context());
    auto d = dynamic_cast<TDerivativeExpression*>(e.get());
    if (d == nullptr) return nullptr;
    e.release();
    return std::unique_ptr<TDerivativeExpression>(d);
  }
  TTranslator t;
};

TEST_F(DerivativeNotation, ExplicitTreeIsTheSimplifiedDerivativeWhileTheTextKeepsTheNotation) {
  auto d = Node(u"∂²(x^3)/∂x²");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Order(), 2);
  ASSERT_NE(d->Explicit(), nullptr);
  EXPECT_EQ(d->Explicit()->Reconstruct(), t.Derivative(u"x^3", u"x", 2));
  EXPECT_EQ(d->Explicit()->Reconstruct(), u"6*x");
  EXPECT_EQ(d->Reconstruct(), u"∂²x^3/∂x²");
  // mixed orders: one step per order, by each variable in turn
  auto mixed = Node(u"∂³(x^3*y^2)/∂x²∂y");
  ASSERT_NE(mixed, nullptr);
  ASSERT_NE(mixed->Explicit(), nullptr);
  EXPECT_EQ(mixed->Explicit()->Reconstruct(), t.Derivative(u"6*x*y^2", u"y"));
}

TEST_F(DerivativeNotation, SimplifyMergesAndFoldsTheNotation) {
  const std::vector<TSimplifyCase> cases = {
      // an operand without the variable: degenerate over 0
      {u"∂(y^2)/∂x", u"0"},
      // a nested derivative merges, the outer variables first, orders added
      {u"∂(∂(x^2*y)/∂y)/∂x", u"∂²(x^2*y)/∂x∂y"},
      {u"∂(∂(x^3)/∂x)/∂x", u"∂²x^3/∂x²"},
      // ∂/∂x of ∫f∂x is f; an integral without operand stands for 1
      {u"∂(∫(x*y)∂x)/∂x", u"x*y"},
      {u"∂(∫∂x)/∂x", u"1"},
      {u"∂²(∫x^3∂x)/∂x²", u"∂x^3/∂x"},
      // a definite integral does not depend on its variable
      {u"∂(∫x∂x{0 1})/∂x", u"0"},
      // the operand is simplified in place
      {u"∂(x+x)/∂x", u"∂(2*x)/∂x"},
  };
  ExpectSimplifiedFixedPoints(cases, t.Context());
}

TEST_F(DerivativeNotation, SimplifyLeavesAFreshSimplifiedExplicitTree) {
  auto d = Node(u"∂(x^2*y)/∂x");
  ASSERT_NE(d, nullptr);
  d->Simplify();
  ASSERT_NE(d->CachedExplicit(), nullptr);
  EXPECT_EQ(d->CachedExplicit()->Reconstruct(), t.Derivative(u"x^2*y", u"x"));
  // a node folded to 0 stands for its operand: its explicit tree is the literal 0
  auto zero = Node(u"∂(y^2)/∂x");
  zero->Simplify();
  EXPECT_TRUE(zero->IsDegenerated());
  EXPECT_TRUE(TLiteralExpression::IsZero(zero->This()));
  ASSERT_NE(zero->CachedExplicit(), nullptr);
  EXPECT_EQ(zero->CachedExplicit()->Reconstruct(), u"0");
}

TEST_F(DerivativeNotation, DerivativeOfTheNotation) {
  auto d = Node(u"∂(x^2*y)/∂x");
  ASSERT_NE(d, nullptr);
  // by its own variable: one order more over a copy of the operand
  PExpression byX = d->Derivative(u"x");
  auto dx = dynamic_cast<TDerivativeExpression*>(byX.get());
  ASSERT_NE(dx, nullptr);
  EXPECT_EQ(dx->Reconstruct(), u"∂²(x^2*y)/∂x²");
  EXPECT_NE(dx->Operand(), d->Operand());
  // by another variable: the operand differentiated inside the same notation
  PExpression byY = d->Derivative(u"y");
  auto dy = dynamic_cast<TDerivativeExpression*>(byY.get());
  ASSERT_NE(dy, nullptr);
  EXPECT_EQ(dy->Variables(), TStringArray{u"x"});
  EXPECT_EQ(dy->Orders(), std::vector<int>{1});
  PExpression opnd = d->Operand()->Derivative(u"y");
  EXPECT_EQ(dy->Operand()->Reconstruct(), opnd->Reconstruct());
  // by a variable it does not contain
  EXPECT_EQ(d->Derivative(u"z")->Reconstruct(), u"0");
  EXPECT_EQ(d->Reconstruct(), u"∂(x^2*y)/∂x") << "the node is unchanged";
}

TEST_F(DerivativeNotation, AntiderivativeOfTheNotation) {
  const struct {
    const char16_t* text;
    const char16_t* var;
    const char16_t* integral;
  } cases[] = {
      // one order less of the lone variable, the operand itself at order 1
      {u"∂²(x^3)/∂x²", u"x", u"∂x^3/∂x"},
      {u"∂(x^3)/∂x", u"x", u"x^3"},
      // otherwise the operand is integrated inside the notation
      {u"∂²(x^2*y)/∂x∂y", u"x", u"∂²(y*x^3/3)/∂x∂y"},
  };
  for (const auto& c : cases) {
    PExpression e = Parse(c.text, t.Context());
    ASSERT_NE(e, nullptr) << UString(c.text);
    PExpression r = e->Integrate(c.var);
    ASSERT_NE(r, nullptr) << UString(c.text);
    r->Simplify();
    EXPECT_EQ(r->Reconstruct(), c.integral) << UString(c.text);
  }
}

TEST_F(DerivativeNotation, RenamingTheVariableTakesAVariableOnly) {
  auto d = Node(u"∂(x^2*y)/∂x");
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->Explicit(), nullptr);
  EXPECT_EQ(d->Replace(u"x", *TVariableExpression::Create(u"t")), 2);
  EXPECT_EQ(d->Reconstruct(), u"∂(t^2*y)/∂t");
  EXPECT_EQ(d->CachedExplicit(), nullptr) << "a change drops the explicit tree";
  ASSERT_NE(d->Explicit(), nullptr);
  EXPECT_EQ(d->Explicit()->Reconstruct(), t.Derivative(u"t^2*y", u"t"));

  const Raised r = RaisedBy([&] { d->Replace(u"t", *TLiteralExpression::Create(u"2")); });
  EXPECT_EQ(r.kind, u"EWrongArgument");
  EXPECT_EQ(r.message,
            u"Derivative Variable can be replaced by another variable only Expected a variable got "
            u"2.");
  EXPECT_EQ(d->Reconstruct(), u"∂(t^2*y)/∂t") << "nothing changed";
  // a variable that is not differentiated is replaced in the operand alone
  EXPECT_EQ(d->Replace(u"y", *TLiteralExpression::Create(u"3")), 1);
  EXPECT_EQ(d->Reconstruct(), u"∂(t^2*3)/∂t");
}

TEST(DerivativeOrders, DecreaseOrderRemovesAnEntryThatReachesZero) {
  TStringArray vars{u"x", u"y"};
  std::vector<int> orders{1, 3};
  EXPECT_FALSE(TDerivativeExpression::DecreaseOrder(1, vars, orders));
  EXPECT_EQ(orders, (std::vector<int>{1, 2}));
  EXPECT_TRUE(TDerivativeExpression::DecreaseOrder(0, vars, orders));
  EXPECT_EQ(vars, TStringArray{u"y"});
  EXPECT_EQ(orders, std::vector<int>{2});
}

TEST(DerivativeOrders, ExplicitTreeNeedsAContext) {
  TDerivativeExpression d(nullptr, u"NOT_DEFINED", TVariableExpression::Create(u"x"), {u"x"}, {1});
  const Raised r = RaisedBy([&] { d.Explicit(); });
  EXPECT_EQ(r.kind, u"ENULLArgument");
  EXPECT_EQ(r.message,
            u"NULL argument not allowed. Method - Derivative expression Update, argument - "
            u"Context.");
}

}  // namespace
}  // namespace engine

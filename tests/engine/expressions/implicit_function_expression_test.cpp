// Calls of user functions inside formulas: the formula with the arguments put in place of the
// function's variables, what a call depends on, replacement in calls, and the translator's road.
#include "engine/expressions/implicit_function_expression.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/translator.h"
#include "engine/expressions/variable_expression.h"
#include "engine/runtime/exceptions.h"
#include "support/raised.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// Fixture with user functions registered on one translator: f and g take x and y, h takes only x
// and reads a free name a, and k calls f inside its own formula.
class UserFunctionCall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.AddFunction(u"f", u"x-y", {u"x", u"y"}));
    ASSERT_TRUE(t.AddFunction(u"g", u"2*x", {u"x", u"y"}));  // y unused
    ASSERT_TRUE(t.AddFunction(u"h", u"x+a", {u"x"}));        // a is not the function's own
    ASSERT_TRUE(t.AddFunction(u"k", u"f(x 1)*x", {u"x"}));   // a call inside a formula
  }
  // Parses in the translator's context; when the root is a call node it is moved out of the
  // generic pointer, and any other root is freed while null is returned.
  std::unique_ptr<TImplicitFunctionExpression> Node(const UString& text) {
    PExpression e = Parse(text, t.Context());
    auto c = dynamic_cast<TImplicitFunctionExpression*>(e.get());
    if (c == nullptr) return nullptr;
    // The generic pointer gives up the node before it is wrapped again, so the node has one owner
    // and is deleted once.
    e.release();
    return std::unique_ptr<TImplicitFunctionExpression>(c);
  }
  TTranslator t;
};

TEST_F(UserFunctionCall, ExplicitTreeIsTheFormulaOverTheArguments) {
  const struct {
    const char16_t* call;
    const char16_t* explicit_tree;
  } cases[] = {
      // every variable becomes a placeholder before any argument goes in: a swap stays a swap
      {u"f(y x)", u"y-x"},
      {u"f(x+1 2*y)", u"(x+1)-2*y"},
      {u"h(2)", u"2+a"},
      // implicit nodes inside the formula or the arguments are made explicit too
      {u"k(z)", u"(z-1)*z"},
      {u"f(∫∂t{0 z} 1)", u"z-1"},
  };
  for (const auto& c : cases) {
    auto call = Node(c.call);
    ASSERT_NE(call, nullptr) << UString(c.call);
    // Reconstruct writes the call as typed, while Explicit gives the formula with the arguments
    // put in; for f(x+1 2*y) the sum argument is bracketed inside x-y.
    EXPECT_EQ(call->Reconstruct(), c.call) << "the text is the call as written";
    ASSERT_NE(call->Explicit(), nullptr) << UString(c.call);
    EXPECT_EQ(call->Explicit()->Reconstruct(), c.explicit_tree) << UString(c.call);
  }
}

// A call depends on an argument's names only when the formula uses the matching variable: g
// ignores its y, so g(1 z) does not depend on z, while the free a of h counts.
TEST_F(UserFunctionCall, AFunctionVariableCountsOnlyWhereTheFormulaUsesIt) {
  const struct {
    const char16_t* call;
    const char16_t* var;
    bool depends;
  } cases[] = {
      {u"f(1 2)", u"x", false}, {u"f(z 2)", u"z", true}, {u"g(1 z)", u"z", false},
      {u"g(z 1)", u"z", true},  {u"h(1)", u"a", true},   {u"h(1)", u"x", false},
  };
  for (const auto& c : cases) {
    PExpression e = Parse(c.call, t.Context());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->DependsOn(c.var), c.depends) << UString(c.call) << " on " << UString(c.var);
  }
  // IsConstant follows the same rule: g(1 z) is constant because z only feeds g's unused y, and
  // h(1) is not because of a.
  EXPECT_TRUE(Parse(u"f(1 2)", t.Context())->IsConstant());
  EXPECT_TRUE(Parse(u"g(1 z)", t.Context())->IsConstant());
  EXPECT_FALSE(Parse(u"g(z 1)", t.Context())->IsConstant());
  EXPECT_FALSE(Parse(u"h(1)", t.Context())->IsConstant());
}

TEST_F(UserFunctionCall, ReplacementReachesArgumentsAndOnlyFreeNamesOfTheFormula) {
  auto call = Node(u"h(x)");
  ASSERT_NE(call, nullptr);
  // Replacing x reaches the argument only, counted once; the x inside h's formula is h's own
  // variable and stays.
  EXPECT_EQ(call->Replace(u"x", *TVariableExpression::Create(u"t")), 1);
  EXPECT_EQ(call->Reconstruct(), u"h(t)");
  EXPECT_EQ(call->Operand()->Reconstruct(), u"x+a") << "the function's own x is bound";
  // a is free in h's formula, so this replacement changes the operand, again once.
  EXPECT_EQ(call->Replace(u"a", *TLiteralExpression::Create(u"5")), 1);
  EXPECT_EQ(call->Operand()->Reconstruct(), u"x+5");
  ASSERT_NE(call->Explicit(), nullptr);
  // The explicit tree joins both replacements: the argument t stands for x, and 5 for a.
  EXPECT_EQ(call->Explicit()->Reconstruct(), u"t+5");
}

TEST_F(UserFunctionCall, CallsWorkThroughTheTranslator) {
  ASSERT_TRUE(t.Add(u"x", 5.0));
  ASSERT_TRUE(t.Add(u"y", 2.0));
  // With x = 5 and y = 2: f(x y)+1 is 5-2+1 = 4, f(y x) is 2-5 = -3, and k(y) is f(y 1)*y =
  // (2-1)*2 = 2.
  EXPECT_DOUBLE_EQ(t.Calculate(u"f(x y)+1").AsFloat(), 4);
  EXPECT_DOUBLE_EQ(t.Calculate(u"f(y x)").AsFloat(), -3);
  EXPECT_DOUBLE_EQ(t.Calculate(u"k(y)").AsFloat(), 2);
  // The derivative goes through the formula x-y with x^2 for x: 2*x by x, and -1 by y.
  EXPECT_EQ(t.Derivative(u"f(x^2 y)", u"x"), u"2*x");
  EXPECT_EQ(t.Derivative(u"f(x^2 y)", u"y"), u"-1");
  EXPECT_EQ(t.Integral(u"f(x 2)", u"x"), t.Integral(u"x-2", u"x"));
  EXPECT_EQ(t.Simplify(u"f(x x)"), u"f(x x)") << "the text keeps the call";
}

TEST(UserFunctionCallNode, VariablesAndArgumentsMustPair) {
  TExpressionList args;
  args.push_back(TLiteralExpression::Create(u"1"));
  // Two variables against one argument: the constructor raises an argument exception about the
  // counts.
  const Raised r = RaisedBy([&] {
    TImplicitFunctionExpression(nullptr, u"f(1)", u"f", {u"x", u"y"},
                                TVariableExpression::Create(u"x"), std::move(args));
  });
  EXPECT_EQ(r.kind, u"EArgumentException");
  EXPECT_EQ(r.message, u"Variable-Argument count");
}

}  // namespace
}  // namespace engine

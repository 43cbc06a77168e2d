// Integral notation inside formulas: the explicit antiderivative and its value between limits,
// what the node depends on, its derivative, the simplification steps, and the limit checks.
#include "engine/expressions/integral_expression.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/expressions/binary_expression.h"
#include "engine/expressions/derivative_expression.h"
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

// Fixture with a translator whose context every integral node in these tests is parsed in.
class IntegralNotation : public ::testing::Test {
 protected:
  // Returns the parsed root as an integral node, or null after freeing it when the root is some
  // other class.
  std::unique_ptr<TIntegralExpression> Node(const UString& text) {
    PExpression e = Parse(text, t.Context());
    auto i = dynamic_cast<TIntegralExpression*>(e.get());
    if (i == nullptr) return nullptr;
    e.release();
    return std::unique_ptr<TIntegralExpression>(i);
  }
  TTranslator t;
};

TEST_F(IntegralNotation, DefiniteIntegralIsTheAntiderivativeBetweenTheLimits) {
  auto i = Node(u"∫x∂x{0 1}");
  ASSERT_NE(i, nullptr);
  // Explicit builds the antiderivative tree on request and returns a pointer the node keeps.
  const TBaseExpression* e = i->Explicit();
  ASSERT_NE(e, nullptr);
  // F(1) - F(0), simplified as the definite Integral writes it
  EXPECT_EQ(e->Reconstruct(), t.Integral(u"x", u"x", u"0", u"1"));
  // The primitive of x is x^2/2, so F(1) - F(0) is 1/2, and that value no longer depends on x.
  EXPECT_EQ(e->Reconstruct(), u"1/2");
  EXPECT_FALSE(e->DependsOn(u"x"));
  EXPECT_EQ(i->Reconstruct(), u"∫x∂x{0 1}") << "the text keeps the notation";
  // Calculate evaluates the notation through its explicit tree: 0.5.
  EXPECT_DOUBLE_EQ(t.Calculate(i.get()).AsFloat(), 0.5);
}

// The primitive is simplified before the limits go in: y*(-cos(y*x)/y) would be NaN at y = 0,
// where the integral of y*sin(y*x) is 0 as Integrate gives it.
TEST_F(IntegralNotation, RemovableSingularitiesOfThePrimitiveGiveTheLimit) {
  // Each case is an integrand with lower and upper limits; the first runs from 0.5 down to 0.
  const struct {
    const char16_t* integrand;
    const char16_t* lower;
    const char16_t* upper;
  } cases[] = {
      {u"y*sin(y*x)", u"0.5", u"0"},
      {u"y*cos(y*x)", u"0", u"1"},
      {u"y*exp(y*x)", u"0", u"1"},
  };
  // With y = 0, each primitive written with a division by y would be undefined before
  // simplification.
  t.Add(u"y", 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integrand));
    // For the first case the text is ∫(y*sin(y*x))∂x{0.5 0}.
    const UString notation =
        UString(u"∫(") + c.integrand + u")∂x{" + c.lower + u" " + c.upper + u"}";
    // The result is compared exactly with 0, both through the notation and through Integrate.
    EXPECT_EQ(t.Calculate(notation).AsFloat(), 0);
    EXPECT_EQ(t.Integrate(c.integrand, u"x", c.lower, c.upper).AsFloat(), 0);
  }
  // the indefinite notation too: at y = 0 ∫(y*sin(y*x))∂x is the primitive of 0 there
  t.Add(u"x", 2);
  // x is given a value first because the indefinite notation is evaluated as its primitive at the
  // current x.
  EXPECT_EQ(t.Calculate(u"∫(y*sin(y*x))∂x").AsFloat(), 0);
}

TEST_F(IntegralNotation, IndefiniteIntegralIsTheAntiderivative) {
  auto i = Node(u"∫cos(x)∂x");
  ASSERT_NE(i, nullptr);
  ASSERT_NE(i->Explicit(), nullptr);
  EXPECT_EQ(i->Explicit()->Reconstruct(), t.Integral(u"cos(x)", u"x"));
  // without an operand the integrand is 1
  auto one = Node(u"∫∂x");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Reconstruct(), u"∫∂x");
  ASSERT_NE(one->Explicit(), nullptr);
  // The primitive of the implied integrand 1 by x is x itself.
  EXPECT_EQ(one->Explicit()->Reconstruct(), u"x");
}

// Limits bind the integration variable, so ∫x∂x{0 1} does not depend on x; without limits it does.
// ∫0∂x depends on nothing and is constant.
TEST_F(IntegralNotation, BoundVariableAndLimitsDecideWhatTheNodeDependsOn) {
  const struct {
    const char16_t* text;
    const char16_t* var;
    bool depends;
  } cases[] = {
      {u"∫x∂x{0 1}", u"x", false}, {u"∫x∂x{0 y}", u"y", true}, {u"∫(x*y)∂x{0 1}", u"y", true},
      {u"∫x∂x{0 1}", u"y", false}, {u"∫x∂x", u"x", true},      {u"∫∂x", u"x", true},
      {u"∫y∂x", u"z", false},      {u"∫0∂x", u"x", false},
  };
  for (const auto& c : cases) {
    PExpression e = Parse(c.text, t.Context());
    ASSERT_NE(e, nullptr) << UString(c.text);
    EXPECT_EQ(e->DependsOn(c.var), c.depends) << UString(c.text) << " on " << UString(c.var);
  }
  EXPECT_TRUE(Parse(u"∫0∂x", t.Context())->IsConstant());
  EXPECT_FALSE(Parse(u"∫x∂x", t.Context())->IsConstant());
}

TEST_F(IntegralNotation, DerivativeByItsOwnVariableIsTheIntegrand) {
  auto i = Node(u"∫cos(x)∂x");
  ASSERT_NE(i, nullptr);
  // By its own variable, an indefinite integral's derivative is its integrand, returned without
  // building the primitive.
  EXPECT_EQ(i->Derivative(u"x")->Reconstruct(), u"cos(x)");
  // CachedExplicit still being null shows the antiderivative was never built on that path.
  EXPECT_EQ(i->CachedExplicit(), nullptr) << "no antiderivative was needed";
  EXPECT_EQ(i->Derivative(u"y")->Reconstruct(), u"0");
  // with limits or by another variable the explicit tree is differentiated
  auto definite = Node(u"∫(x*y)∂x{0 1}");
  ASSERT_NE(definite, nullptr);
  // ∫(x*y)∂x from 0 to 1 is y/2, so the derivative by y simplifies to 1/2.
  PExpression d = definite->Derivative(u"y");
  d->Simplify();
  EXPECT_EQ(d->Reconstruct(), u"1/2");
  // A definite integral in x is a constant in x, so its derivative by x is 0.
  EXPECT_EQ(Node(u"∫x∂x{0 1}")->Derivative(u"x")->Reconstruct(), u"0");
}

TEST_F(IntegralNotation, SimplifyFoldsZeroAndLowersADerivativeOperand) {
  // Each pair is a text and the text its simplification should give.
  const std::vector<TSimplifyCase> cases = {
      {u"∫0∂x", u"0"},
      {u"∫(x-x)∂x{0 1}", u"0"},
      {u"∫(∂(x^2)/∂x)∂x", u"x^2"},
      {u"∫(∂²(x^3)/∂x²)∂x", u"∂x^3/∂x"},
      // a derivative by another variable, or with limits, stays inside
      {u"∫(∂(x*y)/∂y)∂x", u"∫(∂(x*y)/∂y)∂x"},
      {u"∫(∂(x^2)/∂x)∂x{0 1}", u"∫(∂x^2/∂x)∂x{0 1}"},
      // the limits are simplified too
      {u"∫x∂x{1-1 2*3}", u"∫x∂x{0 6}"},
  };
  ExpectSimplifiedFixedPoints(cases, t.Context());
}

TEST_F(IntegralNotation, ALimitMustNotDependOnTheVariable) {
  // A lower limit that depends on the integration variable raises EWrongArgument while the node is
  // built; the exact message text is checked.
  const Raised lower = RaisedBy([&] {
    TIntegralExpression(t.Context(), u"NOT_DEFINED", TVariableExpression::Create(u"x"),
                        Parse(u"2*x", t.Context()), Parse(u"1", t.Context()), u"x");
  });
  EXPECT_EQ(lower.kind, u"EWrongArgument");
  EXPECT_EQ(lower.message,
            u"Implicit Limit MUST NOT depend on the variable Expected const got 2*x.");
  // The upper limit is checked in the same way, with its own message text.
  const Raised upper = RaisedBy([&] {
    TIntegralExpression(t.Context(), u"NOT_DEFINED", TVariableExpression::Create(u"x"),
                        Parse(u"0", t.Context()), Parse(u"x", t.Context()), u"x");
  });
  EXPECT_EQ(upper.kind, u"EWrongArgument");
  EXPECT_EQ(upper.message, u"Implicit limit MUST NOT depend on the variable Expected const got x.");
}

TEST_F(IntegralNotation, RenamingTheBoundVariableTakesAVariableOnly) {
  auto i = Node(u"∫(x*a)∂x{0 a}");
  ASSERT_NE(i, nullptr);
  // Replacing x renames it in the operand and as the bound variable, two replacements in all.
  EXPECT_EQ(i->Replace(u"x", *TVariableExpression::Create(u"t")), 2);
  EXPECT_EQ(i->Reconstruct(), u"∫(t*a)∂t{0 a}");
  // a occurs once in the operand and once as the upper limit: two replacements.
  EXPECT_EQ(i->Replace(u"a", *TLiteralExpression::Create(u"2")), 2);
  EXPECT_EQ(i->Reconstruct(), u"∫(t*2)∂t{0 2}");
  // The bound variable accepts only another variable; a literal raises, and the check below shows
  // the node unchanged.
  const Raised r = RaisedBy([&] { i->Replace(u"t", *TLiteralExpression::Create(u"1")); });
  EXPECT_EQ(r.kind, u"EWrongArgument");
  EXPECT_EQ(r.message,
            u"Implicit Variable can be replaced by another variable only Expected a variable got "
            u"1.");
  EXPECT_EQ(i->Reconstruct(), u"∫(t*2)∂t{0 2}");
  // ∫(t*2)∂t from 0 to 2 is t^2 between 0 and 2, which is 4.
  EXPECT_DOUBLE_EQ(t.Calculate(i.get()).AsFloat(), 4);
}

TEST_F(IntegralNotation, AnIntegrandWithoutAntiderivativeRaisesWhenTheExplicitTreeIsRead) {
  // x^x has no antiderivative here: parsing and writing work, and the error appears only when the
  // explicit tree is read, directly or through Calculate.
  auto i = Node(u"∫x^x∂x");
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->Reconstruct(), u"∫x^x∂x");
  EXPECT_EQ(RaisedBy([&] { i->Explicit(); }).kind, u"EExpressionIntegral");
  EXPECT_EQ(RaisedBy([&] { t.Calculate(u"∫x^x∂x{0 1}"); }).kind, u"EExpressionIntegral");
}

}  // namespace
}  // namespace engine

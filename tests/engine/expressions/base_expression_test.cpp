// The machinery every node shares: contexts, copies, degenerate wrappers, replacement and the
// helpers over node lists.
#include "engine/expressions/base_expression.h"

#include <gtest/gtest.h>

#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// Gives each node's reconstructed text; a null entry gives an empty string, as ListHelpers checks.
TStringList Texts(const TExpressionList& l) { return TBaseExpression::GetReconstructed(l); }

// Build gives the context to every node. Copy(false) makes a new tree in the same context, and the
// copy's PrimaryValue is the original's reconstructed text.
TEST(BaseExpression, BuildGivesEveryNodeTheContext) {
  TExpressionContext ctx(nullptr, nullptr, nullptr);
  PExpression e = TBaseExpression::Build(&ctx, u"a*sin(x)+m[i]");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetContext(), &ctx);
  // a copy lives in the same context and is a new tree
  PExpression copy = e->Copy(false);
  EXPECT_EQ(copy->GetContext(), &ctx);
  EXPECT_EQ(copy->PrimaryValue(), e->Reconstruct());
  EXPECT_NE(copy.get(), e.get());
  // reaching the leaves through a factory node that was given no context
  auto f = TFunctionExpression::CreateSimple(u"cos", std::move(copy));
  EXPECT_EQ(f->GetContext(), &ctx);
  EXPECT_EQ(f->Arguments()[0]->GetContext(), &ctx);
  // Parse assigns no context, and copies of such a tree stay without one.
  PExpression noContext = Parse(u"sin(x)");
  EXPECT_EQ(noContext->GetContext(), nullptr);
  EXPECT_EQ(noContext->Copy(false)->GetContext(), nullptr);
}

TEST(BaseExpression, CopyLeavesTheOriginalAlone) {
  // A node built by Negate has no parsed text, so PrimaryValue is NOT_DEFINED while GetText falls
  // back to the reconstruction. Both copies take that text as their PrimaryValue.
  PExpression e = TUnaryOperatorExpression::Negate(Parse(u"f(x)"));
  PExpression copy = e->Copy(false);
  EXPECT_EQ(copy->PrimaryValue(), u"-f(x)");
  EXPECT_EQ(e->PrimaryValue(), u"NOT_DEFINED");
  EXPECT_EQ(e->GetText(), u"-f(x)");
  PExpression simplified = e->Copy(true);
  EXPECT_EQ(simplified->PrimaryValue(), u"-f(x)");
}

TEST(BaseExpression, ExplicitCopies) {
  // A null node gives a null copy.
  EXPECT_EQ(TBaseExpression::ExplicitExpression(nullptr, false), nullptr);
  PExpression leaf = Parse(u"x");
  PExpression leafCopy = TBaseExpression::ExplicitExpression(leaf.get(), false);
  EXPECT_EQ(leafCopy->PrimaryValue(), u"x");  // leaves are copied through Build
  // a degenerate wrapper is copied as its inner node
  PExpression wrapped = Wrapper(Parse(u"sin(x)"));
  // The wrapper is dropped and its inner function node copied. Unlike the leaf rebuilt through
  // Build, this copy has PrimaryValue NOT_DEFINED.
  PExpression copy = TBaseExpression::ExplicitExpression(wrapped.get(), false);
  ASSERT_NE(dynamic_cast<TFunctionExpression*>(copy.get()), nullptr);
  EXPECT_EQ(copy->PrimaryValue(), u"NOT_DEFINED");
  EXPECT_EQ(copy->Reconstruct(), u"sin(x)");
}

// The count is 3: two entries that are x itself and one x inside sin. Entries without x keep their
// pointer, and each replaced place gets its own node. A nested replacement records
// Replace{x->u+1}(sin(x)) as its PrimaryValue, while an entry replaced whole takes the
// replacement's text.
TEST(BaseExpression, ReplaceInListCountsEveryReplacement) {
  TExpressionList l = ParseAll({u"x", u"y", u"x", u"sin(x)"});
  TBaseExpression* y = l[1].get();
  PExpression by = Parse(u"u+1");
  EXPECT_EQ(TStructuredExpression::ReplaceInList(l, u"x", *by), 3);
  EXPECT_EQ(Texts(l), (TStringList{u"u+1", u"y", u"u+1", u"sin(u+1)"}));
  EXPECT_EQ(l[1].get(), y);         // other entries stay
  EXPECT_NE(l[0].get(), by.get());  // each place gets its own copy
  EXPECT_NE(l[0].get(), l[2].get());
  EXPECT_EQ(l[3]->PrimaryValue(), u"Replace{x->u+1}(sin(x))");
  EXPECT_EQ(l[0]->PrimaryValue(), u"u+1");

  // nothing replaced: the text stays
  EXPECT_EQ(TStructuredExpression::ReplaceInList(l, u"z", *by), 0);
  EXPECT_EQ(l[3]->PrimaryValue(), u"Replace{x->u+1}(sin(x))");
  TExpressionList empty;
  EXPECT_EQ(TStructuredExpression::ReplaceInList(empty, u"x", *by), 0);
}

// Replacement reaches the braced parameter, the negated argument and the index: 3 places in all.
TEST(BaseExpression, ReplaceReachesNestedNodes) {
  PExpression e = Parse(u"f{x}(-x m[x])");
  auto f = static_cast<TFunctionExpression*>(e.get());
  PExpression two = Parse(u"2");
  EXPECT_EQ(f->Replace(u"x", *two), 3);
  EXPECT_EQ(f->Reconstruct(), u"f{2}(-2 m[2])");
  EXPECT_EQ(f->Arguments()[0]->PrimaryValue(), u"Replace{x->2}(-x)");
}

// Each call removes one wrapper level from every wrapped entry, skips null entries, and returns
// how many entries it unwrapped. The first call unwraps entries 0 and 3 (2), the second unwraps
// the remaining level of entry 0 (1), and the third finds nothing (0).
TEST(BaseExpression, MergeDegeneratedUnwrapsOneLevel) {
  TExpressionList l;
  l.push_back(Wrapper(Wrapper(Lit(u"2"))));
  l.push_back(Var(u"x"));
  l.push_back(nullptr);
  l.push_back(Wrapper(Var(u"y")));
  EXPECT_EQ(TStructuredExpression::MergeDegenerated(l), 2);
  auto inner = dynamic_cast<TUnaryOperatorExpression*>(l[0].get());
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(inner->IsDegenerated());
  EXPECT_NE(dynamic_cast<TVariableExpression*>(l[3].get()), nullptr);
  EXPECT_EQ(TStructuredExpression::MergeDegenerated(l), 1);
  EXPECT_NE(dynamic_cast<TLiteralExpression*>(l[0].get()), nullptr);
  EXPECT_EQ(TStructuredExpression::MergeDegenerated(l), 0);
}

// With false, the wrapper is simplified, so Pi shows as π, but it stays in place. With true, the
// wrapper is also merged away, leaving a literal. Null entries are skipped both times.
TEST(BaseExpression, SimplifyListSkipsNullsAndMerges) {
  TExpressionList l;
  l.push_back(Wrapper(Lit(u"Pi")));
  l.push_back(nullptr);
  TBaseExpression::SimplifyList(l, false);
  EXPECT_EQ(l[0]->Reconstruct(), u"\u03C0");
  EXPECT_NE(dynamic_cast<TUnaryOperatorExpression*>(l[0].get()), nullptr);
  TBaseExpression::SimplifyList(l, true);
  EXPECT_NE(dynamic_cast<TLiteralExpression*>(l[0].get()), nullptr);
}

// The sign lists hold one sign per operand after the first, so a*b/a is {a,b,a} with {*,/}.
// Cancelling the trailing a drops "/" and leaves a*b.
TEST(BaseExpression, RemoveSameCancelsTheLastEqualOperands) {
  TExpressionList e1 = ParseAll({u"a", u"b", u"a"});
  TExpressionList e2 = ParseAll({u"a"});
  TStringList o1{u"*", u"/"}, o2;
  EXPECT_EQ(TBaseExpression::RemoveSame(e1, e2, o1, o2), 1);
  EXPECT_EQ(Texts(e1), (TStringList{u"a", u"b"}));
  EXPECT_EQ(o1, (TStringList{u"*"}));  // the sign before the removed a
  EXPECT_TRUE(e2.empty());

  // the first operand takes the first sign with it
  TExpressionList f1 = ParseAll({u"x", u"y"});
  TExpressionList f2 = ParseAll({u"x", u"z", u"y"});
  TStringList p1{u"/"}, p2{u"*", u"/"};
  // Both x and y cancel, and each removed operand takes its sign with it, leaving both sign lists
  // empty.
  EXPECT_EQ(TBaseExpression::RemoveSame(f1, f2, p1, p2), 2);
  EXPECT_TRUE(f1.empty());
  EXPECT_TRUE(p1.empty());
  EXPECT_EQ(Texts(f2), (TStringList{u"z"}));
  EXPECT_TRUE(p2.empty());

  TExpressionList none;
  TStringList q1, q2;
  // Nothing cancels against an empty list.
  EXPECT_EQ(TBaseExpression::RemoveSame(f2, none, q1, q2), 0);
}

// FindCount counts entries equal to the given node as a whole: x is found twice, while sin(x) is
// not counted. A null target gives 0.
TEST(BaseExpression, ListHelpers) {
  TExpressionList l = ParseAll({u"x", u"2", u"sin(x)", u"x"});
  l.push_back(nullptr);
  EXPECT_EQ(TBaseExpression::GetPrimaries(l), (TStringList{u"x", u"2", u"sin(x)", u"x", u""}));
  EXPECT_EQ(TBaseExpression::GetReconstructed(l).back(), u"");
  EXPECT_TRUE(TBaseExpression::IsDependant(l, u"x"));
  EXPECT_FALSE(TBaseExpression::IsDependant(l, u"y"));
  EXPECT_FALSE(TBaseExpression::AreConstant(l));
  EXPECT_TRUE(TBaseExpression::AreConstant(TExpressionList{}));
  EXPECT_FALSE(TBaseExpression::IsDependant(TExpressionList{}, u"x"));

  PExpression x = Parse(u"x");
  EXPECT_EQ(TBaseExpression::FindCount(l, x.get()), 2);
  EXPECT_EQ(TBaseExpression::FindCount(l, nullptr), 0);

  TExpressionContext ctx(nullptr, nullptr, nullptr);
  EXPECT_EQ(TBaseExpression::GetDataContext(l), nullptr);
  TBaseExpression::SetDataContext(l, &ctx);
  // GetDataContext gives the context of the first non-null entry, so a null first entry is passed
  // over. A context-less x then gives nullptr.
  EXPECT_EQ(TBaseExpression::GetDataContext(l), &ctx);
  EXPECT_EQ(TBaseExpression::GetDataContext({nullptr, l[1].get()}), &ctx);
  EXPECT_EQ(TBaseExpression::GetDataContext({nullptr, x.get()}), nullptr);

  // DestroyList counts every entry it removes, including the null one, and leaves the list empty.
  EXPECT_EQ(TBaseExpression::DestroyList(l), 5);
  EXPECT_TRUE(l.empty());
  EXPECT_EQ(TBaseExpression::DestroyList(l), 0);
}

TEST(BaseExpression, DerivativesOfAList) {
  TExpressionList l = ParseAll({u"x", u"2", u"y"});
  EXPECT_EQ(Texts(TBaseExpression::Derivatives(l, u"x")), (TStringList{u"1", u"0", u"0"}));
  EXPECT_TRUE(TBaseExpression::Derivatives(TExpressionList{}, u"x").empty());
}

// Integrals gives all results or none. An empty input gives an empty list rather than no value.
TEST(BaseExpression, IntegralsOfAListAllOrNothing) {
  TExpressionContext ctx(nullptr, nullptr, nullptr);
  TExpressionList l;
  l.push_back(TBaseExpression::Build(&ctx, u"5"));
  l.push_back(TBaseExpression::Build(&ctx, u"y"));
  auto all = TBaseExpression::Integrals(l, u"x");
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(Texts(*all), (TStringList{u"5*x", u"y*x"}));
  // one entry without antiderivative: no partial list
  l.push_back(TBaseExpression::Build(&ctx, u"\u220Fx"));
  EXPECT_FALSE(TBaseExpression::Integrals(l, u"x").has_value());
  EXPECT_TRUE(TBaseExpression::Integrals(TExpressionList{}, u"x").has_value());
}

// Names are listed in the order first met, and each only once. Names already in the list stay and
// are not added again, as with y. Braced parameters, index bases and their indices, and array
// items all count.
TEST(BaseExpression, VariableNamesInOrderMetOnce) {
  TStringList names;
  PExpression e = Parse(u"a*x+f(x y)");
  TBaseExpression::GetVariableNames(e.get(), names);
  EXPECT_EQ(names, (TStringList{u"a", u"x", u"y"}));

  TStringList more{u"y"};
  PExpression g = Parse(u"g{p}(-q m[i][2] [z 1] 2)");
  TBaseExpression::GetVariableNames(g.get(), more);
  EXPECT_EQ(more, (TStringList{u"y", u"p", u"q", u"m", u"i", u"z"}));

  TStringList none;
  TBaseExpression::GetVariableNames(nullptr, none);
  PExpression literal = Parse(u"3");
  TBaseExpression::GetVariableNames(literal.get(), none);
  EXPECT_TRUE(none.empty());
}

// Without a context, Integrate raises EIntegral naming the text. With a context, the same node
// gives nullptr, as the last test shows.
TEST(BaseExpression, IntegralOfANodeWithoutContextRaises) {
  // The node kind has no rule of its own, so the integrators would be asked.
  PExpression e = Parse(u"\u220Fx");
  try {
    e->Integrate(u"x");
    FAIL() << "no exception";
  } catch (const EIntegral& ex) {
    EXPECT_EQ(ex.Message(), u"Expression context not assigned for integration: \u220Fx");
  }
}

// An integrand that does not depend on x becomes its product with x. A sum is put in parentheses,
// and the result keeps the context.
TEST(BaseExpression, IntegralOfAConstantIsItsProductWithTheVariable) {
  TExpressionContext ctx(nullptr, nullptr, nullptr);
  struct Case {
    const char16_t* text;
    const char16_t* integral;
  } cases[] = {{u"5", u"5*x"}, {u"y", u"y*x"}, {u"sin(y)", u"sin(y)*x"}, {u"a+b", u"(a+b)*x"}};
  for (const auto& c : cases) {
    PExpression e = TBaseExpression::Build(&ctx, c.text);
    PExpression r = e->Integral(u"x");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Reconstruct(), c.integral);
    EXPECT_EQ(r->GetContext(), &ctx);
  }
  // a wrapper is integrated as its inner node
  PExpression w = Wrapper(TBaseExpression::Build(&ctx, u"y"));
  EXPECT_EQ(w->Integrate(u"x")->Reconstruct(), u"y*x");
}

// The variable by itself integrates to (1/2)*x^2; by another variable it is a constant factor,
// giving x*y.
TEST(BaseExpression, IntegralOfAVariable) {
  TExpressionContext ctx(nullptr, nullptr, nullptr);
  PExpression x = TBaseExpression::Build(&ctx, u"x");
  PExpression byX = x->DirectIntegral(u"x");
  EXPECT_EQ(byX->Reconstruct(), u"(1/2)*x^2");
  EXPECT_EQ(byX->GetContext(), &ctx);
  PExpression byY = x->DirectIntegral(u"y");
  EXPECT_EQ(byY->Reconstruct(), u"x*y");
  EXPECT_EQ(byY->GetContext(), &ctx);
}

// Integrate reports no result with nullptr, and Integral turns that into EExpressionIntegral
// quoting the text.
TEST(BaseExpression, IntegralWithoutResultRaises) {
  TExpressionContext ctx(nullptr, nullptr, nullptr);
  PExpression e = TBaseExpression::Build(&ctx, u"\u220Fx");
  EXPECT_EQ(e->Integrate(u"x"), nullptr);
  try {
    e->Integral(u"x");
    FAIL() << "no exception";
  } catch (const EExpressionIntegral& ex) {
    EXPECT_EQ(ex.Message(), u"Integral cannot be evaluated for \"\u220Fx\" expression.");
  }
}

}  // namespace
}  // namespace engine

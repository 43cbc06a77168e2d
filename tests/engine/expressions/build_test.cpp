// Building trees from text: which node each shape gives, and the errors of texts that cannot be
// built.
#include <gtest/gtest.h>

#include <functional>

#include "engine/expressions/array_expressions.h"
#include "engine/expressions/base_expression.h"
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/derivative_expression.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/functional_context.h"
#include "engine/expressions/implicit_function_expression.h"
#include "engine/expressions/indexing_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sequence_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/value.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// The message of the engine exception that building the text raises, or "" when none.
template <class E>
UString BuildError(TExpressionContext* ctx, const UString& text) {
  // Only an exception of type E is caught and any other kind propagates and fails the test, so an
  // empty result means Build returned normally.
  try {
    TBaseExpression::Build(ctx, text);
  } catch (const E& e) {
    return e.Message();
  }
  return u"";
}

// An empty text gives a null tree rather than raising; BuildList below shows the same rule by
// keeping an empty text as a null entry.
TEST(Build, EmptyTextGivesNoTree) { EXPECT_EQ(Parse(u""), nullptr); }

TEST(Build, ShapesGiveTheirNodeKinds) {
  // Each case pairs a text with a predicate that tries the cast to the expected node class;
  // std::function lets the different lambdas share one element type in the array.
  struct Case {
    const char16_t* text;
    std::function<bool(const PExpression&)> isKind;
  } cases[] = {
      {u"2.5", [](auto& e) { return As<TLiteralExpression>(e) != nullptr; }},
      {u"\u03C0", [](auto& e) { return As<TLiteralExpression>(e) != nullptr; }},
      {u"True", [](auto& e) { return As<TLiteralExpression>(e) != nullptr; }},
      {u"2-3I", [](auto& e) { return As<TLiteralExpression>(e) != nullptr; }},
      {u"e", [](auto& e) { return As<TLiteralExpression>(e) != nullptr; }},
      {u"x", [](auto& e) { return As<TVariableExpression>(e) != nullptr; }},
      {u"a&b+c", [](auto& e) { return As<TLogicalExpression>(e) != nullptr; }},
      {u"a+b\u2265c", [](auto& e) { return As<TRelationalExpression>(e) != nullptr; }},
      {u"a+b*c", [](auto& e) { return As<TSumExpression>(e) != nullptr; }},
      {u"-a*b", [](auto& e) { return As<TProductExpression>(e) != nullptr; }},
      {u"-x^2", [](auto& e) { return As<TPowerExpression>(e) != nullptr; }},
      {u"a\u2192b", [](auto& e) { return As<TArrowExpression>(e) != nullptr; }},
      {u"-x", [](auto& e) { return As<TUnaryOperatorExpression>(e) != nullptr; }},
      {u"\u2211x", [](auto& e) { return As<TUnaryOperatorExpression>(e) != nullptr; }},
      {u"sin(x)", [](auto& e) { return As<TFunctionExpression>(e) != nullptr; }},
      {u"m[1][2]", [](auto& e) { return As<TIndexingExpression>(e) != nullptr; }},
      {u"[1 2]", [](auto& e) { return As<TVectorExpression>(e) != nullptr; }},
      {u"[[1 2] [3 4]]", [](auto& e) { return As<TMatrixExpression>(e) != nullptr; }},
      {u"[[[1] [2]] [[3] [4]]]", [](auto& e) { return As<TBlockExpression>(e) != nullptr; }},
  };
  // Only the outermost node is checked: "a+b*c" counts as a sum though a product sits inside it.
  // ASSERT_NE ends the whole test at the first null tree, so any later cases go unchecked.
  for (const auto& c : cases) {
    PExpression e = Parse(c.text);
    ASSERT_NE(e, nullptr) << UString(c.text);
    EXPECT_TRUE(c.isKind(e)) << UString(c.text) << " gave " << e->ToString();
  }
}

TEST(Build, TheLoosestOperatorsSplitFirst) {
  PExpression sum = Parse(u"a+b*c");
  auto s = As<TSumExpression>(sum);
  ASSERT_NE(s, nullptr);
  // The second operand of the sum is b*c, so the product binds tighter and is built below the sum.
  EXPECT_NE(dynamic_cast<TProductExpression*>(s->Operands()[1].get()), nullptr);

  // -x^2 is the power of -x; -a*b the product of -a and b
  PExpression power = Parse(u"-x^2");
  auto p = As<TPowerExpression>(power);
  ASSERT_NE(p, nullptr);
  // IsUnary checks that the base of the power is a unary node of kind otMinus whose operand reads
  // "x".
  EXPECT_TRUE(TUnaryOperatorExpression::IsUnary(p->Operands()[0].get(), otMinus, u"x"));

  // The looseness order splits & first, then ≥, then +, so the tree is ((a+b)≥c)&d; the two casts
  // below walk down that path.
  PExpression logical = Parse(u"a+b\u2265c&d");
  auto l = As<TLogicalExpression>(logical);
  ASSERT_NE(l, nullptr);
  auto r = dynamic_cast<TRelationalExpression*>(l->Operands()[0].get());
  ASSERT_NE(r, nullptr);
  EXPECT_NE(dynamic_cast<TSumExpression*>(r->Operands()[0].get()), nullptr);
}

TEST(Build, ParenthesesLeaveLeavesButStayInOtherTexts) {
  // Redundant parentheses around a leaf are dropped completely, so the variable's PrimaryValue is
  // the bare name.
  PExpression x = Parse(u"(((x)))");
  ASSERT_NE(As<TVariableExpression>(x), nullptr);
  EXPECT_EQ(x->PrimaryValue(), u"x");
  PExpression sum = Parse(u"((x+1))");
  ASSERT_NE(As<TSumExpression>(sum), nullptr);
  // A node that is not a leaf keeps its source text, parentheses included, as PrimaryValue, while
  // Reconstruct rebuilds the text from the tree without them.
  EXPECT_EQ(sum->PrimaryValue(), u"((x+1))");
  EXPECT_EQ(sum->Reconstruct(), u"x+1");
  PExpression lit = Parse(u"(2)");
  EXPECT_EQ(lit->PrimaryValue(), u"2");
  // An outfix operator encloses its operand: bars give the absolute value, with the two bars
  // together as its sign.
  PExpression outfix = Parse(u"|x|");
  auto u = As<TUnaryOperatorExpression>(outfix);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Sign(), u"||");
  EXPECT_EQ(u->Position(), opOutfix);
  EXPECT_EQ(u->OperatorType(), otAbsolute);
  PExpression postfix = Parse(u"(n!)");
  // A postfix node keeps its parentheses in PrimaryValue, as the sum above does.
  EXPECT_EQ(postfix->PrimaryValue(), u"(n!)");
  EXPECT_EQ(As<TUnaryOperatorExpression>(postfix)->Position(), opPostfix);
}

TEST(Build, TextsOfNoShapeRaise) {
  struct Case {
    const char16_t* text;
    const char16_t* message;
  } cases[] = {
      {u"x y", u"Unknown expression x y."},
      {u"2x", u"Unknown expression 2x."},
      {u"()", u"Unknown expression ."},
      {u"f(x)g(y)", u"Unknown expression f(x)g(y)."},
  };
  for (const auto& c : cases) {
    // With no context every text here is built the same way; the message quotes the whole text, so
    // for "()" the empty inner text leaves nothing before the period.
    EXPECT_EQ(BuildError<EUnknownExpression>(nullptr, c.text), c.message) << UString(c.text);
  }
  // A number glued to a call or an index is reported as an invalid name, and the message quotes
  // the part before the bracket.
  EXPECT_EQ(BuildError<EInvalidName>(nullptr, u"2f(x)"), u"Invalid name - 2f.");
  EXPECT_EQ(BuildError<EInvalidName>(nullptr, u"2m[1]"), u"Invalid name - 2m.");
  // the error of an inner text passes through
  EXPECT_EQ(BuildError<EUnknownExpression>(nullptr, u"sin(x y z)+a b"), u"Unknown expression a b.");
}

TEST(Build, RaggedArrayLiteralsRaise) {
  struct Case {
    const char16_t* text;
    const char16_t* message;
  } cases[] = {
      {u"[[1 2] [3]]", u"Matrix Expression must have rectangular structure Expected 2 got 1."},
      {u"[[[1 2] [3 4]] [[5 6]]]",
       u"Block Expression must have rectangular structure Expected 2 got 1."},
      {u"[[[1 2] [3]] [[5 6] [7 8]]]",
       u"Block Expression must have rectangular structure Expected 2 got 1."},
      {u"[[[1 2] [3 4]] [[5 6] [7 8 9]]]",
       u"Block Expression must have rectangular structure Expected 2 got 3."},
  };
  for (const auto& c : cases) {
    // The message gives the length of the first row or block and the first length that differs.
    // For "[[1 2] [3]]" the first row has 2 items and the second 1, giving "Expected 2 got 1". In
    // the last case the rows of the second block have 2 and 3 items, giving "Expected 2 got 3".
    EXPECT_EQ(BuildError<EWrongArgument>(nullptr, c.text), c.message) << UString(c.text);
  }
}

TEST(Build, DerivativeNotationChecksItsParts) {
  // The numerator declares order 2 but the single ∂x in the denominator adds up to 1, so the build
  // raises a mismatch.
  EXPECT_EQ(BuildError<EWrongArgument>(nullptr, u"\u2202\u00B2f/\u2202x"),
            u"Derivative expression order mismatch Expected 2 got 1.");
  // Even a well-formed derivative text raises when no context is given, and the message names
  // Context as the missing argument.
  EXPECT_EQ(
      BuildError<ENULLArgument>(nullptr, u"\u2202f/\u2202x"),
      u"NULL argument not allowed. Method - Build derivative expression, argument - Context.");
  // A context whose three parts are all null is enough here; ∂x∂y adds up to order 2, which
  // matches the numerator, and the node keeps the given context pointer.
  TExpressionContext ctx(nullptr, nullptr, nullptr);
  PExpression d = TBaseExpression::Build(&ctx, u"\u2202\u00B2f/\u2202x\u2202y");
  ASSERT_NE(As<TDerivativeExpression>(d), nullptr);
  EXPECT_EQ(d->GetContext(), &ctx);
}

TEST(Build, IntegralNotationChecksItsLimits) {
  // A limit raises whether it is the integration variable itself or an expression in it, and the
  // message quotes the limit's text.
  EXPECT_EQ(BuildError<EWrongArgument>(nullptr, u"\u222Bx\u2202x{0 x}"),
            u"Integral limit MUST NOT depend on the variable Expected const got x.");
  EXPECT_EQ(BuildError<EWrongArgument>(nullptr, u"\u222Bx\u2202x{2*x 1}"),
            u"Integral limit MUST NOT depend on the variable Expected const got 2*x.");
  // Limits in braces make the integral definite; without braces HasLimits is false.
  PExpression definite = Parse(u"\u222Bx\u2202x{0 1}");
  ASSERT_NE(As<TIntegralExpression>(definite), nullptr);
  EXPECT_TRUE(As<TIntegralExpression>(definite)->HasLimits());
  PExpression indefinite = Parse(u"\u222Bx*y\u2202x");
  ASSERT_NE(As<TIntegralExpression>(indefinite), nullptr);
  EXPECT_FALSE(As<TIntegralExpression>(indefinite)->HasLimits());
}

TEST(Build, SequenceNotationChecksItsLimits) {
  // Sequence limits follow the same rule: the upper limit i is the index variable itself.
  EXPECT_EQ(BuildError<EWrongArgument>(nullptr, u"\u2211(i^2){i=1:i}"),
            u"Sequence limit MUST NOT depend on the variable Expected const got i.");
  // ∏ with {i=1:n} builds an implicit product whose Variable is the index name given in the
  // braces.
  PExpression product = Parse(u"\u220F(i^2){i=1:n}");
  ASSERT_NE(As<TImplicitProductExpression>(product), nullptr);
  EXPECT_EQ(As<TImplicitProductExpression>(product)->Variable(), u"i");
}

TEST(Build, UserFunctionCallsNeedAMatchingDefinition) {
  // The third context argument is the user function registry, which here holds f(x y) = x+y.
  TFunctionalContext functions;
  functions.Add(std::make_unique<TFunctionalData>(u"f", TStringList{u"x", u"y"}, u"x+y"));
  TExpressionContext ctx(nullptr, nullptr, &functions);
  // A call becomes an implicit function node only when its name and argument count match a
  // definition and it has no parameter list; the node's operand is the definition's body.
  PExpression call = TBaseExpression::Build(&ctx, u"f(1 2)");
  ASSERT_NE(As<TImplicitFunctionExpression>(call), nullptr);
  EXPECT_EQ(As<TImplicitFunctionExpression>(call)->Operand()->Reconstruct(), u"x+y");
  // another argument count, a parameter list or another name make a plain call
  for (const char16_t* text : {u"f(1)", u"f{a}(1 2)", u"F(1 2)"}) {
    // Each mismatch still builds, as a plain function node that carries the context.
    PExpression e = TBaseExpression::Build(&ctx, text);
    ASSERT_NE(As<TFunctionExpression>(e), nullptr) << UString(text);
    EXPECT_EQ(e->GetContext(), &ctx);
  }
  // without a context no user function is known
  EXPECT_NE(As<TFunctionExpression>(Parse(u"f(1 2)")), nullptr);
}

TEST(Build, DeepNestingRaisesInsteadOfOverflowing) {
  UString minus;
  // 300 nested levels go past the limit of 200, so the build raises EZovezudi instead of recursing
  // until the stack overflows; nested calls count toward the same depth.
  for (int i = 0; i < 300; ++i) minus += u"-(";
  EXPECT_EQ(BuildError<EZovezudi>(nullptr, minus + u"x" + UString(300, u')')),
            u"Expression nesting too deep: more than 200 levels.");
  UString calls;
  for (int i = 0; i < 300; ++i) calls += u"f(";
  calls += u"x" + UString(300, u')');
  EXPECT_EQ(BuildError<EZovezudi>(nullptr, calls),
            u"Expression nesting too deep: more than 200 levels.");
  // moderate nesting builds, and the depth count recovers after an error
  UString moderate;
  // Fifty levels are under the limit, and building them after the two raised errors shows that the
  // throws did not leave the depth count raised.
  for (int i = 0; i < 50; ++i) moderate += u"-(";
  PExpression e = Parse(moderate + u"x" + UString(50, u')'));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->DependsOn(u"x"));
}

TEST(Build, CreateBinaryExpressionRefusesAnUnknownKind) {
  TExpressionList operands;
  operands.push_back(Parse(u"a"));
  operands.push_back(Parse(u"b"));
  try {
    // botUnknown has no node class, so the call raises; FAIL runs only if nothing was raised.
    TBaseExpression::CreateBinaryExpression(u"a+b", botUnknown, TStringList{u"+"},
                                            std::move(operands));
    FAIL() << "no exception";
  } catch (const EUnsupportedExpressionType& e) {
    EXPECT_EQ(e.Message(), u"Unsupported expression type \"botUnknown\".");
  }
  // The first list was moved into the refused call, so a fresh pair of operands is built for the
  // call that succeeds.
  TExpressionList two;
  two.push_back(Parse(u"a"));
  two.push_back(Parse(u"b"));
  PExpression made = TBaseExpression::CreateBinaryExpression(u"a*b", botProduct, TStringList{u"*"},
                                                             std::move(two));
  EXPECT_NE(As<TProductExpression>(made), nullptr);
  // The text passed in becomes the node's PrimaryValue unchanged.
  EXPECT_EQ(made->PrimaryValue(), u"a*b");
}

TEST(Build, BuildListKeepsEmptyTextsAsNull) {
  // The result has one entry per text, in the same order.
  TExpressionList l = TBaseExpression::BuildList(nullptr, TStringList{u"x", u"", u"2"});
  ASSERT_EQ(l.size(), 3u);
  EXPECT_NE(l[0], nullptr);
  EXPECT_EQ(l[1], nullptr);
  EXPECT_EQ(l[2]->Reconstruct(), u"2");
  // An empty list of texts gives an empty array.
  EXPECT_TRUE(TBaseExpression::BuildArray(nullptr, TStringList{}).empty());
  // One text that cannot be built makes the whole call raise.
  EXPECT_THROW(TBaseExpression::BuildList(nullptr, TStringList{u"x", u"x y"}), EUnknownExpression);
}

}  // namespace
}  // namespace engine

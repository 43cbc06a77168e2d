// The kind tests of the passes read a node's kind from its class reference (NodeAs): for every
// node of trees of every shape they must answer what the language's own type test answers, for
// every node class. A class whose reference names a wrong parent, or that lacks its own
// reference, would make a pass take one kind for another.
#include <gtest/gtest.h>

#include "engine/expressions/array_expressions.h"
#include "engine/expressions/base_expression.h"
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/derivative_expression.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/functional_context.h"
#include "engine/expressions/implicit_expression.h"
#include "engine/expressions/implicit_function_expression.h"
#include "engine/expressions/indexing_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sequence_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"

namespace engine {
namespace {

template <class... TKinds>
struct TKindList {};

using TAllKinds =
    TKindList<TBaseExpression, TSimpleExpression, TStructuredExpression, TLiteralExpression,
              TVariableExpression, TBinaryOperationsExpression, TSumExpression, TLinearExpression,
              TProductExpression, TPowerExpression, TLogicalExpression, TRelationalExpression,
              TArrowExpression, TUnaryOperatorExpression, TFunctionExpression, TIndexingExpression,
              TArrayExpression, TVectorExpression, TMatrixExpression, TBlockExpression,
              TImplicitOperatorExpression, TImplicitLimitExpression, TImplicitFunctionExpression,
              TDerivativeExpression, TIntegralExpression, TImplicitSequenceExpression,
              TImplicitSumExpression, TImplicitProductExpression>;

// The node kinds (by name) where NodeAs and dynamic_cast disagree on node e.
template <class... TKinds>
UString Disagreements(TBaseExpression* e, TKindList<TKinds...>) {
  UString r;
  const auto check = [&](auto* kind, const char16_t* name) {
    using T = std::remove_pointer_t<decltype(kind)>;
    const TBaseExpression* c = e;
    if (NodeAs<T>(e) != dynamic_cast<T*>(e) || NodeAs<T>(c) != dynamic_cast<const T*>(c)) {
      r += UString(name) + u" ";
    }
  };
  (check(static_cast<TKinds*>(nullptr), TKinds::StaticClass()->Name.c_str()), ...);
  return r;
}

// Checks every node of the tree, taking the tree apart on the way.
void CheckTree(PExpression tree, const UString& text, int& nodes) {
  if (!tree) return;
  ++nodes;
  EXPECT_EQ(Disagreements(tree.get(), TAllKinds{}), u"") << text << ": " << tree->ClassType()->Name;
  if (auto s = dynamic_cast<TStructuredExpression*>(tree.get())) {
    for (PExpression& child : s->Release()) CheckTree(std::move(child), text, nodes);
  }
}

TEST(NodeKind, ClassReferencesAnswerAsTheTypeTest) {
  TFunctionalContext functions;
  functions.Add(std::make_unique<TFunctionalData>(u"f", TStringList{u"x", u"y"}, u"x+y"));
  TExpressionContext ctx(nullptr, nullptr, &functions);
  const char16_t* const texts[] = {
      u"2.5+\u03C0*True-(2-3I)/e",
      u"a&b+c",
      u"a+b\u2265c",
      u"a\u2192b\u2190c",
      u"-x^2",
      u"sin(x)*m[1][2]+|x|-\u221Ax",
      u"[[1 2] [3 4]]+[1 2]+[[[1] [2]] [[3] [4]]]",
      u"\u2202\u00B2g/\u2202x\u2202y+\u222Bx*y\u2202x+\u222Bx\u2202x{0 1}",
      u"\u2211(i^2){i=1:n}-\u220F(i^2){i=1:n}+f(1 2)+log{2}(x)",
  };
  int nodes = 0;
  for (const char16_t* text : texts) {
    PExpression tree = TBaseExpression::Build(&ctx, text);
    ASSERT_NE(tree, nullptr) << UString(text);
    CheckTree(std::move(tree), text, nodes);
  }
  EXPECT_GT(nodes, 60);
  // A copy is made node by node: its nodes keep their kinds too.
  PExpression simplified = TBaseExpression::Build(&ctx, u"2*x+x*sin(x)^2-3/(1+x)");
  simplified->Simplify();
  CheckTree(simplified->Copy(false), u"copy", nodes);
}

}  // namespace
}  // namespace engine

// Short names for the node factories, for rule code that writes many small trees. Every
// factory takes the nodes passed to it; a tree needed twice must be copied first.
#pragma once

#include <cstdint>

#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"

namespace engine::rule_trees {

// X builds a variable node from vName; unlike the tree arguments, the name is only read and not
// taken.
inline PExpression X(const UString& vName) { return TVariableExpression::Create(vName); }
// Int accepts a 64-bit integer and builds a literal node through TLiteralExpression::Make.
inline PExpression Int(std::int64_t n) { return TLiteralExpression::Make(n); }
// The three Call overloads differ in how many parameters come before the argument u: none, p, or
// p1 and p2. Each goes to its own TFunctionExpression factory.
inline PExpression Call(const UString& f, PExpression u) {
  return TFunctionExpression::CreateSimple(f, std::move(u));
}
inline PExpression Call(const UString& f, PExpression p, PExpression u) {
  return TFunctionExpression::CreateParametric(f, std::move(p), std::move(u));
}
inline PExpression Call(const UString& f, PExpression p1, PExpression p2, PExpression u) {
  return TFunctionExpression::CreateBiparametric(f, std::move(p1), std::move(p2), std::move(u));
}
// Sum and Diff both go to TSumExpression. Diff uses that class's own difference factory rather
// than combining Sum and Neg.
inline PExpression Sum(PExpression a, PExpression b) {
  return TSumExpression::MakeSum(std::move(a), std::move(b));
}
inline PExpression Diff(PExpression a, PExpression b) {
  return TSumExpression::MakeDifference(std::move(a), std::move(b));
}
// Prod and Div likewise share TProductExpression, with Div going through its division factory.
inline PExpression Prod(PExpression a, PExpression b) {
  return TProductExpression::MakeProduct(std::move(a), std::move(b));
}
inline PExpression Div(PExpression a, PExpression b) {
  return TProductExpression::MakeDivision(std::move(a), std::move(b));
}
inline PExpression Pow(PExpression a, PExpression b) {
  return TPowerExpression::MakePower(std::move(a), std::move(b));
}
// Sq and Root2 build through TPowerExpression, whereas SqrtSign builds through
// TUnaryOperatorExpression, so the two square-root helpers go through different classes.
inline PExpression Sq(PExpression a) { return TPowerExpression::MakeSquare(std::move(a)); }
inline PExpression Root2(PExpression a) { return TPowerExpression::MakeSquareRoot(std::move(a)); }
inline PExpression SqrtSign(PExpression a) { return TUnaryOperatorExpression::Sqrt(std::move(a)); }
// Neg likewise goes to the unary-operator class.
inline PExpression Neg(PExpression a) { return TUnaryOperatorExpression::Negate(std::move(a)); }

}  // namespace engine::rule_trees

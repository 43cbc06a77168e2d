// Short names for the node factories with which the template integrators write their
// primitives. Every function takes ownership of the trees passed to it; the factories fold
// trivial operands (x^1 = x, x/1 = x, 0*x = 0, x+0 = x, ...).
#pragma once

#include <cstdint>

#include "engine/calculus/integrator/match_data.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/runtime/exceptions.h"

namespace engine::integrator_trees {

// A new node of the integration variable.
inline PExpression X(const UString& vName) { return TVariableExpression::Create(vName); }
// name(u)
inline PExpression Call(const UString& name, PExpression u) {
  return TFunctionExpression::CreateSimple(name, std::move(u));
}
// name(x)
inline PExpression CallX(const UString& name, const UString& vName) { return Call(name, X(vName)); }
// One integer literal ("-2" is a single literal).
inline PExpression Int(std::int64_t n) { return TLiteralExpression::Make(n); }
inline PExpression Add(PExpression a, PExpression b) {
  return TSumExpression::MakeSum(std::move(a), std::move(b));
}
inline PExpression Sub(PExpression a, PExpression b) {
  return TSumExpression::MakeDifference(std::move(a), std::move(b));
}
inline PExpression Mul(PExpression a, PExpression b) {
  return TProductExpression::MakeProduct(std::move(a), std::move(b));
}
inline PExpression Div(PExpression a, PExpression b) {
  return TProductExpression::MakeDivision(std::move(a), std::move(b));
}
inline PExpression Pow(PExpression a, PExpression b) {
  return TPowerExpression::MakePower(std::move(a), std::move(b));
}
inline PExpression Sq(PExpression a) { return TPowerExpression::MakeSquare(std::move(a)); }
inline PExpression Neg(PExpression a) { return TUnaryOperatorExpression::Negate(std::move(a)); }

// The value -1: the literal -1 or the negation of the literal 1 (through one wrapper).
inline bool IsMinusOne(const TBaseExpression* e) {
  return TLiteralExpression::IsNegation(e) || TLiteralExpression::IsNegation(e->This()) ||
         TUnaryOperatorExpression::IsNegation(e);
}

// The match record an integrator's own Match made, as its own type.
template <class T>
T& MatchAs(TMatchData& match) {
  auto* m = dynamic_cast<T*>(&match);
  if (m == nullptr) throw EInvalidCast(u"Template integrator: unexpected " + match.ClassName());
  return *m;
}

}  // namespace engine::integrator_trees

// Short names for building, testing and taking apart expression trees, for code that writes
// many small trees: the node passes, the derivative and primitive rules and the integrators.
// Every builder takes the nodes passed to it and folds what its factory folds (x^1 = x,
// x/1 = x, 0*x = 0, x+0 = x, ...); a tree needed twice is copied before it is moved.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/exceptions.h"

namespace engine::tree_shorthands {

// --- copies ---
// A copy of e rebuilt from its text.
inline PExpression Cp(const PExpression& e) { return e->Copy(false); }
// As Cp, then simplified.
inline PExpression SimplifiedCp(const PExpression& e) { return e->Copy(true); }
// Cp of e; null for null.
inline PExpression CopyOf(const TBaseExpression* e) { return e ? e->Copy(false) : nullptr; }

// --- signs ---
// The text of an operator's sign ("+", "*", ...).
inline UString Sign(TOperatorType t) { return TUtilities::GetOperatorSign(t); }

// --- leaves and calls ---
inline PExpression X(const UString& vName) { return TVariableExpression::Create(vName); }
inline PExpression Int(std::int64_t n) { return TLiteralExpression::Make(n); }
inline PExpression One() { return TLiteralExpression::MakeUnit(); }
inline PExpression Call(const UString& f, PExpression u) {
  return TFunctionExpression::CreateSimple(f, std::move(u));
}
inline PExpression Call(const UString& f, PExpression p, PExpression u) {
  return TFunctionExpression::CreateParametric(f, std::move(p), std::move(u));
}
inline PExpression Call(const UString& f, PExpression p1, PExpression p2, PExpression u) {
  return TFunctionExpression::CreateBiparametric(f, std::move(p1), std::move(p2), std::move(u));
}
// name(x)
inline PExpression CallX(const UString& name, const UString& vName) { return Call(name, X(vName)); }

// --- operations ---
inline PExpression Sum(PExpression a, PExpression b) {
  return TSumExpression::MakeSum(std::move(a), std::move(b));
}
inline PExpression Diff(PExpression a, PExpression b) {
  return TSumExpression::MakeDifference(std::move(a), std::move(b));
}
inline PExpression PlusOne(PExpression a) { return Sum(std::move(a), One()); }
inline PExpression MinusOne(PExpression a) { return Diff(std::move(a), One()); }
inline PExpression Prod(PExpression a, PExpression b) {
  return TProductExpression::MakeProduct(std::move(a), std::move(b));
}
inline PExpression Div(PExpression a, PExpression b) {
  return TProductExpression::MakeDivision(std::move(a), std::move(b));
}
inline PExpression Pow(PExpression a, PExpression b) {
  return TPowerExpression::MakePower(std::move(a), std::move(b));
}
inline PExpression Sq(PExpression a) { return TPowerExpression::MakeSquare(std::move(a)); }
// a^(1/2)
inline PExpression Root2(PExpression a) { return TPowerExpression::MakeSquareRoot(std::move(a)); }
// The root sign applied to a.
inline PExpression SqrtSign(PExpression a) { return TUnaryOperatorExpression::Sqrt(std::move(a)); }
inline PExpression Neg(PExpression a) { return TUnaryOperatorExpression::Negate(std::move(a)); }

// --- tests ---
// A non-degenerate unary minus node.
inline bool IsMinus(const TBaseExpression* e) {
  return TUnaryOperatorExpression::IsUnary(e, otMinus);
}
// A literal (the node itself) whose real value is below 0; v is that value.
inline bool IsNegativeLiteral(const TBaseExpression* e, TFloat& v) {
  return NodeAs<TLiteralExpression>(e) != nullptr && TLiteralExpression::IsRealValue(e, v) && v < 0;
}
// A number (as TLiteralExpression::GetRealValue reads it) that is an infinity or NaN.
inline bool IsNonFiniteNumber(const TBaseExpression* e) {
  TFloat v = 0;
  return TLiteralExpression::GetRealValue(e, v) && !std::isfinite(v);
}
// The literal -1 or the unary minus of the literal 1.
inline bool IsNegationShape(const TBaseExpression* e) {
  return TLiteralExpression::IsNegation(e) || TUnaryOperatorExpression::IsNegation(e);
}
// As IsNegationShape, the literal -1 also found through one degenerate wrapper (This).
inline bool IsMinusOne(const TBaseExpression* e) {
  return TLiteralExpression::IsNegation(e) || TLiteralExpression::IsNegation(e->This()) ||
         TUnaryOperatorExpression::IsNegation(e);
}

// --- taking apart ---
// Entry i of the list; an entry past the end raises std::out_of_range, a null entry
// EArgumentException with the text `missing`.
inline const TBaseExpression& EntryOf(const TExpressionList& l, std::size_t i,
                                      const char16_t* missing) {
  const TBaseExpression* e = l.at(i).get();
  if (e == nullptr) throw EArgumentException(missing);
  return *e;
}
// The operand of a non-degenerate unary minus, taken out; the emptied wrapper is freed.
inline PExpression StripMinus(PExpression e) {
  return static_cast<TUnaryOperatorExpression*>(e.get())->TakeOperand();
}
// Puts the inner node of a degenerate structured node in its place, level by level.
inline PExpression Unwrapped(PExpression e) {
  while (PExpression inner = TStructuredExpression::TakeDegenerated(e)) e = std::move(inner);
  return e;
}
// e simplified, then unwrapped.
inline PExpression Simplified(PExpression e) {
  if (e) e->Simplify();
  return Unwrapped(std::move(e));
}

}  // namespace engine::tree_shorthands

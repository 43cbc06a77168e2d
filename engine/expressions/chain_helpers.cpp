/*
 * Implements the bound checks and the small node tests and rewrites that the chain passes share.
 * The checks raise EZovezudi with the bound written into the message. The tests only read a node's
 * shape. StripMinus, Unwrapped and Simplified take ownership of a node and hand back the node that
 * replaces it.
 */
#include "engine/expressions/chain_helpers.h"

#include <cmath>

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine::chain_helpers {

void CheckExpansionSize(std::size_t terms) {
  if (terms > ExpansionTermLimit) {
    // The limit itself goes into the message, so a count of 10001 terms is reported against the
    // limit of 10000.
    throw EZovezudi(u"Expansion exceeds the limit of " +
                    IntToStr(static_cast<std::int64_t>(ExpansionTermLimit)) + u" terms.");
  }
}

void CheckPassRepeat(int count, const char16_t* pass) {
  // The test is strictly greater, so a count equal to PassRepeatLimit still passes.
  if (count > PassRepeatLimit) {
    throw EZovezudi(UString(u"Simplification did not settle: ") + pass + u" repeated more than " +
                    IntToStr(static_cast<std::int64_t>(PassRepeatLimit)) + u" times.");
  }
}

bool IsMinus(const TBaseExpression* e) { return TUnaryOperatorExpression::IsUnary(e, otMinus); }

bool IsNegativeLiteral(const TBaseExpression* e, TFloat& v) {
  // The cast rejects every node that is not itself a literal before its value is read.
  return dynamic_cast<const TLiteralExpression*>(e) != nullptr &&
         TLiteralExpression::IsRealValue(e, v) && v < 0;
}

bool IsNonFiniteNumber(const TBaseExpression* e) {
  TFloat v = 0;
  return TLiteralExpression::GetRealValue(e, v) && !std::isfinite(v);
}

bool IsNegationShape(const TBaseExpression* e) {
  return TLiteralExpression::IsNegation(e) || TUnaryOperatorExpression::IsNegation(e);
}

PExpression StripMinus(PExpression e) {
  // Precondition: e is a non-degenerate unary minus, as IsMinus reports; the static_cast does not
  // check this.
  return static_cast<TUnaryOperatorExpression*>(e.get())->TakeOperand();
}

// TakeDegenerated yields an empty pointer once e is no longer degenerate, which ends the loop;
// each pass removes one level of wrapping.
PExpression Unwrapped(PExpression e) {
  while (PExpression inner = TStructuredExpression::TakeDegenerated(e)) e = std::move(inner);
  return e;
}

PExpression Simplified(PExpression e) {
  // A null e skips Simplify and goes straight to Unwrapped.
  if (e) e->Simplify();
  return Unwrapped(std::move(e));
}

}  // namespace engine::chain_helpers

/*
 * Builds power nodes and rewrites power chains as new trees. MakePower applies the exponent-1,
 * exponent-0 and base-1 shortcuts before making a two-operand chain; MakeSquare and MakeSquareRoot
 * first pass a literal 0, 1, ∞ or NaN through as a fresh literal of itself. NestPowers and
 * CollapseExponents turn copies of a longer chain into left-nested two-operand powers or into one
 * power of the exponents' product.
 */
#include "engine/expressions/power_expression.h"

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

ZV_CLASS_DEF(TPowerExpression, TBinaryOperationsExpression)

using tree_shorthands::CopyOf;

namespace {

// The literal standing for value itself when value is 0, 1, ∞ or NaN; null otherwise.
PExpression SpecialLiteral(const TBaseExpression* value) {
  if (TLiteralExpression::IsZero(value)) return TLiteralExpression::MakeZero();
  if (TLiteralExpression::IsUnit(value)) return TLiteralExpression::MakeUnit();
  if (TLiteralExpression::IsInfinity(value)) return TLiteralExpression::MakeInfinity();
  if (TLiteralExpression::IsNaN(value)) return TLiteralExpression::MakeNaN();
  return nullptr;
}

}  // namespace

int TPowerExpression::GetOperationPrecedence() const {
  return TUtilities::GetOperatorPrecedence(otPower);
}

PExpression TPowerExpression::NestPowers() const {
  // With fewer than two operands there is nothing to nest, so a copy of the node itself comes
  // back; CollapseExponents does the same.
  if (FOperands.size() < 2) return Copy(false);
  PExpression r = CopyOf(FOperands[0].get());
  for (std::size_t i = 1; i < FOperands.size(); ++i) {
    // Example a^b^c: r becomes a, then a^b, then (a^b)^c; each MakePower may shortcut, so a^1^c
    // gives a^c.
    r = MakePower(std::move(r), CopyOf(FOperands[i].get()));
  }
  return r;
}

PExpression TPowerExpression::CollapseExponents() const {
  if (FOperands.size() < 2) return Copy(false);
  TExpressionList exponents;
  exponents.reserve(FOperands.size() - 1);
  for (std::size_t i = 1; i < FOperands.size(); ++i)
    exponents.push_back(CopyOf(FOperands[i].get()));
  // Example a^b^c: the copies b and c join one "*" chain, giving a^(b*c), not simplified.
  PExpression e = MakeBinary(std::move(exponents), TUtilities::GetOperatorSign(otMultiply));
  return MakePower(CopyOf(FOperands[0].get()), std::move(e));
}

PExpression TPowerExpression::MakePower(PExpression x, PExpression y) {
  RequireOperand(x, u"MakePower", u"x");
  RequireOperand(y, u"MakePower", u"y");
  // The exponent is tested first: 0^0 gives 1 through the zero-exponent test, and x^1 returns x
  // whatever x is.
  if (TLiteralExpression::IsUnit(y.get())) return x;
  if (TLiteralExpression::IsZero(y.get()) || TLiteralExpression::IsUnit(x.get())) {
    return TLiteralExpression::MakeUnit();
  }
  return MakeChainOfTwo<TPowerExpression>(std::move(x), std::move(y),
                                          TUtilities::GetOperatorSign(otPower));
}

PExpression TPowerExpression::MakeSquare(PExpression value) {
  RequireOperand(value, u"MakeSquare", u"value");
  // For these four values the square and the root equal the value, so a new literal replaces
  // value, which is freed here.
  if (PExpression s = SpecialLiteral(value.get())) return s;
  return MakePower(std::move(value), TLiteralExpression::Create(u"2"));
}

PExpression TPowerExpression::MakeSquareRoot(PExpression value) {
  RequireOperand(value, u"MakeSquareRoot", u"value");
  if (PExpression s = SpecialLiteral(value.get())) return s;
  return MakePower(std::move(value), TProductExpression::MakeHalf());
}

}  // namespace engine

// Derivatives of unary operator nodes.
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

// A degenerate node passes straight to its operand, and an empty one gives 0. Because DependsOn is
// false without an operand, every case in the switch has a non-null operand that depends on vName.
PExpression TUnaryOperatorExpression::Derivative(const UString& vName) const {
  if (IsDegenerated()) {
    if (!FOperand) return TLiteralExpression::MakeZero();
    return FOperand->Derivative(vName);
  }
  if (!DependsOn(vName)) return TLiteralExpression::MakeZero();
  const TOperatorType t = OperatorType();
  switch (t) {
    // (-u)' = -u'
    case otMinus:
      return Negate(FOperand->Derivative(vName));
    case otSquareRoot:
      return SqrtDerivative(FOperand->Copy(false), vName);
    // The operator stays and applies to the operand's derivative.
    case otDerivative:
    case otIntegral:
    case otDelta:
    case otSum:
      // A new node with the same sign and position is wrapped around the operand's derivative.
      return Create(UString(NotDefinedText), FSign, FPosition, FOperand->Derivative(vName));
    // |u|' = sgn(u)*u'
    case otAbsolute: {
      PExpression d = FOperand->Derivative(vName);
      return TProductExpression::MakeProduct(
          TFunctionExpression::CreateSimple(u"sgn", FOperand->Copy(false)), std::move(d));
    }
    default:
      // Every kind not listed above, factorial for example, has no rule and raises
      // EOperatorDerivative.
      throw EOperatorDerivative(t);
  }
}

// (√u)' = 1/(2*√u)*u'
PExpression TUnaryOperatorExpression::SqrtDerivative(PExpression operand, const UString& vName) {
  // The operand is owned by this function, and the derivative is taken before the operand is moved
  // into Sqrt, so the steps cannot be swapped. Sqrt folds literal operands, so √1 becomes 1.
  if (!operand || !operand->DependsOn(vName)) return TLiteralExpression::MakeZero();
  PExpression d = operand->Derivative(vName);
  PExpression twiceRoot = TProductExpression::MakeProduct(TLiteralExpression::Make(TFloat(2.0)),
                                                          Sqrt(std::move(operand)));
  return TProductExpression::MakeProduct(
      TProductExpression::MakeDivision(TLiteralExpression::MakeUnit(), std::move(twiceRoot)),
      std::move(d));
}

}  // namespace engine

// The direct integral of a unary operator node.
#include <memory>

#include "engine/expressions/exceptional_values.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

namespace {

// (2/3)*u^(3/2)
PExpression RootPrimitive(PExpression u) {
  // The antiderivative of √u with respect to u itself. u is moved into the power, so the caller
  // hands over ownership.
  return TProductExpression::MakeProduct(
      TProductExpression::MakeDivision(TLiteralExpression::Make(2), TLiteralExpression::Make(3)),
      TPowerExpression::MakePower(std::move(u),
                                  TProductExpression::MakeDivision(TLiteralExpression::Make(3),
                                                                   TLiteralExpression::Make(2))));
}

}  // namespace

PExpression TUnaryOperatorExpression::DirectIntegral(const UString& vName) const {
  // The guard bounds nested integration. When it reports the depth exceeded, or there is no
  // operand, no integral is given and null is returned.
  TIntegralDepthGuard guard;
  if (guard.Exceeded() || !FOperand) return nullptr;
  PExpression result;
  switch (OperatorType()) {
    case otMinus:
    case otDerivative:
    case otIntegral:
    case otDelta:
    case otSum: {
      // Minus-like kinds integrate the operand and wrap the result in the same sign and position,
      // e.g. -x gives -((1/2)*x^2). A null integral of the operand is passed on.
      PExpression r = FOperand->Integrate(vName);
      if (!r) return nullptr;
      result = Create(UString(NotDefinedText), FSign, FPosition, std::move(r));
      break;
    }
    case otSquareRoot: {
      // √ of the variable alone skips the linear extraction: (2/3)*x^(3/2).
      if (TVariableExpression::IsVariable(FOperand.get(), vName)) {
        result = RootPrimitive(TVariableExpression::Create(vName));
        break;
      }
      // ∫√(a*x+b)dx = (2/3)*(a*x+b)^(3/2)/a
      std::unique_ptr<TLinearExpression> lin = TLinearExpression::Extract(FOperand.get(), vName);
      // An operand that is not linear in vName has no rule here.
      if (!lin) return nullptr;
      // The operand itself is copied, not the extracted form, and divided by a copy of a. For
      // √(2*x+1) this gives (2/3)*(2*x+1)^(3/2)/2. AtZeroCoefficient receives that quotient with
      // a, this node and vName.
      result = AtZeroCoefficient(TProductExpression::MakeDivision(
                                     RootPrimitive(FOperand->Copy(false)), lin->A()->Copy(false)),
                                 *lin->A(), *this, vName);
      break;
    }
    case otAbsolute: {
      // |u| integrates as abs(u): sgn(u)*∫u would jump where u changes sign unless ∫u is
      // zero there, which only the function's own rule (linear u) makes sure of.
      PExpression f = TFunctionExpression::CreateSimple(u"abs", FOperand->Copy(false));
      // The abs node gets this node's context before its own integral rule runs.
      f->SetContext(GetContext());
      result = f->DirectIntegral(vName);
      break;
    }
    case otFactorial:
    case otNot:
    case otQuestion:
    case otNumber:
    case otTilde:
    case otApostrophe:
    case otAccent:
    case otNorm:
      // These kinds throw with the sign and the node's text. Kinds in the default case give null
      // instead.
      throw EExpressionTypeIntegral(FSign, Reconstruct());
    default:
      return nullptr;
  }
  // Only a result still without a context takes this node's context. A result from the abs branch
  // may already have one.
  if (result && result->GetContext() == nullptr) result->SetContext(GetContext());
  return result;
}

}  // namespace engine

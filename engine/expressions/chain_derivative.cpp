// Derivatives of the logical, relational and arrow chains: defined only when free of the
// variable.
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

namespace {

// 0 when the chain is free of vName; otherwise EOperationsDerivative naming its kind.
PExpression ConstantChainDerivative(const TBinaryOperationsExpression& chain,
                                    const UString& vName) {
  if (!chain.DependsOn(vName)) return TLiteralExpression::MakeZero();
  throw EOperationsDerivative(chain.BinaryType());
}

}  // namespace

PExpression TLogicalExpression::Derivative(const UString& vName) const {
  return ConstantChainDerivative(*this, vName);
}

PExpression TRelationalExpression::Derivative(const UString& vName) const {
  return ConstantChainDerivative(*this, vName);
}

PExpression TArrowExpression::Derivative(const UString& vName) const {
  return ConstantChainDerivative(*this, vName);
}

}  // namespace engine

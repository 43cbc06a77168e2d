// Derivatives of the logical and relational chains: defined only when free of the variable.
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

PExpression TLogicalExpression::Derivative(const UString& vName) const {
  if (!DependsOn(vName)) return TLiteralExpression::MakeZero();
  throw EOperationsDerivative(BinaryType());
}

PExpression TRelationalExpression::Derivative(const UString& vName) const {
  if (!DependsOn(vName)) return TLiteralExpression::MakeZero();
  throw EOperationsDerivative(BinaryType());
}

}  // namespace engine

// Derivatives of sums.
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/sum_expression.h"

namespace engine {

// (u ± v)' = u' ± v'
PExpression TSumExpression::Derivative(const UString& vName) const {
  // When the sum is free of vName, its terms are never differentiated.
  if (!DependsOn(vName)) return TLiteralExpression::MakeZero();
  TExpressionList terms = Derivatives(Operands(), vName);
  // The signs are copied as they are, since (u-v)' = u'-v'.
  TStringList signs = Operators();
  return std::make_unique<TSumExpression>(UString(NotDefinedText), std::move(signs),
                                          std::move(terms));
}

}  // namespace engine

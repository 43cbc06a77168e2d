// Derivatives of function-call nodes: the context's rule for the call.
#include "engine/expressions/derivative_rules.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

PExpression TFunctionExpression::Derivative(const UString& vName) const {
  if (!DependsOn(vName)) return TLiteralExpression::MakeZero();
  TExpressionContext* ctx = GetContext();
  TFunctionalDerivative* rule = nullptr;
  if (ctx != nullptr && ctx->Derivatives() != nullptr) {
    rule = ctx->Derivatives()->GetValues(FName, ParameterCount(), ArgumentCount());
  }
  // The message names the call as written: "cot(2*x)", not a count in place of the argument.
  if (rule == nullptr) throw EFunctionDerivative::BuildForCall(Reconstruct());
  return rule->Derivative(*this, vName);
}

}  // namespace engine

// The direct integral of a function call: its registered primitive.
#include <memory>

#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/integral_rules.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

PExpression TFunctionExpression::DirectIntegral(const UString& vName) const {
  TIntegralDepthGuard guard;
  if (guard.Exceeded()) return nullptr;
  TExpressionContext* ctx = GetContext();
  const TFunctionalIntegral* rule =
      (ctx != nullptr && ctx->Integrals() != nullptr)
          ? ctx->Integrals()->GetValues(FName, ParameterCount(), ArgumentCount())
          : nullptr;
  // The message names the call as written, with its own arguments.
  if (rule == nullptr) throw EFunctionIntegral::BuildForCall(Reconstruct());
  if (ArgumentCount() != 1 || rule->Overrides()) return rule->Integral(*this, vName);
  const TBaseExpression* argument = FArguments[0].get();
  if (TVariableExpression::IsVariable(argument, vName)) return rule->Integral(*this, vName);
  // ∫f(a*x+b)dx = F(a*x+b)/a
  std::unique_ptr<TLinearExpression> lin = TLinearExpression::Extract(argument, vName);
  if (!lin) return nullptr;
  PExpression b = lin->A()->Copy(false);
  PExpression r = rule->Integral(*this, vName);
  PExpression result = TProductExpression::MakeDivision(std::move(r), std::move(b));
  if (result->GetContext() == nullptr) result->SetContext(ctx);
  return result;
}

}  // namespace engine

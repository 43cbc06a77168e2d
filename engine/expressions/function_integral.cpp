// The direct integral of a function call: its registered primitive.
#include <memory>

#include "engine/expressions/exceptional_values.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/integral_rules.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

// ∫ln|a*x+b| dx = (a*x+b)·(ln|a*x+b| - 1)/a: the primitives of 1/(a*x+b) are such logarithms,
// which integration by parts meets again.
namespace {

// Answers only for ln with no parameters and one argument abs(w), where w is vName itself or
// something TLinearExpression::Extract accepts; any other shape returns nullptr, so DirectIntegral
// falls back to its general path. For ln|3x+1| the result is (3x+1)·(ln|3x+1| - 1)/3.
PExpression LogarithmOfAbsoluteIntegral(const TFunctionExpression& call, const UString& vName) {
  if (call.Name() != u"ln" || call.ParameterCount() != 0 || call.ArgumentCount() != 1)
    return nullptr;
  const TBaseExpression* argument = call.Arguments()[0].get();
  const auto* abs = NodeAs<TFunctionExpression>(argument ? argument->This() : nullptr);
  if (abs == nullptr || abs->Name() != u"abs" || abs->ParameterCount() != 0 ||
      abs->ArgumentCount() != 1 || !abs->Arguments()[0])
    return nullptr;
  const TBaseExpression* w = abs->Arguments()[0].get();
  std::unique_ptr<TLinearExpression> lin;
  // A bare variable has coefficient 1, so lin stays empty and no division follows.
  if (!TVariableExpression::IsVariable(w, vName)) {
    lin = TLinearExpression::Extract(w, vName);
    if (!lin) return nullptr;
  }
  PExpression lnAbs = call.Copy(false);
  PExpression r = TProductExpression::MakeProduct(
      w->Copy(false),
      TSumExpression::MakeDifference(std::move(lnAbs), TLiteralExpression::MakeUnit()));
  if (lin) {
    r = TProductExpression::MakeDivision(std::move(r), lin->A()->Copy(false));
    r = AtZeroCoefficient(std::move(r), *lin->A(), call, vName);
  }
  // The built tree takes the call's context so that it shares the call's context.
  r->SetContext(call.GetContext());
  return r;
}

}  // namespace

PExpression TFunctionExpression::DirectIntegral(const UString& vName) const {
  // The guard bounds how deeply integrals nest; past the bound, nullptr is returned instead of
  // going deeper.
  TIntegralDepthGuard guard;
  if (guard.Exceeded()) return nullptr;
  TExpressionContext* ctx = GetContext();
  const TFunctionalIntegral* rule =
      (ctx != nullptr && ctx->Integrals() != nullptr)
          ? ctx->Integrals()->GetValues(FName, ParameterCount(), ArgumentCount())
          : nullptr;
  // The message names the call as written, with its own arguments.
  if (rule == nullptr) throw EFunctionIntegral::BuildForCall(Reconstruct());
  // Calls with several arguments, and rules that override, get the rule's own integral with no
  // substitution step.
  if (ArgumentCount() != 1 || rule->Overrides()) return rule->Integral(*this, vName);
  const TBaseExpression* argument = FArguments[0].get();
  if (TVariableExpression::IsVariable(argument, vName)) return rule->Integral(*this, vName);
  // The ln|a*x+b| shape is tried before the general linear substitution.
  if (PExpression r = LogarithmOfAbsoluteIntegral(*this, vName)) return r;
  // ∫f(a*x+b)dx = F(a*x+b)/a
  std::unique_ptr<TLinearExpression> lin = TLinearExpression::Extract(argument, vName);
  // An argument the extraction cannot read as linear in vName gets no primitive here.
  if (!lin) return nullptr;
  PExpression b = lin->A()->Copy(false);
  // For ∫sin(2x+1)dx the rule gives its primitive F of the call, which is then divided by the
  // coefficient 2.
  PExpression r = rule->Integral(*this, vName);
  PExpression result = AtZeroCoefficient(
      TProductExpression::MakeDivision(std::move(r), std::move(b)), *lin->A(), *this, vName);
  // The context is set only when the steps above left none.
  if (result->GetContext() == nullptr) result->SetContext(ctx);
  return result;
}

}  // namespace engine

// Derivatives of function-call nodes: the context's rule for the call.
#include "engine/expressions/derivative_rules.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

namespace {

// The argument w of ln(abs(w)); null for any other call.
const TBaseExpression* LogarithmOfAbsoluteArgument(const TFunctionExpression& call) {
  if (call.Name() != u"ln" || call.ParameterCount() != 0 || call.ArgumentCount() != 1 ||
      !call.Arguments()[0])
    return nullptr;
  const auto* abs = NodeAs<TFunctionExpression>(call.Arguments()[0]->This());
  if (abs == nullptr || abs->Name() != u"abs" || abs->ParameterCount() != 0 ||
      abs->ArgumentCount() != 1)
    return nullptr;
  return abs->Arguments()[0].get();
}

}  // namespace

PExpression TFunctionExpression::Derivative(const UString& vName) const {
  if (!DependsOn(vName)) return TLiteralExpression::MakeZero();
  TExpressionContext* ctx = GetContext();
  // d ln|w| = w'/w, not sgn(w)·w'/|w|: the logarithms of the primitives of 1/w differentiate
  // back to 1/w
  if (const TBaseExpression* w = LogarithmOfAbsoluteArgument(*this)) {
    PExpression dw = w->Derivative(vName);
    if (!dw) return nullptr;
    PExpression r = TProductExpression::MakeDivision(std::move(dw), w->Copy(false));
    if (r->GetContext() == nullptr) r->SetContext(ctx);
    return r;
  }
  TFunctionalDerivative* rule = nullptr;
  if (ctx != nullptr && ctx->Derivatives() != nullptr) {
    rule = ctx->Derivatives()->GetValues(FName, ParameterCount(), ArgumentCount());
  }
  // The message names the call as written: "cot(2*x)", not a count in place of the argument.
  if (rule == nullptr) throw EFunctionDerivative::BuildForCall(Reconstruct());
  return rule->Derivative(*this, vName);
}

PExpression TFunctionExpression::DerivativeOfOrder(const UString& vName, int order) const {
  TExpressionContext* ctx = GetContext();
  if (ctx == nullptr || ctx->Derivatives() == nullptr) return nullptr;
  TFunctionalDerivative* rule =
      ctx->Derivatives()->GetValues(FName, ParameterCount(), ArgumentCount());
  if (rule == nullptr) return nullptr;
  PExpression r = rule->DerivativeOfOrder(*this, vName, order);
  if (r && r->GetContext() == nullptr) r->SetContext(ctx);
  return r;
}

}  // namespace engine

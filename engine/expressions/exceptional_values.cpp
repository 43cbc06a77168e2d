/*
 * Gives a primitive a branch for the one parameter value where its general form fails:
 * AtZeroCoefficient puts 0 for the variable in the integrand, simplifies it and, unless it reads
 * as a non-finite real, returns if{a≡0}(constant*x, primitive).
 */
#include "engine/expressions/exceptional_values.h"

#include <cmath>
#include <utility>

#include "engine/expressions/binary_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/utilities.h"

namespace engine {

// True when collecting the variable names of e finds at least one; a plain number gives false.
bool IsFreeParameter(const TBaseExpression& e) {
  TStringList names;
  TBaseExpression::GetVariableNames(&e, names);
  return !names.empty();
}

PExpression AtExceptionalValue(const TBaseExpression& e, PExpression v, PExpression atValue,
                               PExpression otherwise) {
  // e is copied so the caller keeps it; the condition is the chain e ≡ v.
  PExpression c = TBinaryOperationsExpression::MakeChainOfTwo<TRelationalExpression>(
      e.Copy(false), std::move(v), TUtilities::GetOperatorSign(otIdentically));
  return TFunctionExpression::CreateBinaryparametric(u"if", std::move(c), std::move(atValue),
                                                     std::move(otherwise));
}

PExpression AtZeroCoefficient(PExpression primitive, const TBaseExpression& a,
                              const TBaseExpression& integrand, const UString& vName) {
  // A coefficient naming no variable gets no branch: the primitive is returned as it is.
  if (!IsFreeParameter(a)) return primitive;
  // f(b) read at x = 0, where f(a*x+b) is f(b) for a = 0: a constant the integrators take as one
  PExpression constant = integrand.Copy(false);
  TStructuredExpression::ReplaceInTree(constant, vName, *TLiteralExpression::MakeZero());
  constant->Simplify();
  // an integrand with no value there (1/(a*x) at a = 0) has no primitive to give
  TFloat value = 0;
  if (TLiteralExpression::GetRealValue(constant->This(), value) && !std::isfinite(value))
    return primitive;
  // The context is read before the primitive is moved into the branch, then set on the new root.
  TExpressionContext* ctx = primitive->GetContext();
  PExpression r = AtExceptionalValue(
      a, TLiteralExpression::MakeZero(),
      TProductExpression::MakeProduct(std::move(constant), TVariableExpression::Create(vName)),
      std::move(primitive));
  if (ctx != nullptr) r->SetContext(ctx);
  return r;
}

}  // namespace engine

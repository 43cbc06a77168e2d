// The direct integral of a sum: term by term.
#include <optional>

#include "engine/expressions/integral_depth.h"
#include "engine/expressions/sum_expression.h"

namespace engine {

PExpression TSumExpression::DirectIntegral(const UString& vName) const {
  // When the guard reports its depth exceeded, no term is integrated and the sum has no integral.
  TIntegralDepthGuard guard;
  if (guard.Exceeded()) return nullptr;
  std::optional<TExpressionList> integrals = Integrals(Operands(), vName);
  // One term without an integral leaves the whole sum without one.
  if (!integrals) return nullptr;
  TStringList signs = Operators();
  PExpression r = std::make_unique<TSumExpression>(UString(NotDefinedText), std::move(signs),
                                                   std::move(*integrals));
  // The new sum takes this sum's context only when it has none of its own.
  if (r->GetContext() == nullptr) r->SetContext(GetContext());
  return r;
}

}  // namespace engine

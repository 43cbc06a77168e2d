// The linear form A*x+B of an expression in one variable x, where neither A nor B depends on x.
// Extract decides whether an expression is linear and hands back a read-only node whose X, A
// and B are views into its own operands: callers read them, copy what they keep and free the
// node. The substitution rule of the direct integrals and the linear matchers use it.
#pragma once

#include <memory>

#include "engine/expressions/sum_expression.h"

namespace engine {

class TVariableExpression;

class TLinearExpression : public TSumExpression {
  ZV_CLASS_DECL(TLinearExpression)
 public:
  // Checks the parts before taking any: a null x or a raises ENULLArgument; a zero or NaN
  // coefficient, or an a or b that depends on the variable, raises EWrongArgument; the caller
  // then keeps x, a and b.
  static std::unique_ptr<TLinearExpression> Create(const UString& aValue,
                                                   std::unique_ptr<TVariableExpression>&& x,
                                                   PExpression&& a, PExpression&& b);

  // A new linear node of expr in vName, or null when expr is not linear in vName or does not
  // depend on it. expr is only read; the node holds copies, unsimplified.
  static std::unique_ptr<TLinearExpression> Extract(const TBaseExpression* expr,
                                                    const UString& vName);

  TVariableExpression* X() const { return FX; }
  TBaseExpression* A() const { return FA; }
  // Null when there is no offset.
  TBaseExpression* B() const { return FB; }

  // X, A and B point into the operands, so the node is never edited.
  void Simplify() override {}
  void SimplifyOver() override {}

  // Use Create; public only for std::make_unique.
  TLinearExpression(UString aValue, TStringList&& theOperators, TExpressionList&& theOperands);

 private:
  // The coefficient's own literal when the product with x consumed it (1, -1) or for ∞.
  PExpression FAData;
  TVariableExpression* FX = nullptr;
  TBaseExpression* FA = nullptr;
  TBaseExpression* FB = nullptr;
};

}  // namespace engine

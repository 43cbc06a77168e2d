// Integral notation inside a formula: ∫f∂x (indefinite) or ∫f∂x{a b}. Its explicit tree is the
// antiderivative F, or F(b)-F(a) with limits; its text stays the notation. Without an operand
// the integrand is 1.
#pragma once

#include "engine/expressions/implicit_expression.h"

namespace engine {

class TIntegralExpression : public TImplicitLimitExpression {
  ZV_CLASS_DECL(TIntegralExpression)
 public:
  using TImplicitLimitExpression::TImplicitLimitExpression;

  // --- base slots ---
  // The text is kept while the operand, the limits and the variable stay as they were: the
  // passes over a tree that holds the notation compare the texts of its parents again and again.
  UString Reconstruct() const override { return Text(); }
  const UString& KeptText(UString&) const override { return Text(); }
  std::uint64_t TextStamp() const override;
  // With limits the integration variable is bound: the node does not depend on it.
  bool IsConstant() const override;
  bool DependsOn(const UString& vName) const override;
  UString Print(int level) const override;

  // --- structured slots ---
  int GetOperationPrecedence() const override;

  // --- calculus ---
  // ∂/∂x of ∫f∂x is f; by a parameter of an integrand with an infinite limit the integral of
  // its derivative (F written at ∞ has none); otherwise the derivative of the explicit tree.
  PExpression Derivative(const UString& vName) const override;
  // The explicit tree's antiderivative.
  PExpression DirectIntegral(const UString& vName) const override;

  // --- the family's slots ---
  // The antiderivative raises EExpressionIntegral when none is found.
  void Update() const override;
  // ∫ of ∂ⁿf/∂xⁿ over x is ∂ⁿ⁻¹f/∂xⁿ⁻¹.
  void AbsorbOperand() override;
  // The integral of 0 is 0.
  void ReduceOperand() override;
  // With a limit written as ±∞ the notation stands for itself: F written there is no value,
  // and the notation's formula takes F's limit.
  PExpression CreateExplicit(bool simplified) const override;
  // The explicit tree is made simplified when it is read: simplifying the node does not look
  // for an antiderivative, which a derivative by a limit does not need and which would be
  // sought again at every pass over a tree that holds the notation.
  void SimplifyExplicit() override;

  // The antiderivative of the operand (of 1 without one), unsimplified: g itself for ∂g/∂x.
  // Raises EExpressionIntegral when none is found.
  PExpression Primitive() const;

  // ∞, -∞ (or Inf, Infinity) as written.
  static bool IsInfiniteLimit(const TBaseExpression& e);

  // As TDerivativeExpression::MustEnclose.
  static bool MustEnclose(const TBaseExpression* opnd, int precedence);

  // F(x2) - F(x1), simplified, from the antiderivative F, which is simplified first: the
  // y*(-cos(y*x)/y) of y*sin(y*x) would be NaN at y = 0 where -cos(y*x) is not. Takes f.
  // at1, at2: where given, copies of them stand for F(x1), F(x2) (F's limits there).
  static PExpression LimitsDifference(PExpression f, const UString& vName,
                                      const TBaseExpression& x1, const TBaseExpression& x2,
                                      const TBaseExpression* at1 = nullptr,
                                      const TBaseExpression* at2 = nullptr);

 private:
  mutable TTextCache FText;
  mutable UString FTextVariable;
  const UString& Text() const;
  UString WriteText() const;

 protected:
  // f(b)·b' - f(a)·a' by vName, for an integrand f that does not depend on vName.
  PExpression LimitsDerivative(const UString& vName) const;
  // ∫ ∂f/∂v dx from a to b + f(b)·b' - f(a)·a' by vName: the derivative where an end is ±∞.
  PExpression DerivativeUnderIntegral(const UString& vName) const;
  // The derivative by vName through F(b) - F(a) (`explicitDerivative`), chosen at calculation
  // against that of the same integral with a literal ±∞ end for each end that is no number
  // and turns out ±∞ (a variable holding ∞, 2*∞): if{b≡∞}(.. if{b≡-∞}(.. ..)), ends from
  // `end` on.
  PExpression DerivativeAtInfiniteEnds(const UString& vName, PExpression explicitDerivative,
                                       int end) const;
  PExpression CreateSame(TExpressionContext* ctxt, const UString& aValue, PExpression anOperand,
                         PExpression L1, PExpression L2, const UString& ivar) const override;
};

}  // namespace engine

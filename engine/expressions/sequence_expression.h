// Sums and products over an integer index written inside a formula: ∑f{i=a:b}, ∏f{i=a:b}.
// The node binds its index with the variable and limits of TImplicitLimitExpression. Its
// explicit tree is the written-out chain f(a)+...+f(b) (or the product) when both limits are
// integer literals; numbers do not need it: the translator compiles the node into a sequence
// formula that iterates at evaluation time.
#pragma once

#include <cstdint>

#include "engine/expressions/implicit_expression.h"
#include "engine/foundation/operator_catalogue.h"

namespace engine {

class TImplicitSequenceExpression : public TImplicitLimitExpression {
  ZV_CLASS_DECL(TImplicitSequenceExpression)
 public:
  // A written-out chain holds at most this many terms, nested sequences counted together
  // (a sum over j of a sum over i from 1 to 100 writes out 100 terms per j): beyond it Unroll
  // raises EZovezudi and the node has no explicit tree (it is still calculated, by iteration).
  // Simplifying a product of a thousand factors takes a fifth of a second.
  static constexpr std::int64_t UnrollTermLimit = 1000;

  using TImplicitLimitExpression::TImplicitLimitExpression;

  // "∑" or "∏".
  UString Name() const { return GetName(); }
  // otAdd or otMultiply: the operator that joins the terms.
  TOperatorType OperatorType() const { return GetOperatorType(); }

  // --- base slots ---
  UString Reconstruct() const override;
  UString Print(int level) const override;
  // Not constant when the operand is not (an operand holding the index never is); otherwise
  // constant unless a limit is not.
  bool IsConstant() const override;
  // Never on the index itself; on the operand's variables and the limits' variables.
  bool DependsOn(const UString& vName) const override;
  PExpression Derivative(const UString& vName) const override;

  // --- structured and family slots ---
  int GetOperationPrecedence() const override;
  // The written-out chain when both limits are 32-bit integer literals, b >= a and the terms
  // (nested ones included) stay within UnrollTermLimit; none otherwise.
  void Update() const override;
  void AbsorbOperand() override {}
  // A constant operand over integer limits folds the node: n*c / c^n, n = b - a + 1.
  void ReduceOperand() override;

  // --- the sequence slots ---
  // The chain of the operand with the index set to a, a + 1, ..., b. Raises EZovezudi when
  // the terms (nested sequences included) exceed UnrollTermLimit.
  virtual PExpression Unroll(std::int32_t a, std::int32_t b) const;
  // The real value of the sequence of b - a + 1 terms that all equal x.
  virtual TFloat FoldValue(std::int32_t a, std::int32_t b, TFloat x) const = 0;
  // The same for a named constant written as symbol ("π", "e").
  virtual PExpression FoldConstant(std::int32_t a, std::int32_t b, const UString& symbol) const = 0;
  // EDerivative when a limit depends on vName (the sum would change its number of terms).
  virtual void CheckLimits(const UString& vName) const;
  // The derivative of a node that depends on vName, after CheckLimits.
  virtual PExpression SequenceDerivative(const UString& vName) const = 0;

  // Whether the operand needs round brackets in the notation.
  static bool MustEnclose(const TBaseExpression* opnd, int precedence);

 protected:
  virtual UString GetName() const = 0;
  virtual TOperatorType GetOperatorType() const = 0;
  // The number of terms from a to b (64-bit: b - a + 1 may exceed the 32-bit range).
  static std::int64_t TermCount(std::int32_t a, std::int32_t b) {
    return static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a) + 1;
  }
  // The limits as 32-bit integers a <= b; false when they are not integer literals in that
  // order (the node can then be neither folded nor written out).
  bool GetIntegerLimits(std::int32_t& a, std::int32_t& b) const;
  // A degenerate node integrates as its operand (null without one).
  PExpression DegeneratedIntegral(const UString& vName) const;
};

// ∑f{i=a:b}: the terms joined by "+".
class TImplicitSumExpression : public TImplicitSequenceExpression {
  ZV_CLASS_DECL(TImplicitSumExpression)
 public:
  using TImplicitSequenceExpression::TImplicitSequenceExpression;

  PExpression DirectIntegral(const UString& vName) const override;
  TFloat FoldValue(std::int32_t a, std::int32_t b, TFloat x) const override;
  PExpression FoldConstant(std::int32_t a, std::int32_t b, const UString& symbol) const override;
  // The sum of the operand's derivatives.
  PExpression SequenceDerivative(const UString& vName) const override;

 protected:
  UString GetName() const override;
  TOperatorType GetOperatorType() const override { return otAdd; }
  PExpression CreateSame(TExpressionContext* ctxt, const UString& aValue, PExpression anOperand,
                         PExpression L1, PExpression L2, const UString& ivar) const override;
};

// ∏f{i=a:b}: the terms joined by "*".
class TImplicitProductExpression : public TImplicitSequenceExpression {
  ZV_CLASS_DECL(TImplicitProductExpression)
 public:
  // The derivative of a written-out product of n factors has n terms of n factors, and its
  // antiderivative is searched by expanding it: beyond this many factors both raise EZovezudi
  // instead of working for minutes.
  static constexpr std::int64_t CalculusFactorLimit = 100;

  using TImplicitSequenceExpression::TImplicitSequenceExpression;

  PExpression DirectIntegral(const UString& vName) const override;
  TFloat FoldValue(std::int32_t a, std::int32_t b, TFloat x) const override;
  PExpression FoldConstant(std::int32_t a, std::int32_t b, const UString& symbol) const override;
  // The derivative of the written-out product; EDerivative when there is none.
  PExpression SequenceDerivative(const UString& vName) const override;

 private:
  // The written-out product, null when there is none; raises EZovezudi naming `operation`
  // when it has more than CalculusFactorLimit factors.
  const TBaseExpression* CheckedExplicit(const char16_t* operation) const;

 protected:
  UString GetName() const override;
  TOperatorType GetOperatorType() const override { return otMultiply; }
  PExpression CreateSame(TExpressionContext* ctxt, const UString& aValue, PExpression anOperand,
                         PExpression L1, PExpression L2, const UString& ivar) const override;
};

// Puts the three classes in the program's class list.
void RegisterSequenceExpressionClasses();

}  // namespace engine

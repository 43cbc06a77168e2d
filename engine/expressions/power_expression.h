// Powers. A power chain holds a base followed by one or more exponents joined by "^" and is
// read from the left: a^b^c means (a^b)^c. MakePower, MakeSquare and MakeSquareRoot are how the
// rest of the engine builds powers.
#pragma once

#include "engine/expressions/binary_expression.h"

namespace engine {

class TPowerExpression : public TBinaryOperationsExpression {
  ZV_CLASS_DECL(TPowerExpression)
 public:
  using TBinaryOperationsExpression::TBinaryOperationsExpression;

  int GetOperationPrecedence() const override;
  TBinaryOperationType GetBinaryType() const override { return botPower; }
  // integration
  // (a*x+b)^n, (a*x+b)^-1 and c^(a*x+b); null for other shapes.
  PExpression DirectIntegral(const UString& vName) const override;

  // --- differentiation ---
  // Null without operands; a longer chain is nested from the left first.
  PExpression Derivative(const UString& vName) const override;
  // The derivative of f^g by vName. Takes f and g.
  static PExpression PowerDerivative(PExpression f, PExpression g, const UString& vName);

  // --- simplification passes ---
  // A power base joins the chain ((a^b)^c = a^b^c); a root base becomes a half exponent
  // ((√a)^b = a^(1/2*b)).
  void MergeOperands() override;
  // A unit base or a zero exponent gives 1, unit exponents go, several exponents become their
  // product (a^b^c = a^(b*c)), and (-a)^k = a^k for an even k.
  void ReduceOperands() override;
  // True when joining the exponents a^b^c into a^(b*c) could change the value for a negative
  // base: an even partial product such as (y^2)^x = |y|^(2*x), or exponents whose partial
  // products are unknown.
  bool HidesSignOfBase() const;
  // Numeric operands are raised: 2^10 = 1024; numeric exponents are multiplied.
  void FoldConstants() override;
  // A base whose value is never negative: a positive number (also e and π) or |u|.
  static bool IsNonnegativeBase(const TBaseExpression* b);
  // The value of an exponent written as a number or as an exact quotient of integers (the 1/2
  // of a root's derivative, (x^2)^(1/2-1)).
  static bool IsNumericExponent(const TBaseExpression* e, TFloat& v);

  // --- expansion ---
  // Some operand can be expanded, the base is a product, or the base is a sum raised to an
  // integer above 1.
  bool CanExpand() const override;
  // (a*b/c)^n = a^n*b^n/c^n; (a+b)^k = the distributed product of k copies of a+b.
  PExpression Expand() const override;

  // New tree nesting the chain from the left: a^b^c gives the power of a^b to c (copies).
  PExpression NestPowers() const;
  // New tree a^(b*c*...) of copies: the base to the product of the exponents.
  PExpression CollapseExponents() const;

  // --- factories: each takes the nodes passed; the result is not simplified ---
  // x^1 = x; x^0 = 1; 1^y = 1; otherwise x^y (0^y is left as a power).
  static PExpression MakePower(PExpression x, PExpression y);
  // value^2; a literal 0, 1, ∞ or NaN gives a new literal of itself.
  static PExpression MakeSquare(PExpression value);
  // value^(1/2); a literal 0, 1, ∞ or NaN gives a new literal of itself.
  static PExpression MakeSquareRoot(PExpression value);
};

}  // namespace engine

// Products: chains of "*", "/", "•" and "×", combined from left to right (a/b*c is (a/b)·c,
// a/b/c is a/(b·c)). A divisor is an operand after "/"; every other operand, the first one
// included, is a multiplier. The factories here are how the rest of the engine builds products
// and quotients; the rules rely on the exact trees they return.
#pragma once

#include "engine/expressions/binary_expression.h"

namespace engine {

class TFraction;

class TProductExpression : public TBinaryOperationsExpression {
  ZV_CLASS_DECL(TProductExpression)
 public:
  using TBinaryOperationsExpression::TBinaryOperationsExpression;

  int GetOperationPrecedence() const override;
  TBinaryOperationType GetBinaryType() const override { return botProduct; }
  // integration
  // 1/u for a linear u gives ln; otherwise the constant factors are pulled out and the rest
  // integrated; null when there is nothing to pull out.
  PExpression DirectIntegral(const UString& vName) const override;
  // Copies of the factors free of vName (constantPart) and of the others (variablePart), each
  // a chain or null; negations of variable factors move to the constant part as -1.
  void SeparateConstant(const UString& vName, PExpression& constantPart,
                        PExpression& variablePart) const;

  // --- differentiation ---
  // The quotient rule over the multipliers and divisors, or the product rule without divisors.
  PExpression Derivative(const UString& vName) const override;
  // Sum of the chains with one factor differentiated in turn (each chain keeps the signs);
  // null for no multipliers. Takes both lists.
  static PExpression ProductDerivative(TExpressionList multipliers, TStringList operators,
                                       const UString& vName);
  // (n'*d - n*d')/d^2, or n'/d when d is free of vName. Takes n and d.
  static PExpression DivisionDerivative(PExpression n, PExpression d, const UString& vName);

  // --- simplification passes ---
  // Absorbs nested products, cancels pairs of negations, gathers the sign on the first factor,
  // joins equal bases into powers (x*y*x = y*x^2) and turns x^-1 into a division; repeated
  // until nothing changes.
  void MergeOperands() override;
  // A divisor that would fold to 0 keeps its form: the sign of the zero it stands for decides
  // the sign of the infinity.
  void SimplifyOperands() override;
  // Drops unit factors, answers 0 for a zero multiplier, cancels equal multipliers and
  // divisors (x*y/(x*z) = y/z).
  void ReduceOperands() override;
  // Folds the numeric factors into one exact or real constant at the front (x/2/3 = 1/6*x).
  void FoldConstants() override;
  // The numbers multiplied and divided (flags and values as GetRealValues makes them) are
  // finite and nonzero, but their product overflows to an infinity or underflows to 0.
  bool FoldLeavesRange(const TOperandFlags& real, const TOperandValues& values) const;
  // A two-factor chain of a negation and a sum, variable, indexing or function node becomes
  // that node negated; whether it applied.
  bool AbsorbNegation();

  // --- expansion ---
  // Some operand can be expanded, or a sum stands after "*", "•" or "×".
  bool CanExpand() const override;
  // The multiplied sums distributed over the other factors: (a+b)*c = a*c+b*c.
  PExpression Expand() const override;

  // Degenerate, or every sign is "*" or "/".
  bool IsInvertible() const;
  // Negates the product in place through its first factor.
  void Negate();
  // New tree N/D from copies (N the chain of the multipliers, D that of the divisors, a
  // one-item chain being the item itself); just N without divisors. The node is unchanged.
  PExpression ToFraction() const;
  // Copies of the multipliers with the signs between them, and of the divisors joined by "*".
  // A sign outside the product class raises EUnsupportedExpressionType.
  void SplitFraction(TExpressionList& multipliers, TExpressionList& divisors,
                     TStringList& multiplierSigns, TStringList& divisorSigns) const;

  // --- factories: each takes the nodes passed; the result is not simplified ---
  // operand1 Sign operand2, no folding.
  static PExpression MakeOperation(PExpression operand1, PExpression operand2, const UString& Sign);
  // NaN·x = NaN; 0·x = 0 unless x is infinite; 1·x = x; -1·x = -x; otherwise x1*x2.
  static PExpression MakeProduct(PExpression x1, PExpression x2);
  // NaN; x/1 = x; 0/x = 0 unless x is 0; x/-1 = -x; otherwise x1/x2.
  static PExpression MakeDivision(PExpression x1, PExpression x2);
  // The quotient 1/2.
  static PExpression MakeHalf();
  // Left fold of the items with MakeProduct; null for no items.
  static PExpression SimplifyProduct(TExpressionList multipliers);

  // expr's This is a product of integral real numbers; r is their exact quotient (1/1 when
  // not). A product that does not fit 64 bits answers false; a zero divisor raises EZeroDivide.
  static bool IsRational(const TBaseExpression* expr, TFraction& r);

  // --- signs: any sign outside the product class raises EUnsupportedExpressionType ---
  // "*" and "/" are invertible, "•" and "×" are not.
  static bool IsInvertibleSign(const UString& Sign);
  static bool IsDivisionSign(const UString& Sign);
  // "*" <-> "/".
  static void InvertProductSign(UString& Sign);

 private:
  enum class TMergeResult { mrUnchanged, mrChanged, mrEnded };
  // One pass of the merge steps; negatedPower tells that a merged power was negated.
  TMergeResult MergePass(bool& negatedPower);
  bool AbsorbNested();
  bool CancelNegations();
  // Every operand a number and every sign "*" or "/": left to FoldConstants.
  bool NumbersOnly() const;
  // Whether the chain was left with a single operand (the merge then ends).
  bool GatherSign(bool& changed);
  // Negate, with the new first factor simplified as its text would be when read again: a
  // negated sum distributes its sign, -(x-1)*3 is (-x+1)*3 (else Simplify of the result would
  // change it once more).
  void NegateFirstFactor();
  bool CollectBases(bool& negatedPower);
  bool MoveNegativeExponent();
};

}  // namespace engine

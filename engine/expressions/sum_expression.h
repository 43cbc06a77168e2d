// Sums: chains of additions and subtractions. Operand 0 is always added; operand i is added
// after "+" and subtracted after "-". MakeSum and MakeDifference are how the rest of the engine
// builds every sum and difference.
#pragma once

#include "engine/expressions/binary_expression.h"

namespace engine {

class TProductExpression;

class TSumExpression : public TBinaryOperationsExpression {
  ZV_CLASS_DECL(TSumExpression)
 public:
  using TBinaryOperationsExpression::TBinaryOperationsExpression;

  int GetOperationPrecedence() const override;
  TBinaryOperationType GetBinaryType() const override { return botSum; }
  // integration
  // Term by term; null when a term has no integral. Not simplified.
  PExpression DirectIntegral(const UString& vName) const override;

  // --- differentiation ---
  // The sum of the operands' derivatives with the same signs, unsimplified; 0 when free of vName.
  PExpression Derivative(const UString& vName) const override;

  // --- simplification passes ---
  // Flattens nested sums and negations into the sign list: a-(b-c) becomes a-b+c.
  void MergeOperands() override;
  // Collects terms with identical texts into integer multiples: a-b-b becomes a-2*b.
  void ReduceOperands() override;
  // Folds the numeric and exact rational terms into one constant: 1+x+2 becomes 3+x.
  void FoldConstants() override;

  // Negates the sum in place: operand 0 is negated and every sign inverted (a-b+c becomes
  // -a+b-c). A sign other than "+" or "-" raises EUnsupportedExpressionType, leaving the sum
  // unchanged.
  void Negate();

  // --- factories: each takes both operands; the result is not simplified ---
  // 0+x = x, x+0 = x, -u+-v = -(u+v), x+-v = x-v, otherwise the sum x1+x2.
  static PExpression MakeSum(PExpression x1, PExpression x2);
  // x-0 = x, 0-x = -x, x--v = x+v, otherwise the sum x1-x2.
  static PExpression MakeDifference(PExpression x1, PExpression x2);

  // --- signs: any sign but "+" and "-" raises EUnsupportedExpressionType with its kind ---
  static bool IsSubtraction(const UString& sign);
  static void InvertSign(UString& sign);

 private:
  // The two-operand sum x1 sign x2, text NOT_DEFINED.
  static PExpression CreateSum(PExpression x1, PExpression x2, const UString& sign);
  // One walk of MergeOperands; whether it changed the sum. The products it negated are added
  // to `negated`.
  bool MergeWalk(std::vector<TProductExpression*>& negated);
  // One round of ReduceOperands' like terms; whether any term was collected.
  bool CollectLikeTerms();
  // Some operand after the first is a product (only a product can match a negated one).
  bool HasLaterProduct() const;
  // The exact fraction n/d of x when one fits FractionLimit, else the real literal of x.
  static PExpression MakeConstant(TFloat x);
};

}  // namespace engine

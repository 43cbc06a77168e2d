// Unary operator nodes: a prefix, postfix or outfix operator applied to one operand (-x, √x,
// ¬p, x!, |x|), with the factories and shape tests through which the rules negate and take roots.
#pragma once

#include "engine/expressions/base_expression.h"
#include "engine/foundation/operator_catalogue.h"

namespace engine {

class TUnaryOperatorExpression final : public TStructuredExpression {
  ZV_CLASS_DECL(TUnaryOperatorExpression)
 public:
  // Takes the operand (null allowed).
  TUnaryOperatorExpression(UString aValue, UString aSign, TOperatorPosition pos,
                           PExpression anOperand);
  static std::unique_ptr<TUnaryOperatorExpression> Create(const UString& aValue,
                                                          const UString& aSign,
                                                          TOperatorPosition pos,
                                                          PExpression anOperand);

  const UString& Sign() const { return FSign; }
  TOperatorPosition Position() const { return FPosition; }
  TBaseExpression* Operand() const { return FOperand.get(); }
  // Hands the operand over; the node keeps none.
  PExpression TakeOperand() { return std::move(FOperand); }
  // Puts an operand in place of the one taken (the text is written anew when read).
  void SetOperand(PExpression anOperand) { FOperand = std::move(anOperand); }
  // Kind of the sign as a unary operator; otUnknown for an empty or unknown sign.
  TOperatorType OperatorType() const;

  // --- base slots ---
  TExpressionContext* GetChildrenContext() const override;
  void SetChildrenContext(TExpressionContext* ctx) override;
  // The kept text, written again when the operand or the sign changed.
  UString Reconstruct() const final;
  const UString& KeptText(UString&) const final { return Text(); }
  std::uint64_t TextStamp() const override;
  bool IsConstant() const override;
  bool DependsOn(const UString& vName) const override;
  void AddVariableNames(TStringList& names) const override;
  void Simplify() override;
  // Simplify over an operand that is simplified already: the operand is not walked again.
  void SimplifyOver();
  UString ToString() const override;
  UString Print(int level) const override;

  // --- structured slots ---
  int GetOperationPrecedence() const override;
  // Drops the sign: the node then stands for its operand.
  void MakeDegenerated() override { FSign.clear(); }
  bool IsDegenerated() const override { return FSign.empty(); }
  TBaseExpression* Degenerated() const override { return FOperand.get(); }
  TExpressionList Release() override;
  PExpression CreateExplicit(bool simplified) const override;
  // Over a literal the text is copied: "-2" reads back as one literal.
  PExpression CopyNode(TExpressionContext* ctx) const override;
  int ReplaceInChildren(const UString& vName, const TBaseExpression& expr) override;
  // integration
  // By operator kind: minus-like signs over the operand's integral, √ of a linear operand,
  // |u| as sgn(u)*∫u; kinds without a rule raise EExpressionTypeIntegral.
  PExpression DirectIntegral(const UString& vName) const override;

  // Puts the inner node of a degenerate operand in the operand's place.
  void MergeDegeneratedOperand();
  // Whether opnd needs round brackets in this node's text.
  bool MustEnclose(const TBaseExpression* opnd) const;

  // --- factories: each takes expr; it ends inside the result or is freed ---
  static PExpression Negate(PExpression expr);
  static PExpression Sqrt(PExpression expr);
  static PExpression Factorial(PExpression expr);
  static PExpression Abs(PExpression expr);

  // --- differentiation ---
  // By operator kind; kinds without a rule raise EOperatorDerivative.
  PExpression Derivative(const UString& vName) const override;
  // 1/(2*√u) times u'; 0 when u is free of vName. Takes operand.
  static PExpression SqrtDerivative(PExpression operand, const UString& vName);

  // --- shape tests ---
  // The shape -(1), also under a degenerate unary wrapper.
  static bool IsNegation(const TBaseExpression* expr);
  // expr itself is a non-degenerate unary node of kind t.
  static bool IsUnary(const TBaseExpression* expr, TOperatorType t);
  // As above and, when vName is not empty, the operand is the variable vName.
  static bool IsUnary(const TBaseExpression* expr, TOperatorType t, const UString& vName);

 private:
  // The simplification of each operator kind, once the operand is simplified and unwrapped.
  void SimplifyByKind();
  const UString& Text() const;
  UString WriteText() const;

  mutable TTextCache FText;
  mutable UString FTextSign;
  mutable TOperatorPosition FTextPosition{};

  UString FSign;
  TOperatorPosition FPosition;
  PExpression FOperand;
};

}  // namespace engine

// Derivative notation inside a formula: ∂ⁿf/∂x₁ᵏ¹∂x₂ᵏ²... Its explicit tree is the operand
// differentiated step by step (each step simplified); its text stays the notation.
#pragma once

#include <vector>

#include "engine/expressions/implicit_expression.h"

namespace engine {

class TDerivativeExpression : public TImplicitOperatorExpression {
  ZV_CLASS_DECL(TDerivativeExpression)
 public:
  // Takes the operand; the arrays are kept as given (tree building checks names and orders).
  TDerivativeExpression(TExpressionContext* ctxt, UString aValue, PExpression anOperand,
                        TStringArray vars, std::vector<int> orders);

  // The differentiation variables in written order, and the order of each.
  const TStringArray& Variables() const { return FVariables; }
  const std::vector<int>& Orders() const { return FOrders; }
  // The sum of the orders.
  int Order() const;

  // --- base slots ---
  UString Reconstruct() const override;
  // The operand and then the differentiation variables.
  void AddVariableNames(TStringList& names) const override;
  UString Print(int level) const override;

  // --- structured slots ---
  int GetOperationPrecedence() const override;
  // No variables: the node stands for its operand.
  bool IsDegenerated() const override { return FVariables.empty(); }
  void MakeDegenerated() override;
  // A differentiation variable can be renamed to another variable only (EWrongArgument).
  int ReplaceInChildren(const UString& vName, const TBaseExpression& expr) override;

  // --- calculus ---
  PExpression Derivative(const UString& vName) const override;
  // Lowers the order of a lone variable, otherwise integrates inside the notation.
  PExpression DirectIntegral(const UString& vName) const override;

  // --- the family's slots ---
  void Update() const override;
  // ∂/∂x of ∂f/∂y is one node; ∂/∂x of ∫f∂x is f.
  void AbsorbOperand() override;
  // A variable the operand does not contain makes the node 0.
  void ReduceOperand() override;
  PExpression BuildSame(PExpression opnd) const override;

  // A new node over a copy of the operand with one more order of vName.
  virtual PExpression ImplicitDerivative(const UString& vName) const;

  // --- class-level ---
  // Whether opnd needs round brackets in derivative or integral notation.
  static bool MustEnclose(const TBaseExpression* opnd, int precedence);
  // One order less for entry vn; when none is left the entry goes from both arrays (true).
  static bool DecreaseOrder(int vn, TStringArray& vars, std::vector<int>& orders);

 protected:
  // The class's own constructor for new nodes of the same kind.
  virtual PExpression CreateSame(TExpressionContext* ctxt, const UString& aValue,
                                 PExpression anOperand, TStringArray vars,
                                 std::vector<int> orders) const;

 private:
  int IndexOfVariable(const UString& vName) const;

  TStringArray FVariables;
  std::vector<int> FOrders;
};

}  // namespace engine

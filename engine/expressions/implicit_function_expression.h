// A call of a user function inside a formula: name(arguments). The operand is the tree of the
// function's formula (kept as it was when the call was built); the explicit tree is that formula
// with the arguments put in place of the function's variables. The text is the call as written.
#pragma once

#include "engine/expressions/implicit_expression.h"

namespace engine {

class TImplicitFunctionExpression : public TImplicitOperatorExpression {
  ZV_CLASS_DECL(TImplicitFunctionExpression)
 public:
  // Takes the formula tree and the arguments; as many arguments as variables, else
  // EArgumentException "Variable-Argument count" (nothing is kept then).
  TImplicitFunctionExpression(TExpressionContext* ctxt, UString aValue, UString aName,
                              TStringArray variables, PExpression anOperand,
                              TExpressionList arguments);

  const UString& Name() const { return FName; }
  // The function's own variables, in definition order.
  const TStringArray& Variables() const { return FVariables; }
  const TExpressionList& Arguments() const { return FArguments; }

  // --- base slots ---
  TExpressionContext* GetChildrenContext() const override;
  void SetChildrenContext(TExpressionContext* ctx) override;
  UString Reconstruct() const override;
  // The call over copies of its formula tree and arguments, while ctx still holds the function
  // with as many variables (its text would then read back as this call); null otherwise.
  PExpression CopyNode(TExpressionContext* ctx) const override;
  // A variable of the function counts only where its formula uses it.
  bool IsConstant() const override;
  bool DependsOn(const UString& vName) const override;
  // The arguments' names.
  void AddVariableNames(TStringList& names) const override;
  UString Print(int level) const override;

  // --- structured slots ---
  int GetOperationPrecedence() const override;
  // Hands over the formula tree, then the arguments.
  TExpressionList Release() override;
  // The arguments; the formula only for names that are not the function's own variables.
  int ReplaceInChildren(const UString& vName, const TBaseExpression& expr) override;

  // --- calculus (through the explicit tree) ---
  PExpression Derivative(const UString& vName) const override;
  PExpression DirectIntegral(const UString& vName) const override;

  // --- the family's slots ---
  void Update() const override;
  // The arguments are simplified; the formula is not.
  void SimplifyOperands() override;
  void MergeDegeneratedOperand() override;
  void AbsorbOperand() override {}
  void ReduceOperand() override {}
  PExpression BuildSame(PExpression opnd) const override;

 private:
  UString FName;
  TStringArray FVariables;
  // Placeholder per variable: sub_<variable>_<position>_.
  TStringArray FSubNames;
  TExpressionList FArguments;
};

}  // namespace engine

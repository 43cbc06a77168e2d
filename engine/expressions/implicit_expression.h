// Implicit operator nodes: operations written in a formula that the engine does not evaluate
// directly (a derivative, a user-function call, an integral, a sum or product over an index).
// Each keeps what was written (an operand and the operator's settings) and, on demand, an
// explicit tree of ordinary nodes that means the same. The text written back is always the
// notation; evaluation, differentiation and integration go through the explicit tree where the
// node cannot do better.
//
// TImplicitLimitExpression is the base of the operators that bind a variable and may carry two
// limits (integrals, sums and products).
#pragma once

#include "engine/expressions/base_expression.h"
#include "engine/runtime/base_types.h"

namespace engine {

class TImplicitOperatorExpression : public TStructuredExpression {
  ZV_CLASS_DECL(TImplicitOperatorExpression)
 public:
  // The context is ctxt (when null, the first found among the children); takes the operand.
  TImplicitOperatorExpression(TExpressionContext* ctxt, UString aValue, PExpression anOperand);

  TBaseExpression* Operand() const { return FOperand.get(); }
  // The cached explicit tree; built by Update on the first read after every change. May be
  // null: not every node has an explicit form.
  TBaseExpression* Explicit() const;
  // The cache as it is, without building it.
  TBaseExpression* CachedExplicit() const { return FExplicit.get(); }
  // Takes the operand out; the node keeps none (the merge steps of the kinds move it).
  PExpression TakeOperand() { return std::move(FOperand); }

  // --- base slots ---
  TExpressionContext* GetChildrenContext() const override;
  void SetChildrenContext(TExpressionContext* ctx) override;
  bool IsConstant() const override;
  bool DependsOn(const UString& vName) const override;
  // The operand's names.
  void AddVariableNames(TStringList& names) const override;
  // The family's seven steps: the operand simplified and unwrapped, absorbed and reduced by the
  // kind, then the explicit tree rebuilt and simplified.
  void Simplify() override;
  UString ToString() const override;

  // --- structured slots ---
  TBaseExpression* Degenerated() const override { return FOperand.get(); }
  // Hands the operand over (and the kind's further children).
  TExpressionList Release() override;
  // A copy of the explicit tree when there is one, otherwise a copy of the node itself.
  PExpression CreateExplicit(bool simplified) const override;
  // The operand's replacements; any change drops the explicit tree.
  int ReplaceInChildren(const UString& vName, const TBaseExpression& expr) override;

  // --- the family's slots ---
  // The operand's real value (through degenerate wrappers and unary minus).
  virtual bool GetOperandValue(TFloat& x) const;
  // Rebuilds the explicit tree (null when the node has no explicit form).
  virtual void Update() const = 0;
  // Drops the cached explicit tree.
  virtual void ClearExplicit() const;
  // Replaces the variable vName by copies of expr in the operand (the operand itself too).
  virtual int ReplaceInOperand(const UString& vName, const TBaseExpression& expr);
  // Simplify step 2.
  virtual void SimplifyOperands();
  // Simplify step 3: the inner node of a degenerate operand takes the operand's place.
  virtual void MergeDegeneratedOperand();
  // Simplify step 4: the kind swallows an operand it can merge with (∂/∂x of ∂f/∂y, ...).
  virtual void AbsorbOperand() = 0;
  // Simplify step 5: the kind folds an operand that makes it trivial.
  virtual void ReduceOperand() = 0;
  // Simplify step 7: the explicit tree rebuilt, simplified and unwrapped.
  virtual void SimplifyExplicit();
  // A new node of this kind and settings over opnd (taken), text NOT_DEFINED, this context.
  virtual PExpression BuildSame(PExpression opnd) const = 0;

 protected:
  void SetOperand(PExpression opnd) { FOperand = std::move(opnd); }
  void SetExplicit(PExpression e) const { FExplicit = std::move(e); }
  // Takes the cache out; the node keeps none.
  PExpression TakeExplicit() const { return std::move(FExplicit); }

 private:
  PExpression FOperand;
  mutable PExpression FExplicit;
};

// An operator that binds a variable and may carry two limits: ∫f∂x{a b}, ∑f{i=a:b}.
// The node has limits only when both are present. A node whose variable is empty is degenerate
// and stands for its operand.
class TImplicitLimitExpression : public TImplicitOperatorExpression {
  ZV_CLASS_DECL(TImplicitLimitExpression)
 public:
  // Takes the operand and both limits (each may be null). A limit that depends on ivar raises
  // EWrongArgument; nothing is kept then.
  TImplicitLimitExpression(TExpressionContext* ctxt, UString aValue, PExpression anOperand,
                           PExpression L1, PExpression L2, UString ivar);

  const UString& Variable() const { return FVariable; }
  TBaseExpression* Limit1() const { return FLimit1.get(); }
  TBaseExpression* Limit2() const { return FLimit2.get(); }
  bool HasLimits() const { return FLimit1 && FLimit2; }

  // --- base slots ---
  TExpressionContext* GetChildrenContext() const override;
  void SetChildrenContext(TExpressionContext* ctx) override;
  // The operand's names, the bound variable, then the limits' names.
  void AddVariableNames(TStringList& names) const override;
  // The limits, then the family's seven steps.
  void Simplify() override;

  // --- structured slots ---
  bool IsDegenerated() const override { return FVariable.empty(); }
  // The variable cleared and the limits freed: the node stands for its operand.
  void MakeDegenerated() override;
  // Hands over the operand, then the limits.
  TExpressionList Release() override;
  // Renaming the bound variable takes a variable node only (EWrongArgument otherwise); the new
  // name replaces it in the operand too; then the limits.
  int ReplaceInChildren(const UString& vName, const TBaseExpression& expr) override;

  // --- the family's slots ---
  // A node of the same class through CreateSame over opnd and copies of the limits.
  PExpression BuildSame(PExpression opnd) const override;

  // --- the limit slots ---
  // Both limits present and both real values (not named constants).
  virtual bool GetLimitValues(TFloat& a, TFloat& b) const;
  virtual void SimplifyLimits();
  virtual int ReplaceInLimits(const UString& vName, const TBaseExpression& expr);

 protected:
  // The class's own constructor, called for a node of the same concrete class (the virtual
  // constructor of the family): each concrete kind answers a new node of its own class.
  virtual PExpression CreateSame(TExpressionContext* ctxt, const UString& aValue,
                                 PExpression anOperand, PExpression L1, PExpression L2,
                                 const UString& ivar) const = 0;
  void SetVariable(UString v) { FVariable = std::move(v); }

 private:
  // A limit that depends on ivar raises EWrongArgument with message and the limit's text.
  static void CheckLimit(const TBaseExpression* limit, const UString& ivar,
                         const char16_t* message);
  // Lets the base constructor run after the limit checks.
  static PExpression CheckedOperand(PExpression anOperand, const TBaseExpression* L1,
                                    const TBaseExpression* L2, const UString& ivar);

  UString FVariable;
  PExpression FLimit1;
  PExpression FLimit2;
};

// Appends the implicit operator classes of this module (derivative, user-function call,
// integral and their bases) to the program's class list.
void RegisterImplicitExpressionClasses();

}  // namespace engine

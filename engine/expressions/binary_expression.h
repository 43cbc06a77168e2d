// Chains of binary operations: one node holds a whole chain of operands joined by signs of one
// precedence class (a+b-c, a*b/c, a^b^c), not a binary tree of pairs. The base class carries what
// every chain kind shares: the two lists and their ownership, the bracket rule of the text, the
// five-step skeleton of Simplify, the expansion skeleton and the MakeBinary factories.
// The chains the engine reads and writes but gives no algebra live here too: the logical, the
// relational and the arrow chains. Sums, products and powers have files of their own.
#pragma once

#include <vector>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/scratch_lists.h"
#include "engine/foundation/operator_catalogue.h"

namespace engine {

class TBinaryOperationsExpression : public TStructuredExpression {
  ZV_CLASS_DECL(TBinaryOperationsExpression)
 public:
  // Takes both lists (and every operand) when operands = operators + 1; otherwise raises
  // EArgumentException "Operator-Operand count" and leaves both lists with the caller.
  TBinaryOperationsExpression(UString aValue, TStringList&& theOperators,
                              TExpressionList&& theOperands);

  // Sign i stands between operand i and operand i+1.
  const TStringList& Operators() const { return FOperators; }
  TStringList& Operators() { return FOperators; }
  const TExpressionList& Operands() const { return FOperands; }
  TExpressionList& Operands() { return FOperands; }
  // Operands - 1: 0 for a degenerate chain, -1 for a released one.
  int OperationCount() const { return static_cast<int>(FOperands.size()) - 1; }
  TBinaryOperationType BinaryType() const { return GetBinaryType(); }

  // --- base slots ---
  TExpressionContext* GetChildrenContext() const override;
  void SetChildrenContext(TExpressionContext* ctx) override;
  // The kept text, written again when an operand or a sign changed.
  UString Reconstruct() const final;
  const UString& KeptText(UString&) const final { return Text(); }
  std::uint64_t TextStamp() const override;
  bool IsConstant() const override;
  bool DependsOn(const UString& vName) const override;
  void AddVariableNames(TStringList& names) const override;
  // The operands are simplified and unwrapped, then the kind's merge, reduce and fold passes
  // run, always in this order; the node itself is never replaced.
  void Simplify() override;
  UString ToString() const override;
  UString Print(int level) const override;

  // --- structured slots ---
  // Precedence of the first sign (every concrete kind answers a fixed one).
  int GetOperationPrecedence() const override;
  // Keeps only the first operand and no sign.
  void MakeDegenerated() override;
  bool IsDegenerated() const override { return OperationCount() == 0; }
  TBaseExpression* Degenerated() const override;
  // Hands the operands over in order and empties both lists.
  TExpressionList Release() override;
  PExpression CreateExplicit(bool simplified) const override;
  PExpression CopyNode(TExpressionContext* ctx) const override;
  int ReplaceInChildren(const UString& vName, const TBaseExpression& expr) override;

  // --- chain slots ---
  // The class of the first sign; botUnknown without a sign.
  virtual TBinaryOperationType GetBinaryType() const;
  // Simplify step 1: every operand simplified, then degenerate operands unwrapped.
  virtual void SimplifyOperands();
  // Simplify of a chain whose operands are simplified already: only the chain's own steps
  // run. Walking the operands again at every level that changed repeats the work below that
  // level once per level above it.
  virtual void SimplifyOver();
  // SimplifyOver after Negate put a new first operand on a simplified chain: that operand's
  // own step runs first.
  void SimplifyNegated();
  // The own step of a node made over simplified nodes: SimplifyOver of a chain or a unary
  // node, Simplify of any other kind.
  static void SimplifyNodeOver(TBaseExpression* e);
  // Simplify step 2: degenerate operands unwrapped once more.
  virtual void MergeDegeneratedOperands();
  // Simplify steps 3 to 5: the kind's own passes; nothing in the base.
  virtual void MergeOperands() {}
  virtual void ReduceOperands() {}
  virtual void FoldConstants() {}
  // Some operand (through This) is a chain that can be expanded.
  virtual bool CanExpandOperands() const;
  // New chain over the expanded operands (copies of the others), or null; the node is unchanged.
  virtual PExpression ExpandOperands() const;
  // Whether operand `index` (opnd) is written in round brackets.
  virtual bool MustEnclose(int index, const TBaseExpression* opnd) const;
  virtual bool CanExpand() const { return CanExpandOperands(); }
  virtual PExpression Expand() const { return ExpandOperands(); }
  // r, or its expansion when r is a chain that can be expanded further (takes r).
  static PExpression ExpandFurther(PExpression r);
  // EUnsupportedExpressionType naming a sign outside the chain's class.
  [[noreturn]] static void RaiseUnsupportedSign(TOperatorType t);
  // ENULLArgument(method, argument) for a missing operand of a factory.
  static void RequireOperand(const PExpression& x, UStringView method, UStringView argument);

  // --- factories: each takes what it is given ---
  // Null for no operands; the operand itself for one (the lists are dropped); otherwise a new
  // chain of the kind bt with the text NOT_DEFINED.
  static PExpression MakeBinary(TBinaryOperationType bt, TExpressionList operands,
                                TStringList operators);
  // The expressions joined by `Sign` (one chain of the sign's class); null for none.
  static PExpression MakeBinary(TExpressionList expressions, const UString& Sign);
  // A new chain of the kind TChain over the two operands joined by sign, with the text
  // NOT_DEFINED; nothing is folded.
  template <class TChain>
  static PExpression MakeChainOfTwo(PExpression operand1, PExpression operand2, UString sign) {
    TExpressionList operands;
    operands.reserve(2);
    operands.push_back(std::move(operand1));
    operands.push_back(std::move(operand2));
    return std::make_unique<TChain>(UString(NotDefinedText), TStringList{std::move(sign)},
                                    std::move(operands));
  }

 private:
  const UString& Text() const;
  UString WriteText() const;

  mutable TTextCache FText;
  // The signs the kept text was written with, each after its length: a copy of the sign list
  // would be a list of its own at every text written, and most fit in the string itself.
  mutable UString FTextSigns;

 protected:
  // List edits of the passes; an invalid index raises EArgumentOutOfRangeException before
  // anything changes. Sign i belongs between operand i and operand i+1.
  // Removes operand `index` and the sign after it; frees the operand.
  void DeleteOperand(int index);
  // Removes sign `index` and the operand after it; frees the operand.
  void DeleteOperation(int index);
  // Removes every operand i > 0 with drop[i] set and the sign before it, in one walk (erasing
  // them one by one would move the tail of a long chain once per operand); frees them.
  void DeleteOperations(const TOperandFlags& drop);
  // The new operand comes before the old operand `index`, the new sign between them.
  void InsertOperand(int index, const UString& sign, PExpression operand);
  // The new operand follows the old operand `index`, after the new sign.
  void InsertOperation(int index, const UString& sign, PExpression operand);
  // Appends one entry per operand to the empty lists (made with room for every operand):
  // whether it is a real number and its value (NaN when not); the number of real operands.
  int GetRealValues(TOperandFlags& flags, TOperandValues& values) const;
  // Frees the signs and every operand.
  void FreeLists();
  // FreeLists; the node is left with two empty lists. Returns the sign list.
  TStringList& ClearLists();
  // The kind of sign `index` as a binary operator (otUnknown for a missing sign).
  TOperatorType SignType(int index) const;

  TStringList FOperators;
  TExpressionList FOperands;
};

// Chains of "&" and "\".
class TLogicalExpression : public TBinaryOperationsExpression {
  ZV_CLASS_DECL(TLogicalExpression)
 public:
  using TBinaryOperationsExpression::TBinaryOperationsExpression;
  int GetOperationPrecedence() const override;
  TBinaryOperationType GetBinaryType() const override { return botLogical; }
  // integration
  // Conditions have no integral: raises EExpressionTypeIntegral.
  PExpression DirectIntegral(const UString& vName) const override;
  // --- differentiation ---
  // 0 when free of vName; otherwise EOperationsDerivative.
  PExpression Derivative(const UString& vName) const override;
  void ReduceOperands() override {}
  void FoldConstants() override {}
};

// Chains of the comparison signs "≡", "≈", "≠", ">", "<", "≥", "≤".
class TRelationalExpression : public TBinaryOperationsExpression {
  ZV_CLASS_DECL(TRelationalExpression)
 public:
  using TBinaryOperationsExpression::TBinaryOperationsExpression;
  int GetOperationPrecedence() const override;
  TBinaryOperationType GetBinaryType() const override { return botRelational; }
  // integration
  // Comparisons have no integral: raises EExpressionTypeIntegral.
  PExpression DirectIntegral(const UString& vName) const override;
  // --- differentiation ---
  // 0 when free of vName; otherwise EOperationsDerivative.
  PExpression Derivative(const UString& vName) const override;
};

// Chains of "←", "→", "↑", "↓", "↔", "↕".
class TArrowExpression : public TBinaryOperationsExpression {
  ZV_CLASS_DECL(TArrowExpression)
 public:
  using TBinaryOperationsExpression::TBinaryOperationsExpression;

  int GetOperationPrecedence() const override;
  TBinaryOperationType GetBinaryType() const override { return botArrow; }
  // integration
  // Arrows have no integral: raises EExpressionTypeIntegral.
  PExpression DirectIntegral(const UString& vName) const override;

  // --- differentiation ---
  // 0 when free of vName; arrows have no derivative otherwise.
  PExpression Derivative(const UString& vName) const override;
};

}  // namespace engine

// Array-item nodes: name[i][j]...; the translator compiles them into an item read of an
// indexed variable.
#pragma once

#include "engine/expressions/base_expression.h"

namespace engine {

class TIndexingExpression : public TStructuredExpression {
  ZV_CLASS_DECL(TIndexingExpression)
 public:
  // Takes the list; the context is the first found among the indexes.
  TIndexingExpression(UString aValue, UString aName, TExpressionList theIndexes);

  const UString& Name() const { return FName; }
  const TExpressionList& Indexes() const { return FIndexes; }
  int IndexCount() const { return static_cast<int>(FIndexes.size()); }

  // --- base slots ---
  TExpressionContext* GetChildrenContext() const override;
  void SetChildrenContext(TExpressionContext* ctx) override;
  PExpression DirectIntegral(const UString& vName) const override;
  UString Reconstruct() const override;
  bool IsConstant() const override { return false; }
  bool DependsOn(const UString& vName) const override;
  void AddVariableNames(TStringList& names) const override;
  PExpression Derivative(const UString& vName) const override;
  void Simplify() override;
  UString ToString() const override;
  UString Print(int level) const override;

  // --- structured slots ---
  int GetOperationPrecedence() const override;
  TExpressionList Release() override;
  PExpression CreateExplicit(bool simplified) const override;
  int ReplaceInChildren(const UString& vName, const TBaseExpression& expr) override;

 private:
  UString FName;
  TExpressionList FIndexes;
};

}  // namespace engine

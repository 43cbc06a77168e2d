// Variable leaves: a name in a formula, and the test with which the rules recognise one.
#pragma once

#include "engine/expressions/base_expression.h"

namespace engine {

class TVariableExpression final : public TSimpleExpression {
  ZV_CLASS_DECL(TVariableExpression)
 public:
  explicit TVariableExpression(UString aName) : TSimpleExpression(std::move(aName)) {}
  static std::unique_ptr<TVariableExpression> Create(const UString& aName) {
    return std::make_unique<TVariableExpression>(aName);
  }
  // A variable of a name the reader has just found to be a valid name that no literal reader
  // accepts: it is known to read back, without asking again when it is copied.
  static std::unique_ptr<TVariableExpression> CreateReadBack(UString aName);

  const UString& Name() const { return FValue; }

  int GetPrecedence() const override;
  PExpression DirectIntegral(const UString& vName) const override;
  UString Reconstruct() const final { return FValue; }
  const UString& KeptText(UString&) const final { return FValue; }
  // A variable of the same name; null when the name does not read back as a variable.
  PExpression CopyNode(TExpressionContext* ctx) const override;
  bool IsConstant() const override { return false; }
  // Case-sensitive.
  bool DependsOn(const UString& vName) const override { return FValue == vName; }
  void AddVariableNames(TStringList& names) const override;
  PExpression Derivative(const UString& vName) const override;
  UString ToString() const override;
  UString Print(int level) const override;

  // expr's This is a variable and, when vName is not empty, its name is vName.
  static bool IsVariable(const TBaseExpression* expr, const UString& vName = UString());

 private:
  // Whether the name reads back as a variable, as last found: valid while the text stamp (the
  // one the node holds, 0 while none was taken) and the separator are these. Copies of copies
  // ask it again and again of the same name.
  mutable std::uint64_t FNameStamp = 0;
  // 0 while the name was never checked: no separator is 0
  mutable char16_t FNameSeparator = 0;
  mutable bool FNameReadsBack = false;
  bool NameReadsBack() const;
  void KnowReadsBack(char16_t separator) const;
};

}  // namespace engine

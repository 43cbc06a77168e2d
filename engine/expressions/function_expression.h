// Function-call nodes: name, an optional parameter list in braces and an argument list in round
// brackets (sin(x), log{2}(x), if{c}(a b)), with the factories and shape tests through which
// the calculus rules build and match calls.
#pragma once

#include <functional>

#include "engine/expressions/base_expression.h"

namespace engine {

class TFunctionExpression;

// The outer derivative of a call, given the call node (a new tree).
using TFuncDiff = std::function<PExpression(const TFunctionExpression& f)>;

class TFunctionExpression : public TStructuredExpression {
  ZV_CLASS_DECL(TFunctionExpression)
 public:
  // Takes both lists; the context is the first found among the arguments, then parameters.
  TFunctionExpression(UString aValue, UString aName, TExpressionList theParameters,
                      TExpressionList theArguments);

  const UString& Name() const { return FName; }
  const TExpressionList& Parameters() const { return FParameters; }
  const TExpressionList& Arguments() const { return FArguments; }
  TExpressionList& Parameters() { return FParameters; }
  TExpressionList& Arguments() { return FArguments; }
  int ParameterCount() const { return static_cast<int>(FParameters.size()); }
  int ArgumentCount() const { return static_cast<int>(FArguments.size()); }

  // --- base slots ---
  TExpressionContext* GetChildrenContext() const override;
  void SetChildrenContext(TExpressionContext* ctx) override;
  // The kept text, written again when a parameter or an argument changed.
  UString Reconstruct() const final;
  const UString& KeptText(UString&) const final { return Text(); }
  std::uint64_t TextStamp() const override;
  bool IsConstant() const override;
  bool DependsOn(const UString& vName) const override;
  void AddVariableNames(TStringList& names) const override;
  void Simplify() override;
  UString ToString() const override;
  UString Print(int level) const override;

  // --- structured slots ---
  int GetOperationPrecedence() const override;
  TExpressionList Release() override;
  PExpression CreateExplicit(bool simplified) const override;
  // A call of a user function of ctx is copied through its text, which reads back as the
  // user-function node.
  PExpression CopyNode(TExpressionContext* ctx) const override;
  int ReplaceInChildren(const UString& vName, const TBaseExpression& expr) override;

  // --- differentiation ---
  // The context's derivative rule for the name and counts; none raises EFunctionDerivative.
  PExpression Derivative(const UString& vName) const override;
  // The derivative of a higher order written at once by the call's rule; nullptr where the rule
  // has no such form, or there is no rule.
  PExpression DerivativeOfOrder(const UString& vName, int order) const;

  // The derivative by vName of the call f through its argument number `argument` (0-based):
  // the outer derivative diff(f) times the argument's derivative; 0 for an argument free of
  // vName. Null for a null f; an argument number out of range raises.
  static PExpression ChainRule(const TFunctionExpression* f, int argument, const TFuncDiff& diff,
                               const UString& vName);

  // Raises when a parameter depends on vName: op 2 for integration, any other for derivation.
  void CheckParametersDependency(const UString& vName, int op) const;
  // integration
  // The context's primitive for the name and counts (none raises EFunctionIntegral); a
  // one-argument rule that does not override reaches only x or a*x+b (then divided by a).
  PExpression DirectIntegral(const UString& vName) const override;

  // --- factories: new calls with text NOT_DEFINED; each takes the nodes passed ---
  // func(argument)
  static std::unique_ptr<TFunctionExpression> CreateSimple(const UString& func,
                                                           PExpression argument);
  // func(a1 a2)
  static std::unique_ptr<TFunctionExpression> CreateBinary(const UString& func, PExpression a1,
                                                           PExpression a2);
  // func{parameter}(argument)
  static std::unique_ptr<TFunctionExpression> CreateParametric(const UString& func,
                                                               PExpression parameter,
                                                               PExpression argument);
  // func{p1 p2}(argument)
  static std::unique_ptr<TFunctionExpression> CreateBiparametric(const UString& func,
                                                                 PExpression p1, PExpression p2,
                                                                 PExpression argument);
  // func{p}(argument1 argument2)
  static std::unique_ptr<TFunctionExpression> CreateBinaryparametric(const UString& func,
                                                                     PExpression p,
                                                                     PExpression argument1,
                                                                     PExpression argument2);

  // --- shape tests (on expr's This) ---
  // A call of fName (any when empty) with pcount parameters and one argument, which is the
  // variable vName when vName is not empty.
  static bool IsFunction(const TBaseExpression* expr, const UString& fName, const UString& vName,
                         int pcount);
  static bool IsFunction(const TBaseExpression* expr, const UString& fName, const UString& vName1,
                         const UString& vName2, int pcount);
  static bool IsFunction(const TBaseExpression* expr, const UString& fName, const UString& vName) {
    return IsFunction(expr, fName, vName, 0);
  }

 private:
  const UString& Text() const;

  mutable TTextCache FText;
  mutable std::size_t FTextParameters = 0;
  UString FName;
  TExpressionList FParameters;
  TExpressionList FArguments;
};

}  // namespace engine

/*
 * Implements the behaviour shared by implicit operator nodes and by their base that carries
 * limits. Each node owns one operand and a lazily built explicit tree held in a mutable cache.
 * Explicit builds that tree through the kind's Update on the first read, and every step that
 * changes the operand (replacement, Release, Simplify) drops the cache, so the next read rebuilds
 * it. The limit base adds a bound variable and two limits. It checks the limits before the base
 * constructor takes the operand, and it extends context lookup, naming, simplification, release
 * and replacement to the limits.
 */
#include "engine/expressions/implicit_expression.h"

#include "engine/expressions/derivative_expression.h"
#include "engine/expressions/implicit_function_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/value.h"

namespace engine {

ZV_CLASS_DEF(TImplicitOperatorExpression, TStructuredExpression)
ZV_CLASS_DEF(TImplicitLimitExpression, TImplicitOperatorExpression)

// ---------------------------------------------------------------------------------------------
// the family

TImplicitOperatorExpression::TImplicitOperatorExpression(TExpressionContext* ctxt, UString aValue,
                                                         PExpression anOperand)
    : TStructuredExpression(std::move(aValue)), FOperand(std::move(anOperand)) {
  FContext = ctxt;
}

TBaseExpression* TImplicitOperatorExpression::Explicit() const {
  // Update runs only while the cache is empty; for a kind whose Update leaves it null, Update runs
  // again on every read.
  if (!FExplicit) Update();
  return FExplicit.get();
}

TExpressionContext* TImplicitOperatorExpression::GetChildrenContext() const {
  return FOperand ? FOperand->GetContext() : nullptr;
}

void TImplicitOperatorExpression::SetChildrenContext(TExpressionContext* ctx) {
  if (FOperand) FOperand->SetContext(ctx);
}

// A node with no operand counts as constant and depends on no variable.
bool TImplicitOperatorExpression::IsConstant() const { return !FOperand || FOperand->IsConstant(); }

bool TImplicitOperatorExpression::DependsOn(const UString& vName) const {
  return FOperand && FOperand->DependsOn(vName);
}

void TImplicitOperatorExpression::AddVariableNames(TStringList& names) const {
  GetVariableNames(FOperand.get(), names);
}

// The explicit tree is dropped only after absorb and reduce, so that SimplifyExplicit's read
// rebuilds it from the final operand rather than from a stale one.
void TImplicitOperatorExpression::Simplify() {
  TStructuredExpression::Simplify();
  SimplifyOperands();
  MergeDegeneratedOperand();
  AbsorbOperand();
  ReduceOperand();
  ClearExplicit();
  SimplifyExplicit();
}

UString TImplicitOperatorExpression::ToString() const {
  return ClassName() + u": " + Reconstruct();
}

TExpressionList TImplicitOperatorExpression::Release() {
  TExpressionList r;
  // The node keeps no operand afterwards, and the cache is dropped because it no longer matches.
  r.push_back(std::move(FOperand));
  ClearExplicit();
  return r;
}

PExpression TImplicitOperatorExpression::CreateExplicit(bool simplified) const {
  // Reading Explicit may build the tree; a node without an explicit form copies itself.
  if (const TBaseExpression* e = Explicit()) return e->Copy(simplified);
  return Copy(simplified);
}

int TImplicitOperatorExpression::ReplaceInChildren(const UString& vName,
                                                   const TBaseExpression& expr) {
  const int n = ReplaceInOperand(vName, expr);
  // A count of zero keeps the cache.
  if (n > 0) ClearExplicit();
  return n;
}

bool TImplicitOperatorExpression::GetOperandValue(TFloat& x) const {
  return FOperand && TLiteralExpression::GetRealValue(FOperand.get(), x);
}

void TImplicitOperatorExpression::ClearExplicit() const { FExplicit.reset(); }

int TImplicitOperatorExpression::ReplaceInOperand(const UString& vName,
                                                  const TBaseExpression& expr) {
  return ReplaceInTree(FOperand, vName, expr);
}

void TImplicitOperatorExpression::SimplifyOperands() {
  if (FOperand) FOperand->Simplify();
}

void TImplicitOperatorExpression::MergeDegeneratedOperand() {
  // The operand is replaced only when TakeDegenerated answers a node.
  if (PExpression inner = TakeDegenerated(FOperand)) FOperand = std::move(inner);
}

void TImplicitOperatorExpression::SimplifyExplicit() {
  // This read rebuilds the tree after ClearExplicit; a null result means there is nothing to
  // simplify.
  if (Explicit() == nullptr) return;
  FExplicit->Simplify();
  // The explicit tree is unwrapped the same way as the operand.
  if (PExpression inner = TakeDegenerated(FExplicit)) FExplicit = std::move(inner);
}

// ---------------------------------------------------------------------------------------------
// bound variable and limits

void TImplicitLimitExpression::CheckLimit(const TBaseExpression* limit, const UString& ivar,
                                          const char16_t* message) {
  // A null limit passes. For ∫f∂x{0 x} the second limit raises, naming "const" and the limit's
  // text.
  if (limit != nullptr && limit->DependsOn(ivar)) {
    throw EWrongArgument(message, TValue::From<UString>(u"const"),
                         TValue::From<UString>(limit->Reconstruct()));
  }
}

PExpression TImplicitLimitExpression::CheckedOperand(PExpression anOperand,
                                                     const TBaseExpression* L1,
                                                     const TBaseExpression* L2,
                                                     const UString& ivar) {
  CheckLimit(L1, ivar, u"Implicit Limit MUST NOT depend on the variable");
  CheckLimit(L2, ivar, u"Implicit limit MUST NOT depend on the variable");
  return anOperand;
}

// The base is built first, so CheckedOperand reads L1, L2 and ivar before the members below move
// them out; a bad limit raises before anything is kept.
TImplicitLimitExpression::TImplicitLimitExpression(TExpressionContext* ctxt, UString aValue,
                                                   PExpression anOperand, PExpression L1,
                                                   PExpression L2, UString ivar)
    : TImplicitOperatorExpression(ctxt, std::move(aValue),
                                  CheckedOperand(std::move(anOperand), L1.get(), L2.get(), ivar)),
      FVariable(std::move(ivar)),
      FLimit1(std::move(L1)),
      FLimit2(std::move(L2)) {}

TExpressionContext* TImplicitLimitExpression::GetChildrenContext() const {
  // The first context found wins, in this order: operand, first limit, second limit.
  if (TExpressionContext* c = TImplicitOperatorExpression::GetChildrenContext()) return c;
  if (FLimit1) {
    if (TExpressionContext* c = FLimit1->GetContext()) return c;
  }
  return FLimit2 ? FLimit2->GetContext() : nullptr;
}

void TImplicitLimitExpression::SetChildrenContext(TExpressionContext* ctx) {
  TImplicitOperatorExpression::SetChildrenContext(ctx);
  if (FLimit1) FLimit1->SetContext(ctx);
  if (FLimit2) FLimit2->SetContext(ctx);
}

void TImplicitLimitExpression::AddVariableNames(TStringList& names) const {
  TImplicitOperatorExpression::AddVariableNames(names);
  // A degenerate node adds only the operand's names; limit names are added only when both limits
  // are present.
  if (FVariable.empty()) return;
  AddVariableName(names, FVariable);
  if (HasLimits()) {
    GetVariableNames(FLimit1.get(), names);
    GetVariableNames(FLimit2.get(), names);
  }
}

void TImplicitLimitExpression::Simplify() {
  SimplifyLimits();
  TImplicitOperatorExpression::Simplify();
}

void TImplicitLimitExpression::MakeDegenerated() {
  // Afterwards IsDegenerated is true.
  TImplicitOperatorExpression::MakeDegenerated();
  FVariable.clear();
  FLimit1.reset();
  FLimit2.reset();
}

TExpressionList TImplicitLimitExpression::Release() {
  TExpressionList r = TImplicitOperatorExpression::Release();
  // Order of the list: the operand, then Limit1, then Limit2; any of them may be null.
  r.push_back(std::move(FLimit1));
  r.push_back(std::move(FLimit2));
  return r;
}

int TImplicitLimitExpression::ReplaceInChildren(const UString& vName, const TBaseExpression& expr) {
  int n = 0;
  // Replacing x by the variable t in ∫f∂x sets the bound variable to t and counts one;
  // ReplaceInOperand then renames x in the operand too. Replacing it by the same name counts
  // nothing for the variable.
  if (!FVariable.empty() && vName == FVariable) {
    auto v = NodeAs<TVariableExpression>(&expr);
    if (v == nullptr) {
      // Named by its text: the node's class name means nothing to the user.
      throw EWrongArgument(u"Implicit Variable can be replaced by another variable only",
                           TValue::From<UString>(u"a variable"),
                           TValue::From<UString>(expr.Reconstruct()));
    }
    if (v->Name() != FVariable) {
      FVariable = v->Name();
      ++n;
    }
  }
  n += ReplaceInOperand(vName, expr);
  n += ReplaceInLimits(vName, expr);
  if (n > 0) ClearExplicit();
  return n;
}

PExpression TImplicitLimitExpression::BuildSame(PExpression opnd) const {
  // The limits are copied so the new node owns its own.
  return CreateSame(GetContext(), UString(NotDefinedText), std::move(opnd),
                    FLimit1 ? FLimit1->Copy(false) : nullptr,
                    FLimit2 ? FLimit2->Copy(false) : nullptr, FVariable);
}

bool TImplicitLimitExpression::GetLimitValues(TFloat& a, TFloat& b) const {
  // Short-circuits: false when a limit is missing or either limit is not a real value.
  return HasLimits() && TLiteralExpression::IsRealValue(FLimit1.get(), a) &&
         TLiteralExpression::IsRealValue(FLimit2.get(), b);
}

void TImplicitLimitExpression::SimplifyLimits() {
  if (!HasLimits()) return;
  FLimit1->Simplify();
  FLimit2->Simplify();
}

int TImplicitLimitExpression::ReplaceInLimits(const UString& vName, const TBaseExpression& expr) {
  // With only one limit present, neither limit is touched, as HasLimits requires both.
  if (!HasLimits()) return 0;
  const int n = ReplaceInTree(FLimit1, vName, expr);
  return n + ReplaceInTree(FLimit2, vName, expr);
}

// ---------------------------------------------------------------------------------------------
// registration

void RegisterImplicitExpressionClasses() {
  // The abstract bases are registered together with the concrete kinds.
  for (TClass c : {TImplicitOperatorExpression::StaticClass(),
                   TImplicitLimitExpression::StaticClass(), TDerivativeExpression::StaticClass(),
                   TImplicitFunctionExpression::StaticClass(), TIntegralExpression::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine

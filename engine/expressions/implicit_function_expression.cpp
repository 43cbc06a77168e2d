/*
 * A user-function call node holds the function's formula as its operand, the argument trees, and
 * one placeholder name per variable. Update builds the explicit tree in two steps: it renames each
 * variable in a copy of the formula to its placeholder, then puts each argument's explicit tree in
 * for that placeholder. Derivative and integral go through that explicit tree. IsConstant and
 * DependsOn also ask which variables the formula actually uses. Replacement always reaches the
 * arguments, but reaches the formula only for names it does not bind. Any replacement clears the
 * cached explicit tree.
 */
#include "engine/expressions/implicit_function_expression.h"

#include <algorithm>

#include "engine/expressions/expression_context.h"
#include "engine/expressions/functional_context.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TImplicitFunctionExpression, TImplicitOperatorExpression)

TImplicitFunctionExpression::TImplicitFunctionExpression(TExpressionContext* ctxt, UString aValue,
                                                         UString aName, TStringArray variables,
                                                         PExpression anOperand,
                                                         TExpressionList arguments)
    : TImplicitOperatorExpression(ctxt, std::move(aValue), std::move(anOperand)),
      FName(std::move(aName)),
      FVariables(std::move(variables)),
      FArguments(std::move(arguments)) {
  // The check runs before any placeholder is made, because Update, IsConstant and DependsOn all
  // pair FArguments[i] with FVariables[i] by position.
  if (FVariables.size() != FArguments.size()) {
    throw EArgumentException(u"Variable-Argument count");
  }
  FSubNames.reserve(FVariables.size());
  for (std::size_t i = 0; i < FVariables.size(); ++i) {
    // For variables x and y this gives sub_x_0_ and sub_y_1_.
    FSubNames.push_back(u"sub_" + FVariables[i] + u"_" + IntToStr(static_cast<int>(i)) + u"_");
  }
}

// ---------------------------------------------------------------------------------------------
// base slots

TExpressionContext* TImplicitFunctionExpression::GetChildrenContext() const {
  // The operand's context comes first; the arguments are asked only when the base finds none.
  if (TExpressionContext* c = TImplicitOperatorExpression::GetChildrenContext()) return c;
  return GetDataContext(FArguments);
}

void TImplicitFunctionExpression::SetChildrenContext(TExpressionContext* ctx) {
  TImplicitOperatorExpression::SetChildrenContext(ctx);
  // The formula and every argument get the same context.
  SetDataContext(FArguments, ctx);
}

UString TImplicitFunctionExpression::Reconstruct() const {
  // The text is the call as written, name plus argument texts; the formula never appears in it.
  return TBuilder::BuildFunction(FName, {}, GetReconstructed(FArguments));
}

PExpression TImplicitFunctionExpression::CopyNode(TExpressionContext* ctx) const {
  // A copy is made only when ctx still defines a function of this name with an identical variable
  // list; otherwise null is returned, since the copied text would read back as a different call.
  if (ctx == nullptr || ctx->Functions() == nullptr || Operand() == nullptr) return nullptr;
  const TFunctionalData* data = ctx->Functions()->GetData(FName);
  if (data == nullptr || data->Variables() != FVariables) return nullptr;
  TExpressionList args;
  args.reserve(FArguments.size());
  for (const auto& a : FArguments) {
    // A single null argument makes the whole copy null rather than a partial call.
    if (!a) return nullptr;
    args.push_back(a->CopyWithin(ctx));
  }
  return std::make_unique<TImplicitFunctionExpression>(
      ctx, UString(NotDefinedText), FName, FVariables, Operand()->CopyWithin(ctx), std::move(args));
}

bool TImplicitFunctionExpression::IsConstant() const {
  // With no formula, or a constant one, the arguments cannot matter.
  if (Operand() == nullptr || Operand()->IsConstant()) return true;
  for (std::size_t i = 0; i < FArguments.size(); ++i) {
    const TBaseExpression* a = FArguments[i].get();
    // A varying argument counts only if the formula uses its variable: for f(x,y) = x^2 called as
    // f(2, t), t does not stop the call from being constant.
    if (a != nullptr && !a->IsConstant() && Operand()->DependsOn(FVariables[i])) return false;
  }
  // The formula may use variables that are not the function's own.
  const TBaseExpression* e = Explicit();
  // A missing explicit tree is treated as constant here.
  return e == nullptr || e->IsConstant();
}

bool TImplicitFunctionExpression::DependsOn(const UString& vName) const {
  if (Operand() == nullptr || Operand()->IsConstant()) return false;
  for (std::size_t i = 0; i < FArguments.size(); ++i) {
    const TBaseExpression* a = FArguments[i].get();
    // vName reaches the call through an argument only when the formula uses that argument's
    // variable; the explicit tree then catches names the formula uses directly.
    if (a != nullptr && a->DependsOn(vName) && Operand()->DependsOn(FVariables[i])) return true;
  }
  const TBaseExpression* e = Explicit();
  return e != nullptr && e->DependsOn(vName);
}

void TImplicitFunctionExpression::AddVariableNames(TStringList& names) const {
  // Only names in the arguments are gathered; the formula's bound variables are not listed.
  for (const auto& a : FArguments) GetVariableNames(a.get(), names);
}

UString TImplicitFunctionExpression::Print(int level) const {
  const UString p = Indent(level);
  UString r = p + u"Implicit function expression: " + FName;
  r += u"\r" + p + u"Variables: ";
  for (std::size_t i = 0; i < FVariables.size(); ++i) r += (i > 0 ? u", " : u"") + FVariables[i];
  r += u"\r" + p + u"Operand:";
  if (Operand() != nullptr) r += u"\r" + Operand()->Print(level + 1);
  r += u"\r" + p + u"Arguments:" + u"\r";
  for (std::size_t j = 0; j < FArguments.size(); ++j) {
    r += p + u"A#" + IntToStr(static_cast<int>(j)) + u"\r";
    if (FArguments[j]) r += FArguments[j]->Print(level + 1);
    r += u"\r";
  }
  r += u"\r" + p + u"Explicit: " + u"\r";
  // Only an already cached explicit tree is printed; NULL is written when none is held.
  r += CachedExplicit() ? CachedExplicit()->Print(level + 1) : UString(u"NULL");
  return r + u"\r";
}

// ---------------------------------------------------------------------------------------------
// structured slots

int TImplicitFunctionExpression::GetOperationPrecedence() const {
  return TUtilities::GetFunctionPrecedence();
}

TExpressionList TImplicitFunctionExpression::Release() {
  // The base's items come first, then the arguments; FArguments is left empty, so this node no
  // longer owns them.
  TExpressionList r = TImplicitOperatorExpression::Release();
  for (auto& a : FArguments) r.push_back(std::move(a));
  FArguments.clear();
  return r;
}

int TImplicitFunctionExpression::ReplaceInChildren(const UString& vName,
                                                   const TBaseExpression& expr) {
  int n = ReplaceInList(FArguments, vName, expr);
  // The function's own variables are bound inside its formula.
  if (std::find(FVariables.begin(), FVariables.end(), vName) == FVariables.end()) {
    // For f(x) = x + a, replacing a changes the formula, while replacing x changes only the
    // arguments.
    n += ReplaceInOperand(vName, expr);
  }
  // Any actual replacement makes the cached explicit tree stale.
  if (n > 0) ClearExplicit();
  return n;
}

// ---------------------------------------------------------------------------------------------
// calculus

PExpression TImplicitFunctionExpression::Derivative(const UString& vName) const {
  const TBaseExpression* e = Explicit();
  // Without a formula there is nothing to differentiate: the base raises EDerivative.
  if (e == nullptr) return TImplicitOperatorExpression::Derivative(vName);
  return e->Derivative(vName);
}

PExpression TImplicitFunctionExpression::DirectIntegral(const UString& vName) const {
  const TBaseExpression* e = Explicit();
  // Null means no integral, including when there is no explicit tree.
  return e ? e->Integrate(vName) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// the family's slots

void TImplicitFunctionExpression::Update() const {
  // The old tree is dropped first, so returning without a formula leaves no explicit tree at all.
  ClearExplicit();
  if (Operand() == nullptr) return;
  TExpressionList l;
  // The work is done on a copy so the formula operand itself stays unchanged.
  l.push_back(Operand()->Copy(false));
  // Every variable becomes its placeholder before any argument goes in, so an argument that
  // mentions another of the function's variables is not substituted again: f(y x) of x-y is y-x.
  for (std::size_t i = 0; i < FVariables.size(); ++i) {
    const auto placeholder = TVariableExpression::Create(FSubNames[i]);
    ReplaceInList(l, FVariables[i], *placeholder);
  }
  for (std::size_t i = 0; i < FVariables.size(); ++i) {
    // A null argument leaves its placeholder standing in the explicit tree.
    if (!FArguments[i]) continue;
    // Each argument goes in as its own explicit tree, unsimplified.
    const PExpression argument = ExplicitExpression(FArguments[i].get(), false);
    ReplaceInList(l, FSubNames[i], *argument);
  }
  PExpression e = ExplicitExpression(l.front().get(), false);
  // The result takes the call's context only when it has none of its own.
  if (e && e->GetContext() == nullptr) e->SetContext(GetContext());
  SetExplicit(std::move(e));
}

void TImplicitFunctionExpression::SimplifyOperands() { SimplifyList(FArguments, false); }

void TImplicitFunctionExpression::MergeDegeneratedOperand() {
  TImplicitOperatorExpression::MergeDegeneratedOperand();
  MergeDegenerated(FArguments);
}

PExpression TImplicitFunctionExpression::BuildSame(PExpression opnd) const {
  TExpressionList args;
  args.reserve(FArguments.size());
  // Null arguments stay null in the copy, so positions still line up with FVariables.
  for (const auto& a : FArguments) args.push_back(a ? a->Copy(false) : nullptr);
  // The new call keeps this name and these variables but wraps the given formula tree.
  return std::make_unique<TImplicitFunctionExpression>(
      GetContext(), UString(NotDefinedText), FName, FVariables, std::move(opnd), std::move(args));
}

}  // namespace engine

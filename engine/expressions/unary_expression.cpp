/*
 * Implements the unary operator node, which owns one operand together with a sign string and a
 * position; the operator kind is looked up from the sign whenever it is needed. The node's text is
 * written on demand and kept in FText, keyed on sign, position and operand pointer, so a change to
 * any of the three makes the next read rewrite it. The factories Negate, Sqrt, Factorial and Abs
 * fold literal cases before they build a node, and MustEnclose decides when the operand's text
 * needs brackets. Simplify works on the operand first, then merges a degenerate operand, then runs
 * the kind-specific step.
 */
#include "engine/expressions/unary_expression.h"

#include <algorithm>

#include "engine/expressions/array_expressions.h"
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/implicit_expression.h"
#include "engine/expressions/indexing_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/literals.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

ZV_CLASS_DEF(TUnaryOperatorExpression, TStructuredExpression)

namespace {

// A new unary node of kind t over expr, text NOT_DEFINED.
PExpression MakeUnary(TOperatorType t, PExpression expr) {
  // The sign and position come from the operator catalogue for t, so the node reads back as kind
  // t.
  return std::make_unique<TUnaryOperatorExpression>(
      UString(NotDefinedText), TUtilities::GetOperatorSign(t), TUtilities::GetOperatorPosition(t),
      std::move(expr));
}

}  // namespace

TUnaryOperatorExpression::TUnaryOperatorExpression(UString aValue, UString aSign,
                                                   TOperatorPosition pos, PExpression anOperand)
    : TStructuredExpression(std::move(aValue)),
      FSign(std::move(aSign)),
      FPosition(pos),
      FOperand(std::move(anOperand)) {
  // The context is taken from the operand once it is stored, and it stays null when there is no
  // operand.
  FContext = GetChildrenContext();
}

std::unique_ptr<TUnaryOperatorExpression> TUnaryOperatorExpression::Create(const UString& aValue,
                                                                           const UString& aSign,
                                                                           TOperatorPosition pos,
                                                                           PExpression anOperand) {
  return std::make_unique<TUnaryOperatorExpression>(aValue, aSign, pos, std::move(anOperand));
}

TOperatorType TUnaryOperatorExpression::OperatorType() const {
  // The kind is looked up among unary operators from FSign on every call, so changing or clearing
  // the sign changes the kind.
  return TUtilities::GetOperatorType(FSign, oaUnary);
}

// ---------------------------------------------------------------------------------------------
// base slots

TExpressionContext* TUnaryOperatorExpression::GetChildrenContext() const {
  return FOperand ? FOperand->GetContext() : nullptr;
}

void TUnaryOperatorExpression::SetChildrenContext(TExpressionContext* ctx) {
  if (FOperand) FOperand->SetContext(ctx);
}

UString TUnaryOperatorExpression::Reconstruct() const { return Text(); }

std::uint64_t TUnaryOperatorExpression::TextStamp() const {
  // Text is called first so stale text is rewritten before its stamp is read; otherwise the stamp
  // could belong to old text.
  Text();
  return FText.Stamp();
}

const UString& TUnaryOperatorExpression::Text() const {
  // The kept text is rewritten if it was never written, if the sign or position changed since, or
  // if child slot 0 no longer holds the current operand pointer.
  if (!FText.Written() || FTextSign != FSign || FTextPosition != FPosition ||
      !FText.Holds(0, FOperand.get())) {
    FText.Clear();
    UString text = WriteText();
    // The operand is recorded as child 0, which is the slot that Holds checks on the next read.
    FText.AddChild(FOperand.get());
    FTextSign = FSign;
    FTextPosition = FPosition;
    FText.Keep(std::move(text));
  }
  return FText.Text();
}

UString TUnaryOperatorExpression::WriteText() const {
  // A degenerate node writes its operand's text; a node with no operand writes its sign around
  // empty text.
  if (IsDegenerated()) return FOperand ? FOperand->Reconstruct() : UString();
  if (!FOperand) return TBuilder::BuildUnaryOperation(FSign, UString(), FPosition, false);
  UString scratch;
  const UString& text = FOperand->KeptText(scratch);
  // Equal bars do not nest when read back (|√|-2|| splits at the "-" between the inner bars),
  // so an outfix operand whose text holds this node's bar is bracketed. The syntax check
  // refuses a bar inside brackets inside bars, |(√|x|)|: the absolute value of such an operand
  // is written as the call abs(√|x|), which has the same value and reads back.
  const bool barInside =
      FPosition == opOutfix && !FSign.empty() && text.find(FSign[0]) != UString::npos;
  if (barInside && OperatorType() == otAbsolute) {
    const UStringView argument = text;
    return TBuilder::BuildFunction(u"abs", {}, std::span<const UStringView>(&argument, 1));
  }
  return TBuilder::BuildUnaryOperation(FSign, text, FPosition,
                                       barInside || MustEnclose(FOperand.get()));
}

// A node with no operand counts as constant, and DependsOn is false for it.
bool TUnaryOperatorExpression::IsConstant() const { return !FOperand || FOperand->IsConstant(); }

bool TUnaryOperatorExpression::DependsOn(const UString& vName) const {
  return FOperand && FOperand->DependsOn(vName);
}

void TUnaryOperatorExpression::AddVariableNames(TStringList& names) const {
  GetVariableNames(FOperand.get(), names);
}

void TUnaryOperatorExpression::Simplify() {
  if (!FOperand) return;
  // The operand is simplified first, so SimplifyOver sees its folded form.
  FOperand->Simplify();
  SimplifyOver();
}

void TUnaryOperatorExpression::SimplifyOver() {
  if (!FOperand) return;
  MergeDegeneratedOperand();
  // If merging made this node degenerate or left it without an operand, the kind-specific step is
  // skipped.
  if (IsDegenerated() || !FOperand) return;
  SimplifyByKind();
}

UString TUnaryOperatorExpression::ToString() const {
  return u"Unary operation: " + FSign + u" Position: " + TUtilities::EnumToString(FPosition) +
         u" Operand: " + (FOperand ? FOperand->Reconstruct() : UString());
}

UString TUnaryOperatorExpression::Print(int level) const {
  const UString b = Indent(level);
  return b + u"Operator: " + FSign + u" Position: " + TUtilities::EnumToString(FPosition) + u"\r" +
         b + u"Operand: " + u"\r" + (FOperand ? FOperand->Print(level + 1) : UString());
}

// ---------------------------------------------------------------------------------------------
// structured slots

int TUnaryOperatorExpression::GetOperationPrecedence() const {
  return TUtilities::GetOperatorPrecedence(OperatorType());
}

TExpressionList TUnaryOperatorExpression::Release() {
  TExpressionList r;
  r.push_back(std::move(FOperand));
  // After release the node has no operand and an empty sign, so OperatorType looks up an empty
  // sign.
  FSign.clear();
  return r;
}

PExpression TUnaryOperatorExpression::CreateExplicit(bool simplified) const {
  return std::make_unique<TUnaryOperatorExpression>(UString(NotDefinedText), FSign, FPosition,
                                                    ExplicitExpression(FOperand.get(), simplified));
}

PExpression TUnaryOperatorExpression::CopyNode(TExpressionContext* ctx) const {
  // No copy is made when there is no operand or when the operand, looked at through This, is a
  // literal; both cases return null.
  if (!FOperand || NodeAs<TLiteralExpression>(FOperand->This()) != nullptr) {
    return nullptr;
  }
  return std::make_unique<TUnaryOperatorExpression>(UString(NotDefinedText), FSign, FPosition,
                                                    FOperand->CopyWithin(ctx));
}

int TUnaryOperatorExpression::ReplaceInChildren(const UString& vName, const TBaseExpression& expr) {
  return ReplaceInTree(FOperand, vName, expr);
}

void TUnaryOperatorExpression::MergeDegeneratedOperand() {
  // Only one degenerate level is removed per call.
  if (PExpression inner = TakeDegenerated(FOperand)) FOperand = std::move(inner);
}

bool TUnaryOperatorExpression::MustEnclose(const TBaseExpression* opnd) const {
  // An outfix operand is never bracketed, since the operator's own signs enclose it.
  if (FPosition == opOutfix) return false;
  if (opnd == nullptr) return false;
  if (NodeAs<TVariableExpression>(opnd) || NodeAs<TIndexingExpression>(opnd) ||
      NodeAs<TFunctionExpression>(opnd) || NodeAs<TArrayExpression>(opnd)) {
    return false;
  }
  if (auto s = NodeAs<TStructuredExpression>(opnd); s && s->IsDegenerated()) {
    // A degenerate wrapper is judged by its inner node.
    if (TBaseExpression* inner = s->Degenerated()) return MustEnclose(inner);
  }
  if (auto u = NodeAs<TUnaryOperatorExpression>(opnd)) {
    // A minus right after a prefix sign would be read as the sign of a difference (√-x splits
    // at "-"), so it is bracketed after every prefix operator, not only after another minus.
    if (FPosition == opPrefix && u->OperatorType() == otMinus) return true;
    // A prefix operand under a postfix operator is bracketed, so the postfix sign applies to the
    // whole prefix operation.
    return u->Position() == opPrefix && FPosition == opPostfix;
  }
  if (auto l = NodeAs<TLiteralExpression>(opnd)) {
    // A literal that reads as real is bracketed only when its text starts with "-"; for example, √
    // of -2 is written with brackets around -2. A literal that does not read as real is always
    // bracketed.
    if (TFloat v = 0; l->ReadReal(v)) return !l->Value().empty() && l->Value()[0] == u'-';
    return true;
  }
  if (NodeAs<TBinaryOperationsExpression>(opnd)) return true;
  // Notation nodes: a user-function call reads like any call; a derivative, integral or
  // sequence would take the sign into its own operand without brackets.
  if (NodeAs<TImplicitOperatorExpression>(opnd))
    return opnd->Precedence() < TUtilities::GetFunctionPrecedence();
  // Any node kind not handled above raises EOperationNotApplicable.
  throw EOperationNotApplicable(TValue::From<UString>(u"Unary Enclose"),
                                TValue::From<UString>(opnd->PrimaryValue()));
}

// ---------------------------------------------------------------------------------------------
// factories

PExpression TUnaryOperatorExpression::Negate(PExpression expr) {
  // The folds are -0 to 0, -(-u) to u (the inner operand is taken out and the wrapper freed), and
  // a real literal x to the literal -x; for example, Negate of 3 gives the literal -3.
  if (TLiteralExpression::IsZero(expr.get())) return TLiteralExpression::MakeZero();
  if (auto u = NodeAs<TUnaryOperatorExpression>(expr.get());
      u && !u->IsDegenerated() && u->OperatorType() == otMinus && u->Operand()) {
    return u->TakeOperand();
  }
  TFloat x;
  if (TLiteralExpression::IsRealValue(expr.get(), x)) return TLiteralExpression::Make(-x);
  return MakeUnary(otMinus, std::move(expr));
}

PExpression TUnaryOperatorExpression::Sqrt(PExpression expr) {
  // Only the literals 0, 1, infinity and NaN fold to themselves; √4 stays a node.
  if (TLiteralExpression::IsZero(expr.get())) return TLiteralExpression::MakeZero();
  if (TLiteralExpression::IsUnit(expr.get())) return TLiteralExpression::MakeUnit();
  if (TLiteralExpression::IsInfinity(expr.get())) return TLiteralExpression::MakeInfinity();
  if (TLiteralExpression::IsNaN(expr.get())) return TLiteralExpression::MakeNaN();
  return MakeUnary(otSquareRoot, std::move(expr));
}

PExpression TUnaryOperatorExpression::Factorial(PExpression expr) {
  // 0! and 1! both fold to 1.
  if (TLiteralExpression::IsZero(expr.get()) || TLiteralExpression::IsUnit(expr.get())) {
    return TLiteralExpression::MakeUnit();
  }
  if (TLiteralExpression::IsInfinity(expr.get())) return TLiteralExpression::MakeInfinity();
  if (TLiteralExpression::IsNaN(expr.get())) return TLiteralExpression::MakeNaN();
  return MakeUnary(otFactorial, std::move(expr));
}

PExpression TUnaryOperatorExpression::Abs(PExpression expr) {
  // Only these four literal shapes fold; a literal -2 stays inside an absolute-value node.
  if (TLiteralExpression::IsZero(expr.get())) return TLiteralExpression::MakeZero();
  if (TLiteralExpression::IsUnit(expr.get())) return TLiteralExpression::MakeUnit();
  if (TLiteralExpression::IsInfinity(expr.get())) return TLiteralExpression::MakeInfinity();
  if (TLiteralExpression::IsNaN(expr.get())) return TLiteralExpression::MakeNaN();
  return MakeUnary(otAbsolute, std::move(expr));
}

// ---------------------------------------------------------------------------------------------
// shape tests

bool TUnaryOperatorExpression::IsNegation(const TBaseExpression* expr) {
  auto u = NodeAs<TUnaryOperatorExpression>(expr);
  if (u == nullptr) return false;
  // Degenerate levels are looked through recursively, so a wrapped minus over the literal 1 still
  // matches.
  if (u->IsDegenerated()) return IsNegation(u->Operand());
  return u->OperatorType() == otMinus && TLiteralExpression::IsUnit(u->Operand());
}

bool TUnaryOperatorExpression::IsUnary(const TBaseExpression* expr, TOperatorType t) {
  auto u = NodeAs<TUnaryOperatorExpression>(expr);
  // A degenerate node never matches here, unlike in IsNegation.
  return u != nullptr && !u->IsDegenerated() && u->OperatorType() == t;
}

bool TUnaryOperatorExpression::IsUnary(const TBaseExpression* expr, TOperatorType t,
                                       const UString& vName) {
  if (!IsUnary(expr, t)) return false;
  // An empty vName accepts any operand; otherwise the operand must be the variable vName.
  if (vName.empty()) return true;
  auto u = static_cast<const TUnaryOperatorExpression*>(expr->This());
  return TVariableExpression::IsVariable(u->Operand(), vName);
}

}  // namespace engine

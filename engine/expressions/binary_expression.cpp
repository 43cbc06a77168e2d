/*
 * Implements chain nodes that hold operands joined by signs of one precedence class, with the rule
 * that there is always one more operand than there are signs. The node's text is built lazily and
 * cached in FText. It is rebuilt only when the operand objects or the packed copy of the signs in
 * FTextSigns no longer match what the cache recorded. When rebuilt, each operand is checked by
 * MustEnclose to decide whether it needs brackets, and TBuilder joins the texts. Simplify runs a
 * fixed series of passes whose merge, reduce and fold steps are left to subclasses. The protected
 * list edits add or remove a sign together with its operand. The logical, relational and arrow
 * kinds each fix their precedence and refuse integration.
 */
#include "engine/expressions/binary_expression.h"

#include <cmath>

#include "engine/expressions/array_expressions.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/indexing_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/literals.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

ZV_CLASS_DEF(TBinaryOperationsExpression, TStructuredExpression)
ZV_CLASS_DEF(TLogicalExpression, TBinaryOperationsExpression)
ZV_CLASS_DEF(TRelationalExpression, TBinaryOperationsExpression)
ZV_CLASS_DEF(TArrowExpression, TBinaryOperationsExpression)

namespace {

// The message carries the rejected index, so a call with -1 reports "list index -1".
[[noreturn]] void RaiseIndex(int index) {
  throw EArgumentOutOfRangeException(u"Argument out of range: list index " + IntToStr(index));
}

// Reads the packing written by KeepSigns, where each sign is stored as one length character
// followed by its text. For example, {"+","-"} becomes [1,'+',1,'-'], four characters long. The
// bounds test comes first so a short string is never read past its end. The final check makes a
// packed string with extra signs left over count as a mismatch.
bool SameSigns(const UString& kept, const TStringList& signs) {
  std::size_t at = 0;
  for (const UString& sign : signs) {
    if (at + 1 + sign.size() > kept.size() || kept[at] != static_cast<char16_t>(sign.size()) ||
        kept.compare(at + 1, sign.size(), sign) != 0) {
      return false;
    }
    at += 1 + sign.size();
  }
  return at == kept.size();
}

// Clears first so the packing replaces the old signs instead of adding to them.
void KeepSigns(UString& kept, const TStringList& signs) {
  kept.clear();
  for (const UString& sign : signs) {
    kept += static_cast<char16_t>(sign.size());
    kept += sign;
  }
}

}  // namespace

TBinaryOperationsExpression::TBinaryOperationsExpression(UString aValue, TStringList&& theOperators,
                                                         TExpressionList&& theOperands)
    : TStructuredExpression(std::move(aValue)) {
  // Checked before anything is moved, so a refused chain leaves the caller its lists.
  if (theOperands.size() != theOperators.size() + 1) {
    throw EArgumentException(u"Operator-Operand count");
  }
  FOperators = std::move(theOperators);
  FOperands = std::move(theOperands);
  // Read only after the move, because GetChildrenContext reads FOperands, which is empty until
  // then.
  FContext = GetChildrenContext();
}

// ---------------------------------------------------------------------------------------------
// base slots

TExpressionContext* TBinaryOperationsExpression::GetChildrenContext() const {
  return GetDataContext(FOperands);
}

void TBinaryOperationsExpression::SetChildrenContext(TExpressionContext* ctx) {
  SetDataContext(FOperands, ctx);
}

// Returns a copy of the cached text and rebuilds it first if it is stale.
UString TBinaryOperationsExpression::Reconstruct() const { return Text(); }

std::uint64_t TBinaryOperationsExpression::TextStamp() const {
  // Called only for its side effect, so the stamp is read after any rebuild the cache needed.
  Text();
  return FText.Stamp();
}

const UString& TBinaryOperationsExpression::Text() const {
  // The cache is reused only if it was written, has one child per operand and was built from the
  // same signs. Holds is then asked about each operand position in order, and the loop stops at
  // the first one that fails.
  bool valid = FText.Written() && FText.ChildCount() == FOperands.size() &&
               SameSigns(FTextSigns, FOperators);
  for (std::size_t i = 0; valid && i < FOperands.size(); ++i) {
    valid = FText.Holds(i, FOperands[i].get());
  }
  if (!valid) {
    FText.Clear();
    UString text = WriteText();
    FText.Reserve(FOperands.size());
    for (const auto& e : FOperands) FText.AddChild(e.get());
    // The signs are recorded together with the children so the next call can compare both.
    KeepSigns(FTextSigns, FOperators);
    FText.Keep(std::move(text));
  }
  return FText.Text();
}

UString TBinaryOperationsExpression::WriteText() const {
  // A released chain has no operands and writes no text. A degenerate chain writes its single
  // operand without brackets.
  if (FOperands.empty()) return UString();
  if (IsDegenerated()) return FOperands[0] ? FOperands[0]->Reconstruct() : UString();
  // The operands' kept texts are read in place, not copied: a text is written at every level
  // that changed.
  const std::size_t count = FOperands.size();
  TScratchList<bool, 16> enclose(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The flag depends on the operand's position, because MustEnclose looks at the sign just
    // before it.
    enclose.push_back(MustEnclose(static_cast<int>(i), FOperands[i].get()));
  }
  TTextViews written(count);
  TScratchList<UStringView, 16> texts(count);
  for (std::size_t i = 0; i < count; ++i) texts.push_back(written.Add(FOperands[i].get()));
  // The builder receives count texts and count flags, plus the count - 1 signs.
  return TBuilder::BuildBinaryOperations({texts.begin(), count}, FOperators,
                                         {enclose.begin(), count});
}

bool TBinaryOperationsExpression::IsConstant() const { return AreConstant(FOperands); }

bool TBinaryOperationsExpression::DependsOn(const UString& vName) const {
  return IsDependant(FOperands, vName);
}

void TBinaryOperationsExpression::AddVariableNames(TStringList& names) const {
  for (const auto& e : FOperands) GetVariableNames(e.get(), names);
}

void TBinaryOperationsExpression::Simplify() {
  TStructuredExpression::Simplify();
  SimplifyOperands();
  MergeDegeneratedOperands();
  MergeOperands();
  ReduceOperands();
  FoldConstants();
}

UString TBinaryOperationsExpression::ToString() const {
  // Count is OperationCount, so a+b-c reports 2.
  return u"Binary operations (" + TUtilities::EnumToString(BinaryType()) + u")." + u" Count: " +
         IntToStr(OperationCount()) + u" = " + GetText();
}

UString TBinaryOperationsExpression::Print(int level) const {
  const UString ind = Indent(level);
  UString r = ind + u"Binary operations (" + TUtilities::EnumToString(BinaryType()) + u")." +
              u" Count: " + IntToStr(OperationCount());
  for (std::size_t i = 0; i < FOperands.size(); ++i) {
    // Each sign gets its own line at this level's indent, between operands printed one level
    // deeper. If the sign list is too short, an empty line is printed instead.
    if (i > 0) r += u"\r" + ind + (i - 1 < FOperators.size() ? FOperators[i - 1] : UString());
    r += u"\r";
    if (FOperands[i]) r += FOperands[i]->Print(level + 1);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// structured slots

int TBinaryOperationsExpression::GetOperationPrecedence() const {
  const UString sign = FOperators.empty() ? UString() : FOperators[0];
  return TUtilities::GetOperatorPrecedence(TUtilities::GetOperatorType(sign, oaBinary));
}

void TBinaryOperationsExpression::MakeDegenerated() {
  while (FOperands.size() > 1) FOperands.pop_back();
  FOperators.clear();
}

TBaseExpression* TBinaryOperationsExpression::Degenerated() const {
  return FOperands.empty() ? nullptr : FOperands[0].get();
}

TExpressionList TBinaryOperationsExpression::Release() {
  // Afterwards OperationCount is -1.
  TExpressionList r = ReleaseList(FOperands);
  FOperators.clear();
  return r;
}

PExpression TBinaryOperationsExpression::CreateExplicit(bool simplified) const {
  // A copy that raises frees the copies made so far with the list.
  TExpressionList operands;
  operands.reserve(FOperands.size());
  for (const auto& e : FOperands) operands.push_back(ExplicitExpression(e.get(), simplified));
  // FOperators is passed as an lvalue, so the new chain gets its own copy of the signs and this
  // node is left unchanged.
  return CreateBinaryExpression(UString(NotDefinedText), BinaryType(), FOperators,
                                std::move(operands));
}

PExpression TBinaryOperationsExpression::CopyNode(TExpressionContext* ctx) const {
  TExpressionList operands;
  operands.reserve(FOperands.size());
  // Null operands are copied as null so every sign still sits between the same positions.
  for (const auto& e : FOperands) operands.push_back(e ? e->CopyWithin(ctx) : nullptr);
  return CreateBinaryExpression(UString(NotDefinedText), BinaryType(), FOperators,
                                std::move(operands));
}

int TBinaryOperationsExpression::ReplaceInChildren(const UString& vName,
                                                   const TBaseExpression& expr) {
  return ReplaceInList(FOperands, vName, expr);
}

// ---------------------------------------------------------------------------------------------
// chain slots

TBinaryOperationType TBinaryOperationsExpression::GetBinaryType() const {
  // A degenerate or released chain has no sign to classify.
  if (FOperators.empty()) return botUnknown;
  return TUtilities::GetBinaryOperationType(FOperators[0]);
}

void TBinaryOperationsExpression::SimplifyOperands() { SimplifyList(FOperands, true); }

void TBinaryOperationsExpression::SimplifyOver() {
  MergeDegeneratedOperands();
  MergeOperands();
  ReduceOperands();
  FoldConstants();
}

void TBinaryOperationsExpression::SimplifyNegated() {
  // Only operand 0 gets its own step, because Negate placed it on top of operands that were
  // already simplified.
  if (!FOperands.empty()) SimplifyNodeOver(FOperands[0].get());
  SimplifyOver();
}

void TBinaryOperationsExpression::SimplifyNodeOver(TBaseExpression* e) {
  // Unary and chain nodes run only their own step, since their operands are already simplified.
  // Any other node runs its full Simplify.
  if (auto u = NodeAs<TUnaryOperatorExpression>(e)) {
    u->SimplifyOver();
  } else if (auto chain = NodeAs<TBinaryOperationsExpression>(e)) {
    chain->SimplifyOver();
  } else if (e != nullptr) {
    e->Simplify();
  }
}

void TBinaryOperationsExpression::MergeDegeneratedOperands() {
  for (auto& e : FOperands) {
    // When TakeDegenerated hands back an inner node, that node takes the operand's slot.
    if (PExpression inner = TakeDegenerated(e)) e = std::move(inner);
  }
}

bool TBinaryOperationsExpression::CanExpandOperands() const {
  for (const auto& e : FOperands) {
    if (!e) continue;
    // Each operand is looked at through This, so a wrapped chain is still found.
    auto p = NodeAs<TBinaryOperationsExpression>(e->This());
    if (p != nullptr && p->CanExpand()) return true;
  }
  return false;
}

void TBinaryOperationsExpression::RaiseUnsupportedSign(TOperatorType t) {
  throw EUnsupportedExpressionType(TValue::FromOrdinal(TypeOf<TOperatorType>::Get(), t));
}

void TBinaryOperationsExpression::RequireOperand(const PExpression& x, UStringView method,
                                                 UStringView argument) {
  if (!x) throw ENULLArgument(method, argument);
}

PExpression TBinaryOperationsExpression::ExpandFurther(PExpression r) {
  if (!r) return r;
  auto chain = NodeAs<TBinaryOperationsExpression>(r->This());
  if (chain != nullptr && chain->CanExpand()) {
    // If Expand returns null, r is returned unchanged. Only this one level is expanded.
    if (PExpression e = chain->Expand()) return e;
  }
  return r;
}

PExpression TBinaryOperationsExpression::ExpandOperands() const {
  // Null tells the caller there is nothing to expand, so it keeps the current node.
  if (FOperands.empty() || !CanExpandOperands()) return nullptr;
  TExpressionList operands;
  operands.reserve(FOperands.size());
  for (const auto& e : FOperands) {
    if (!e) {
      operands.push_back(nullptr);
      continue;
    }
    const TBaseExpression* p = e->This();
    PExpression x;
    auto chain = NodeAs<TBinaryOperationsExpression>(p);
    if (chain != nullptr && chain->CanExpand()) x = chain->Expand();
    // Operands that cannot be expanded, or whose expansion is null, are copied from the node This
    // returns. The new chain therefore owns all its operands and this node is not changed.
    if (!x) x = p->Copy(false);
    operands.push_back(std::move(x));
  }
  return CreateBinaryExpression(UString(NotDefinedText), BinaryType(), FOperators,
                                std::move(operands));
}

TOperatorType TBinaryOperationsExpression::SignType(int index) const {
  // An out-of-range index such as -1, which would be the sign before operand 0, gives otUnknown.
  if (index < 0 || static_cast<std::size_t>(index) >= FOperators.size()) return otUnknown;
  return TUtilities::GetOperatorType(FOperators[static_cast<std::size_t>(index)], oaBinary);
}

bool TBinaryOperationsExpression::MustEnclose(int index, const TBaseExpression* opnd) const {
  // 1. a missing operand
  if (opnd == nullptr) return true;
  // 2. nodes that are never split by a sign
  if (NodeAs<TVariableExpression>(opnd) || NodeAs<TIndexingExpression>(opnd) ||
      NodeAs<TFunctionExpression>(opnd) || NodeAs<TArrayExpression>(opnd)) {
    return false;
  }
  // 3. a degenerate wrapper is written as its inner node
  auto structured = NodeAs<TStructuredExpression>(opnd);
  if (structured != nullptr && structured->IsDegenerated()) {
    return MustEnclose(index, structured->Degenerated());
  }
  // A negative operand is bracketed after every sign but "^": a*(-2), a-(-b), x^-2.
  const bool afterNonPower = index > 0 && SignType(index - 1) != otPower;
  // 4. unary operators: only a minus
  if (auto u = NodeAs<TUnaryOperatorExpression>(opnd)) {
    return u->OperatorType() == otMinus && afterNonPower;
  }
  if (auto l = NodeAs<TLiteralExpression>(opnd)) {
    const UString& text = l->Value();
    // 5. real numbers and named real constants
    if (TFloat v = 0; l->ReadReal(v)) return afterNonPower && !text.empty() && text[0] == u'-';
    // 6. complex numbers: a real part always needs brackets, a negative imaginary one after
    // the first position
    TComplex z;
    if (TParserLiterals::IsComplex(text, z)) {
      // For example, 1+2i is always bracketed, while -3i is bracketed only after a sign and left
      // bare when it comes first.
      if (z.Re != 0 || std::isnan(z.Re)) return true;
      return z.Im < 0 && index > 0;
    }
    // 7. Booleans and anything else
    return true;
  }
  // 8. chains: by precedence, and a chain that starts negative after the first position
  if (auto chain = NodeAs<TBinaryOperationsExpression>(opnd)) {
    // An operand chain of lower or equal precedence is bracketed: b+c in a*(b+c), or b-c in
    // a-(b-c). A product inside a sum is not bracketed here and goes on to the sign check below.
    if (chain->Precedence() <= Precedence()) return true;
    if (index > 0 && !chain->Operands().empty()) {
      // The operand that starts the chain's text, through nested chains: a-(-3)→y^2 must
      // keep its brackets even though the power's first operand is the arrow chain.
      const TBaseExpression* first = chain->Operands()[0].get();
      int parentPrecedence = chain->Precedence();
      // Descends only while the nested chain's precedence is higher than its parent's, that is,
      // while it is written without its own brackets.
      while (first != nullptr) {
        first = first->This();
        auto inner = NodeAs<TBinaryOperationsExpression>(first);
        // A nested chain written in its own brackets starts with "(".
        if (inner == nullptr || inner->Operands().empty() ||
            inner->Precedence() <= parentPrecedence) {
          break;
        }
        parentPrecedence = inner->Precedence();
        first = inner->Operands()[0].get();
      }
      // For example, in a+(-x)*y at index 1 the product starts with a unary minus, so it is
      // written as a+(-x*y).
      if (TUnaryOperatorExpression::IsUnary(first, otMinus)) return true;
      if (auto fl = NodeAs<TLiteralExpression>(first)) {
        TFloat x = 0;
        // A literal that is not a real number, such as a complex number or a Boolean, is bracketed
        // when it starts the chain.
        if (!fl->ReadReal(x)) return true;
        // by the written sign: -0 and -1e-400 are not below 0 but start with "-"
        const UString& text = fl->Value();
        if (std::signbit(x) || (!text.empty() && text[0] == u'-')) return true;
      }
    }
    return false;
  }
  // 9. the implicit operator nodes (derivative, user-function, limit, integral, sequence) are
  // the structured kinds left at this point
  if (structured != nullptr) return structured->Precedence() <= Precedence();
  // 10. a node kind this rule does not know
  throw EOperationNotApplicable(TValue::From<UString>(u"MustEnclose"),
                                TValue::From<UString>(opnd->PrimaryValue()));
}

// ---------------------------------------------------------------------------------------------
// factories

PExpression TBinaryOperationsExpression::MakeBinary(TBinaryOperationType bt,
                                                    TExpressionList operands,
                                                    TStringList operators) {
  if (operands.empty()) return nullptr;
  if (operands.size() == 1) return std::move(operands[0]);
  return CreateBinaryExpression(UString(NotDefinedText), bt, std::move(operators),
                                std::move(operands));
}

PExpression TBinaryOperationsExpression::MakeBinary(TExpressionList expressions,
                                                    const UString& Sign) {
  if (expressions.empty()) return nullptr;
  // With n expressions there are n-1 copies of the sign, so {a,b,c} with "+" gives a+b+c. This
  // meets the count rule of the constructor by construction.
  TStringList signs(expressions.size() - 1, Sign);
  return MakeBinary(TUtilities::GetBinaryOperationType(Sign), std::move(expressions),
                    std::move(signs));
}

// ---------------------------------------------------------------------------------------------
// list edits

void TBinaryOperationsExpression::DeleteOperand(int index) {
  // The index must have a sign after it, so the last operand cannot be removed this way. In a+b-c,
  // index 0 gives b-c and index 2 raises.
  if (index < 0 || static_cast<std::size_t>(index) >= FOperators.size() ||
      static_cast<std::size_t>(index) >= FOperands.size()) {
    RaiseIndex(index);
  }
  FOperands.erase(FOperands.begin() + index);
  FOperators.erase(FOperators.begin() + index);
}

void TBinaryOperationsExpression::DeleteOperation(int index) {
  // The index must have an operand after its sign. In a+b-c, index 0 removes "+" and b, giving
  // a-c.
  if (index < 0 || static_cast<std::size_t>(index) >= FOperators.size() ||
      static_cast<std::size_t>(index) + 1 >= FOperands.size()) {
    RaiseIndex(index);
  }
  FOperators.erase(FOperators.begin() + index);
  FOperands.erase(FOperands.begin() + index + 1);
}

void TBinaryOperationsExpression::DeleteOperations(const TOperandFlags& drop) {
  // Operand 0 is never dropped. Each kept operand i moves into slot kept, and the sign before it
  // moves into slot kept-1. For example, a+b-c with drop[1] set gives a-c. Entries beyond the end
  // of drop count as kept.
  std::size_t kept = 1;
  for (std::size_t i = 1; i < FOperands.size(); ++i) {
    if (i < drop.size() && drop[i]) continue;
    if (kept != i) {
      FOperands[kept] = std::move(FOperands[i]);
      FOperators[kept - 1] = std::move(FOperators[i - 1]);
    }
    ++kept;
  }
  // Without this guard, resize(1) would give an empty chain a single null operand.
  if (FOperands.empty()) return;
  FOperands.resize(kept);
  FOperators.resize(kept - 1);
}

void TBinaryOperationsExpression::InsertOperand(int index, const UString& sign,
                                                PExpression operand) {
  // For a+b with sign "*" and operand x, index 1 gives a+x*b and index 0 gives x*a+b.
  if (index < 0 || static_cast<std::size_t>(index) > FOperators.size() ||
      static_cast<std::size_t>(index) > FOperands.size()) {
    RaiseIndex(index);
  }
  FOperators.insert(FOperators.begin() + index, sign);
  FOperands.insert(FOperands.begin() + index, std::move(operand));
}

void TBinaryOperationsExpression::InsertOperation(int index, const UString& sign,
                                                  PExpression operand) {
  // For a+b with sign "-" and operand x, index 1 gives a+b-x and index 0 gives a-x+b.
  if (index < 0 || static_cast<std::size_t>(index) > FOperators.size() ||
      static_cast<std::size_t>(index) + 1 > FOperands.size()) {
    RaiseIndex(index);
  }
  FOperators.insert(FOperators.begin() + index, sign);
  FOperands.insert(FOperands.begin() + index + 1, std::move(operand));
}

int TBinaryOperationsExpression::GetRealValues(TOperandFlags& flags, TOperandValues& values) const {
  int n = 0;
  for (std::size_t i = 0; i < FOperands.size(); ++i) {
    TFloat x = 0;
    const bool real = TLiteralExpression::IsRealValue(FOperands[i].get(), x);
    flags.push_back(real);
    // A NaN fills the slot of each non-real operand, so values stays aligned with FOperands index
    // by index.
    values.push_back(real ? x : std::nan(""));
    if (real) ++n;
  }
  return n;
}

void TBinaryOperationsExpression::FreeLists() {
  FOperators.clear();
  DestroyList(FOperands);
}

TStringList& TBinaryOperationsExpression::ClearLists() {
  FreeLists();
  // The caller receives the emptied sign list so it can refill it in place.
  return FOperators;
}

// ---------------------------------------------------------------------------------------------
// logical, relational and arrow chains

int TLogicalExpression::GetOperationPrecedence() const {
  // Every logical chain has the precedence of otAnd, whichever sign it holds.
  return TUtilities::GetOperatorPrecedence(otAnd);
}

int TRelationalExpression::GetOperationPrecedence() const {
  return TUtilities::GetOperatorPrecedence(otGreater);
}

int TArrowExpression::GetOperationPrecedence() const {
  return TUtilities::GetOperatorPrecedence(otLeftarrow);
}

PExpression TLogicalExpression::DirectIntegral(const UString&) const {
  // The variable is ignored, and the error carries the chain's text.
  throw EExpressionTypeIntegral(u"Logical", Reconstruct());
}

PExpression TRelationalExpression::DirectIntegral(const UString&) const {
  throw EExpressionTypeIntegral(u"Relational", Reconstruct());
}

PExpression TArrowExpression::DirectIntegral(const UString&) const {
  throw EExpressionTypeIntegral(u"Arrow", Reconstruct());
}

}  // namespace engine

#include "engine/expressions/sequence_expression.h"

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/numeric.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TImplicitSequenceExpression, TImplicitLimitExpression)
ZV_CLASS_DEF(TImplicitSumExpression, TImplicitSequenceExpression)
ZV_CLASS_DEF(TImplicitProductExpression, TImplicitSequenceExpression)

namespace {

constexpr char16_t CR = u'\r';

UString Parenthesised(const UString& s) { return u"(" + s + u")"; }

// The terms written out by the Unroll calls running on this thread, nested ones included: an
// operand that is itself a sequence is written out once per outer term.
thread_local int UnrollDepth = 0;
thread_local std::int64_t UnrollTerms = 0;

class TUnrollBudget {
 public:
  TUnrollBudget() {
    if (UnrollDepth++ == 0) UnrollTerms = 0;
  }
  ~TUnrollBudget() { --UnrollDepth; }
  TUnrollBudget(const TUnrollBudget&) = delete;
  TUnrollBudget& operator=(const TUnrollBudget&) = delete;

  // Counts n more terms; raises before anything is made when the total exceeds the limit.
  static void Charge(std::int64_t n) {
    UnrollTerms += n;
    if (n > TImplicitSequenceExpression::UnrollTermLimit ||
        UnrollTerms > TImplicitSequenceExpression::UnrollTermLimit) {
      throw EZovezudi(u"Sequence too long to write out: more than " +
                      IntToStr(TImplicitSequenceExpression::UnrollTermLimit) + u" terms.");
    }
  }
};

// Whether text is read back by Build as a sequence with exactly these parts: none of the
// chain splits, which Build tries first, cuts it, and the recogniser gives the parts back.
bool ReadsBack(const UString& text, const UString& name, const UString& operand, const UString& var,
               const UString& lim1, const UString& lim2) {
  TStringArray operands, operators;
  if (TParser::IsLogicalExpression(text, operands, operators) ||
      TParser::IsRelationalExpression(text, operands, operators) ||
      TParser::IsSummExpression(text, operands, operators) ||
      TParser::IsProductExpression(text, operands, operators) ||
      TParser::IsPowerExpression(text, operands, operators) ||
      TParser::IsArrowExpression(text, operands, operators)) {
    return false;
  }
  UString sname, soperand, svar, smin, smax;
  return TParser::IsSequenceExpression(text, TStringArray{name}, sname, soperand, svar, smin,
                                       smax) &&
         soperand == operand && svar == var && smin == lim1 && smax == lim2;
}

// The factors of a product chain, through nested product chains and degenerate wrappers; 1
// for any other node, 0 for none.
std::int64_t FactorCount(const TBaseExpression* e) {
  if (e == nullptr) return 0;
  const auto* product = NodeAs<TProductExpression>(e->This());
  if (product == nullptr) return 1;
  std::int64_t n = 0;
  for (const auto& f : product->Operands()) n += f ? FactorCount(f.get()) : 1;
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// the sequence base

int TImplicitSequenceExpression::GetOperationPrecedence() const {
  return TUtilities::GetOperatorPrecedence(otIntegral);
}

bool TImplicitSequenceExpression::MustEnclose(const TBaseExpression* opnd, int precedence) {
  if (opnd == nullptr) return false;
  const TBaseExpression* t = opnd->This();
  return precedence >= (t ? t : opnd)->Precedence();
}

UString TImplicitSequenceExpression::Reconstruct() const {
  const TBaseExpression* opnd = Operand();
  if (IsDegenerated()) return opnd ? opnd->Reconstruct() : UString(u"0");
  const UString text = opnd ? opnd->Reconstruct() : UString();
  const UString lim1 = Limit1() ? Limit1()->Reconstruct() : UString();
  const UString lim2 = Limit2() ? Limit2()->Reconstruct() : UString();
  const bool enclose = MustEnclose(opnd, Precedence());
  const UString r = TBuilder::BuildSequence(Name(), text, Variable(), lim1, lim2, enclose);
  if (text.empty() || !HasLimits()) return r;
  // The precedence rule misses operands whose text holds a brace pair of its own
  // (log{2}(i)) or a top-level sign (a negative number): those are bracketed too, and limits
  // as well when that is not enough, so that the text reads back as the same tree.
  const UString operandText = enclose ? Parenthesised(text) : text;
  if (ReadsBack(r, Name(), operandText, Variable(), lim1, lim2)) return r;
  const UString enclosed = TBuilder::BuildSequence(Name(), text, Variable(), lim1, lim2, true);
  if (ReadsBack(enclosed, Name(), Parenthesised(text), Variable(), lim1, lim2)) return enclosed;
  return TBuilder::BuildSequence(Name(), text, Variable(), Parenthesised(lim1), Parenthesised(lim2),
                                 true);
}

UString TImplicitSequenceExpression::Print(int level) const {
  const UString p = Indent(level);
  UString r = p + u"Sequence expression: " + Name();
  r += CR + p + u"Operand:";
  if (Operand() != nullptr) {
    r += CR + Operand()->Print(level + 1);
  } else {
    r += u"NULL";
  }
  r += CR + p + u"Variable: " + Variable();
  if (Limit1() != nullptr) r += CR + p + u"Limit 1:" + Limit1()->Print(level + 1);
  if (Limit2() != nullptr) r += CR + p + u"Limit 2:" + Limit2()->Print(level + 1);
  r += CR + p + u"Explicit: " + CR;
  r += CachedExplicit() ? CachedExplicit()->Print(level + 1) : p + u"NULL";
  r += CR;
  return r;
}

bool TImplicitSequenceExpression::IsConstant() const {
  if (Operand() != nullptr && !Operand()->IsConstant()) return false;
  if (!HasLimits()) return true;
  return Limit1()->IsConstant() && Limit2()->IsConstant();
}

bool TImplicitSequenceExpression::DependsOn(const UString& vName) const {
  if (!Variable().empty() && vName == Variable()) return false;
  if (Operand() != nullptr && Operand()->DependsOn(vName)) return true;
  if (!HasLimits()) return false;
  return Limit1()->DependsOn(vName) || Limit2()->DependsOn(vName);
}

void TImplicitSequenceExpression::CheckLimits(const UString& vName) const {
  if (!HasLimits()) return;
  for (const TBaseExpression* limit : {Limit1(), Limit2()}) {
    if (limit->DependsOn(vName)) {
      throw EDerivative(u"Sequence limit must not depend on variabe: " + limit->Reconstruct());
    }
  }
}

PExpression TImplicitSequenceExpression::Derivative(const UString& vName) const {
  if (!DependsOn(vName)) return TLiteralExpression::MakeZero();
  if (IsDegenerated()) {
    return Operand() ? Operand()->Derivative(vName) : TLiteralExpression::MakeZero();
  }
  CheckLimits(vName);
  return SequenceDerivative(vName);
}

bool TImplicitSequenceExpression::GetIntegerLimits(std::int32_t& a, std::int32_t& b) const {
  TFloat x1 = 0, x2 = 0;
  if (!GetLimitValues(x1, x2)) return false;
  return TUtilities::IsInteger(x1, a) && TUtilities::IsInteger(x2, b) && b >= a;
}

void TImplicitSequenceExpression::Update() const {
  ClearExplicit();
  if (IsDegenerated()) {
    SetExplicit(Operand() ? ExplicitExpression(Operand(), false)
                          : PExpression(TLiteralExpression::MakeZero()));
    return;
  }
  std::int32_t a = 0, b = 0;
  if (!GetIntegerLimits(a, b) || TermCount(a, b) > UnrollTermLimit) return;
  try {
    SetExplicit(Unroll(a, b));
  } catch (const EZovezudi&) {
    // Nested sequences ran out of terms: like a range beyond the limit, the node then has no
    // written-out form, and explicit copies keep the notation (which still compiles).
    if (UnrollDepth == 0 && UnrollTerms > UnrollTermLimit) return;
    throw;
  }
}

// f(a) sign f(a+1) sign ... sign f(b), each term made explicit
PExpression TImplicitSequenceExpression::Unroll(std::int32_t a, std::int32_t b) const {
  TUnrollBudget budget;
  TUnrollBudget::Charge(TermCount(a, b));
  const UString sign = TUtilities::GetOperatorSign(OperatorType());
  TStringList signs;
  TExpressionList terms;
  // 64-bit counter: the loop ends also when b is the largest 32-bit integer.
  for (std::int64_t i = a; i <= b; ++i) {
    PExpression term = Operand() ? Operand()->Copy(false) : nullptr;
    ReplaceInTree(term, Variable(), *TLiteralExpression::Make(i));
    terms.push_back(ExplicitExpression(term.get(), false));
    if (i < b) signs.push_back(sign);
  }
  return CreateBinaryExpression(PrimaryValue(), TUtilities::GetBinaryOperationType(OperatorType()),
                                std::move(signs), std::move(terms));
}

void TImplicitSequenceExpression::ReduceOperand() {
  if (IsDegenerated()) return;
  std::int32_t a = 0, b = 0;
  TFloat x = 0;
  if (!GetIntegerLimits(a, b) || !GetOperandValue(x)) return;
  UString symbol;
  PExpression folded = TParser::IsRealConstant(x, symbol)
                           ? FoldConstant(a, b, symbol)
                           : PExpression(TLiteralExpression::Make(FoldValue(a, b, x)));
  MakeDegenerated();
  SetOperand(std::move(folded));
}

PExpression TImplicitSequenceExpression::DegeneratedIntegral(const UString& vName) const {
  return Operand() ? Operand()->Integrate(vName) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// ∑

UString TImplicitSumExpression::GetName() const { return u"\u2211"; }

PExpression TImplicitSumExpression::CreateSame(TExpressionContext* ctxt, const UString& aValue,
                                               PExpression anOperand, PExpression L1,
                                               PExpression L2, const UString& ivar) const {
  return std::make_unique<TImplicitSumExpression>(ctxt, aValue, std::move(anOperand), std::move(L1),
                                                  std::move(L2), ivar);
}

// n terms equal to x: n*x
TFloat TImplicitSumExpression::FoldValue(std::int32_t a, std::int32_t b, TFloat x) const {
  if (x == 0) return 0;
  return x * static_cast<TFloat>(TermCount(a, b));
}

PExpression TImplicitSumExpression::FoldConstant(std::int32_t a, std::int32_t b,
                                                 const UString& symbol) const {
  return TProductExpression::MakeProduct(TLiteralExpression::Make(TermCount(a, b)),
                                         TLiteralExpression::Create(symbol));
}

// (∑f)' = ∑f'
PExpression TImplicitSumExpression::SequenceDerivative(const UString& vName) const {
  return BuildSame(Operand()->Derivative(vName));
}

// ∫∑f = ∑∫f
PExpression TImplicitSumExpression::DirectIntegral(const UString& vName) const {
  if (IsDegenerated()) return DegeneratedIntegral(vName);
  CheckLimits(vName);
  PExpression r = Operand() ? Operand()->Integrate(vName) : nullptr;
  if (!r) return nullptr;
  return BuildSame(std::move(r));
}

// ---------------------------------------------------------------------------------------------
// ∏

UString TImplicitProductExpression::GetName() const { return u"\u220F"; }

PExpression TImplicitProductExpression::CreateSame(TExpressionContext* ctxt, const UString& aValue,
                                                   PExpression anOperand, PExpression L1,
                                                   PExpression L2, const UString& ivar) const {
  return std::make_unique<TImplicitProductExpression>(ctxt, aValue, std::move(anOperand),
                                                      std::move(L1), std::move(L2), ivar);
}

// n factors equal to x: x^n
TFloat TImplicitProductExpression::FoldValue(std::int32_t a, std::int32_t b, TFloat x) const {
  if (x == 0) return 0;
  if (x == 1) return 1;
  return SafePower(x, static_cast<TFloat>(TermCount(a, b)));
}

PExpression TImplicitProductExpression::FoldConstant(std::int32_t a, std::int32_t b,
                                                     const UString& symbol) const {
  return TPowerExpression::MakePower(TLiteralExpression::Create(symbol),
                                     TLiteralExpression::Make(TermCount(a, b)));
}

const TBaseExpression* TImplicitProductExpression::CheckedExplicit(
    const char16_t* operation) const {
  std::int32_t a = 0, b = 0;
  const bool tooLong = GetIntegerLimits(a, b) && TermCount(a, b) > CalculusFactorLimit;
  // the factors of nested products count too: simplifying flattens them into one chain
  const TBaseExpression* e = tooLong ? nullptr : Explicit();
  if (tooLong || FactorCount(e) > CalculusFactorLimit) {
    throw EZovezudi(UString(u"Sequence product too long to ") + operation + u": more than " +
                    IntToStr(CalculusFactorLimit) + u" factors.");
  }
  return e;
}

// Only the written-out product has a derivative: the factors' count must be known.
PExpression TImplicitProductExpression::SequenceDerivative(const UString& vName) const {
  const TBaseExpression* e = CheckedExplicit(u"differentiate");
  if (e == nullptr) throw EDerivative(u"Cannot evaluate derivative for " + Reconstruct());
  return e->Derivative(vName);
}

PExpression TImplicitProductExpression::DirectIntegral(const UString& vName) const {
  if (IsDegenerated()) return DegeneratedIntegral(vName);
  const TBaseExpression* e = CheckedExplicit(u"integrate");
  return e ? e->Integrate(vName) : nullptr;
}

void RegisterSequenceExpressionClasses() {
  for (TClass c :
       {TImplicitSequenceExpression::StaticClass(), TImplicitSumExpression::StaticClass(),
        TImplicitProductExpression::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine

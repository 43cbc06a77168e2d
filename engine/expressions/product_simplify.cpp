// The three simplification passes of products: merge, reduce, fold. The merge steps re-run
// each other and their order decides the written result, so each step below is one function.
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "engine/expressions/chain_limits.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/indexing_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/scratch_lists.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

using namespace chain_limits;
using namespace tree_shorthands;

namespace {

[[noreturn]] void RaiseMergeSign(const UString& sign) {
  throw EOperationNotApplicable(TValue::From<UString>(u"Merge product operands"),
                                TValue::From<UString>(sign));
}

// A power chain with exactly one sign: base ^ exponent.
TPowerExpression* SimplePower(TBaseExpression* e) {
  auto p = NodeAs<TPowerExpression>(e);
  return p != nullptr && p->OperationCount() == 1 ? p : nullptr;
}

// The kinds a negation is absorbed into.
bool IsAbsorbing(const TBaseExpression* e) {
  return NodeAs<TSumExpression>(e) != nullptr || NodeAs<TVariableExpression>(e) != nullptr ||
         NodeAs<TIndexingExpression>(e) != nullptr || NodeAs<TFunctionExpression>(e) != nullptr;
}

// Factors of a chain, read in place.
using TFactorList = TScratchList<const TBaseExpression*, 16>;

// One factor of an equal-base group, read as (-)base^exponent.
struct TBaseMember {
  std::size_t position;
  const TBaseExpression* base;
  bool negated;
  bool divisor;
};

// The base of a factor as the collection step reads it: through a unary minus, then the base
// of a one-sign power.
const TBaseExpression* BaseOf(const TBaseExpression* e, bool& negated) {
  negated = IsMinus(e);
  if (negated) e = static_cast<const TUnaryOperatorExpression*>(e)->Operand();
  if (auto p = SimplePower(const_cast<TBaseExpression*>(e))) return p->Operands()[0].get();
  return e;
}

// Splits a factor taken out of the chain into its base and exponent (the literal 1 when it is
// no power); the rest of the factor is freed.
void SplitMember(PExpression factor, PExpression& base, PExpression& exponent) {
  if (IsMinus(factor.get())) factor = StripMinus(std::move(factor));
  if (auto p = SimplePower(factor.get())) {
    TExpressionList parts = p->Release();
    base = std::move(parts[0]);
    exponent = std::move(parts[1]);
    return;
  }
  base = std::move(factor);
  exponent = TLiteralExpression::MakeUnit();
}

// Adds the factors that are numbers with the value 0 (also -0 or 0.0) to zeros; sets
// nonFinite when a factor is an infinity or NaN.
void CountNumbers(const TFactorList& factors, int& zeros, bool& nonFinite) {
  for (const TBaseExpression* f : factors) {
    TFloat v = 0;
    if (f == nullptr || !TLiteralExpression::GetRealValue(f, v)) continue;
    if (v == 0) ++zeros;
    if (!std::isfinite(v)) nonFinite = true;
  }
}

// Constant factors that are no number, such as ln(-1) or tan(π/2): their value may be NaN or
// infinite, and a zero times it is then no 0.
bool HasConstantExpression(const TFactorList& factors) {
  for (const TBaseExpression* f : factors) {
    TFloat v = 0;
    if (f != nullptr && f->IsConstant() && !TLiteralExpression::GetRealValue(f, v)) return true;
  }
  return false;
}

// A product with a number 0 among its factors and something else than numbers (numbers alone
// are folded with the sign of their zero).
bool HasZeroFactor(const TBaseExpression* e) {
  const auto* chain = NodeAs<TProductExpression>(e);
  if (chain == nullptr) return false;
  bool zero = false, other = false;
  for (const auto& f : chain->Operands()) {
    TFloat v = 0;
    if (f && TLiteralExpression::GetRealValue(f.get(), v)) {
      zero = zero || v == 0;
    } else {
      other = true;
    }
  }
  return zero && other;
}

}  // namespace

// Every operand a number and every sign "*" or "/".
bool TProductExpression::NumbersOnly() const {
  for (std::size_t i = 0; i < FOperands.size(); ++i) {
    TFloat v = 0;
    if (!TLiteralExpression::IsRealValue(FOperands[i].get(), v)) return false;
    if (i > 0 && SignType(static_cast<int>(i) - 1) != otMultiply &&
        SignType(static_cast<int>(i) - 1) != otDivide) {
      return false;
    }
  }
  return !FOperands.empty();
}

// y*0 folds to 0, but as a divisor its zero carries the sign of y: 1/(y*0) is -INF for a
// negative y, 1/0 is INF. Such a divisor is put back as it was written.
void TProductExpression::SimplifyOperands() {
  std::vector<std::pair<std::size_t, PExpression>> kept;
  for (std::size_t i = 1; i < FOperands.size() && i - 1 < FOperators.size(); ++i) {
    if (FOperators[i - 1] == u"/" && HasZeroFactor(FOperands[i].get()))
      kept.emplace_back(i, FOperands[i]->Copy(false));
  }
  TBinaryOperationsExpression::SimplifyOperands();
  for (auto& [i, original] : kept) {
    TFloat v = 0;
    if (i < FOperands.size() && TLiteralExpression::GetRealValue(FOperands[i].get(), v) && v == 0)
      FOperands[i] = std::move(original);
  }
}

// ---------------------------------------------------------------------------------------------
// merge

void TProductExpression::MergeOperands() {
  // A pass that changed the chain is followed by another; each pass that negated a merged
  // power is followed, after the later passes, by a fold.
  int folds = 0;
  for (int passes = 1;; ++passes) {
    CheckPassRepeat(passes, u"product merge");
    bool negatedPower = false;
    const TMergeResult r = MergePass(negatedPower);
    if (negatedPower) ++folds;
    if (r != TMergeResult::mrChanged) break;
  }
  for (; folds > 0; --folds) FoldConstants();
}

TProductExpression::TMergeResult TProductExpression::MergePass(bool& negatedPower) {
  negatedPower = false;
  if (IsDegenerated() || FOperands.empty()) return TMergeResult::mrUnchanged;
  bool changed = AbsorbNested();
  // Numbers alone are left to FoldConstants, which keeps the sign of a zero: 0*(-1) is -0.
  if (NumbersOnly()) return changed ? TMergeResult::mrChanged : TMergeResult::mrUnchanged;
  if (CancelNegations()) changed = true;
  if (GatherSign(changed)) return TMergeResult::mrEnded;
  if (CollectBases(negatedPower)) changed = true;
  if (MoveNegativeExponent()) changed = true;
  return changed ? TMergeResult::mrChanged : TMergeResult::mrUnchanged;
}

// a/(b*c/d) = a/b/c*d; a•(b*c) stays.
bool TProductExpression::AbsorbNested() {
  bool changed = false;
  for (int i = static_cast<int>(FOperands.size()) - 1; i >= 0; --i) {
    auto inner = NodeAs<TProductExpression>(FOperands[static_cast<std::size_t>(i)].get());
    if (inner == nullptr || inner->IsDegenerated()) continue;
    bool invert = false;
    if (i > 0) {
      const TOperatorType t = SignType(i - 1);
      if (t == otDivide && inner->IsInvertible()) {
        invert = true;
      } else if (t != otMultiply) {
        continue;
      }
    }
    // The inner chain's lists are taken over whole: its factors and signs go in at once,
    // the signs after operand i and the factors after it.
    TStringList signs = std::move(inner->FOperators);
    TExpressionList factors = inner->Release();
    if (invert) {
      for (UString& s : signs) InvertProductSign(s);
    }
    const auto at = static_cast<std::size_t>(i);
    FOperands[at] = std::move(factors[0]);
    FOperators.insert(FOperators.begin() + static_cast<std::ptrdiff_t>(at),
                      std::make_move_iterator(signs.begin()), std::make_move_iterator(signs.end()));
    FOperands.insert(FOperands.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                     std::make_move_iterator(factors.begin() + 1),
                     std::make_move_iterator(factors.end()));
    changed = true;
  }
  return changed;
}

// (-a)*(-b) = a*b, (-2)*(-x) = 2*x; two negative literals are left to the fold.
bool TProductExpression::CancelNegations() {
  enum class TPending { pdNone, pdLiteral, pdMinus } pending = TPending::pdNone;
  std::size_t at = 0;
  TFloat pendingValue = 0;
  bool changed = false;
  for (std::size_t i = FOperands.size(); i-- > 0;) {
    auto& slot = FOperands[i];
    TFloat v = 0;
    if (IsMinus(slot.get())) {
      if (pending == TPending::pdNone) {
        pending = TPending::pdMinus;
        at = i;
        continue;
      }
      if (pending == TPending::pdLiteral) {
        FOperands[at] = TLiteralExpression::Make(-pendingValue);
      } else {
        FOperands[at] = StripMinus(std::move(FOperands[at]));
      }
      slot = StripMinus(std::move(slot));
      pending = TPending::pdNone;
      changed = true;
    } else if (IsNegativeLiteral(slot.get(), v)) {
      if (pending == TPending::pdMinus) {
        FOperands[at] = StripMinus(std::move(FOperands[at]));
        slot = TLiteralExpression::Make(-v);
        pending = TPending::pdNone;
        changed = true;
      } else {
        pending = TPending::pdLiteral;
        at = i;
        pendingValue = v;
      }
    }
  }
  return changed;
}

// The net sign collects on the first factor: -1*x = -x, x*(-y) = -x*y.
bool TProductExpression::GatherSign(bool& changed) {
  if (FOperands.size() >= 2 && SignType(0) != otDivide && IsNegationShape(FOperands[0].get())) {
    DeleteOperand(0);
    NegateFirstFactor();
    changed = true;
    if (FOperands.size() == 1) {
      SimplifyNodeOver(FOperands[0].get());
      MakeDegenerated();
      return true;
    }
    return false;
  }
  for (std::size_t i = FOperands.size(); i-- > 1;) {
    TFloat v = 0;
    if (IsMinus(FOperands[i].get()) || IsNegativeLiteral(FOperands[i].get(), v)) {
      FOperands[i] = TUnaryOperatorExpression::Negate(std::move(FOperands[i]));
      NegateFirstFactor();
      changed = true;
      break;
    }
  }
  return false;
}

void TProductExpression::NegateFirstFactor() {
  Negate();
  if (FOperands.empty() || !IsMinus(FOperands[0].get())) return;
  SimplifyNodeOver(FOperands[0].get());
  if (PExpression inner = TakeDegenerated(FOperands[0])) FOperands[0] = std::move(inner);
}

// x*y*x = y*x^2, x/x = 1, x^2/x = x: one group of equal bases per pass.
bool TProductExpression::CollectBases(bool& negatedPower) {
  // Each factor's base is written once per pass (a factor left out has no entry), and the
  // first factor whose base text occurs again starts the group: a group per pass costs the
  // size of the chain, not a text per factor and start.
  TScratchList<TBaseMember, 16> members(FOperands.size());
  for (std::size_t p = 0; p < FOperands.size(); ++p) {
    const TBaseExpression* e = FOperands[p].get();
    TFloat v = 0;
    if (TLiteralExpression::IsRealValue(e, v)) continue;
    bool divisor = false;
    if (p > 0) {
      const TOperatorType t = SignType(static_cast<int>(p) - 1);
      if (t == otDot || t == otCross) continue;
      if (t != otMultiply && t != otDivide) RaiseMergeSign(FOperators[p - 1]);
      divisor = t == otDivide;
    }
    TBaseMember m{p, nullptr, false, divisor};
    m.base = BaseOf(e, m.negated);
    members.push_back(m);
  }
  // A single base forms no group: its text is not written.
  if (members.size() < 2) return false;
  // The bases' texts as their nodes keep them (nothing changes before the group is found).
  TScratchList<UStringView, 16> texts(members.size());
  TTextViews kept(members.size());
  for (const TBaseMember& m : members) texts.push_back(kept.Add(m.base));
  // The first member whose text occurs again: pair by pair in a short chain, through a table of
  // the texts in a long one.
  constexpr std::size_t PairwiseMembers = 12;
  std::size_t first = members.size();
  if (members.size() <= PairwiseMembers) {
    for (std::size_t k = 0; k < members.size() && first == members.size(); ++k) {
      for (std::size_t j = k + 1; j < members.size(); ++j) {
        if (texts[j] == texts[k]) {
          first = k;
          break;
        }
      }
    }
  } else {
    std::unordered_set<UStringView> seen;
    for (std::size_t k = members.size(); k-- > 0;) {
      if (!seen.insert(texts[k]).second) first = k;
    }
  }
  if (first < members.size()) {
    TScratchList<TBaseMember, 16> group(members.size());
    for (std::size_t k = first; k < members.size(); ++k) {
      if (texts[k] == texts[first]) group.push_back(members[k]);
    }

    // Take the members out from the last to the first; the first divisor keeps its sign
    // through a literal 1 left in front of it.
    std::vector<PExpression> factors(group.size());
    for (std::size_t g = group.size(); g-- > 0;) {
      const std::size_t p = group[g].position;
      factors[g] = std::move(FOperands[p]);
      if (p > 0) {
        DeleteOperation(static_cast<int>(p) - 1);
      } else if (FOperators.empty()) {
        FOperands.clear();
      } else if (SignType(0) != otDivide) {
        DeleteOperand(0);
      } else {
        FOperands[0] = TLiteralExpression::MakeUnit();
      }
    }
    PExpression base;
    // One flat sum of the exponents: a sum nested once per member would be as deep as the
    // group is large.
    TExpressionList exponents;
    exponents.reserve(group.size());
    int negations = 0;
    for (std::size_t g = 0; g < group.size(); ++g) {
      PExpression b;
      PExpression e;
      SplitMember(std::move(factors[g]), b, e);
      if (g == 0) base = std::move(b);
      if (group[g].negated) ++negations;
      // x^a / x^b = x^(a+(-1)*b)
      if (group[g].divisor) {
        e = TProductExpression::MakeProduct(std::move(e), TLiteralExpression::MakeNegation());
      }
      exponents.push_back(std::move(e));
    }
    PExpression factor = TPowerExpression::MakePower(
        std::move(base), Simplified(MakeBinary(std::move(exponents), Sign(otAdd))));
    if (negations % 2 != 0) {
      factor = TUnaryOperatorExpression::Negate(std::move(factor));
      negatedPower = true;
    }
    if (FOperands.empty()) {
      FOperands.push_back(std::move(factor));
    } else {
      InsertOperation(static_cast<int>(FOperands.size()) - 1, Sign(otMultiply), std::move(factor));
    }
    return true;
  }
  return false;
}

// a*x^-1 = a/x, a/x^-2 = a*x^2, x^-1*y = y/x; a*x^-2 stays.
bool TProductExpression::MoveNegativeExponent() {
  for (std::size_t p = 0; p < FOperands.size(); ++p) {
    TPowerExpression* power = SimplePower(FOperands[p].get());
    if (power == nullptr) continue;
    PExpression& exponent = power->Operands()[1];
    TFloat v = 0;
    if (!IsMinus(exponent.get()) &&
        !(TLiteralExpression::IsRealValue(exponent.get(), v) && v < 0)) {
      continue;
    }
    const TOperatorType t = p == 0 ? otMultiply : SignType(static_cast<int>(p) - 1);
    if (t == otMultiply) {
      if (!IsNegationShape(exponent.get())) continue;
    } else if (t == otDot || t == otCross) {
      continue;
    } else if (t != otDivide) {
      RaiseMergeSign(FOperators[p - 1]);
    }
    exponent = Simplified(TUnaryOperatorExpression::Negate(std::move(exponent)));
    // Only the exponent changed: the base is not simplified again.
    power->SimplifyOver();
    PExpression moved = Unwrapped(std::move(FOperands[p]));
    UString inverted = Sign(t);
    InvertProductSign(inverted);
    if (p > 0) {
      FOperands[p] = std::move(moved);
      FOperators[p - 1] = inverted;
    } else if (FOperators.empty()) {
      FOperands[0] = TLiteralExpression::MakeUnit();
      InsertOperation(0, inverted, std::move(moved));
    } else {
      if (SignType(0) == otDivide) {
        FOperands[0] = TLiteralExpression::MakeUnit();
      } else {
        DeleteOperand(0);
      }
      InsertOperation(static_cast<int>(FOperands.size()) - 1, inverted, std::move(moved));
    }
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// reduce

void TProductExpression::ReduceOperands() {
  if (OperationCount() < 1) return;
  for (std::size_t i = FOperands.size(); i-- > 1;) {
    if (TLiteralExpression::IsUnit(FOperands[i].get())) DeleteOperation(static_cast<int>(i) - 1);
  }
  if (!FOperators.empty()) {
    // The multipliers and divisors are told apart on the chain itself: copies are split off
    // only when a multiplier and a divisor of equal texts are there to cancel.
    TFactorList multipliers(FOperands.size());
    TFactorList divisors(FOperands.size());
    multipliers.push_back(FOperands[0].get());
    try {
      for (std::size_t i = 1; i < FOperands.size(); ++i) {
        (IsDivisionSign(FOperators[i - 1]) ? divisors : multipliers).push_back(FOperands[i].get());
      }
    } catch (const EUnsupportedExpressionType&) {
      return;
    }
    // A zero divisor, an infinity or NaN makes the value undefined or infinite; such chains, and
    // chains of numbers only, are left to FoldConstants, whose IEEE arithmetic neither turns
    // 0*Inf into 0 nor 0/0 into 1. A zero among the multipliers of anything else gives 0.
    // Each factor's value is read once for both questions.
    int zeroMultipliers = 0, zeroDivisors = 0;
    bool nonFinite = false;
    CountNumbers(multipliers, zeroMultipliers, nonFinite);
    CountNumbers(divisors, zeroDivisors, nonFinite);
    const bool undefined = NumbersOnly() || zeroDivisors > 0 || nonFinite ||
                           (zeroMultipliers > 0 && (HasConstantExpression(multipliers) ||
                                                    HasConstantExpression(divisors)));
    if (!undefined && zeroMultipliers > 0) {
      ClearLists();
      FOperands.push_back(TLiteralExpression::MakeZero());
      return;
    }
    bool cancels = false;
    if (!undefined && !divisors.empty()) {
      // Read as the factors keep their texts; a short chain compares them pair by pair.
      constexpr std::size_t PairwiseFactors = 16;
      TTextViews kept(FOperands.size());
      TScratchList<UStringView, 16> above(multipliers.size());
      for (const TBaseExpression* e : multipliers) above.push_back(kept.Add(e));
      if (FOperands.size() <= PairwiseFactors) {
        for (std::size_t k = 0; k < divisors.size() && !cancels; ++k) {
          const UStringView below = kept.Add(divisors[k]);
          for (const UStringView text : above) cancels = cancels || text == below;
        }
      } else {
        const std::unordered_set<UStringView> texts(above.begin(), above.end());
        for (const TBaseExpression* e : divisors) cancels = cancels || texts.count(kept.Add(e)) > 0;
      }
    }
    TExpressionList m;
    TExpressionList d;
    TStringList ms;
    TStringList ds;
    if (cancels) SplitFraction(m, d, ms, ds);
    // Nothing cancelled: the chain stays, but a leading unit factor still goes below.
    if (cancels && RemoveSame(m, d, ms, ds) > 0) {
      ClearLists();
      if (m.empty()) {
        FOperands.push_back(TLiteralExpression::MakeUnit());
      } else {
        FOperands = std::move(m);
        FOperators = std::move(ms);
      }
      for (auto& divisor : d) {
        FOperators.push_back(Sign(otDivide));
        FOperands.push_back(std::move(divisor));
      }
    }
  }
  if (!FOperators.empty() && SignType(0) == otMultiply &&
      TLiteralExpression::IsUnit(FOperands[0].get())) {
    DeleteOperand(0);
  }
}

// ---------------------------------------------------------------------------------------------
// fold

bool TProductExpression::AbsorbNegation() {
  if (FOperands.size() != 2) return false;
  std::size_t keep = 2;
  if (IsNegationShape(FOperands[1].get()) && IsAbsorbing(FOperands[0].get())) {
    keep = 0;
  } else if (IsNegationShape(FOperands[0].get()) && SignType(0) != otDivide &&
             IsAbsorbing(FOperands[1].get())) {
    keep = 1;
  }
  if (keep == 2) return false;
  TExpressionList parts = Release();
  PExpression other = std::move(parts[keep]);
  if (auto sum = NodeAs<TSumExpression>(other.get())) {
    sum->Negate();
  } else {
    other = TUnaryOperatorExpression::Negate(std::move(other));
  }
  FOperands.push_back(std::move(other));
  return true;
}

// Beside other factors, finite nonzero numbers whose product is no longer one stay apart:
// x*1e200*1e200 is 1e100 at x = 1e-300, where INF*x would be INF.
bool TProductExpression::FoldLeavesRange(const TOperandFlags& real,
                                         const TOperandValues& values) const {
  TFloat num = 1, den = 1;
  for (std::size_t p = 0; p < FOperands.size(); ++p) {
    if (!real[p]) continue;
    const TFloat v = values[p];
    if (!std::isfinite(v) || v == 0) return false;
    const TOperatorType s = p == 0 ? otMultiply : SignType(static_cast<int>(p) - 1);
    if (s == otMultiply) num *= v;
    if (s == otDivide) den *= v;
  }
  const TFloat x = num / den;
  return !std::isfinite(x) || x == 0;
}

void TProductExpression::FoldConstants() {
  if (AbsorbNegation()) return;
  TOperandFlags real(FOperands.size());
  TOperandValues values(FOperands.size());
  const int realCount = GetRealValues(real, values);
  if (realCount < 2) return;
  if (static_cast<std::size_t>(realCount) < FOperands.size() && FoldLeavesRange(real, values))
    return;

  // Integral and other factors are multiplied apart, so integers stay exact as long as they can.
  TFloat numInt = 1, numOther = 1, denInt = 1, denOther = 1;
  auto join = [](TFloat v, TFloat& integral, TFloat& other) {
    std::int64_t k = 0;
    if (TUtilities::IsWholeNumber(v, k)) {
      integral *= v;
    } else {
      other *= v;
    }
  };
  const bool firstIsNumber = real[0];
  for (std::size_t p = FOperands.size(); p-- > 0;) {
    if (!real[p]) continue;
    const TFloat v = values[p];
    const TOperatorType s = p == 0 ? otMultiply : SignType(static_cast<int>(p) - 1);
    switch (s) {
      case otMultiply:
        join(v, numInt, numOther);
        if (p > 0) DeleteOperation(static_cast<int>(p) - 1);
        break;
      case otDivide:
        join(v, denInt, denOther);
        DeleteOperation(static_cast<int>(p) - 1);
        break;
      case otDot:
      case otCross:
        // a•2*b: the number is a multiplier only when "*" follows it
        if (p < FOperators.size() && SignType(static_cast<int>(p)) == otMultiply) {
          join(v, numInt, numOther);
          DeleteOperand(static_cast<int>(p));
        }
        break;
      default:
        RaiseUnsupportedSign(s);
    }
  }
  TFloat x = (numInt * numOther) / (denInt * denOther);
  // A number that goes in front of a negated first factor takes its sign: 20*(-u) is -20*u,
  // as the merge gathers it when the text is read again.
  std::int64_t whole = 0;
  if (!firstIsNumber && x != 0 && IsMinus(FOperands[0].get()) &&
      !(TUtilities::IsWholeNumber(x, whole) && (whole == 1 || whole == -1))) {
    FOperands[0] = StripMinus(std::move(FOperands[0]));
    x = -x;
  }

  // x as 1 (for ±1), an integer, an exact fraction n/d, or a real
  PExpression r;
  std::int64_t k = 0;
  // A product of non-zero numbers is never 0, however small: 2/3000000000 stays a number.
  const bool integral = TUtilities::IsWholeNumber(x, k);
  const bool unit = integral && (k == 1 || k == -1);
  bool fraction = false;
  if (integral) {
    if (unit) {
      r = TLiteralExpression::MakeUnit();
    } else if (k == 0 && std::signbit(x)) {
      // a zero keeps its sign (the real text drops it): x/(0*(-1)) is x/(-0), -INF at x = 1
      r = TLiteralExpression::Create(u"-0");
    } else {
      r = TLiteralExpression::Make(static_cast<TFloat>(k));
    }
  } else {
    std::int64_t n = 0;
    std::int64_t d = 1;
    if (TUtilities::IsFraction(x, n, d) && n != 0) {
      r = MakeDivision(TLiteralExpression::Make(n), TLiteralExpression::Make(d));
      fraction = true;
    } else {
      r = TLiteralExpression::Make(x);
    }
  }

  if (firstIsNumber) {
    if (unit && FOperands.size() > 1) {
      const TOperatorType first = SignType(0);
      if (first == otMultiply) {
        DeleteOperand(0);
      } else if (first == otDivide) {
        FOperands[0] = std::move(r);
      } else {
        RaiseUnsupportedSign(first);
      }
    } else {
      FOperands[0] = std::move(r);
    }
  } else if (!unit) {
    // Constants move to the front: x*2*3 = 6*x.
    InsertOperand(0, Sign(otMultiply), std::move(r));
  }
  if (integral && k == -1) NegateFirstFactor();
  // The nested n/d joins the chain: n/d*x. A chain left with n/d alone is degenerate, which
  // the merge passes by: its n/d is taken in first, or -(1/3) would stay a wrapper around 1/3
  // that a product around it keeps apart, (-1/3)/x.
  if (fraction) {
    AbsorbNested();
    MergeOperands();
  }
  AbsorbNegation();
}

}  // namespace engine

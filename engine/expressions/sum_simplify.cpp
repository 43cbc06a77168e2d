// The three simplification passes of sums: flattening, like terms, numeric terms.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/expressions/chain_limits.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/fraction.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/exceptions.h"

namespace engine {

using namespace chain_limits;
using namespace tree_shorthands;

namespace {

bool IsMinusSign(const UString& sign) {
  return TUtilities::GetOperatorType(sign, oaBinary) == otSubtract;
}

// The simplified negation of a product led by a negative number or a negation (-4*x gives
// 4*x); null for any other term.
PExpression NegatedLeadingProduct(const TBaseExpression* e) {
  auto product = NodeAs<TProductExpression>(e);
  if (product == nullptr || product->IsDegenerated() || product->Operands().empty()) return nullptr;
  const TBaseExpression* first = product->Operands()[0].get();
  TFloat v = 0;
  if (!IsMinus(first) && !(TLiteralExpression::IsRealValue(first, v) && v < 0)) return nullptr;
  PExpression copy = product->Copy(false);
  auto negated = NodeAs<TProductExpression>(copy.get());
  if (negated == nullptr) return nullptr;
  negated->Negate();
  return Simplified(std::move(copy));
}

// A literal written as TLiteralExpression::Make writes its value: a whole number in digits,
// without sign, leading zero or exponent.
bool IsWrittenAsMade(const TBaseExpression* e) {
  constexpr std::size_t MaxDigits = 15;
  auto l = NodeAs<TLiteralExpression>(e);
  if (l == nullptr) return false;
  const UString& text = l->Value();
  if (text.empty() || text.size() > MaxDigits || text[0] == u'0') return false;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// flattening

void TSumExpression::MergeOperands() {
  // Repeated until a walk changes nothing. Between walks only the products a walk negated are
  // simplified again, over their simplified factors: every other operand it moved was
  // simplified where it stood, and walking them again would repeat the work below this sum
  // once per level above it.
  std::vector<TProductExpression*> negated;
  for (int walks = 1; MergeWalk(negated); ++walks) {
    CheckPassRepeat(walks, u"sum merge");
    for (TProductExpression* p : negated) p->SimplifyNegated();
    negated.clear();
    MergeDegenerated(FOperands);
  }
}

bool TSumExpression::MergeWalk(std::vector<TProductExpression*>& negated) {
  if (IsDegenerated() || FOperands.empty()) return false;
  bool changed = false;
  // From the end: every insertion happens at or after the current index.
  for (int i = static_cast<int>(FOperands.size()) - 1; i >= 0; --i) {
    TBaseExpression* e = FOperands[static_cast<std::size_t>(i)].get();
    auto& slot = FOperands[static_cast<std::size_t>(i)];
    if (IsMinus(e)) {
      auto minus = static_cast<TUnaryOperatorExpression*>(e);
      if (i > 0) {
        // a+(-u) = a-u, a-(-u) = a+u
        slot = StripMinus(std::move(slot));
        InvertSign(FOperators[static_cast<std::size_t>(i - 1)]);
        changed = true;
      } else if (NodeAs<TSumExpression>(minus->Operand()) != nullptr || IsMinus(minus->Operand())) {
        // -(u)+c = 0+c-(u): the next walk flattens u after the "-"
        PExpression u = StripMinus(std::move(slot));
        slot = TLiteralExpression::MakeZero();
        InsertOperation(static_cast<int>(FOperands.size()) - 1, Sign(otSubtract), std::move(u));
        changed = true;
      }
      continue;
    }
    if (auto inner = NodeAs<TSumExpression>(e); inner != nullptr && !inner->IsDegenerated()) {
      const bool negate = i > 0 && IsSubtraction(FOperators[static_cast<std::size_t>(i - 1)]);
      // The inner sum's lists are taken over whole: its first term takes its place, the
      // other terms and their signs go in after it at once.
      TStringList signs = std::move(inner->FOperators);
      if (negate) {
        for (auto& s : signs) InvertSign(s);
      }
      TExpressionList terms = inner->Release();
      const auto at = static_cast<std::size_t>(i);
      slot = std::move(terms[0]);
      if (i > 0) {
        // a-(b-c+d) = a-b+c-d
        UString first = Sign(otAdd);
        if (negate) InvertSign(first);
        FOperators[at - 1] = std::move(first);
      }
      FOperators.insert(FOperators.begin() + static_cast<std::ptrdiff_t>(at),
                        std::make_move_iterator(signs.begin()),
                        std::make_move_iterator(signs.end()));
      FOperands.insert(FOperands.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       std::make_move_iterator(terms.begin() + 1),
                       std::make_move_iterator(terms.end()));
      changed = true;
      continue;
    }
    if (auto product = NodeAs<TProductExpression>(e);
        product != nullptr && i > 0 && !product->Operands().empty()) {
      // a+(-2)*x = a-2*x
      const TBaseExpression* first = product->Operands()[0].get();
      TFloat v = 0;
      if (IsMinus(first) || (TLiteralExpression::IsRealValue(first, v) && v < 0)) {
        product->Negate();
        negated.push_back(product);
        InvertSign(FOperators[static_cast<std::size_t>(i - 1)]);
        changed = true;
      }
    }
  }
  return changed;
}

// ---------------------------------------------------------------------------------------------
// like terms

void TSumExpression::ReduceOperands() {
  if (OperationCount() <= 0) return;
  // A collected term may match an earlier one (2*x-x-x gives 2*x-2*x): collect again until
  // nothing matches, so a sum whose terms cancel ends as 0 before anything reads it.
  for (int passes = 1; CollectLikeTerms(); ++passes) CheckPassRepeat(passes, u"sum like terms");
  // Zero terms after the first
  TOperandFlags zero(FOperands.size(), false);
  bool anyZero = false;
  for (std::size_t k = 1; k < FOperands.size(); ++k) {
    zero[k] = TLiteralExpression::IsZero(FOperands[k].get());
    anyZero = anyZero || zero[k];
  }
  if (anyZero) DeleteOperations(zero);
  // A leading zero: 0-x = -x
  if (OperationCount() > 0 && TLiteralExpression::IsZero(FOperands[0].get())) {
    const bool minus = IsMinusSign(FOperators[0]);
    DeleteOperand(0);
    if (minus) {
      FOperands[0] = TUnaryOperatorExpression::Negate(std::move(FOperands[0]));
      FOperands[0]->Simplify();
    }
  }
}

bool TSumExpression::HasLaterProduct() const {
  for (std::size_t i = 1; i < FOperands.size(); ++i) {
    if (NodeAs<TProductExpression>(FOperands[i].get()) != nullptr) return true;
  }
  return false;
}

// One round over the terms; whether any term was collected. Each term takes every later term
// of the same text. A short sum compares the texts pair by pair; in a long one the later terms
// of each text are found through one table of the texts, so a round costs the length of the
// sum and not its square.
bool TSumExpression::CollectLikeTerms() {
  // Sums up to this length are compared pair by pair: cheaper than building the table.
  constexpr std::size_t PairwiseTerms = 12;
  bool collected = false;
  const std::size_t count = FOperands.size();
  // The terms' texts. A short sum reads them as the terms keep them: a term is changed only
  // once its own turn is over, and its text is never read after that. The table of a long sum
  // keeps texts of terms that change, so it refers to copies, written once per round.
  TScratchList<UStringView, 16> texts(count);
  TTextViews kept(count);
  // Reserved whole, so that no view into a copy moves.
  TStringList copies;
  if (count > PairwiseTerms) copies.reserve(count);
  for (std::size_t j = 0; j < count; ++j) {
    const TBaseExpression* e = FOperands[j].get();
    if (count > PairwiseTerms) {
      copies.push_back(e ? e->Reconstruct() : UString());
      texts.push_back(copies.back());
    } else {
      texts.push_back(kept.Add(e));
    }
  }
  // The positions after the first of each text, in order.
  std::unordered_map<UStringView, std::vector<std::size_t>> later;
  if (count > PairwiseTerms) {
    for (std::size_t j = 1; j < count; ++j) later[texts[j]].push_back(j);
  }
  // The sign before each term as it stood: collected terms are only marked here and removed
  // at the end, so positions do not move during the round.
  TOperandFlags dropped(count, false);
  for (std::size_t idx = 0; idx + 1 < count; ++idx) {
    if (dropped[idx]) continue;
    // Numbers are no like terms: FoldConstants adds them, which makes Inf-Inf NaN and keeps
    // 1e308+1e308 apart beside other terms (2*1e308 would be INF). The constants e and π are
    // like terms: e+e is 2*e.
    const TBaseExpression* term = FOperands[idx].get();
    TFloat number = 0;
    if (TLiteralExpression::GetRealValue(term, number) &&
        (!std::isfinite(number) ||
         !(TLiteralExpression::IsEuler(term) || TLiteralExpression::IsPi(term))))
      continue;
    // Every sign but "-" counts as "+" here.
    std::int64_t total = idx > 0 && IsMinusSign(FOperators[idx - 1]) ? -1 : 1;
    const bool leadingNegation = idx == 0 && IsMinus(FOperands[0].get());
    // A leading -4*x is the negation of 4*x, as a later term would be written.
    PExpression negatedProduct = idx == 0 && !leadingNegation && HasLaterProduct()
                                     ? NegatedLeadingProduct(FOperands[0].get())
                                     : nullptr;
    UString rewritten;
    UStringView text = texts[idx];
    if (leadingNegation) {
      total = -1;
      rewritten =
          static_cast<TUnaryOperatorExpression*>(FOperands[0].get())->Operand()->Reconstruct();
      text = rewritten;
    } else if (negatedProduct) {
      total = -1;
      rewritten = negatedProduct->Reconstruct();
      text = rewritten;
    }
    bool matched = false;
    const auto take = [&](std::size_t j) {
      if (j <= idx || dropped[j]) return;
      total += IsMinusSign(FOperators[j - 1]) ? -1 : 1;
      dropped[j] = true;
      matched = true;
    };
    if (count <= PairwiseTerms) {
      for (std::size_t j = idx + 1; j < count; ++j) {
        if (texts[j] == text) take(j);
      }
    } else if (auto group = later.find(text); group != later.end()) {
      for (const std::size_t j : group->second) take(j);
    }
    if (!matched) continue;
    collected = true;
    PExpression base = std::move(FOperands[idx]);
    if (leadingNegation) base = StripMinus(std::move(base));
    if (negatedProduct) base = std::move(negatedProduct);
    if (total == 0) {
      FOperands[idx] = TLiteralExpression::MakeZero();
    } else {
      std::int64_t coefficient = total;
      if (idx > 0) {
        // After the first term the sign carries the direction: a-2*b, not a+(-2)*b.
        FOperators[idx - 1] = total < 0 ? Sign(otSubtract) : Sign(otAdd);
        coefficient = total < 0 ? -total : total;
      }
      PExpression p =
          TProductExpression::MakeProduct(TLiteralExpression::Make(coefficient), std::move(base));
      // The base is simplified already.
      SimplifyNodeOver(p.get());
      FOperands[idx] = std::move(p);
    }
  }
  if (collected) DeleteOperations(dropped);
  return collected;
}

// ---------------------------------------------------------------------------------------------
// numeric terms

PExpression TSumExpression::MakeConstant(TFloat x) {
  std::int64_t num = 0;
  std::int64_t den = 1;
  if (TUtilities::IsFraction(x, num, den) && den != 1) {
    return TProductExpression::MakeDivision(TLiteralExpression::Make(num),
                                            TLiteralExpression::Make(den));
  }
  return TLiteralExpression::Make(x);
}

void TSumExpression::FoldConstants() {
  if (FOperands.size() < 2) return;
  TOperandFlags real(FOperands.size());
  TOperandValues values(FOperands.size());
  const int realCount = GetRealValues(real, values);
  // Exact fractions written as integer quotients (1/3) count as numbers too.
  TOperandFlags rational(FOperands.size(), false);
  int rationalCount = 0;
  for (std::size_t i = 0; i < FOperands.size(); ++i) {
    if (real[i]) continue;
    TFraction r = TFraction::Unity();
    bool isRational = false;
    try {
      isRational = TProductExpression::IsRational(FOperands[i].get(), r);
    } catch (const EZeroDivide&) {
      isRational = false;  // an integer divided by 0 is no fraction
    }
    if (isRational) {
      rational[i] = true;
      values[i] = static_cast<TFloat>(r.Numerator()) / static_cast<TFloat>(r.Denominator());
      ++rationalCount;
    }
  }
  if (realCount < 1 && rationalCount < 2) return;
  // A single number term, first or last, that the fold would write again as it stands and put
  // back in its place: making it anew (its text written and read back) changes nothing.
  if (realCount == 1 && rationalCount == 0) {
    const std::size_t last = FOperands.size() - 1;
    if (real[0] && IsWrittenAsMade(FOperands[0].get())) return;
    if (real[last] && IsWrittenAsMade(FOperands[last].get()) &&
        (FOperators[last - 1] == Sign(otAdd) || FOperators[last - 1] == Sign(otSubtract))) {
      return;
    }
  }

  TFloat total = 0.0;
  // Integers and exact fractions are also added as a fraction, so 1/2+1/3 is exactly 5/6;
  // the real total is used as soon as a term is neither or the fraction would overflow.
  TFraction exact = TFraction::Zero();
  bool isExact = true;
  auto addExact = [&](std::size_t k, TFloat sign) {
    if (!isExact) return;
    std::int64_t n = 0;
    try {
      if (rational[k]) {
        TFraction r = TFraction::Unity();
        TProductExpression::IsRational(FOperands[k].get(), r);
        exact = sign < 0 ? exact - r : exact + r;
      } else if (TUtilities::IsInteger(values[k], n) && static_cast<TFloat>(n) == values[k]) {
        exact = sign < 0 ? exact - TFraction::Create(n) : exact + TFraction::Create(n);
      } else {
        isExact = false;
      }
    } catch (const Exception&) {
      isExact = false;
    }
  };
  const bool firstIsNumber = real[0] || rational[0];
  TOperandFlags folded(FOperands.size(), false);
  for (std::size_t k = FOperands.size(); k-- > 0;) {
    if (!real[k] && !rational[k]) continue;
    if (k == 0) {
      total += values[0];
      addExact(0, 1.0);
      continue;
    }
    const TFloat s = IsSubtraction(FOperators[k - 1]) ? -1.0 : 1.0;
    total += s * values[k];
    addExact(k, s);
    folded[k] = true;
  }
  if (isExact) total = exact.ToFloat();
  // Beside other terms, finite numbers whose sum overflows stay apart: x+1e308+1e308 is
  // 1e308 at x = -1e308, where x+INF would be INF.
  if (!std::isfinite(total) && realCount + rationalCount < static_cast<int>(FOperands.size())) {
    bool finiteTerms = true;
    for (std::size_t k = 0; k < FOperands.size(); ++k)
      finiteTerms = finiteTerms && (!(real[k] || rational[k]) || std::isfinite(values[k]));
    if (finiteTerms) return;
  }
  DeleteOperations(folded);
  if (total == 0) total = 0.0;  // no -0

  if (firstIsNumber) {
    if (total == 0 && FOperands.size() > 1) {
      const bool minus = IsSubtraction(FOperators[0]);
      DeleteOperand(0);
      if (minus) FOperands[0] = TUnaryOperatorExpression::Negate(std::move(FOperands[0]));
    } else {
      FOperands[0] = MakeConstant(total);
    }
  } else if (total != 0) {
    const bool negative = total < 0;
    InsertOperation(static_cast<int>(FOperands.size()) - 1,
                    negative ? Sign(otSubtract) : Sign(otAdd), MakeConstant(std::fabs(total)));
  }
}

}  // namespace engine

#include "engine/expressions/term_collection.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/utilities.h"

namespace engine {

namespace {

// The atoms of a term by number with their exponents, sorted by number; no exponent is 0.
using TMonomial = std::vector<std::pair<int, TFloat>>;
// Each monomial with its coefficient; no coefficient is 0.
using TTerms = std::map<TMonomial, TFloat>;

// Raised inside the collector when a sum outgrows MaxCollectedTerms.
struct TTooManyTerms {};
// Raised inside the collector when a coefficient made of finite nonzero numbers is no longer
// one (overflow to an infinity, underflow to 0): the factors kept apart still have a value.
struct TCoefficientOutOfRange {};

// c, made of finite nonzero numbers, when it is one itself.
TFloat InRange(TFloat c) {
  if (!std::isfinite(c) || c == 0) throw TCoefficientOutOfRange();
  return c;
}

bool IsWhole(TFloat x) { return std::isfinite(x) && x == std::floor(x); }

void AddTerm(TTerms& terms, const TMonomial& m, TFloat c) {
  auto [at, added] = terms.emplace(m, c);
  if (!added) {
    at->second += c;
    if (!std::isfinite(at->second)) throw TCoefficientOutOfRange();
  }
  if (at->second == 0) terms.erase(at);
  if (terms.size() > static_cast<std::size_t>(MaxCollectedTerms)) throw TTooManyTerms();
}

void Add(TTerms& to, const TTerms& terms, TFloat sign) {
  for (const auto& [m, c] : terms) AddTerm(to, m, sign * c);
}

TMonomial Times(const TMonomial& a, const TMonomial& b) {
  TMonomial r;
  r.reserve(a.size() + b.size());
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && a[i].first < b[j].first)) {
      r.push_back(a[i++]);
    } else if (i == a.size() || b[j].first < a[i].first) {
      r.push_back(b[j++]);
    } else {
      const TFloat e = a[i].second + b[j].second;
      if (e != 0) r.emplace_back(a[i].first, e);
      ++i;
      ++j;
    }
  }
  return r;
}

TTerms Multiply(const TTerms& a, const TTerms& b) {
  TTerms r;
  for (const auto& [ma, ca] : a) {
    for (const auto& [mb, cb] : b) AddTerm(r, Times(ma, mb), InRange(ca * cb));
  }
  return r;
}

TTerms Constant(TFloat c) {
  TTerms r;
  if (c != 0) r.emplace(TMonomial{}, c);
  return r;
}

// A number as a literal, an exact fraction as n/d.
PExpression Number(TFloat x) {
  std::int64_t n = 0, d = 1;
  if (!IsWhole(x) && TUtilities::IsFraction(x, n, d) && d != 1) {
    return TProductExpression::MakeDivision(TLiteralExpression::Make(n),
                                            TLiteralExpression::Make(d));
  }
  return TLiteralExpression::Make(x);
}

class TCollector {
 public:
  explicit TCollector(TExpressionContext* ctx) : FContext(ctx) {}

  TTerms Terms(const TBaseExpression* e);
  PExpression Tree(const TTerms& terms) const;

 private:
  TExpressionContext* FContext;
  std::vector<PExpression> FAtoms;
  std::unordered_map<UString, int> FNumbers;

  // The term atom^exponent of a tree taken over as an atom.
  TTerms Atom(PExpression tree, TFloat exponent);
  // The terms of base^r for the numeric exponent r.
  TTerms Power(const TTerms& base, TFloat r);
  // The only coefficient of constant terms (0 for none); false when terms are not constant.
  static bool ConstantOf(const TTerms& terms, TFloat& c);
};

TTerms TCollector::Atom(PExpression tree, TFloat exponent) {
  const UString key = tree->Reconstruct();
  auto [at, added] = FNumbers.emplace(key, static_cast<int>(FAtoms.size()));
  if (added) FAtoms.push_back(std::move(tree));
  TTerms r;
  r.emplace(TMonomial{{at->second, exponent}}, 1.0);
  return r;
}

bool TCollector::ConstantOf(const TTerms& terms, TFloat& c) {
  c = 0;
  if (terms.empty()) return true;
  if (terms.size() != 1 || !terms.begin()->first.empty()) return false;
  c = terms.begin()->second;
  return true;
}

TTerms TCollector::Power(const TTerms& base, TFloat r) {
  if (r == 0) return Constant(1);
  if (r == 1) return base;
  if (base.size() == 1) {
    const auto& [m, c] = *base.begin();
    // (c·x^a)^n = c^n·x^(a·n) for a whole n; for another r only c^r·x^r with c > 0, where
    // both sides have the same sign rules.
    const bool split = IsWhole(r) || (c > 0 && (m.empty() || (m.size() == 1 && m[0].second == 1)));
    if (split && (c != 0 || r > 0)) {
      TMonomial p = m;
      for (auto& [atom, e] : p) e *= r;
      TTerms t;
      t.emplace(std::move(p), c == 0 ? std::pow(c, r) : InRange(std::pow(c, r)));
      return t;
    }
  }
  // A power of a sum stays one atom, multiplied out or not: (1+x^2)^2 in a numerator then
  // cancels against (1+x^2)^4 in the denominator, as the quotient rule needs at every order.
  return Atom(Tree(base), r);
}

TTerms TCollector::Terms(const TBaseExpression* e) {
  for (const TBaseExpression* t = e->This(); t != e; t = e->This()) e = t;
  TFloat v = 0;
  if (TLiteralExpression::IsRealValue(e, v) && std::isfinite(v)) return Constant(v);
  if (auto u = NodeAs<TUnaryOperatorExpression>(e); u != nullptr && !u->IsDegenerated() &&
                                                    u->Operand() != nullptr &&
                                                    u->OperatorType() == otMinus) {
    TTerms r;
    Add(r, Terms(u->Operand()), -1);
    return r;
  }
  auto chain = NodeAs<TBinaryOperationsExpression>(e);
  if (chain != nullptr && !chain->IsDegenerated()) {
    const TExpressionList& ops = chain->Operands();
    bool known = true;
    for (std::size_t i = 0; i < ops.size(); ++i) known = known && ops[i] != nullptr;
    if (known && NodeAs<TSumExpression>(e) != nullptr) {
      TTerms r;
      for (std::size_t i = 0; i < ops.size(); ++i) {
        const bool minus = i > 0 && TSumExpression::IsSubtraction(chain->Operators()[i - 1]);
        Add(r, Terms(ops[i].get()), minus ? -1 : 1);
      }
      return r;
    }
    if (known && NodeAs<TProductExpression>(e) != nullptr) {
      bool plain = true;
      for (const UString& s : chain->Operators()) {
        const TOperatorType t = TUtilities::GetOperatorType(s, oaBinary);
        plain = plain && (t == otMultiply || t == otDivide);
      }
      if (plain) {
        TTerms r = Terms(ops[0].get());
        for (std::size_t i = 1; i < ops.size(); ++i) {
          TTerms f = Terms(ops[i].get());
          const bool divisor =
              TUtilities::GetOperatorType(chain->Operators()[i - 1], oaBinary) == otDivide;
          r = Multiply(r, divisor ? Power(f, -1) : f);
        }
        return r;
      }
    }
    if (known && NodeAs<TPowerExpression>(e) != nullptr && ops.size() == 2) {
      TTerms exponent = Terms(ops[1].get());
      TFloat r = 0;
      if (ConstantOf(exponent, r)) return Power(Terms(ops[0].get()), r);
      // b^(c+u) = b^c·b^u: the symbolic part alone makes the atom, so x^x·x^-1 and x^(x-1)
      // are the same terms.
      const auto constant = exponent.find(TMonomial{});
      if (constant != exponent.end()) {
        const TFloat c = constant->second;
        exponent.erase(constant);
        TTerms base = Terms(ops[0].get());
        TTerms rest = Atom(TPowerExpression::MakePower(Tree(base), Tree(exponent)), 1);
        return Multiply(Power(base, c), rest);
      }
    }
  }
  return Atom(e->Copy(false), 1);
}

PExpression TCollector::Tree(const TTerms& terms) const {
  if (terms.empty()) return TLiteralExpression::MakeZero();
  TExpressionList items;
  TStringList signs;
  for (const auto& [m, c] : terms) {
    TExpressionList above, below;
    const TFloat size = std::fabs(c);
    if (size != 1 || m.empty()) above.push_back(Number(size));
    for (const auto& [atom, e] : m) {
      PExpression a = FAtoms[static_cast<std::size_t>(atom)]->Copy(false);
      const TFloat k = std::fabs(e);
      if (k != 1) a = TPowerExpression::MakePower(std::move(a), Number(k));
      (e > 0 ? above : below).push_back(std::move(a));
    }
    if (above.empty()) above.push_back(TLiteralExpression::MakeUnit());
    PExpression term = TBinaryOperationsExpression::MakeBinary(std::move(above), u"*");
    if (!below.empty()) {
      term = TProductExpression::MakeDivision(
          std::move(term), TBinaryOperationsExpression::MakeBinary(std::move(below), u"*"));
    }
    if (items.empty()) {
      if (c < 0) term = TUnaryOperatorExpression::Negate(std::move(term));
    } else {
      signs.push_back(c < 0 ? u"-" : u"+");
    }
    items.push_back(std::move(term));
  }
  PExpression r =
      TBinaryOperationsExpression::MakeBinary(botSum, std::move(items), std::move(signs));
  if (r->GetContext() == nullptr) r->SetContext(FContext);
  return r;
}

}  // namespace

PExpression CollectLikeTerms(const TBaseExpression& e) {
  TCollector collector(e.GetContext());
  try {
    PExpression r = collector.Tree(collector.Terms(&e));
    r->Simplify();
    return r;
  } catch (const TTooManyTerms&) {
    return nullptr;
  } catch (const TCoefficientOutOfRange&) {
    return nullptr;
  }
}

}  // namespace engine

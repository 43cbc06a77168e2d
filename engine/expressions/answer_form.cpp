#include "engine/expressions/answer_form.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/expressions/tree_shorthands.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {

namespace {

using namespace tree_shorthands;

// --- walking the tree -------------------------------------------------------------------------

// `pass` applied to every child of e that an answer's algebra lives in: the operands of chains
// and of unary nodes and the parameters and arguments of calls (other kinds are left as they
// are). Returns e, or what stands for it: a unary node is made anew over its new operand, and a
// degenerate one gives way to its operand.
template <class TPass>
PExpression OverChildren(PExpression e, const TPass& pass) {
  if (auto chain = NodeAs<TBinaryOperationsExpression>(e.get())) {
    for (PExpression& op : chain->Operands()) {
      if (op) op = pass(std::move(op));
    }
    return e;
  }
  if (auto u = NodeAs<TUnaryOperatorExpression>(e.get())) {
    if (u->Operand() == nullptr) return e;
    PExpression operand = pass(u->TakeOperand());
    if (u->IsDegenerated()) return operand;
    u->SetOperand(std::move(operand));
    return e;
  }
  // plain calls only: the kinds derived from calls (user functions) keep their arguments
  if (e->Kind() == TFunctionExpression::StaticClass()) {
    auto f = static_cast<TFunctionExpression*>(e.get());
    for (PExpression& p : f->Parameters()) {
      if (p) p = pass(std::move(p));
    }
    for (PExpression& a : f->Arguments()) {
      if (a) a = pass(std::move(a));
    }
  }
  return e;
}

const TBaseExpression* Inner(const TBaseExpression* e) {
  for (const TBaseExpression* t = e->This(); t != nullptr && t != e; t = e->This()) e = t;
  return e;
}

// --- roots --------------------------------------------------------------------------------------

// The root of a negative number stays as written: it has no real value either way, but the
// NaNs of sqrt and of a power differ in their sign bit, which sgn reads.
bool IsNegativeRadicand(const TBaseExpression* u) {
  TFloat v = 0;
  return TLiteralExpression::IsRealValue(Inner(u), v) && v < 0;
}

bool IsSqrtCall(const TBaseExpression* e) {
  if (e->Kind() != TFunctionExpression::StaticClass()) return false;
  auto f = static_cast<const TFunctionExpression*>(e);
  return f->Name() == u"sqrt" && f->ParameterCount() == 0 && f->ArgumentCount() == 1 &&
         f->Arguments()[0] != nullptr && !IsNegativeRadicand(f->Arguments()[0].get());
}

// A number written in decimals whose double is odd (0.5, -1.5): a root's exponent. Beyond the
// numerators the engine writes as fractions the decimal stays.
bool IsDecimalHalf(const TBaseExpression* e) {
  TFloat v = 0;
  std::int64_t n = 0, d = 1;
  return NodeAs<TLiteralExpression>(e) != nullptr && TLiteralExpression::IsRealValue(e, v) &&
         TUtilities::IsFraction(v, n, d) && d == 2;
}

// The node's own simplification step, its children being simplified: the rest of the tree was
// simplified before, so only the nodes on the paths to a change need it again.
void OwnStep(TBaseExpression* e) {
  if (NodeAs<TBinaryOperationsExpression>(e) != nullptr ||
      NodeAs<TUnaryOperatorExpression>(e) != nullptr) {
    TBinaryOperationsExpression::SimplifyNodeOver(e);
  } else if (e->Kind() == TFunctionExpression::StaticClass()) {
    auto f = static_cast<TFunctionExpression*>(e);
    TStructuredExpression::MergeDegenerated(f->Parameters());
    TStructuredExpression::MergeDegenerated(f->Arguments());
  }
}

// √u and sqrt(u) as u^(1/2), u^0.5 as u^(1/2) and u^1.5 as u^(3/2); every node on the way to
// a change simplified again.
PExpression RootsAsPowers(PExpression e, bool& changed) {
  bool below = false;
  const auto pass = [&below](PExpression c) { return RootsAsPowers(std::move(c), below); };
  if (auto p = NodeAs<TPowerExpression>(e.get()); p != nullptr && p->OperationCount() == 1 &&
                                                  p->Operands()[1] != nullptr &&
                                                  IsDecimalHalf(p->Operands()[1].get())) {
    below = true;
    TFloat v = 0;
    TLiteralExpression::IsRealValue(p->Operands()[1].get(), v);
    const std::int64_t k = static_cast<std::int64_t>(2 * v);
    PExpression half = k < 0 ? Neg(Div(Int(-k), Int(2))) : Div(Int(k), Int(2));
    p->Operands()[1] = std::move(half);
  }
  if (auto u = NodeAs<TUnaryOperatorExpression>(e.get());
      u != nullptr && !u->IsDegenerated() && u->Operand() != nullptr &&
      u->OperatorType() == otSquareRoot && !IsNegativeRadicand(u->Operand())) {
    e = Root2(pass(u->TakeOperand()));
    below = true;
  } else if (IsSqrtCall(e.get())) {
    e = Root2(pass(std::move(static_cast<TFunctionExpression*>(e.get())->Arguments()[0])));
    below = true;
  } else {
    e = OverChildren(std::move(e), pass);
  }
  if (below) {
    changed = true;
    OwnStep(e.get());
  }
  return e;
}

// --- like terms ---------------------------------------------------------------------------------

// The factors of a term by number with their exponents, sorted by number; no exponent is 0.
using TMonomial = std::vector<std::pair<int, TFloat>>;

// x as n/d within the round-off of a few binary sums: the coefficients of collected terms are
// such sums, and 3/5-4/5 is -0.20000000000000007 in binary but -1/5 in the answer.
bool IsNearFraction(TFloat x, std::int64_t& n, std::int64_t& d) {
  if (TUtilities::IsFraction(x, n, d)) return true;
  if (!std::isfinite(x) || x == 0) return false;
  constexpr TFloat Digits = 1e12;
  const TFloat scale = std::pow(10.0, std::floor(std::log10(std::fabs(x))));
  const TFloat rounded = std::round(x / scale * Digits) / Digits * scale;
  return TUtilities::IsFraction(rounded, n, d) &&
         std::fabs(static_cast<TFloat>(n) / static_cast<TFloat>(d) - x) <=
             std::fabs(x) * (10 / Digits);
}

// A number as a literal, a fraction as the quotient n/d, as the sums write their constants.
PExpression Number(TFloat x) {
  std::int64_t n = 0, d = 1;
  if (!IsNearFraction(x, n, d)) return TLiteralExpression::Make(x);
  return d == 1 ? Int(n) : Div(Int(n), Int(d));
}

// Walks term e (to the power k: 1 for a multiplier, -1 for a divisor) as a number times
// factors with numeric exponents: number(v) for each numeric factor (v·c for a multiplier, c/v
// for a divisor), negate() for each minus, factor(f, exponent) for each other factor.
template <class TNumber, class TNegate, class TFactor>
void WalkTerm(const TBaseExpression* e, TFloat k, const TNumber& number, const TNegate& negate,
              const TFactor& factor) {
  e = Inner(e);
  TFloat v = 0;
  if (TLiteralExpression::IsRealValue(e, v) && std::isfinite(v) && v != 0) {
    number(v, k);
    return;
  }
  if (auto u = NodeAs<TUnaryOperatorExpression>(e); u != nullptr && !u->IsDegenerated() &&
                                                    u->Operand() != nullptr &&
                                                    u->OperatorType() == otMinus) {
    negate();
    WalkTerm(u->Operand(), k, number, negate, factor);
    return;
  }
  if (auto chain = NodeAs<TBinaryOperationsExpression>(e);
      chain != nullptr && !chain->IsDegenerated()) {
    const TExpressionList& ops = chain->Operands();
    bool known = true;
    for (const PExpression& op : ops) known = known && op != nullptr;
    if (known && NodeAs<TProductExpression>(e) != nullptr) {
      // each sign's type is looked up once: the divisors are kept as bits
      const TStringList& signs = chain->Operators();
      constexpr std::size_t Bits = 64;
      std::uint64_t divisors = 0;
      bool plain = true;
      for (std::size_t i = 0; i < signs.size() && plain; ++i) {
        const TOperatorType t = TUtilities::GetOperatorType(signs[i], oaBinary);
        plain = t == otMultiply || t == otDivide;
        if (t == otDivide && i < Bits) divisors |= std::uint64_t{1} << i;
      }
      if (plain) {
        for (std::size_t i = 0; i < ops.size(); ++i) {
          bool divisor = false;
          if (i > 0) {
            divisor = i - 1 < Bits
                          ? ((divisors >> (i - 1)) & 1) != 0
                          : TUtilities::GetOperatorType(signs[i - 1], oaBinary) == otDivide;
          }
          WalkTerm(ops[i].get(), divisor ? -k : k, number, negate, factor);
        }
        return;
      }
    }
    TFloat r = 0;
    if (known && NodeAs<TPowerExpression>(e) != nullptr && ops.size() == 2 &&
        TPowerExpression::IsNumericExponent(Inner(ops[1].get()), r) && std::isfinite(r) && r != 0) {
      factor(Inner(ops[0].get()), k * r);
      return;
    }
  }
  factor(e, k);
}

// Adds the exponent of factor `id` into m (sorted by id; no exponent 0).
template <class TKey>
void AddExponent(std::vector<std::pair<TKey, TFloat>>& m, TKey id, TFloat exponent) {
  auto pos = m.begin();
  while (pos != m.end() && pos->first < id) ++pos;
  if (pos != m.end() && pos->first == id) {
    pos->second += exponent;
    if (pos->second == 0) m.erase(pos);
  } else {
    m.insert(pos, {id, exponent});
  }
}

// What a factor is without its text: its kind, and the name of a call or the text of a leaf.
// Factors with the same text have the same shape, so terms of different shapes are never
// alike; the texts of factors (a walk over each) are read only where shapes meet.
std::size_t FactorShape(const TBaseExpression* f) {
  std::size_t h = std::hash<const void*>()(f->Kind());
  if (NodeAs<TSimpleExpression>(f) != nullptr) {
    UString scratch;
    h ^= std::hash<UString>()(f->KeptText(scratch)) * 31;
  } else if (auto call = NodeAs<TFunctionExpression>(f)) {
    h ^= std::hash<UString>()(call->Name()) * 31;
  }
  return h;
}

using TShape = std::vector<std::pair<std::size_t, TFloat>>;

// One number for the shape of a term: its factors' shapes with their total exponents, in any
// order. Alike terms have equal numbers; equal numbers only lead to the full comparison.
std::size_t TermShape(const TBaseExpression* e, TShape& s) {
  s.clear();
  WalkTerm(
      e, 1, [](TFloat, TFloat) {}, [] {},
      [&s](const TBaseExpression* f, TFloat exponent) {
        AddExponent(s, FactorShape(f), exponent);
      });
  std::size_t h = s.size();
  for (const auto& [shape, exponent] : s) {
    h = (h ^ shape) * 0x100000001B3ull;
    h = (h ^ std::hash<TFloat>()(exponent)) * 0x100000001B3ull;
  }
  return h;
}

// Some two terms of the sum have the same shape (a cheap test that most sums fail: the terms
// are read by their texts only where it passes).
bool ShapesMeet(const TExpressionList& ops) {
  constexpr std::size_t Kept = 16;
  std::size_t kept[Kept];
  std::vector<std::size_t> more;
  // kept between sums: most sums of an answer are read, and each would allocate its own
  thread_local TShape scratch;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const std::size_t h = TermShape(ops[i].get(), scratch);
    for (std::size_t j = 0; j < i && j < Kept; ++j) {
      if (kept[j] == h) return true;
    }
    for (std::size_t m : more) {
      if (m == h) return true;
    }
    if (i < Kept) {
      kept[i] = h;
    } else {
      more.push_back(h);
    }
  }
  return false;
}

// The terms of one sum, each read as a number times a product of factors with numeric
// exponents; factors are told apart by their texts.
class TSumTerms {
 public:
  // Reads term e into c·m.
  void Read(const TBaseExpression* e, TFloat& c, TMonomial& m) {
    WalkTerm(
        e, 1, [&c](TFloat v, TFloat k) { c = k > 0 ? c * v : c / v; }, [&c] { c = -c; },
        [this, &m](const TBaseExpression* f, TFloat exponent) { AddExponent(m, Id(f), exponent); });
  }
  // New tree of c·m for c > 0: n·(factors with positive exponents)/(d·(the others)), where
  // n/d is c. The factors are copies, so the terms read must still be alive.
  PExpression Term(TFloat c, const TMonomial& m) const;

 private:
  std::vector<const TBaseExpression*> FFactors;
  std::unordered_map<UString, int> FNumbers;

  // The number of factor f, by its text.
  int Id(const TBaseExpression* f) {
    UString scratch;
    auto [at, added] = FNumbers.emplace(f->KeptText(scratch), static_cast<int>(FFactors.size()));
    if (added) FFactors.push_back(f);
    return at->second;
  }
};

PExpression TSumTerms::Term(TFloat c, const TMonomial& m) const {
  TExpressionList above, below;
  std::int64_t n = 0, d = 1;
  const bool fraction = IsNearFraction(c, n, d);
  bool positive = false;
  for (const auto& [id, e] : m) positive = positive || e > 0;
  if (!fraction) {
    above.push_back(TLiteralExpression::Make(c));
  } else {
    if (n != 1 || !positive) above.push_back(Int(n));
    if (d != 1) below.push_back(Int(d));
  }
  for (const auto& [id, e] : m) {
    PExpression f = FFactors[static_cast<std::size_t>(id)]->Copy(false);
    const TFloat size = std::fabs(e);
    if (size != 1) f = Pow(std::move(f), Number(size));
    (e > 0 ? above : below).push_back(std::move(f));
  }
  PExpression term = TBinaryOperationsExpression::MakeBinary(std::move(above), Sign(otMultiply));
  if (below.empty()) return term;
  return Div(std::move(term),
             TBinaryOperationsExpression::MakeBinary(std::move(below), Sign(otMultiply)));
}

// The sum with its like terms collected, or the same sum when no two terms are alike.
PExpression CollectTerms(PExpression e, bool& changed) {
  auto sum = NodeAs<TSumExpression>(e.get());
  if (sum == nullptr || sum->IsDegenerated()) return e;
  TExpressionList& ops = sum->Operands();
  for (const PExpression& op : ops) {
    if (op == nullptr) return e;
  }
  if (!ShapesMeet(ops)) return e;
  struct TGroup {
    TFloat Coefficient = 0;
    TFloat Size = 0;  // of the coefficients added: a total far below it is 0
    std::vector<std::size_t> Members;
  };
  TSumTerms terms;
  std::vector<TGroup> groups;
  std::map<TMonomial, std::size_t> byMonomial;
  bool alike = false;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    TFloat c = 1;
    TMonomial m;
    terms.Read(ops[i].get(), c, m);
    if (i > 0 && TSumExpression::IsSubtraction(sum->Operators()[i - 1])) c = -c;
    auto [at, added] = byMonomial.emplace(std::move(m), groups.size());
    if (added) groups.emplace_back();
    TGroup& g = groups[at->second];
    alike = alike || !added;
    g.Coefficient += c;
    g.Size += std::fabs(c);
    g.Members.push_back(i);
  }
  if (!alike) return e;
  changed = true;
  // The collected terms are made first: their factors are copied from the terms still held.
  std::vector<PExpression> made(groups.size());
  std::vector<bool> negative(groups.size(), false);
  for (const auto& [m, index] : byMonomial) {
    const TGroup& g = groups[index];
    if (g.Members.size() < 2) continue;
    const TFloat c = g.Coefficient;
    // round-off of opposite terms: 3/5 - 4/5 + 1/5 is not exactly 0 in binary
    if (!std::isfinite(c) || std::fabs(c) <= 1e-12 * g.Size) continue;
    made[index] = terms.Term(std::fabs(c), m);
    negative[index] = c < 0;
  }
  TExpressionList items;
  TStringList signs;
  for (std::size_t index = 0; index < groups.size(); ++index) {
    const TGroup& g = groups[index];
    PExpression term;
    bool minus = false;
    if (g.Members.size() == 1) {
      const std::size_t i = g.Members[0];
      minus = i > 0 && TSumExpression::IsSubtraction(sum->Operators()[i - 1]);
      term = std::move(ops[i]);
    } else if (made[index]) {
      term = std::move(made[index]);
      minus = negative[index];
    } else {
      continue;
    }
    if (items.empty()) {
      if (minus) term = Neg(std::move(term));
    } else {
      signs.push_back(Sign(minus ? otSubtract : otAdd));
    }
    items.push_back(std::move(term));
  }
  if (items.empty()) return TLiteralExpression::MakeZero();
  return TBinaryOperationsExpression::MakeBinary(botSum, std::move(items), std::move(signs));
}

// Simplified in place, a degenerate root unwrapped.
PExpression SimplifiedIn(PExpression e, TExpressionContext* ctx) {
  if (e->GetContext() != ctx) e->SetContext(ctx);
  return Simplified(std::move(e));
}

// Like terms collected in every sum, the inner sums first. A collected sum is made of new
// terms and is simplified as a whole; the nodes above it take only their own step again, as
// the rest of the tree was simplified before. Simplifying may merge factors that make terms
// alike again: a few rounds at the sum reach the end.
PExpression CollectSums(PExpression e, TExpressionContext* ctx, bool& changed) {
  bool below = false;
  const auto pass = [ctx, &below](PExpression c) { return CollectSums(std::move(c), ctx, below); };
  e = OverChildren(std::move(e), pass);
  if (below) {
    changed = true;
    OwnStep(e.get());
    e = Unwrapped(std::move(e));
  }
  constexpr int MaxRounds = 3;
  for (int round = 0; round < MaxRounds; ++round) {
    bool collected = false;
    e = CollectTerms(std::move(e), collected);
    if (!collected) break;
    changed = true;
    e = SimplifiedIn(std::move(e), ctx);
  }
  return e;
}

// --- negative powers ----------------------------------------------------------------------------

// A number below 0, also written as the negation of a positive one (-(3/2)).
bool IsNegativeNumber(const TBaseExpression* x) {
  x = Inner(x);
  TFloat v = 0;
  if (TPowerExpression::IsNumericExponent(x, v)) return std::isfinite(v) && v < 0;
  if (!IsMinus(x)) return false;
  const TBaseExpression* operand = static_cast<const TUnaryOperatorExpression*>(x)->Operand();
  return operand != nullptr && TPowerExpression::IsNumericExponent(Inner(operand), v) &&
         std::isfinite(v) && v > 0;
}

// b^-r for a number r > 0.
bool IsNegativePower(const TBaseExpression* e) {
  auto p = NodeAs<TPowerExpression>(e);
  return p != nullptr && p->OperationCount() == 1 && p->Operands()[0] != nullptr &&
         p->Operands()[1] != nullptr && IsNegativeNumber(p->Operands()[1].get());
}

// b^-r as b^r (takes the power).
PExpression Inverted(PExpression power) {
  TExpressionList ops = static_cast<TPowerExpression*>(power.get())->Release();
  return Pow(std::move(ops[0]), Simplified(Neg(std::move(ops[1]))));
}

bool IsPlainProduct(const TBinaryOperationsExpression* chain) {
  if (chain->IsDegenerated()) return false;
  for (const PExpression& op : chain->Operands()) {
    if (op == nullptr) return false;
  }
  for (const UString& s : chain->Operators()) {
    const TOperatorType t = TUtilities::GetOperatorType(s, oaBinary);
    if (t != otMultiply && t != otDivide) return false;
  }
  return true;
}

// Every b^-r as a divisor b^r: in a product the factor changes sides, elsewhere it becomes
// 1/b^r.
PExpression PowersAsDivisors(PExpression e) {
  const auto pass = [](PExpression c) { return PowersAsDivisors(std::move(c)); };
  auto product = NodeAs<TProductExpression>(e.get());
  if (product != nullptr && IsPlainProduct(product)) {
    TExpressionList& ops = product->Operands();
    TStringList& signs = product->Operators();
    // most products have no factor to move: their factors are only walked
    if (std::none_of(ops.begin(), ops.end(), [](const PExpression& op) {
          return IsNegativePower(op.get()) ||
                 (IsMinus(op.get()) &&
                  IsNegativePower(static_cast<TUnaryOperatorExpression*>(op.get())->Operand()));
        })) {
      for (PExpression& op : ops) op = pass(std::move(op));
      return e;
    }
    // The factors keep their order and sides; the ones that change sides follow them as
    // divisors (-3*x/(x^2+1)^(5/2) rather than -3/(x^2+1)^(5/2)*x).
    struct TFactor {
      bool Divisor;
      PExpression Node;
    };
    std::vector<TFactor> factors, moved;
    factors.reserve(ops.size());
    bool negated = false;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const bool divisor = i > 0 && TProductExpression::IsDivisionSign(signs[i - 1]);
      // -(b^-r) as a factor: the minus goes to the front of the chain
      if (IsMinus(ops[i].get()) &&
          IsNegativePower(static_cast<TUnaryOperatorExpression*>(ops[i].get())->Operand())) {
        ops[i] = StripMinus(std::move(ops[i]));
        negated = !negated;
      }
      if (!IsNegativePower(ops[i].get())) {
        factors.push_back({divisor, pass(std::move(ops[i]))});
      } else if (divisor) {
        // a/b^-r = a*b^r where it stands
        factors.push_back({false, pass(Inverted(std::move(ops[i])))});
      } else {
        moved.push_back({true, pass(Inverted(std::move(ops[i])))});
      }
    }
    for (TFactor& f : moved) factors.push_back(std::move(f));
    // The chain starts with its first multiplier, or with 1 when it has none.
    if (factors[0].Divisor) {
      std::size_t lead = 1;
      while (lead < factors.size() && factors[lead].Divisor) ++lead;
      if (lead < factors.size()) {
        TFactor first = std::move(factors[lead]);
        factors.erase(factors.begin() + static_cast<std::ptrdiff_t>(lead));
        factors.insert(factors.begin(), std::move(first));
      } else {
        factors.insert(factors.begin(), TFactor{false, One()});
      }
    }
    if (negated) factors[0].Node = Neg(std::move(factors[0].Node));
    TExpressionList newOps;
    TStringList newSigns;
    for (TFactor& f : factors) {
      if (!newOps.empty()) newSigns.push_back(Sign(f.Divisor ? otDivide : otMultiply));
      newOps.push_back(std::move(f.Node));
    }
    ops = std::move(newOps);
    signs = std::move(newSigns);
    return e;
  }
  if (IsNegativePower(e.get())) return Div(One(), pass(Inverted(std::move(e))));
  // -(b^-r) as -1/b^r, not -(1/b^r)
  if (IsMinus(e.get()) &&
      IsNegativePower(static_cast<TUnaryOperatorExpression*>(e.get())->Operand())) {
    return Div(TLiteralExpression::MakeNegation(), pass(Inverted(StripMinus(std::move(e)))));
  }
  return OverChildren(std::move(e), pass);
}

// --- whether there is anything to do ------------------------------------------------------

bool HasAlikeTerms(const TSumExpression& sum) {
  const TExpressionList& ops = sum.Operands();
  for (const PExpression& op : ops) {
    if (op == nullptr) return false;
  }
  if (!ShapesMeet(ops)) return false;
  TSumTerms terms;
  std::map<TMonomial, int> seen;
  for (const PExpression& op : ops) {
    TFloat c = 1;
    TMonomial m;
    terms.Read(op.get(), c, m);
    if (!seen.emplace(std::move(m), 0).second) return true;
  }
  return false;
}

// What the scan found to change, one bit per kind of change.
enum : unsigned {
  RootChange = 1,      // a root or a decimal root exponent
  LikeTermChange = 2,  // like terms in a sum
  PowerChange = 4,     // a negative power
};

// A leaf: nothing the form changes stands in it, so the scan does not step into it (leaves are
// about half of every tree).
bool IsLeaf(const TBaseExpression* e) {
  return NodeAs<TVariableExpression>(e) != nullptr || NodeAs<TLiteralExpression>(e) != nullptr;
}

// Adds to `found` the changes the steps below would make in e. A root makes every step run
// (the simplification after it may merge terms and powers anew), so the scan ends there.
void FindChanges(const TBaseExpression* e, unsigned& found) {
  if ((found & RootChange) != 0) return;
  if (auto chain = NodeAs<TBinaryOperationsExpression>(e)) {
    const TExpressionList& ops = chain->Operands();
    if (NodeAs<TPowerExpression>(e) != nullptr) {
      if ((found & PowerChange) == 0 && IsNegativePower(e)) found |= PowerChange;
      if (ops.size() == 2 && ops[1] != nullptr && IsDecimalHalf(ops[1].get())) {
        found |= RootChange;
        return;
      }
    } else if ((found & LikeTermChange) == 0) {
      if (auto sum = NodeAs<TSumExpression>(e);
          sum != nullptr && !sum->IsDegenerated() && HasAlikeTerms(*sum)) {
        found |= LikeTermChange;
      }
    }
    for (const PExpression& op : ops) {
      if (op != nullptr && !IsLeaf(op.get())) FindChanges(op.get(), found);
    }
    return;
  }
  if (auto u = NodeAs<TUnaryOperatorExpression>(e)) {
    if (u->Operand() == nullptr) return;
    if (!u->IsDegenerated() && u->OperatorType() == otSquareRoot &&
        !IsNegativeRadicand(u->Operand())) {
      found |= RootChange;
      return;
    }
    if (!IsLeaf(u->Operand())) FindChanges(u->Operand(), found);
    return;
  }
  if (e->Kind() == TFunctionExpression::StaticClass()) {
    if (IsSqrtCall(e)) {
      found |= RootChange;
      return;
    }
    auto f = static_cast<const TFunctionExpression*>(e);
    for (const PExpression& p : f->Parameters()) {
      if (p != nullptr && !IsLeaf(p.get())) FindChanges(p.get(), found);
    }
    for (const PExpression& a : f->Arguments()) {
      if (a != nullptr && !IsLeaf(a.get())) FindChanges(a.get(), found);
    }
  }
}

}  // namespace

unsigned AnswerFormSteps(const TBaseExpression& answer) {
  unsigned found = 0;
  FindChanges(&answer, found);
  return found;
}

bool NeedsAnswerForm(const TBaseExpression& answer) { return AnswerFormSteps(answer) != 0; }

// Roots written as powers are simplified where they stand, which may merge terms and powers
// anew; collected terms are simplified too, which may leave negative powers; negative powers
// as divisors change nothing the other steps look for. So each step runs when the scan found
// its own change or one a step before it may make.
PExpression AnswerForm(PExpression answer, unsigned steps) {
  if (!answer || steps == 0) return answer;
  TExpressionContext* ctx = answer->GetContext();
  if ((steps & RootChange) != 0) {
    bool roots = false;
    answer = Unwrapped(RootsAsPowers(std::move(answer), roots));
    steps |= LikeTermChange | PowerChange;
  }
  if ((steps & LikeTermChange) != 0) {
    bool collected = false;
    answer = CollectSums(std::move(answer), ctx, collected);
    if (collected) steps |= PowerChange;
  }
  if ((steps & PowerChange) != 0) answer = PowersAsDivisors(std::move(answer));
  answer->SetContext(ctx);
  return answer;
}

PExpression AnswerForm(PExpression answer) {
  if (!answer) return answer;
  return AnswerForm(std::move(answer), RootChange);
}

}  // namespace engine

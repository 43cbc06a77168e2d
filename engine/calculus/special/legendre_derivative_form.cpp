#include "engine/calculus/special/legendre_derivative_form.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/expressions/binary_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/foundation/utilities.h"

namespace engine {

using namespace tree_shorthands;

namespace {

// A polynomial in n and u with whole coefficients: At(i, j) is that of n^i u^j.
class TPolynomial {
 public:
  explicit TPolynomial(int size) : FSize(size), FC(static_cast<std::size_t>(size * size), 0) {}
  std::int64_t& At(int i, int j) { return FC[static_cast<std::size_t>(i * FSize + j)]; }
  std::int64_t At(int i, int j) const { return FC[static_cast<std::size_t>(i * FSize + j)]; }
  int Size() const { return FSize; }

 private:
  int FSize;
  std::vector<std::int64_t> FC;
};

// Sums of products of whole numbers that stop at the first overflow.
class TChecked {
 public:
  void Add(std::int64_t& to, std::int64_t a, std::int64_t b) {
    std::int64_t p = 0;
    if (__builtin_mul_overflow(a, b, &p) || __builtin_add_overflow(to, p, &to)) FOverflow = true;
  }
  bool Overflow() const { return FOverflow; }

 private:
  bool FOverflow = false;
};

// One order further: with D = u² - 1 and the k-th derivative (a P_n + b P_(n+1))/D^k,
//   a' = D da/du - (n + 1)(u a + b) - 2k u a,  b' = D db/du + (n + 1)(a + u b) - 2k u b.
void NextOrder(TPolynomial& a, TPolynomial& b, int k, TChecked& c) {
  const int size = a.Size();
  TPolynomial na(size), nb(size);
  for (int i = 0; i + 1 < size; ++i) {
    for (int j = 0; j + 1 < size; ++j) {
      const std::int64_t ca = a.At(i, j), cb = b.At(i, j);
      if (ca == 0 && cb == 0) continue;
      // D d/du of n^i u^j: j n^i u^(j+1) - j n^i u^(j-1)
      if (j > 0) {
        c.Add(na.At(i, j + 1), j, ca);
        c.Add(na.At(i, j - 1), -j, ca);
        c.Add(nb.At(i, j + 1), j, cb);
        c.Add(nb.At(i, j - 1), -j, cb);
      }
      // -(n + 1) u a - 2k u a  and  (n + 1) u b - 2k u b
      c.Add(na.At(i + 1, j + 1), -1, ca);
      c.Add(na.At(i, j + 1), -1 - 2 * k, ca);
      c.Add(nb.At(i + 1, j + 1), 1, cb);
      c.Add(nb.At(i, j + 1), 1 - 2 * k, cb);
      // -(n + 1) b  and  (n + 1) a
      c.Add(na.At(i + 1, j), -1, cb);
      c.Add(na.At(i, j), -1, cb);
      c.Add(nb.At(i + 1, j), 1, ca);
      c.Add(nb.At(i, j), 1, ca);
    }
  }
  a = std::move(na);
  b = std::move(nb);
}

// A term of a sum with its sign apart, so that the sum is written a - b, not a + (-b).
struct TSignedTerm {
  bool negative;
  PExpression magnitude;
};

// One chain a ± b ± ..., a leading minus written as a negation.
PExpression Joined(std::vector<TSignedTerm> terms) {
  if (terms.empty()) return Int(0);
  if (terms.front().negative) terms.front().magnitude = Neg(std::move(terms.front().magnitude));
  if (terms.size() == 1) return std::move(terms.front().magnitude);
  TExpressionList operands;
  TStringList signs;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (i > 0) signs.push_back(TUtilities::GetOperatorSign(terms[i].negative ? otSubtract : otAdd));
    operands.push_back(std::move(terms[i].magnitude));
  }
  return TBinaryOperationsExpression::MakeBinary(botSum, std::move(operands), std::move(signs));
}

// c n^i, c > 0
PExpression Monomial(std::int64_t c, int i, const TBaseExpression& n) {
  if (i == 0) return Int(c);
  PExpression power = i == 1 ? n.Copy(false) : Pow(n.Copy(false), Int(i));
  return c == 1 ? std::move(power) : Prod(Int(c), std::move(power));
}

// Σ_j (Σ_i c_ij n^i) u^j, each power of u once.
PExpression PolynomialTree(const TPolynomial& p, const TBaseExpression& n,
                           const TBaseExpression& u) {
  std::vector<TSignedTerm> byPower;
  for (int j = p.Size() - 1; j >= 0; --j) {
    std::vector<TSignedTerm> inN;
    for (int i = p.Size() - 1; i >= 0; --i) {
      const std::int64_t c = p.At(i, j);
      if (c != 0) inN.push_back({c < 0, Monomial(c < 0 ? -c : c, i, n)});
    }
    if (inN.empty()) continue;
    if (j == 0) {
      // the constant term keeps its sign outside: ... - (n^2 + n), not ... + (-(n^2) - n)
      const bool negative = inN.front().negative;
      if (negative)
        for (TSignedTerm& t : inN) t.negative = !t.negative;
      byPower.push_back({negative, Joined(std::move(inN))});
      continue;
    }
    const bool negative = inN.size() == 1 && inN.front().negative;
    if (negative) inN.front().negative = false;
    PExpression power = j == 1 ? u.Copy(false) : Pow(u.Copy(false), Int(j));
    byPower.push_back({negative, Prod(Joined(std::move(inN)), std::move(power))});
  }
  return Joined(std::move(byPower));
}

}  // namespace

PExpression LegendreDerivativeOfOrder(const UString& f, const TBaseExpression& n,
                                      const TBaseExpression& u, int order) {
  if (order < 1) return nullptr;
  // each order raises the degrees in n and in u by at most one
  const int size = order + 2;
  TPolynomial a(size), b(size);
  a.At(0, 0) = 1;
  TChecked checked;
  for (int k = 0; k < order && !checked.Overflow(); ++k) NextOrder(a, b, k, checked);
  if (checked.Overflow()) return nullptr;
  PExpression same = Prod(PolynomialTree(a, n, u), Call(f, n.Copy(false), u.Copy(false)));
  PExpression next = Prod(PolynomialTree(b, n, u), Call(f, PlusOne(n.Copy(false)), u.Copy(false)));
  PExpression denominator = Pow(Diff(Sq(u.Copy(false)), One()), Int(order));
  PExpression outside = Div(Sum(std::move(same), std::move(next)), std::move(denominator));
  // Between -1 and 1 the two terms above cancel to the size of (u² - 1)^k P_n^(k): near ±1
  // nearly every digit is lost. There P{n k}(u) = (1 - u²)^(k/2) P_n^(k)(u) is calculated by a
  // recurrence of its own, and the quotient keeps every digit.
  PExpression half = order % 2 == 0 ? Int(order / 2) : Div(Int(order), Int(2));
  PExpression inside = Div(Call(f, n.Copy(false), Int(order), u.Copy(false)),
                           Pow(Diff(One(), Sq(u.Copy(false))), std::move(half)));
  PExpression condition = TBinaryOperationsExpression::MakeChainOfTwo<TRelationalExpression>(
      Sq(u.Copy(false)), One(), TUtilities::GetOperatorSign(otLess));
  return TFunctionExpression::CreateBinaryparametric(u"if", std::move(condition), std::move(inside),
                                                     std::move(outside));
}

PExpression LegendreEndDerivativeOfOrder(const TBaseExpression& n, const TBaseExpression& u,
                                         int order) {
  std::int64_t divisor = 1;
  for (int j = 1; j <= order; ++j)
    if (__builtin_mul_overflow(divisor, 2 * j, &divisor)) return nullptr;
  // n(n + 1) - j(j + 1) = (n - j)(n + j + 1): the factor for j = n makes 0 every order past n
  TExpressionList factors;
  for (int j = 0; j < order; ++j) {
    PExpression low = j == 0 ? n.Copy(false) : Diff(n.Copy(false), Int(j));
    factors.push_back(Prod(std::move(low), Sum(n.Copy(false), Int(j + 1))));
  }
  PExpression product = factors.size() == 1
                            ? std::move(factors.front())
                            : TBinaryOperationsExpression::MakeBinary(std::move(factors), u"*");
  PExpression sign = Pow(u.Copy(false), Sum(n.Copy(false), Int(order)));
  return Div(Prod(std::move(sign), std::move(product)), Int(divisor));
}

}  // namespace engine

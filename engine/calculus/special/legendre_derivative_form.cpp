#include "engine/calculus/special/legendre_derivative_form.h"

#include <cstdint>

#include "engine/expressions/binary_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/foundation/utilities.h"

namespace engine {

using namespace tree_shorthands;

namespace {

// (1 - u²)^(k/2) with 1 - u² written (1 - u)(1 + u): just beside ±1 the square would round
// away the digits its difference with 1 keeps.
PExpression OneLessSquarePower(const TBaseExpression& u, int k) {
  PExpression base = Prod(Diff(One(), u.Copy(false)), Sum(One(), u.Copy(false)));
  if (k == 2) return base;
  PExpression half = k % 2 == 0 ? Int(k / 2) : Div(Int(k), Int(2));
  return Pow(std::move(base), std::move(half));
}

}  // namespace

PExpression LegendreDerivativeOfOrder(const UString& f, const TBaseExpression& n,
                                      const TBaseExpression& u, int order) {
  if (order < 1) return nullptr;
  PExpression inside =
      Div(Call(f, n.Copy(false), Int(order), u.Copy(false)), OneLessSquarePower(u, order));
  if (order % 2 == 0) return inside;
  // (P{n (k+1)}(u) + (n - k + 1)(n + k) P{n (k-1)}(u)) / (2k u (1 - u²)^((k-1)/2)); both calls
  // have one sign beyond ±1, so the sum keeps its digits near them and loses at most a factor
  // (n + k)/2k far out.
  PExpression weight =
      Prod(Sum(Diff(n.Copy(false), Int(order)), One()), Sum(n.Copy(false), Int(order)));
  PExpression upper = Call(f, n.Copy(false), Int(order + 1), u.Copy(false));
  PExpression lower =
      Prod(std::move(weight), Call(f, n.Copy(false), Int(order - 1), u.Copy(false)));
  PExpression denominator = Prod(Int(2 * order), u.Copy(false));
  if (order > 1) denominator = Prod(std::move(denominator), OneLessSquarePower(u, order - 1));
  PExpression outside = Div(Sum(std::move(upper), std::move(lower)), std::move(denominator));
  PExpression condition = TBinaryOperationsExpression::MakeChainOfTwo<TRelationalExpression>(
      Sq(u.Copy(false)), One(), TUtilities::GetOperatorSign(otLess));
  return TFunctionExpression::CreateBinaryparametric(u"if", std::move(condition), std::move(inside),
                                                     std::move(outside));
}

PExpression LegendreEndDerivativeOfOrder(const TBaseExpression& n, const TBaseExpression& u,
                                         int order) {
  // n(n + 1) - j(j + 1) = (n - j)(n + j + 1): the factor for j = n makes 0 every order past n.
  // The factors go in groups, each over the part of 2^k k! that still fits 64 bits, so that
  // every divisor stays an exact whole number however high the order.
  TExpressionList groups;
  TExpressionList factors;
  std::int64_t divisor = 1;
  const auto close = [&] {
    PExpression product = factors.size() == 1
                              ? std::move(factors.front())
                              : TBinaryOperationsExpression::MakeBinary(std::move(factors), u"*");
    groups.push_back(Div(std::move(product), Int(divisor)));
    factors.clear();
    divisor = 1;
  };
  for (int j = 0; j < order; ++j) {
    std::int64_t next = 0;
    if (__builtin_mul_overflow(divisor, 2 * (j + 1), &next)) {
      close();
      next = 2 * (j + 1);
    }
    divisor = next;
    PExpression low = j == 0 ? n.Copy(false) : Diff(n.Copy(false), Int(j));
    factors.push_back(Prod(std::move(low), Sum(n.Copy(false), Int(j + 1))));
  }
  PExpression sign = Pow(u.Copy(false), Sum(n.Copy(false), Int(order)));
  if (groups.empty()) {
    // one divisor: written sign·Π/divisor as before
    PExpression product = factors.size() == 1
                              ? std::move(factors.front())
                              : TBinaryOperationsExpression::MakeBinary(std::move(factors), u"*");
    return Div(Prod(std::move(sign), std::move(product)), Int(divisor));
  }
  close();
  groups.insert(groups.begin(), std::move(sign));
  return TBinaryOperationsExpression::MakeBinary(std::move(groups), u"*");
}

}  // namespace engine

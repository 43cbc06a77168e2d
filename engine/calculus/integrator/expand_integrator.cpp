#include "engine/calculus/integrator/expand_integrator.h"

#include <cstdint>

#include "engine/calculus/integrator/simplify_integrators.h"
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/unary_expression.h"

namespace engine {

ZV_CLASS_DEF(TExpandIntegrator, TSimplifyIntegrator)

namespace {

// a*b, or cap+1 once it passes cap.
std::size_t SaturatedProduct(std::size_t a, std::size_t b, std::size_t cap) {
  if (a == 0 || b == 0) return 0;
  if (a > (cap + 1) / b) return cap + 1;
  const std::size_t r = a * b;
  return r > cap ? cap + 1 : r;
}

std::size_t SaturatedSum(std::size_t a, std::size_t b, std::size_t cap) {
  const std::size_t r = a + b;
  return r > cap ? cap + 1 : r;
}

// An upper bound of the number of products Expand builds for e, saturating just above cap.
std::size_t EstimateTerms(const TBaseExpression* e, std::size_t cap) {
  if (e == nullptr) return 1;
  e = e->This();
  if (auto u = NodeAs<TUnaryOperatorExpression>(e)) {
    return EstimateTerms(u->Operand(), cap);
  }
  auto chain = NodeAs<TBinaryOperationsExpression>(e);
  if (chain == nullptr || chain->OperationCount() < 1) return 1;
  const TExpressionList& operands = chain->Operands();
  if (auto power = NodeAs<TPowerExpression>(chain)) {
    // (a+b)^k gives the k-fold product of the sum: terms(a+b)^k
    std::int64_t k = 0;
    if (power->OperationCount() == 1 && TLiteralExpression::IsInteger(operands[1].get(), k) &&
        k > 1) {
      const std::size_t base = EstimateTerms(operands[0].get(), cap);
      if (base <= 1) return base;
      std::size_t r = 1;
      for (std::int64_t i = 0; i < k && r <= cap; ++i) r = SaturatedProduct(r, base, cap);
      return r;
    }
  }
  // Products (and powers of products) multiply the terms of their factors; every other chain
  // adds those of its operands. Divisors are counted as factors: an upper bound is enough.
  const bool multiplies =
      NodeAs<TProductExpression>(chain) != nullptr || NodeAs<TPowerExpression>(chain) != nullptr;
  std::size_t r = multiplies ? 1 : 0;
  for (const auto& op : operands) {
    const std::size_t t = EstimateTerms(op.get(), cap);
    r = multiplies ? SaturatedProduct(r, t, cap) : SaturatedSum(r, t, cap);
    if (r > cap) break;
  }
  return r;
}

}  // namespace

PExpression TExpandIntegrator::Integral(const TBaseExpression& expr, const UString& vName) const {
  return GuardedSimplifyIntegral(*this, expr, vName);
}

PExpression TExpandIntegrator::Simplify(const TBaseExpression& expr, const UString&) const {
  auto chain = NodeAs<TBinaryOperationsExpression>(expr.This());
  if (chain == nullptr || chain->OperationCount() < 1 || !chain->CanExpand()) return nullptr;
  // Refused before anything is built: a large power of a sum would otherwise be multiplied out
  // up to the expansion's own limit and then integrated term by term.
  if (EstimateTerms(chain, MaxExpansionTerms) > MaxExpansionTerms) return nullptr;
  PExpression r = chain->Expand();
  if (!r) return nullptr;
  r->Simplify();
  return r;
}

}  // namespace engine

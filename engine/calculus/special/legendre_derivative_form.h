// The derivative of any order k of P_n at once, for a degree n that is no literal:
//   P_n^(k)(u) = (a_k(n, u) P_n(u) + b_k(n, u) P_(n+1)(u)) / (u² - 1)^k
// with whole-number polynomials a_k, b_k from
//   (u² - 1) P_n' = (n + 1)(P_(n+1) - u P_n),  (u² - 1) P_(n+1)' = (n + 1)(u P_(n+1) - P_n).
// Differentiated order by order the tree would grow several times with each order; this form
// grows by one power of n and of u. Between -1 and 1 the value is written as P{n k}(u)/(1 -
// u²)^(k/2) instead, where the form above cancels.
#pragma once

#include "engine/expressions/base_expression.h"

namespace engine {

// if{u²<1}(P{n k}(u)/(1 - u²)^(k/2) form above) for the call f{n}(u); nullptr where a coefficient
// outgrows 64 bits.
PExpression LegendreDerivativeOfOrder(const UString& f, const TBaseExpression& n,
                                      const TBaseExpression& u, int order);

// P_n^(k) at u = ±1: u^(n+k) Π_(j<k) (n(n + 1) - j(j + 1)) / (2^k k!), 0 for a whole n < k;
// nullptr where 2^k k! outgrows 64 bits.
PExpression LegendreEndDerivativeOfOrder(const TBaseExpression& n, const TBaseExpression& u,
                                         int order);

}  // namespace engine

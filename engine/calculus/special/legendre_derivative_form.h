// The derivative of any order k of P_n at once, for a degree n that is no literal. With
// D_k = P_n^(k) and P{n k}(u) = (1 - u²)^(k/2) D_k(u) (calculated by a recurrence in n that
// keeps its digits for every real u):
//   D_k(u) = P{n k}(u) / (1 - u²)^(k/2)
// for every u ≠ ±1 and an even k (beyond ±1 the power is real and carries the sign P{n k}
// has there), and between -1 and 1 for an odd k. Beyond ±1 an odd k has no real P{n k}: there
// the differentiated Legendre equation
//   (1 - u²) D_(k+1) - 2k u D_k + (n - k + 1)(n + k) D_(k-1) = 0
// gives D_k from its even neighbours. Sums of P_n and P_(n+1) with polynomial coefficients
// instead cancel to nothing just beside ±1 and, from order 12 or so, far beyond too.
#pragma once

#include "engine/expressions/base_expression.h"

namespace engine {

// The form above for the call f{n}(u), for an order >= 1.
PExpression LegendreDerivativeOfOrder(const UString& f, const TBaseExpression& n,
                                      const TBaseExpression& u, int order);

// P_n^(k) at u = ±1: u^(n+k) Π_(j<k) (n(n + 1) - j(j + 1)) / (2^k k!), 0 for a whole n < k.
PExpression LegendreEndDerivativeOfOrder(const TBaseExpression& n, const TBaseExpression& u,
                                         int order);

}  // namespace engine

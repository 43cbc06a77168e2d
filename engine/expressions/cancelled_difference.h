// The value of a definite integral where F(b) - F(a) has lost its digits to cancellation: beside
// an exceptional parameter value (exp(a·x) with a = 1e-16, x^a with a = -1 + 1e-13) F is huge at
// both ends while the integral is not, and the difference keeps few or none of its digits. There
// the integrand itself is integrated numerically. Internal to engine/expressions.
#pragma once

#include <functional>

#include "engine/runtime/type_info.h"

namespace engine::cancelled_difference {

using TFunctionOfX = std::function<TFloat(TFloat)>;

// d = F(b) - F(a) for finite a, b where F keeps its digits there; otherwise ∫f over [a, b] by
// adaptive Gauss-Kronrod quadrature, or d still where that does not settle.
TFloat Kept(TFloat d, TFloat a, TFloat b, const TFunctionOfX& F, const TFunctionOfX& f);

// ∫f over the finite [a, b] by adaptive Gauss-Kronrod quadrature (7 and 15 points); NaN where
// f is no number inside or the estimate does not settle.
TFloat Quadrature(const TFunctionOfX& f, TFloat a, TFloat b);

}  // namespace engine::cancelled_difference

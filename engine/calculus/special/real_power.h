// The real power the special-function numerics use. The Legendre and Stirling formulas depend
// on this exact behaviour (integer power by repeated squaring for integral exponents,
// exp(y*ln x) otherwise), which differs from std::pow in the last bits.
#pragma once

#include <cstdint>

#include "engine/runtime/type_info.h"

namespace engine::special {

// x^n by square-and-multiply; the reciprocal of x^|n| for a negative n.
TFloat IntPower(TFloat x, int32_t n);

// x^y: y = 0 gives 1; x = 0 with y > 0 gives 0; an integral y of magnitude up to 2^31 - 1
// goes through IntPower; otherwise exp(y * ln x) (NaN for a negative x).
TFloat RealPower(TFloat x, TFloat y);

}  // namespace engine::special

#include "engine/calculus/special/real_power.h"

#include <cmath>
#include <cstdlib>

namespace engine::special {

TFloat IntPower(TFloat x, int32_t n) {
  // |INT32_MIN| does not fit an int32_t, so count in 64 bits.
  int64_t y = std::llabs(static_cast<int64_t>(n));
  TFloat base = x;
  TFloat result = 1.0;
  while (y > 0) {
    while ((y & 1) == 0) {
      y >>= 1;
      base = base * base;
    }
    --y;
    result = result * base;
  }
  if (n < 0) result = 1.0 / result;
  return result;
}

TFloat RealPower(TFloat x, TFloat y) {
  if (y == 0.0) return 1.0;
  if (x == 0.0 && y > 0.0) return 0.0;
  if (y - std::trunc(y) == 0.0 && std::fabs(y) <= 2147483647.0)
    return IntPower(x, static_cast<int32_t>(y));
  // A negative x makes the logarithm NaN, and so the result.
  return std::exp(y * std::log(x));
}

}  // namespace engine::special

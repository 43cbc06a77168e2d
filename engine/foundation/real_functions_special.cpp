// "abs", "sgn", "delta", "H", "ceil", "floor", "frac" and the real "if".
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/foundation/numeric.h"
#include "engine/foundation/real_functions.h"

namespace engine::functions_special {

ZV_CLASS_DEF(TAbsolute, TRealSpecialFunction)
ZV_CLASS_DEF(TSignum, TRealSpecialFunction)
ZV_CLASS_DEF(TDelta, TRealSpecialFunction)
ZV_CLASS_DEF(THeaviside, TRealSpecialFunction)
ZV_CLASS_DEF(TCeiling, TRealSpecialFunction)
ZV_CLASS_DEF(TFloor, TRealSpecialFunction)
ZV_CLASS_DEF(TFraction, TRealSpecialFunction)
ZV_CLASS_DEF(TRealIf, TRealIfBase)

namespace {
// trunc(x) fits a signed 32-bit integer (false for NaN and the infinities).
bool TruncFitsInt32(TFloat x) {
  const TFloat t = std::trunc(x);
  return t >= std::numeric_limits<std::int32_t>::min() &&
         t <= std::numeric_limits<std::int32_t>::max();
}
}  // namespace

TFloat TAbsolute::Evaluate(TFloat x) const { return std::fabs(x); }

// Only the bits count: a NaN gives +-1 by its sign bit.
TFloat TSignum::Evaluate(TFloat x) const {
  if (x == 0) return 0;
  return std::signbit(x) ? -1 : 1;
}

TFloat TDelta::Evaluate(TFloat x) const { return DeltaFunction(x); }
TFloat THeaviside::Evaluate(TFloat x) const { return HeavisideFunction(x); }

// t = trunc(x) as a 32-bit integer, plus one when a positive fraction remains. Beyond that range
// (and for NaN and the infinities) the value is already integral: ceil gives it unchanged.
TFloat TCeiling::Evaluate(TFloat x) const {
  if (!TruncFitsInt32(x)) return std::ceil(x);
  const auto t = static_cast<std::int32_t>(std::trunc(x));
  return x - std::trunc(x) > 0 ? TFloat(t) + 1 : TFloat(t);
}

TFloat TFloor::Evaluate(TFloat x) const {
  if (!TruncFitsInt32(x)) return std::floor(x);
  const auto t = static_cast<std::int32_t>(std::trunc(x));
  return x - std::trunc(x) < 0 ? TFloat(t) - 1 : TFloat(t);
}

// x - trunc(x) with the sign of x; 0 where no fraction is representable (|x| >= 2^52, INF, NaN).
TFloat TFraction::Evaluate(TFloat x) const {
  const TFloat a = std::fabs(x);
  if (a < 1) return x;
  if (a < 4503599627370496.0) return x - std::trunc(x);
  return 0;
}

}  // namespace engine::functions_special

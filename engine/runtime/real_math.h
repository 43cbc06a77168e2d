// Real helpers of the runtime layer, with their default tolerance.
#pragma once

#include <cmath>

#include "engine/runtime/type_info.h"

namespace engine {

// Default tolerance of IsZero and SameValue.
inline constexpr TFloat DefaultRealResolution = 1e-12;

// |x| <= 1e-12 (false for NaN).
inline bool IsZero(TFloat x) { return std::fabs(x) <= DefaultRealResolution; }

// |a - b| <= max(1e-12, 1e-12 * min(|a|, |b|)); NaN is never the same value as anything.
inline bool SameValue(TFloat a, TFloat b) {
  TFloat e = std::fmin(std::fabs(a), std::fabs(b)) * DefaultRealResolution;
  if (!(e > DefaultRealResolution)) e = DefaultRealResolution;
  return std::fabs(a - b) <= e;
}

// Fractional and integer parts, each with the sign of x.
inline TFloat Frac(TFloat x) { return x - std::trunc(x); }
inline TFloat Int(TFloat x) { return std::trunc(x); }

}  // namespace engine

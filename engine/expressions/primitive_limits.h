// One-sided limits of an antiderivative, taken numerically where writing the limit into F gives
// no value: at ±∞ (F(∞) written is ∞·0 for x·e^-x) and at an end where F is 0·ln 0 or ∞-∞
// (x·ln x at 0, x·artanh x + ln(1-x²)/2 at 1). Internal to engine/expressions.
#pragma once

#include <functional>

#include "engine/runtime/type_info.h"

namespace engine::primitive_limits {

using TFunctionOfX = std::function<TFloat(TFloat)>;

// lim F(x) for x → side·∞ (side ±1), F sampled only beyond `origin` on that side, so that a pole
// of F on the far side of the interval is never met. A finite value where F settles or where
// its tail extrapolates consistently (powers of x and of ln x); ±∞ where F keeps moving one
// way; NaN where F has no limit (it oscillates).
TFloat AtInfinity(const TFunctionOfX& F, TFloat origin, TFloat side);

// True where F keeps swinging towards side·∞ with no smaller swing as x grows (sin x,
// x·sin x): no limit, rather than one the samples could not find.
bool Oscillates(const TFunctionOfX& F, TFloat origin, TFloat side);

// lim F(x) for x → x0 from the side `inward` (±1), F sampled within `reach` of x0 on that side.
// The same answers as AtInfinity.
TFloat AtEnd(const TFunctionOfX& F, TFloat x0, TFloat inward, TFloat reach);

}  // namespace engine::primitive_limits

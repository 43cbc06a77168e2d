// Process-wide tolerances of the engine; fixed for the life of the process.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/runtime/type_info.h"

namespace engine {

// A real within this distance of an integer counts as that integer.
inline constexpr TFloat IntegerTolerance = 1e-8;
// Symbolic folding reads a real as whole only within this fraction of its own size: the
// rounding noise of a few operations (2.9999999999999996 is 3), never a small constant such as
// 1e-16 (not 0) or 2.00000002 (not 2), which the absolute IntegerTolerance would swallow.
inline constexpr TFloat WholeNumberTolerance = 16 * std::numeric_limits<TFloat>::epsilon();
// Largest numerator and denominator magnitude accepted as a simple fraction.
inline constexpr std::int64_t FractionLimit = 10000;
// Named-constant tests of literals (1, -1, e, pi).
inline constexpr TFloat ConstantTolerance = 1e-10;
// Two reals are approximately equal when they differ by at most this.
inline constexpr TFloat ApproximateTolerance = 1e-14;

}  // namespace engine

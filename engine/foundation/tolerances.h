// Process-wide tolerances of the engine; fixed for the life of the process.
#pragma once

#include <cstdint>

#include "engine/runtime/type_info.h"

namespace engine {

// A real within this distance of an integer counts as that integer.
inline constexpr TFloat IntegerTolerance = 1e-8;
// Largest numerator and denominator magnitude accepted as a simple fraction.
inline constexpr std::int64_t FractionLimit = 10000;
// Named-constant tests of literals (1, -1, e, pi).
inline constexpr TFloat ConstantTolerance = 1e-10;
// Two reals are approximately equal when they differ by at most this.
inline constexpr TFloat ApproximateTolerance = 1e-14;

}  // namespace engine

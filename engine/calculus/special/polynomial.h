// Fixed-table polynomial evaluation shared by the special-function numerics. The results are
// defined bit for bit, so the order of operations here is part of each function's definition.
#pragma once

#include <array>
#include <cstddef>

#include "engine/runtime/type_info.h"

namespace engine::special {

// c0*t^n + c1*t^(n-1) + ... + cn by Horner's rule from c0, even when c0 is 0 or 1: no leading
// term is skipped, so an infinite t gives the NaN or infinity of the full sum (0*inf is NaN).
template <std::size_t N>
inline TFloat Horner(const std::array<TFloat, N>& c, TFloat t) {
  static_assert(N > 0);
  TFloat r = c[0];
  for (std::size_t i = 1; i < N; ++i) r = r * t + c[i];
  return r;
}

}  // namespace engine::special

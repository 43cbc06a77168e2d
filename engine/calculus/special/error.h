// The real error function, its complement and its inverse.
// Class-level only: no state, nothing raised; out-of-range arguments give IEEE values.
#pragma once

#include "engine/runtime/type_info.h"

namespace engine {

class TError {
 public:
  TError() = delete;

  static TFloat Erf(TFloat x);
  // 1 - erf(x)
  static TFloat Erfc(TFloat x);
  // The inverse of erf on (-1, 1): -inf at or below -1, +inf at or above 1. This is what the
  // engine's "erfi" means; it is not the imaginary error function.
  static TFloat Erfi(TFloat x);
};

}  // namespace engine

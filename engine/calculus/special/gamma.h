// The real gamma function and the logarithm of its magnitude.
// Class-level only: no state, nothing raised; poles and overflow give IEEE values.
#pragma once

#include "engine/runtime/type_info.h"

namespace engine {

class TGamma {
 public:
  TGamma() = delete;

  // Signed infinity at 0 and the negative integers, +inf past about 171.6.
  static TFloat Gamma(TFloat x);
  // ln |Gamma(x)|; +inf at the poles.
  static TFloat GammaLog(TFloat x);

 private:
  // Stirling's series, for x > 33.
  static TFloat Stirling(TFloat x);
  // ln |Gamma(x)|, with the sign of Gamma(x) (+1 or -1) in sign.
  static TFloat GammaLogSign(TFloat x, TFloat& sign);
};

}  // namespace engine

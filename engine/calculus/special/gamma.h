// The real gamma function and the logarithm of its magnitude.
// Class-level only: no state, nothing raised; poles and overflow give IEEE values.
#pragma once

#include <cstdint>

#include "engine/runtime/type_info.h"

namespace engine {

class TGamma {
 public:
  TGamma() = delete;

  // Signed infinity at 0 and the negative integers, +inf past about 171.6.
  static TFloat Gamma(TFloat x);
  // ln |Gamma(x)|; +inf at the poles.
  static TFloat GammaLog(TFloat x);
  // psi(x) = Gamma'(x) / Gamma(x). -inf at +0 and +inf at -0 (the limits from that side), NaN
  // at the negative integers, where the two sides disagree.
  static TFloat Digamma(TFloat x);
  // The n-th derivative of psi, n in 0..MaxPolygammaOrder (Digamma for n = 0). At a pole: +inf
  // for an odd n (both sides agree); for an even n as for Digamma.
  static TFloat Polygamma(int32_t n, TFloat x);

  // The largest order Polygamma takes: the reflection for negative x builds a polynomial of
  // degree n + 1 term by term, and beyond it every value is near or beyond the double range.
  static constexpr int32_t MaxPolygammaOrder = 100;

 private:
  // Stirling's series, for x > 33.
  static TFloat Stirling(TFloat x);
  // r / Gamma(x) by the factors of Stirling's series, for x > 143.01608.
  static TFloat ReflectedStirling(TFloat r, TFloat x);
  // ln |Gamma(x)|, with the sign of Gamma(x) (+1 or -1) in sign.
  static TFloat GammaLogSign(TFloat x, TFloat& sign);
};

}  // namespace engine

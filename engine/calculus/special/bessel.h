// Real Bessel functions of order zero and one: J and Y by rational approximations up to 8 and
// the Hankel asymptotic form beyond; I and K by Chebyshev series on two intervals. Class-level
// only: no state, nothing raised.
#pragma once

#include "engine/runtime/type_info.h"

namespace engine {

class TBessel {
 public:
  TBessel() = delete;

  static TFloat J0(TFloat x);
  static TFloat J1(TFloat x);
  // Y0 and Y1 are NaN below 0; Y0(0) = -inf, Y1(0) = NaN.
  static TFloat Y0(TFloat x);
  static TFloat Y1(TFloat x);
  static TFloat I0(TFloat x);
  static TFloat I1(TFloat x);
  // K0 and K1 are NaN below 0; K0(0) = +inf, K1(0) = NaN.
  static TFloat K0(TFloat x);
  static TFloat K1(TFloat x);

 private:
  // The P and Q factors of the Hankel form, order 0 and order 1.
  static void Asymptotic0(TFloat x, TFloat& p, TFloat& q);
  static void Asymptotic1(TFloat x, TFloat& p, TFloat& q);
  // One Clenshaw step each: the first coefficient starts the sum, the others continue it.
  static void ChebyshevFirst(TFloat c, TFloat& b0, TFloat& b1, TFloat& b2);
  static void ChebyshevNext(TFloat t, TFloat c, TFloat& b0, TFloat& b1, TFloat& b2);
  template <class Table>
  static TFloat Chebyshev(const Table& c, TFloat t);
};

}  // namespace engine

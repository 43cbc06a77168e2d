#include "engine/calculus/special/gamma.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/calculus/special/polynomial.h"
#include "engine/calculus/special/real_power.h"

namespace engine {

using special::Horner;
using special::RealPower;

namespace {

constexpr TFloat kSqrt2Pi = 2.5066282746310007;
constexpr TFloat kLnPi = 1.1447298858494002;
constexpr TFloat kLnSqrt2Pi = 0.9189385332046728;
constexpr TFloat kPi = 3.141592653589793;
constexpr TFloat kEulerGamma = 0.5772156649015329;
// Gamma(x) is beyond the largest double from here on.
constexpr TFloat kGammaOverflow = 171.6243769563027;

// Gamma(x + 2) = GammaP(x) / GammaQ(x) for 0 < x < 1 (Cephes gamma)
constexpr std::array<TFloat, 7> kGammaP = {0.00016011952247675185,
                                           0.0011913514700658638,
                                           0.010421379756176158,
                                           0.04763678004571372,
                                           0.20744822764843598,
                                           0.4942148268014971,
                                           1};
constexpr std::array<TFloat, 8> kGammaQ = {
    -2.3158187332412014e-05, 0.0005396055804933034, -0.004456419138517973, 0.011813978522206043,
    0.035823639860549865,    -0.23459179571824335,  0.0714304917030273,    1};
constexpr std::array<TFloat, 5> kStir = {0.0007873113957930937, -0.00022954996161337813,
                                         -0.0026813261780578124, 0.0034722222160545866,
                                         0.08333333333334822};

// ln Gamma(x + 2) - ln z = x * LgB(x) / LgC(x) for 0 <= x < 1 (Cephes lgam)
constexpr std::array<TFloat, 6> kLgB = {-1378.2515256912086, -38801.631513463784,
                                        -331612.9927388712,  -1162370.974927623,
                                        -1721737.0082083966, -853555.6642457654};
constexpr std::array<TFloat, 7> kLgC = {1,
                                        -351.81570143652345,
                                        -17064.210665188115,
                                        -220528.59055385445,
                                        -1139334.4436798252,
                                        -2532523.0717758294,
                                        -2018891.4143353277};
constexpr std::array<TFloat, 5> kLgA = {0.0008116141674705084, -0.0005950619042843014,
                                        0.0007936503404577169, -0.002777777777300997,
                                        0.0833333333333332};

// +1 when the whole number p is odd, -1 when even; a double test, since p can be far outside
// the integer range (and is NaN for an infinite argument).
TFloat ReflectionSign(TFloat p) { return std::fmod(p, 2.0) != 0.0 ? 1.0 : -1.0; }

}  // namespace

// Gamma(x) ~ sqrt(2 pi) * x^(x - 1/2) * e^-x * (1 + Stir(1/x) / x)
TFloat TGamma::Stirling(TFloat x) {
  const TFloat t = 1 / x;
  const TFloat w = t * Horner(kStir, t) + 1;
  const TFloat y = std::exp(x);
  if (x > 143.01608) {
    // Split the power so that it does not overflow before the division by e^x.
    const TFloat v = RealPower(x, x * 0.5 - 0.25);
    return ((v * (v / y)) * kSqrt2Pi) * w;
  }
  return ((RealPower(x, x - 0.5) / y) * kSqrt2Pi) * w;
}

TFloat TGamma::Gamma(TFloat x) {
  const TFloat q = std::fabs(x);
  if (q > 33) {
    if (x < 0) {
      // Gamma(x) = -pi / (x * sin(pi x) * Gamma(-x))
      TFloat p = std::floor(q);
      const TFloat sign = ReflectionSign(p);
      TFloat z = q - p;
      if (z > 0.5) {
        p = p + 1;
        z = q - p;
      }
      z = std::fabs(q * std::sin(kPi * z));
      // Where Gamma(q) overflows the quotient is taken through logarithms: it underflows
      // gradually to 0 (Gamma(-800.5) is -0), and a pole keeps its infinity.
      if (q > kGammaOverflow) return sign * std::exp(kLnPi - std::log(z) - GammaLog(q));
      return sign * (kPi / (z * Stirling(q)));
    }
    // Stirling's quotient of e^x and a power would be INF/INF, NaN, from x = 709.8 on.
    if (x > kGammaOverflow) return std::numeric_limits<TFloat>::infinity();
    return Stirling(x);
  }
  // Reduce into [2, 3) by Gamma(x + 1) = x * Gamma(x); the poles come out of the division by
  // a zero x in the small-argument form Gamma(x) ~ 1 / ((1 + gamma x) x).
  TFloat z = 1;
  while (x >= 3) {
    x = x - 1;
    z = z * x;
  }
  while (x < 0) {
    if (x > -1e-9) return z / ((1 + kEulerGamma * x) * x);
    z = z / x;
    x = x + 1;
  }
  while (x < 2) {
    if (x < 1e-9) return z / ((1 + kEulerGamma * x) * x);
    z = z / x;
    x = x + 1;
  }
  if (x == 2) return z;
  x = x - 2;
  return (z * Horner(kGammaP, x)) / Horner(kGammaQ, x);
}

TFloat TGamma::GammaLogSign(TFloat x, TFloat& sign) {
  sign = 1;
  if (x < -34) {
    // ln |Gamma(x)| = ln pi - ln |q sin(pi z)| - ln Gamma(q), q = -x
    const TFloat q = -x;
    TFloat discarded;
    const TFloat w = GammaLogSign(q, discarded);
    TFloat p = std::floor(q);
    sign = ReflectionSign(p);
    TFloat z = q - p;
    if (z > 0.5) {
      p = p + 1;
      z = p - q;
    }
    return kLnPi - std::log(q * std::sin(kPi * z)) - w;
  }
  if (x < 13) {
    // Shift into [2, 3), collecting the factors in z.
    TFloat z = 1;
    TFloat k = 0;
    TFloat u = x;
    while (u >= 3) {
      k = k - 1;
      u = x + k;
      z = z * u;
    }
    while (u < 2) {
      z = z / u;
      k = k + 1;
      u = x + k;
    }
    if (z < 0) {
      sign = -1;
      z = -z;
    } else {
      sign = 1;
    }
    if (u == 2) return std::log(z);
    x = x + (k - 2);
    return std::log(z) + (x * Horner(kLgB, x)) / Horner(kLgC, x);
  }
  // ln Gamma(x) ~ (x - 1/2) ln x - x + ln sqrt(2 pi) + series in 1/x^2, over x
  const TFloat r = (x - 0.5) * std::log(x) - x + kLnSqrt2Pi;
  if (x > 1e8) return r;
  const TFloat t = 1 / (x * x);
  if (x >= 1000)
    return r + ((0.0007936507936507938 * t - 0.002777777777777778) * t + 0.08333333333333333) / x;
  return r + Horner(kLgA, t) / x;
}

TFloat TGamma::GammaLog(TFloat x) {
  TFloat sign;
  return GammaLogSign(x, sign);
}

}  // namespace engine

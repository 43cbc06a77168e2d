#include "engine/calculus/special/gamma.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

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

// r / Gamma(x) for x > 143.01608, with Gamma(x) in the factors of Stirling's series.
TFloat TGamma::ReflectedStirling(TFloat r, TFloat x) {
  const TFloat t = 1 / x;
  const TFloat w = t * Horner(kStir, t) + 1;
  const TFloat y = std::exp(x);
  const TFloat v = RealPower(x, x * 0.5 - 0.25);
  const TFloat vy = v / y;
  // Beyond x of about 260 the power itself overflows; Gamma(x) then exceeds every quotient.
  if (std::isinf(v) || vy == 0) return std::isinf(r) ? r : std::exp(std::log(r) - GammaLog(x));
  return ((r / (kSqrt2Pi * w)) / vy) / v;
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
      if (q <= 143.01608) return sign * (kPi / (z * Stirling(q)));
      // Gamma(q) is near or beyond the largest double, and the result near or below the
      // smallest normal one: the divisions are taken one factor at a time, so that neither an
      // overflowing product (Gamma(-171.5) is 1.9e-310, not 0) nor a logarithm costs digits.
      // A pole keeps its infinity, and far out the result underflows to a signed zero.
      return sign * ReflectedStirling(kPi / z, q);
    }
    // Stirling's quotient of e^x and a power would be INF/INF, NaN, from x = 709.8 on.
    if (x > 171.6243769563027) return std::numeric_limits<TFloat>::infinity();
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
  // ln |Gamma(x)| = -ln |x| - gamma x + O(x^2): the reduction below divides by x, which
  // overflows for a subnormal x.
  if (std::fabs(x) < 0x1p-52) {
    if (x < 0) sign = -1;
    return -std::log(std::fabs(x)) - kEulerGamma * x;
  }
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

// -- digamma and polygamma

namespace {

// B_2k for k = 1..20
constexpr std::array<TFloat, 20> kBernoulli = {1.0 / 6,
                                               -1.0 / 30,
                                               1.0 / 42,
                                               -1.0 / 30,
                                               5.0 / 66,
                                               -691.0 / 2730,
                                               7.0 / 6,
                                               -3617.0 / 510,
                                               43867.0 / 798,
                                               -174611.0 / 330,
                                               854513.0 / 138,
                                               -236364091.0 / 2730,
                                               8553103.0 / 6,
                                               -23749461029.0 / 870,
                                               8615841276005.0 / 14322,
                                               -7709321041217.0 / 510,
                                               2577687858367.0 / 6,
                                               -26315271553053477373.0 / 1919190,
                                               2929993913841559.0 / 6,
                                               -261082718496449122051.0 / 13530};

// The positive zero x0 of psi, as a sum of two doubles, and the Taylor coefficients
// psi^(k)(x0) / k! for k = 1..45. psi on [1, 2) is this series in x - x0 (|x - x0| < 0.54, and
// the pole at 0 makes the terms shrink by 0.37 or more each): it keeps the digits near the
// zero that a sum of 1/(x + j) shifted from the asymptotic range would cancel away.
constexpr TFloat kDigammaRootHi = 1.4616321449683622;
constexpr TFloat kDigammaRootLo = 9.549995429965697e-17;
constexpr std::array<TFloat, 45> kDigammaRootTaylor = {
    0.9676722454476212,      -0.4427631689835921,     0.258499760955651,
    -0.16394270544240652,    0.10782405069126237,     -0.07219956125645471,
    0.04880428816414311,     -0.03316112647484736,    0.022597648232218104,
    -0.01542476590494896,    0.010538791616612175,    -0.007204534386356869,
    0.004926781395729853,    -0.003369801655439328,   0.002305126326734928,
    -0.0015769367714301972,  0.0010788252019162967,   -0.0007380709389960052,
    0.000504953265834602,    -0.0003454680251063077,  0.00023635601564027053,
    -0.00016170622091974803, 0.0001106337276874741,   -7.569179582195066e-05,
    5.178575795222081e-05,   -3.5430070947659604e-05, 2.424006611860132e-05,
    -1.6584242271854135e-05, 1.134638458466385e-05,   -7.762817668462094e-06,
    5.3110609208898636e-06,  -3.6336507898010456e-06, 2.486022733129538e-06,
    -1.7008538854332607e-06, 1.1636675363548843e-06,  -7.96142543124197e-07,
    5.446941930669446e-07,   -3.7266161283438227e-07, 2.549626552021554e-07,
    -1.7443695117727745e-07, 1.1934394829830244e-07,  -8.165115189488409e-08,
    5.586299683532171e-08,   -3.821960061917494e-08,  2.6148576951961865e-08};

// psi(x0 + d) by the series above
TFloat DigammaNearRoot(TFloat d) {
  TFloat s = 0;
  for (std::size_t k = kDigammaRootTaylor.size(); k >= 1; --k)
    s = (s + kDigammaRootTaylor[k - 1]) * d;
  return s;
}

// psi(x) = ln x - 1/(2x) - sum of B_2k / (2k x^2k), for x >= 10
TFloat DigammaAsymptotic(TFloat x) {
  const TFloat t = 1 / (x * x);
  TFloat s = 0;
  for (int k = 8; k >= 1; --k) s = (s + kBernoulli[k - 1] / (2 * k)) * t;
  return std::log(x) - 0.5 / x - s;
}

// k! / y^(k + 1) for y > 0; the power is taken whole where it is a normal double, so that the
// quotient carries one rounding, and in logarithms where it is not.
TFloat FactorialOverPower(TFloat factorial, int32_t k, TFloat y) {
  const TFloat p = std::pow(y, k + 1);
  if (p >= std::numeric_limits<TFloat>::min() && p <= std::numeric_limits<TFloat>::max())
    return factorial / p;
  return std::exp(std::log(factorial) - (k + 1) * std::log(y));
}

// psi^(n)(x) for x >= n + 10, n >= 1:
// (-1)^(n+1) ((n-1)!/x^n + n!/(2x^(n+1)) + sum of B_2k (2k+n-1)! / ((2k)! x^(2k+n)))
TFloat PolygammaAsymptotic(int32_t n, TFloat x, TFloat factorialBelow) {
  const TFloat a = FactorialOverPower(factorialBelow, n - 1, x);
  const TFloat t = 1 / (x * x);
  TFloat c = 1;
  TFloat tail = 0;
  for (int k = 1; k <= static_cast<int>(kBernoulli.size()); ++k) {
    c = c * (2 * k + n - 2) * (2 * k + n - 1) / ((2 * k - 1) * (2 * k)) * t;
    const TFloat term = kBernoulli[k - 1] * c;
    tail += term;
    if (std::fabs(term) < 1e-18 * std::fabs(tail)) break;
  }
  const TFloat s = a * (1 + n / (2 * x) + tail);
  return n % 2 == 1 ? s : -s;
}

// psi^(n) for x > 0: shifted up by psi^(n)(x) = psi^(n)(x + 1) - (-1)^n n! / x^(n+1) to where
// the asymptotic series holds; the terms are summed smallest first.
TFloat PolygammaPositive(int32_t n, TFloat x) {
  if (n == 0) {
    if (x >= 10) return DigammaAsymptotic(x);
    // psi(x) = psi(x + 1) - 1/x; x - (x0 - 1) is exact where it matters, x + 1 would not be.
    if (x < 1) return DigammaNearRoot((x - (kDigammaRootHi - 1)) - kDigammaRootLo) - 1 / x;
    // psi(x) = psi(y) + sum of 1/(y + j), y = x - k in [1, 2): subtracting 1 is exact here,
    // and every term is positive.
    TFloat y = x;
    TFloat sum = 0;
    while (y >= 2) {
      y -= 1;
      sum += 1 / y;
    }
    return DigammaNearRoot((y - kDigammaRootHi) - kDigammaRootLo) + sum;
  }
  TFloat factorialBelow = 1;  // (n - 1)!
  for (int32_t i = 2; i < n; ++i) factorialBelow *= i;
  const TFloat factorial = factorialBelow * n;
  const TFloat limit = n + 10.0;
  if (x >= limit) return PolygammaAsymptotic(n, x, factorialBelow);
  const int shifts = static_cast<int>(std::ceil(limit - x));
  TFloat sum = 0;
  for (int j = shifts - 1; j >= 0; --j) sum += FactorialOverPower(factorial, n, x + j);
  const TFloat shifted = PolygammaAsymptotic(n, x + shifts, factorialBelow);
  return n % 2 == 1 ? shifted + sum : shifted - sum;
}

// d^n/dy^n cot(y) as a polynomial in c = cot(y): p_0 = c, p_(k+1) = -(1 + c^2) p_k'(c).
// Coefficients by power of c; p_n has degree n + 1.
std::vector<TFloat> CotangentDerivative(int32_t n) {
  std::vector<TFloat> p(n + 2, 0.0);
  p[1] = 1;
  for (int32_t k = 0; k < n; ++k) {
    std::vector<TFloat> next(n + 2, 0.0);
    // -(1 + c^2) * sum of j p_j c^(j-1)
    for (int32_t j = 1; j <= k + 1; ++j) {
      const TFloat d = j * p[j];
      next[j - 1] -= d;
      next[j + 1] -= d;
    }
    p.swap(next);
  }
  return p;
}

}  // namespace

TFloat TGamma::Digamma(TFloat x) { return Polygamma(0, x); }

TFloat TGamma::Polygamma(int32_t n, TFloat x) {
  constexpr TFloat inf = std::numeric_limits<TFloat>::infinity();
  constexpr TFloat nan = std::numeric_limits<TFloat>::quiet_NaN();
  if (std::isnan(x) || n < 0) return nan;
  if (x == 0) {
    // The pole term (-1)^(n+1) n! / x^(n+1) from the side of the zero's sign.
    if (n % 2 == 1) return inf;
    return std::signbit(x) ? inf : -inf;
  }
  if (x > 0) {
    if (std::isinf(x)) return n == 0 ? inf : 0.0;
    return PolygammaPositive(n, x);
  }
  if (std::isinf(x)) return nan;
  // Reflection: psi^(n)(x) = (-1)^n psi^(n)(1 - x) - pi^(n+1) p_n(cot(pi x)); the cotangent is
  // taken of the distance to the nearest integer, which is exact.
  const TFloat r = x - std::nearbyint(x);
  if (r == 0) return n % 2 == 1 ? inf : nan;
  // cot(pi r) = tan(pi (1/2 - |r|)) with the sign of r, where 1/2 - |r| is exact: near the
  // half-integers the cotangent is near 0, and 1/tan(pi r) would leave it at 6e-17.
  const TFloat a = std::fabs(r);
  const TFloat c = a > 0.25 ? std::copysign(std::tan(kPi * (0.5 - a)), r) : 1 / std::tan(kPi * r);
  const std::vector<TFloat> p = CotangentDerivative(n);
  TFloat poly = 0;
  for (std::size_t j = p.size(); j >= 1; --j) poly = poly * c + p[j - 1];
  const TFloat reflected = PolygammaPositive(n, 1 - x);
  const TFloat cotangentPart = std::pow(kPi, n + 1) * poly;
  return (n % 2 == 0 ? reflected : -reflected) - cotangentPart;
}

}  // namespace engine

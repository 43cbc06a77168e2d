#include "engine/foundation/numeric.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace engine {

namespace {
TFloat gLn10 = 0, gLn2 = 0, gInvLn10 = 0, gInvLn2 = 0, gEulerNumber = 0;

constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();
constexpr TFloat kTwoTo63 = 9223372036854775808.0;

// The platform power with the rules written down for it: y = 0 gives 1 (also for x = 0 or NaN);
// 0^y = 0 for y > 0; a NaN exponent gives NaN (also 1^NaN); everything else is std::pow, which
// is correctly rounded, exact in sign for a negative base and an integral exponent, and NaN for a
// negative base with a fractional one. Multiplying factor by factor or squaring instead rounds at
// every step: 1.0000001^1000000000 drifted by 5.6e-9 and 10^-323 underflowed to 0.
TFloat RealPower(TFloat x, TFloat y) {
  if (y == 0) return 1.0;
  if (std::isnan(y)) return kNaN;
  if (x == 0 && y > 0) return 0.0;
  // the library's NaN of a negative base may carry a sign bit, which sgn would read
  if (x < 0 && std::isfinite(y) && y != std::trunc(y)) return kNaN;
  return std::pow(x, y);
}
}  // namespace

const TFloat& Ln10 = gLn10;
const TFloat& Ln2 = gLn2;
const TFloat& InvLn10 = gInvLn10;
const TFloat& InvLn2 = gInvLn2;
const TFloat& EulerNumber = gEulerNumber;

void NumericStartup() {
  gLn10 = std::log(10.0);
  gLn2 = std::log(2.0);
  gInvLn10 = 1.0 / gLn10;
  gInvLn2 = 1.0 / gLn2;
  gEulerNumber = std::exp(1.0);
}

TFloat SafePower(TFloat x, TFloat y) { return RealPower(x, y); }

TFloat SafeRoot(std::int32_t n, TFloat x) {
  const TFloat e = 1.0 / static_cast<TFloat>(n);
  if (x < 0 && !IsEven(n)) return -RealPower(-x, e);
  return RealPower(x, e);
}

TFloat Factorial(std::int32_t n) {
  TFloat r = 1.0;
  for (std::int32_t i = 2; i <= n; ++i) {
    r *= i;
    if (std::isinf(r)) break;  // stays +infinity
  }
  return r;
}

TFloat DeltaFunction(TFloat x) { return x == 0 ? 1.0 : 0.0; }

TFloat HeavisideFunction(TFloat x) { return x >= 0 ? 1.0 : 0.0; }

bool IsEven(std::int32_t n) { return (n & 1) == 0; }

void SinhCosh(TFloat x, TFloat& sh, TFloat& ch) {
  const TFloat e = std::exp(x);
  const TFloat inv = 1.0 / e;
  sh = (e - inv) * 0.5;
  ch = (e + inv) * 0.5;
}

std::int64_t Gcd(std::int64_t a, std::int64_t b) {
  while (b != 0) {
    // a rem -1 is 0; computing it would overflow for the smallest Int64
    const std::int64_t r = b == -1 ? 0 : a % b;
    a = b;
    b = r;
  }
  return a;
}

bool ToFraction(TFloat x, std::int64_t& num, std::int64_t& den) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  den = 1;
  if (std::isnan(x)) {
    num = kMax;
    return false;
  }
  if (!(std::fabs(x) < kTwoTo63)) {
    num = x > 0 ? kMax : -kMax;
    return false;
  }
  const std::int64_t s = x > 0 ? 1 : (x < 0 ? -1 : 0);
  const TFloat v = std::fabs(x);
  std::int64_t n = static_cast<std::int64_t>(std::trunc(v));
  std::int64_t d = 1, dPrev = 0;
  TFloat f = v - std::trunc(v);
  if (f != 0) {
    int steps = 0;
    do {
      f = 1.0 / f;
      // dNew = int(f) * d + dPrev; stop at the last convergent that fits in 64 bits
      std::int64_t dNew;
      const TFloat whole = std::trunc(f);
      if (!(whole < kTwoTo63) ||
          __builtin_mul_overflow(static_cast<std::int64_t>(whole), d, &dNew) ||
          __builtin_add_overflow(dNew, dPrev, &dNew))
        break;
      const TFloat scaled = v * static_cast<TFloat>(dNew) + 0.5;
      if (!(scaled < kTwoTo63)) break;
      n = static_cast<std::int64_t>(std::trunc(scaled));
      dPrev = d;
      d = dNew;
      if (++steps == 595) break;
      f = f - std::trunc(f);
    } while (f > ContinuedFractionTolerance &&
             std::fabs(v - static_cast<TFloat>(n) / static_cast<TFloat>(d)) > 0);
  }
  num = s * n;
  den = d;
  return true;
}

bool QuadraticRoots(TFloat a, TFloat b, TFloat c, TFloat& x1, TFloat& x2) {
  x1 = x2 = kNaN;
  if (a == 0) {
    if (b == 0) return false;
    x1 = x2 = -c / b;
    return true;
  }
  // D = b^2 - 4ac
  const TFloat D = b * b - (a * 4) * c;
  if (D < 0) return false;
  const TFloat s = std::sqrt(D);
  const TFloat k = 0.5 / a;
  x1 = (-b + s) * k;
  x2 = (-b - s) * k;
  return true;
}

bool CubicRoots(TFloat a, TFloat b, TFloat c, TFloat d, TFloat eps, TFloat& x1, TFloat& x2,
                TFloat& x3) {
  x1 = x2 = x3 = kNaN;
  if (a == 0) {
    const bool ok = QuadraticRoots(b, c, d, x1, x2);
    x3 = x2;
    return ok;
  }
  const TFloat p = b / a, q = c / a, r = d / a;
  // Q = (p^2 - 3q)/9, R = (2p^3 - 9pq + 27r)/54, D = Q^3 - R^2
  const TFloat Q = (p * p - 3 * q) / 9;
  const TFloat R = (2 * p * p * p - 9 * p * q + 27 * r) / 54;
  TFloat D = Q * Q * Q - R * R;
  if (D < 0 && std::fabs(D / a) <= eps) D = 0;
  if (D > 0) {
    constexpr TFloat kTwoPiThirds = 2.0943951023931953;
    const TFloat m = -2 * std::sqrt(Q);
    const TFloat t = std::acos(R / std::sqrt(Q * Q * Q)) / 3;
    x1 = m * std::cos(t) - p / 3;
    x2 = m * std::cos(t + kTwoPiThirds) - p / 3;
    x3 = m * std::cos(t - kTwoPiThirds) - p / 3;
    return true;
  }
  if (D == 0) {
    if (R > 0) {
      const TFloat s = RealPower(R, 0.3333333333333333);
      x1 = -2 * s - p / 3;
      x2 = x3 = s - p / 3;
    } else {
      const TFloat s = std::sqrt(Q);
      x1 = 2 * s - p / 3;
      x2 = x3 = -s - p / 3;
    }
    return true;
  }
  return false;
}

bool Solve2x2(TFloat a, TFloat b, TFloat c, TFloat d, TFloat e, TFloat f, TFloat& x, TFloat& y) {
  x = y = kNaN;
  const TFloat g = a * d - b * c;
  if (g == 0) return false;
  x = (e * d - b * f) / g;
  y = (a * f - e * c) / g;
  return true;
}

void SortDescending3(TFloat& x1, TFloat& x2, TFloat& x3) {
  if (x2 > x1 && x2 > x3)
    std::swap(x1, x2);
  else if (x3 > x1 && x3 > x2)
    std::swap(x1, x3);
  if (x3 > x2) std::swap(x2, x3);
}

int CompareValues(TFloat a, TFloat b) {
  const bool aNaN = std::isnan(a), bNaN = std::isnan(b);
  if (aNaN && bNaN) return 0;
  if (std::isinf(a) && std::isinf(b) && (a > 0) == (b > 0)) return 0;
  if (std::isinf(a)) return a > 0 ? 1 : -1;
  if (std::isinf(b)) return b > 0 ? -1 : 1;
  if (bNaN) return 1;
  if (aNaN) return -1;
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

}  // namespace engine

#include "engine/calculus/special/legendre_polynomial.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TLegendrePolynomial, TObject)
ZV_CLASS_DEF(TLegendrePolynomialI, TLegendrePolynomial)
ZV_CLASS_DEF(TLegendrePolynomialISimple, TLegendrePolynomialI)

namespace {

constexpr TFloat kInfinity = std::numeric_limits<TFloat>::infinity();

// The evaluator indexes its arrays by degree and order, so both are checked before any use.
void CheckDegree(int32_t n) {
  if (n < 0) throw ENonnegativeValue(u"P");
  if (n > MaxLegendreDegree)
    throw EArgumentOutOfRangeException(u"Legendre degree " + IntToStr(n) +
                                       u" exceeds the largest supported degree " +
                                       IntToStr(MaxLegendreDegree) + u".");
}

void CheckDegreeOrder(int32_t n, int32_t m) {
  CheckDegree(n);
  if (m < 0) throw ENonnegativeValue(u"P");
}

// The signed infinity of a quotient by a vanishing sqrt(1 - x^2): +inf for an even k,
// otherwise +inf for x > 0 and -inf for x <= 0.
TFloat InfinityByParity(int32_t k, TFloat x) {
  if (k % 2 == 0) return kInfinity;
  return x > 0 ? kInfinity : -kInfinity;
}

void Lengthen(std::vector<TFloat>& values, int32_t n) {
  if (static_cast<int64_t>(values.size()) < static_cast<int64_t>(n) + 1) values.resize(n + 1);
}

}  // namespace

std::unique_ptr<TLegendrePolynomialISimple> TLegendrePolynomialISimple::Create() {
  auto result = std::make_unique<TLegendrePolynomialISimple>();
  result->Initialize();
  return result;
}

void TLegendrePolynomialISimple::Initialize() { TLegendrePolynomialI::Initialize(); }

// P_i = ((2i - 1) x P_(i-1) - (i - 1) P_(i-2)) / i
void TLegendrePolynomialISimple::FillPn(int32_t n, TFloat x) {
  if (n < 0) return;
  Lengthen(fnValues, n);
  TFloat* p = fnValues.data();
  for (int32_t i = 0; i <= n; ++i) {
    if (i == 0)
      p[i] = 1;
    else if (i == 1)
      p[i] = x;
    else if (i == 2)
      p[i] = (x * 1.5) * x - 0.5;
    else
      p[i] = ((2 * i - 1) * x * p[i - 1] - (i - 1) * p[i - 2]) / i;
  }
}

// P_i' = ((2i - 1) (P_(i-1) + x P_(i-1)') - (i - 1) P_(i-2)') / i
void TLegendrePolynomialISimple::FillDPn(int32_t n, TFloat x) {
  FillPn(n - 1, x);
  if (n < 0) return;
  Lengthen(fdnValues, n);
  const TFloat* p = fnValues.data();
  TFloat* d = fdnValues.data();
  for (int32_t i = 0; i <= n; ++i) {
    if (i == 0)
      d[i] = 0;
    else if (i == 1)
      d[i] = 1;
    else if (i == 2)
      d[i] = x * 3;
    else
      d[i] = ((2 * i - 1) * (p[i - 1] + x * d[i - 1]) - (i - 1) * d[i - 2]) / i;
  }
}

// P_i'' = ((2i - 1) (2 P_(i-1)' + x P_(i-1)'') - (i - 1) P_(i-2)'') / i
void TLegendrePolynomialISimple::FillD2Pn(int32_t n, TFloat x) {
  FillDPn(n - 1, x);
  if (n < 0) return;
  Lengthen(fd2nValues, n);
  const TFloat* d = fdnValues.data();
  TFloat* e = fd2nValues.data();
  for (int32_t i = 0; i <= n; ++i) {
    if (i < 2)
      e[i] = 0;
    else if (i == 2)
      e[i] = 3;
    else if (i == 3)
      e[i] = x * 15;
    else
      e[i] = ((2 * i - 1) * (d[i - 1] * 2 + x * e[i - 1]) - (i - 1) * e[i - 2]) / i;
  }
}

TFloat TLegendrePolynomialISimple::dPn(int32_t n, TFloat x) {
  CheckDegree(n);
  FillDPn(n, x);
  return fdnValues[n];
}

TFloat TLegendrePolynomialISimple::d2Pn(int32_t n, TFloat x) {
  CheckDegree(n);
  FillD2Pn(n, x);
  return fd2nValues[n];
}

namespace {

// A double with a separate binary exponent: the value is Mantissa * 2^Exponent. The seeds and
// the recurrences of high degree pass far beyond the double range (P_500^166(0.2) is -1.5e445,
// (2m - 1)!! overflows from m = 151) although the result, or a factor that meets it, does not.
struct TScaled {
  TFloat Mantissa = 1;
  int64_t Exponent = 0;

  void Normalize() {
    int e = 0;
    Mantissa = std::frexp(Mantissa, &e);
    Exponent += e;
  }
  TFloat Value() const {
    if (Exponent == 0) return Mantissa;
    // ldexp saturates to the infinities and to zero; an exponent far out of range is clamped
    // first so that it fits the int it takes.
    const int64_t e = std::clamp<int64_t>(Exponent, -100000, 100000);
    return std::ldexp(Mantissa, static_cast<int>(e));
  }
};

// The start of the recurrence in n at n = m: (2m - 1)!! root^count.
TScaled AssociatedSeed(int32_t m, TFloat root, int32_t count) {
  constexpr TFloat kHigh = 0x1p512;
  constexpr TFloat kLow = 0x1p-512;
  TScaled r;
  for (int32_t i = 1; i <= m; ++i) {
    r.Mantissa *= 2 * static_cast<TFloat>(i) - 1;
    if (r.Mantissa > kHigh) {
      r.Mantissa *= kLow;
      r.Exponent += 512;
    }
  }
  if (count == 0) return r;
  // Usually the power is a normal double and one multiplication (so is a zero or infinite
  // root's); otherwise it is taken by squaring, each step normalized.
  const uint32_t roots = static_cast<uint32_t>(count < 0 ? -static_cast<int64_t>(count) : count);
  TFloat power = 1;
  if (roots <= 32) {
    for (uint32_t i = 0; i < roots; ++i) power = count < 0 ? power / root : power * root;
  } else {
    power = std::pow(root, count);
  }
  const TFloat size = std::fabs(power);
  if ((size >= std::numeric_limits<TFloat>::min() && size <= kHigh) || root == 0 ||
      !std::isfinite(root)) {
    r.Mantissa *= power;
    return r;
  }
  r.Normalize();
  TScaled base;
  base.Mantissa = count < 0 ? 1 / root : root;
  base.Normalize();
  for (uint32_t k = roots; k; k >>= 1) {
    if (k & 1u) {
      r.Mantissa *= base.Mantissa;
      r.Exponent += base.Exponent;
      r.Normalize();
    }
    base.Mantissa *= base.Mantissa;
    base.Exponent *= 2;
    base.Normalize();
  }
  return r;
}

// d^m P_n/dx^m times the factor whose value at n = m is `seed`, by the stable recurrence
// (k - m) R_k = (2k - 1) x R_(k-1) - (k + m - 1) R_(k-2), started from R_(m+1) = (2m + 1) x R_m.
// The explicit polynomial of these functions cancels away all its digits from n of about 35.
// The two running values share one exponent, moved when they have grown or shrunk by 2^256.
TFloat AssociatedRecurrence(int32_t n, int32_t m, TFloat x, const TScaled& seed) {
  if (m > n) return 0;
  if (n == m) return seed.Value();
  TFloat previous = seed.Mantissa;
  TFloat current = x * (2 * static_cast<TFloat>(m) + 1) * seed.Mantissa;
  int64_t exponent = seed.Exponent;
  constexpr TFloat kHigh = 0x1p256;
  constexpr TFloat kLow = 0x1p-256;
  for (int64_t k = static_cast<int64_t>(m) + 2; k <= n; ++k) {
    const TFloat next = ((2 * static_cast<TFloat>(k) - 1) * x * current -
                         static_cast<TFloat>(k + m - 1) * previous) /
                        static_cast<TFloat>(k - m);
    previous = current;
    current = next;
    // A step changes the size by a factor of at most about 4n, so a look every 8 steps keeps
    // the values far inside the double range.
    if ((k & 7) != 0) continue;
    const TFloat size =
        std::fabs(current) > std::fabs(previous) ? std::fabs(current) : std::fabs(previous);
    if (size > kHigh) {
      previous *= kLow;
      current *= kLow;
      exponent += 256;
    } else if (size < kLow && size != 0) {
      previous *= kHigh;
      current *= kHigh;
      exponent -= 256;
    }
  }
  TScaled r;
  r.Mantissa = current;
  r.Exponent = exponent;
  return r.Value();
}

// d^m P_n/dx^m times (1 - x^2)^(count/2). Beyond |x| = 1 an odd count has no real power (NaN)
// and an even one takes the sign of (1 - x^2)^(count/2).
TFloat ScaledAssociated(int32_t n, int32_t m, TFloat x, int32_t count) {
  const TFloat w = (1 - x) * (1 + x);
  if (w >= 0) return AssociatedRecurrence(n, m, x, AssociatedSeed(m, std::sqrt(w), count));
  if (count % 2 != 0) return std::numeric_limits<TFloat>::quiet_NaN();
  const TFloat sign = (count / 2) % 2 == 0 ? 1 : -1;
  return sign * AssociatedRecurrence(n, m, x, AssociatedSeed(m, std::sqrt(-w), count));
}

}  // namespace

TFloat TLegendrePolynomialISimple::Pn(int32_t n, TFloat x) {
  CheckDegree(n);
  FillPn(n, x);
  const TFloat r = fnValues[n];
  if (std::isfinite(r) || !std::isfinite(x)) return r;
  // Beyond |x| = 1 a high degree leaves the double range, and the plain recurrence then takes
  // INF - INF: the scaled one gives the signed infinity.
  return AssociatedRecurrence(n, 0, x, TScaled());
}

TFloat TLegendrePolynomialISimple::Pnm(int32_t n, int32_t m, TFloat x) {
  CheckDegreeOrder(n, m);
  if (m > n) return 0;
  return ScaledAssociated(n, m, x, m);
}

// d/dx P_n^m = (1 - x^2)^(m/2) d^(m+1)P_n - m x (1 - x^2)^(m/2 - 1) d^m P_n
TFloat TLegendrePolynomialISimple::dPnm(int32_t n, int32_t m, TFloat x) {
  CheckDegreeOrder(n, m);
  if (m > n) return 0;
  const TFloat first = m + 1 > n ? 0 : ScaledAssociated(n, m + 1, x, m);
  if (m == 0) return first;
  if (m == 1 && std::fabs(x) == 1) {
    if (n % 2 == 0) return -kInfinity;
    return x > 0 ? -kInfinity : kInfinity;
  }
  return first - (x * m) * ScaledAssociated(n, m, x, m - 2);
}

// P_n^m / sqrt(1 - x^2)
TFloat TLegendrePolynomialISimple::PnmDSqrtX(int32_t n, int32_t m, TFloat x) {
  CheckDegreeOrder(n, m);
  if (m > n) return 0;
  if (m == 0 && std::fabs(x) == 1) return InfinityByParity(n, x);
  return ScaledAssociated(n, m, x, m - 1);
}

void TLegendrePolynomialISimple::PnmDSqrtX1(int32_t n, int32_t m, TFloat x, TFloat sqrtx,
                                            TFloat& lpnm, TFloat& lpnmdsqrt) {
  CheckDegreeOrder(n, m);
  if (m > n) {
    lpnm = 0;
    lpnmdsqrt = 0;
    return;
  }
  if (m == 0 && sqrtx == 0) {
    lpnmdsqrt = InfinityByParity(n, x);
    lpnm = Pnm(n, m, x);
    return;
  }
  lpnmdsqrt = AssociatedRecurrence(n, m, x, AssociatedSeed(m, sqrtx, m - 1));
  lpnm = lpnmdsqrt * sqrtx;
}

void TLegendrePolynomialISimple::PnmDSqrtX2(int32_t n, int32_t m, TFloat x, TFloat sqrtx,
                                            TFloat& lpnm, TFloat& lpnmdsqrt, TFloat& lpnmdsqrt2) {
  CheckDegreeOrder(n, m);
  if (m > n) {
    lpnm = 0;
    lpnmdsqrt = 0;
    lpnmdsqrt2 = 0;
    return;
  }
  if (m < 2 && sqrtx == 0) {
    lpnmdsqrt2 = InfinityByParity(n + m, x);
    PnmDSqrtX1(n, m, x, sqrtx, lpnm, lpnmdsqrt);
    return;
  }
  lpnmdsqrt2 = AssociatedRecurrence(n, m, x, AssociatedSeed(m, sqrtx, m - 2));
  lpnmdsqrt = lpnmdsqrt2 * sqrtx;
  lpnm = lpnmdsqrt * sqrtx;
}

}  // namespace engine

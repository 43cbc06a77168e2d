#include "engine/calculus/special/legendre_polynomial.h"

#include <cmath>
#include <limits>

#include "engine/calculus/special/real_power.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TLegendrePolynomial, TObject)
ZV_CLASS_DEF(TLegendrePolynomialI, TLegendrePolynomial)
ZV_CLASS_DEF(TLegendrePolynomialISimple, TLegendrePolynomialI)

using special::RealPower;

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

void TLegendrePolynomialI::FillPowers(TFloat x, int32_t count, std::vector<TFloat>& powers) {
  Lengthen(powers, count);
  powers[0] = 1;
  for (int32_t i = 1; i <= count; ++i) powers[i] = powers[i - 1] * x;
}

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

TFloat TLegendrePolynomialISimple::Pn(int32_t n, TFloat x) {
  CheckDegree(n);
  FillPn(n, x);
  return fnValues[n];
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

// (2n)! / n! / ((n - m)! 2^n), the products formed in increasing order
TFloat TLegendrePolynomialISimple::PnmFactor(int32_t n, int32_t m) {
  TFloat a = 1;
  for (int32_t i = n + 1; i <= 2 * n && !std::isinf(a); ++i) a = a * i;
  TFloat c = 1;
  for (int32_t i = 2; i <= n - m; ++i) c = c * i;
  return a / (c * RealPower(2, n));
}

// x^k + sum of d_i x^(k - 2i), d_i = -d_(i-1) (j + 2)(j + 1) / (c b), k = n - m
TFloat TLegendrePolynomialISimple::PnmPolynomial(int32_t n, int32_t m, TFloat x) {
  const int32_t k = n - m;
  if (k < 0) return 0;
  FillPowers(x, k, fnmPowers);
  const TFloat* power = fnmPowers.data();
  TFloat s = power[k];
  TFloat d = 1;
  int64_t b = 2 * static_cast<int64_t>(n) - 1;
  int64_t c = 2;
  int32_t j = k;
  for (int32_t step = 0; step < k / 2; ++step) {
    j = j - 2;
    d = ((-d) * (j + 2) * (j + 1)) / static_cast<TFloat>(c * b);
    s = s + d * power[j];
    c = c + 2;
    b = b - 2;
  }
  return s;
}

TFloat TLegendrePolynomialISimple::PnmPolynomialDerivative(int32_t n, int32_t m, TFloat x) {
  const int32_t k = n - m;
  if (k <= 0) return 0;
  FillPowers(x, k - 1, fdnmPowers);
  const TFloat* power = fdnmPowers.data();
  TFloat s = k * power[k - 1];
  TFloat d = 1;
  int64_t b = 2 * static_cast<int64_t>(n) - 1;
  int64_t c = 2;
  int32_t j = k;
  // The constant term of an even k has no derivative, so its step is left out.
  const int32_t steps = k % 2 == 0 ? k / 2 - 1 : k / 2;
  for (int32_t step = 0; step < steps; ++step) {
    j = j - 2;
    d = ((-d) * (j + 2) * (j + 1)) / static_cast<TFloat>(c * b);
    s = s + (d * j) * power[j - 1];
    c = c + 2;
    b = b - 2;
  }
  return s;
}

// P_n^m = F (1 - x^2)^(m/2) Q
TFloat TLegendrePolynomialISimple::Pnm(int32_t n, int32_t m, TFloat x) {
  CheckDegreeOrder(n, m);
  if (m > n) return 0;
  return (PnmFactor(n, m) * RealPower(1 - x * x, m * 0.5)) * PnmPolynomial(n, m, x);
}

// d/dx P_n^m = F ((1 - x^2)^(m/2) Q' - m x (1 - x^2)^(m/2 - 1) Q)
TFloat TLegendrePolynomialISimple::dPnm(int32_t n, int32_t m, TFloat x) {
  CheckDegreeOrder(n, m);
  if (m > n) return 0;
  const TFloat f = PnmFactor(n, m);
  if (m == 0) return f * PnmPolynomialDerivative(n, m, x);
  if (m == 1 && std::fabs(x) == 1) {
    if (n % 2 == 0) return -kInfinity;
    return x > 0 ? -kInfinity : kInfinity;
  }
  const TFloat w = 1 - x * x;
  const TFloat dq = PnmPolynomialDerivative(n, m, x);
  const TFloat q = PnmPolynomial(n, m, x);
  return f * (RealPower(w, m * 0.5) * dq - ((x * m) * RealPower(w, m * 0.5 - 1)) * q);
}

// P_n^m / sqrt(1 - x^2) = F (1 - x^2)^((m - 1)/2) Q
TFloat TLegendrePolynomialISimple::PnmDSqrtX(int32_t n, int32_t m, TFloat x) {
  CheckDegreeOrder(n, m);
  if (m > n) return 0;
  if (m == 0 && std::fabs(x) == 1) return InfinityByParity(n, x);
  return (PnmFactor(n, m) * RealPower(1 - x * x, (m - 1) * 0.5)) * PnmPolynomial(n, m, x);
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
  lpnmdsqrt = (PnmFactor(n, m) * RealPower(sqrtx, m - 1)) * PnmPolynomial(n, m, x);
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
  lpnmdsqrt2 = (PnmFactor(n, m) * RealPower(sqrtx, m - 2)) * PnmPolynomial(n, m, x);
  lpnmdsqrt = lpnmdsqrt2 * sqrtx;
  lpnm = lpnmdsqrt * sqrtx;
}

}  // namespace engine

// Evaluators of the Legendre polynomials P_n(x), their first two derivatives, and the associated
// Legendre functions P_n^m(x) = (1 - x^2)^(m/2) d^m P_n/dx^m (no Condon-Shortley phase) with
// their derivative and their quotients by sqrt(1 - x^2) and (1 - x^2).
//
// An evaluator keeps its work arrays between calls and lengthens them on demand (never
// shortens them); the values are recomputed at every call. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/object.h"
#include "engine/runtime/type_info.h"

namespace engine {

// The largest degree an evaluator accepts: its arrays hold degree + 1 reals each, and the
// recurrences are linear in the degree.
inline constexpr int32_t MaxLegendreDegree = 1000000;

class TLegendrePolynomial : public TObject {
  ZV_CLASS_DECL(TLegendrePolynomial)

 public:
  ~TLegendrePolynomial() override = default;

 protected:
  TLegendrePolynomial() = default;

  // -- construction hook, run by Create after the object is built
  virtual void Initialize() {}

  // -- recurrences: fill entries 0..n of the value arrays (nothing for n < 0)
  virtual void FillPn(int32_t n, TFloat x) = 0;
  virtual void FillDPn(int32_t n, TFloat x) = 0;
  virtual void FillD2Pn(int32_t n, TFloat x) = 0;

  std::vector<TFloat> fnValues;    // P_i(x)
  std::vector<TFloat> fdnValues;   // P_i'(x)
  std::vector<TFloat> fd2nValues;  // P_i''(x)
};

class TLegendrePolynomialI : public TLegendrePolynomial {
  ZV_CLASS_DECL(TLegendrePolynomialI)

 public:
  // Degrees and orders must lie in 0..MaxLegendreDegree (ENonnegativeValue below 0,
  // EArgumentOutOfRangeException above). An order above the degree gives 0, since
  // d^m P_n/dx^m vanishes there.

  // -- Legendre polynomials
  virtual TFloat Pn(int32_t n, TFloat x) = 0;
  virtual TFloat dPn(int32_t n, TFloat x) = 0;
  virtual TFloat d2Pn(int32_t n, TFloat x) = 0;

  // -- associated functions
  virtual TFloat Pnm(int32_t n, int32_t m, TFloat x) = 0;
  virtual TFloat dPnm(int32_t n, int32_t m, TFloat x) = 0;
  // P_n^m(x) / sqrt(1 - x^2)
  virtual TFloat PnmDSqrtX(int32_t n, int32_t m, TFloat x) = 0;
  // With sqrtx = sqrt(1 - x^2) from the caller: lpnm = P_n^m(x), lpnmdsqrt = lpnm / sqrtx.
  virtual void PnmDSqrtX1(int32_t n, int32_t m, TFloat x, TFloat sqrtx, TFloat& lpnm,
                          TFloat& lpnmdsqrt) = 0;
  // As PnmDSqrtX1, and lpnmdsqrt2 = lpnm / sqrtx^2.
  virtual void PnmDSqrtX2(int32_t n, int32_t m, TFloat x, TFloat sqrtx, TFloat& lpnm,
                          TFloat& lpnmdsqrt, TFloat& lpnmdsqrt2) = 0;
};

class TLegendrePolynomialISimple : public TLegendrePolynomialI {
  ZV_CLASS_DECL(TLegendrePolynomialISimple)

 public:
  TLegendrePolynomialISimple() = default;
  // Builds an evaluator and runs its initialisation step.
  static std::unique_ptr<TLegendrePolynomialISimple> Create();

  TFloat Pn(int32_t n, TFloat x) override;
  TFloat dPn(int32_t n, TFloat x) override;
  TFloat d2Pn(int32_t n, TFloat x) override;
  TFloat Pnm(int32_t n, int32_t m, TFloat x) override;
  TFloat dPnm(int32_t n, int32_t m, TFloat x) override;
  TFloat PnmDSqrtX(int32_t n, int32_t m, TFloat x) override;
  void PnmDSqrtX1(int32_t n, int32_t m, TFloat x, TFloat sqrtx, TFloat& lpnm,
                  TFloat& lpnmdsqrt) override;
  void PnmDSqrtX2(int32_t n, int32_t m, TFloat x, TFloat sqrtx, TFloat& lpnm, TFloat& lpnmdsqrt,
                  TFloat& lpnmdsqrt2) override;

 protected:
  void Initialize() override;
  void FillPn(int32_t n, TFloat x) override;
  void FillDPn(int32_t n, TFloat x) override;
  void FillD2Pn(int32_t n, TFloat x) override;
};

}  // namespace engine

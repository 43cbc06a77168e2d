// The special functions of the formula language: erf, erfc, erfi, Γ, Γlog, ψ, ψ{n}, the Legendre
// polynomial P{n}(x) and associated function P{n m}(x), and the eight Bessel functions of order
// zero and one (J₀, J₁, Y₀, Y₁, I₀, I₁, K₀, K₁). All of them take and answer reals; their names
// are the special-function name constants, so a derivative rule finds the same text.
#pragma once

#include <memory>

#include "engine/foundation/functions.h"

namespace engine {

class TLegendrePolynomialI;

using TRealSimpleFunctionBase = TGenericSimpleFunction<TFloat, TFloat>;
using TRealParametricFunctionBase = TGenericParametricFunction<TFloat, TFloat, TFloat>;
using TRealBiparametricFunctionBase = TGenericBiparametricFunction<TFloat, TFloat, TFloat, TFloat>;

#define ZV_SPECIAL_FUNCTION(Name)                    \
  class Name : public TRealSimpleFunctionBase {      \
    ZV_CLASS_DECL(Name)                              \
   public:                                           \
    UString GetName() const override;                \
    TFloat Evaluate(const TFloat& x) const override; \
    static bool IsRealized() { return true; }        \
  };

// -- Bessel functions
ZV_SPECIAL_FUNCTION(TBesselJ0)
ZV_SPECIAL_FUNCTION(TBesselJ1)
ZV_SPECIAL_FUNCTION(TBesselY0)
ZV_SPECIAL_FUNCTION(TBesselY1)
ZV_SPECIAL_FUNCTION(TBesselI0)
ZV_SPECIAL_FUNCTION(TBesselI1)
ZV_SPECIAL_FUNCTION(TBesselK0)
ZV_SPECIAL_FUNCTION(TBesselK1)

// -- Legendre functions

// P{n}(x): degree n, a non-negative integer (within the integer tolerance).
class TLegendrePn : public TRealParametricFunctionBase {
  ZV_CLASS_DECL(TLegendrePn)
 public:
  // Makes the evaluator; it needs no virtual call, so the C++ constructor can do it.
  TLegendrePn();
  ~TLegendrePn() override;
  UString GetName() const override;
  TFloat Evaluate(const TFloat& n, const TFloat& x) const override;
  static bool IsRealized() { return true; }

 private:
  // Owns the evaluator and with it the work arrays it keeps between calls.
  std::unique_ptr<TLegendrePolynomialI> FCalculator;
};

// P{n m}(x): the associated function of degree n and order m (no Condon-Shortley phase).
class TLegendrePnm : public TRealBiparametricFunctionBase {
  ZV_CLASS_DECL(TLegendrePnm)
 public:
  TLegendrePnm();
  ~TLegendrePnm() override;
  UString GetName() const override;
  TFloat Evaluate(const TFloat& n, const TFloat& m, const TFloat& x) const override;
  static bool IsRealized() { return true; }

 private:
  std::unique_ptr<TLegendrePolynomialI> FCalculator;
};

// -- error and gamma functions
ZV_SPECIAL_FUNCTION(TErrorFunction)
ZV_SPECIAL_FUNCTION(TErrorComplementaryFunction)
// erfi: the inverse of erf, not the imaginary error function.
ZV_SPECIAL_FUNCTION(TErrorInversedFunction)
ZV_SPECIAL_FUNCTION(TGammaFunction)
// Γlog(x) = ln |Γ(x)|
ZV_SPECIAL_FUNCTION(TGammaLogFunction)
// ψ(x) = Γ'(x)/Γ(x), the digamma function, in which the derivatives of Γ and Γlog are written.
ZV_SPECIAL_FUNCTION(TDigammaFunction)

// ψ{n}(x): the n-th derivative of ψ (the polygamma function), n a non-negative integer within
// the integer tolerance; ψ{0} is ψ. The derivative of ψ{n} is written with ψ{n + 1}.
class TPolygammaFunction : public TRealParametricFunctionBase {
  ZV_CLASS_DECL(TPolygammaFunction)
 public:
  UString GetName() const override;
  TFloat Evaluate(const TFloat& n, const TFloat& x) const override;
  static bool IsRealized() { return true; }
};

#undef ZV_SPECIAL_FUNCTION

// Registers the seventeen functions (after their generic bases) in the program's class list, in
// their discovery order: the Bessel functions, the Legendre functions, erf to Γlog, then ψ and
// ψ{n}.
void RegisterSpecialFunctions();

}  // namespace engine

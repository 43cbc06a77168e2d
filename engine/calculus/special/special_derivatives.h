// Derivative rules of the special functions (module Zovezudi.Special.Derivatives). Each rule
// builds only the outer derivative f'(u); its shape base applies the chain rule and refuses a
// parameter that depends on the variable. Several rules cover functions the engine cannot
// calculate (Β, ψ, Γ{a}, the Bessel functions of order n, Q), so that a formula holding them can
// still be differentiated as text.
#pragma once

#include "engine/expressions/derivative_rules.h"

// f(u)
#define ZV_SPECIAL_SIMPLE_DERIVATIVE(Name)                                        \
  class Name : public ::engine::TSimpleFunctionalDerivative {                     \
    ZV_CLASS_DECL(Name)                                                           \
   public:                                                                        \
    static bool IsRealized() { return true; }                                     \
    ::engine::UString GetFunctionName() const override;                           \
    ::engine::PExpression MakeDerivative(::engine::PExpression u) const override; \
  };

// f{p}(u)
#define ZV_SPECIAL_PARAMETRIC_DERIVATIVE(Name)                                    \
  class Name : public ::engine::TParametricFunctionalDerivative {                 \
    ZV_CLASS_DECL(Name)                                                           \
   public:                                                                        \
    static bool IsRealized() { return true; }                                     \
    ::engine::UString GetFunctionName() const override;                           \
    ::engine::PExpression MakeDerivative(::engine::PExpression p,                 \
                                         ::engine::PExpression u) const override; \
  };

// f{p1 p2}(u)
#define ZV_SPECIAL_BIPARAMETRIC_DERIVATIVE(Name)                                             \
  class Name : public ::engine::TBiparametricFunctionalDerivative {                          \
    ZV_CLASS_DECL(Name)                                                                      \
   public:                                                                                   \
    static bool IsRealized() { return true; }                                                \
    ::engine::UString GetFunctionName() const override;                                      \
    ::engine::PExpression MakeDerivative(::engine::PExpression p1, ::engine::PExpression p2, \
                                         ::engine::PExpression u) const override;            \
  };

namespace engine {

// Β(u, v): the two partial derivatives.
class TBetaDerivative : public TBinaryFunctionalDerivative {
  ZV_CLASS_DECL(TBetaDerivative)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  PExpression MakeDerivative1(PExpression u, PExpression v) const override;
  PExpression MakeDerivative2(PExpression u, PExpression v) const override;

 private:
  // Β(u, v) (ψ(w) - ψ(u + v)), w being u (byU) or v.
  static PExpression Make(PExpression u, PExpression v, bool byU);
};

// beta and gamma families
ZV_SPECIAL_BIPARAMETRIC_DERIVATIVE(TBetaIncompleteDerivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TGammaDerivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TGammaLogDerivative)
ZV_SPECIAL_PARAMETRIC_DERIVATIVE(TGammaIncompleteDerivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TDigammaDerivative)
ZV_SPECIAL_PARAMETRIC_DERIVATIVE(TPolygammaDerivative)
// error functions
ZV_SPECIAL_SIMPLE_DERIVATIVE(TErrorDerivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TComplementaryErrorDerivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TInversedErrorDerivative)
// Bessel functions of order zero and one
ZV_SPECIAL_SIMPLE_DERIVATIVE(TBesselJ0Derivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TBesselJ1Derivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TBesselY0Derivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TBesselY1Derivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TBesselI0Derivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TBesselI1Derivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TBesselK0Derivative)
ZV_SPECIAL_SIMPLE_DERIVATIVE(TBesselK1Derivative)
// Bessel functions of order n
ZV_SPECIAL_PARAMETRIC_DERIVATIVE(TBesselIDerivative)
ZV_SPECIAL_PARAMETRIC_DERIVATIVE(TBesselJDerivative)
ZV_SPECIAL_PARAMETRIC_DERIVATIVE(TBesselKDerivative)
ZV_SPECIAL_PARAMETRIC_DERIVATIVE(TBesselYDerivative)
// Legendre functions of the first and second kind
ZV_SPECIAL_PARAMETRIC_DERIVATIVE(TLegendrePnDerivative)
ZV_SPECIAL_PARAMETRIC_DERIVATIVE(TLegendreQnDerivative)
ZV_SPECIAL_BIPARAMETRIC_DERIVATIVE(TLegendrePnmDerivative)
ZV_SPECIAL_BIPARAMETRIC_DERIVATIVE(TLegendreQnmDerivative)

// Registers the 26 rules in the program's class list, in their discovery order (first of all
// derivative rules).
// The 26 rule classes in their discovery order.
const TClassArray& SpecialDerivativeClasses();
void RegisterSpecialDerivatives();

}  // namespace engine

#undef ZV_SPECIAL_SIMPLE_DERIVATIVE
#undef ZV_SPECIAL_PARAMETRIC_DERIVATIVE
#undef ZV_SPECIAL_BIPARAMETRIC_DERIVATIVE

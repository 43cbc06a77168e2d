// Derivative rules of the special functions. Each rule builds only the outer derivative f'(u);
// its shape base applies the chain rule and refuses a parameter that depends on the variable.
// Several rules cover functions the engine cannot calculate (Β, ψ, Γ{a}, the Bessel functions
// of order n, Q), so that a formula holding them can still be differentiated as text.
#pragma once

#include "engine/expressions/derivative_rules.h"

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
ZV_BIPARAMETRIC_DERIVATIVE(TBetaIncompleteDerivative)
ZV_SIMPLE_DERIVATIVE(TGammaDerivative)
ZV_SIMPLE_DERIVATIVE(TGammaLogDerivative)
ZV_PARAMETRIC_DERIVATIVE(TGammaIncompleteDerivative)
ZV_SIMPLE_DERIVATIVE(TDigammaDerivative)
ZV_PARAMETRIC_DERIVATIVE(TPolygammaDerivative)
// error functions
ZV_SIMPLE_DERIVATIVE(TErrorDerivative)
ZV_SIMPLE_DERIVATIVE(TComplementaryErrorDerivative)
ZV_SIMPLE_DERIVATIVE(TInversedErrorDerivative)
// Bessel functions of order zero and one
ZV_SIMPLE_DERIVATIVE(TBesselJ0Derivative)
ZV_SIMPLE_DERIVATIVE(TBesselJ1Derivative)
ZV_SIMPLE_DERIVATIVE(TBesselY0Derivative)
ZV_SIMPLE_DERIVATIVE(TBesselY1Derivative)
ZV_SIMPLE_DERIVATIVE(TBesselI0Derivative)
ZV_SIMPLE_DERIVATIVE(TBesselI1Derivative)
ZV_SIMPLE_DERIVATIVE(TBesselK0Derivative)
ZV_SIMPLE_DERIVATIVE(TBesselK1Derivative)
// Bessel functions of order n
ZV_PARAMETRIC_DERIVATIVE(TBesselIDerivative)
ZV_PARAMETRIC_DERIVATIVE(TBesselJDerivative)
ZV_PARAMETRIC_DERIVATIVE(TBesselKDerivative)
ZV_PARAMETRIC_DERIVATIVE(TBesselYDerivative)
// Legendre functions of the first and second kind
// P{n}: for a degree that is no literal, its derivatives of a higher order are written at once.
class TLegendrePnDerivative : public TParametricFunctionalDerivative {
  ZV_CLASS_DECL(TLegendrePnDerivative)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  PExpression MakeDerivative(PExpression p, PExpression u) const override;
  PExpression DerivativeOfOrder(const TFunctionExpression& afunction, const UString& vName,
                                int order) const override;
};
ZV_PARAMETRIC_DERIVATIVE(TLegendreQnDerivative)
// P{n m}: for the order 0 and a degree that is no literal, as P{n}.
class TLegendrePnmDerivative : public TBiparametricFunctionalDerivative {
  ZV_CLASS_DECL(TLegendrePnmDerivative)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  PExpression MakeDerivative(PExpression p1, PExpression p2, PExpression u) const override;
  PExpression DerivativeOfOrder(const TFunctionExpression& afunction, const UString& vName,
                                int order) const override;
};
ZV_BIPARAMETRIC_DERIVATIVE(TLegendreQnmDerivative)

// The 26 rule classes in their discovery order (first of all derivative rules).
const TClassArray& SpecialDerivativeClasses();
// Registers them in the program's class list, in that order.
void RegisterSpecialDerivatives();

}  // namespace engine

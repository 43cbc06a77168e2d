// Template integrators, second half: powers of the piecewise functions abs, sgn, delta and H;
// the shapes 1/(±x^2 ± a^2) and 1/√(±x^2 ± c); the logarithmic products x^a·ln(x), ln(x)/x and
// ln(x)^m/x; x^k·root{n}(a·x) for an odd n; and e^(±x)·sin(x), e^(±x)·cos(x). Every shape is
// one in the integration variable itself (argument, base of x^2 and x^a, exponent of e^x), the
// odd root's multiple a·x aside.
#pragma once

#include "engine/expressions/integrator_bases.h"

// name(x)^p or 1/name(x)^p with any exponent p free of x; the bare call is left to its
// primitive.
#define ZV_PIECEWISE_POWER_INTEGRATOR(Name)                                                     \
  class Name : public ::engine::TFunctionTemplateIntegrator {                                   \
    ZV_CLASS_DECL(Name)                                                                         \
   public:                                                                                      \
    static bool IsRealized() { return true; }                                                   \
    ::engine::UString GetFunctionName() const override;                                         \
    std::unique_ptr<::engine::TMatchData> Match(const ::engine::TBaseExpression& expr,          \
                                                const ::engine::UString& vName) const override; \
    ::engine::PExpression Integrate(const ::engine::TBaseExpression& expr,                      \
                                    ::engine::TMatchData& match,                                \
                                    const ::engine::UString& vName) const override;             \
  };

#define ZV_SHAPE_INTEGRATOR(Name)                                                               \
  class Name : public ::engine::TTemplateIntegrator {                                           \
    ZV_CLASS_DECL(Name)                                                                         \
   public:                                                                                      \
    static bool IsRealized() { return true; }                                                   \
    std::unique_ptr<::engine::TMatchData> Match(const ::engine::TBaseExpression& expr,          \
                                                const ::engine::UString& vName) const override; \
    ::engine::PExpression Integrate(const ::engine::TBaseExpression& expr,                      \
                                    ::engine::TMatchData& match,                                \
                                    const ::engine::UString& vName) const override;             \
  };

namespace engine {

// |x|^n: x^(n+1)/(n+1), times sgn(x) for odd n; |x|^-1: sgn(x)*ln(abs(x)); any other
// exponent k: if{x<0}(-((-x)^(k+1)/(k+1)), x^(k+1)/(k+1)).
ZV_PIECEWISE_POWER_INTEGRATOR(TAbsPowerIntegrator)
// sgn(x)^n: sgn(x)*x for odd n, x for even n; any other exponent k: sgn(x)^k*x.
ZV_PIECEWISE_POWER_INTEGRATOR(TSignumPowerIntegrator)
// delta(x)^p: H(x).
ZV_PIECEWISE_POWER_INTEGRATOR(TDeltaPowerIntegrator)
// H(x)^p: H(x)*x.
ZV_PIECEWISE_POWER_INTEGRATOR(THeavisidePowerIntegrator)

// 1/(x^2+a^2) = arctan(x/a)/a, 1/(x^2-a^2) = ln(abs((x-a)/(x+a)))/(2*a), negated for -x^2.
ZV_SHAPE_INTEGRATOR(TInverseSumOfSquaresIntegrator)
// 1/√(x^2+c) = ln(x+√(x^2+c)), 1/√(a^2-x^2) = arcsin(x/a).
ZV_SHAPE_INTEGRATOR(TInverseSqrtIntegrator)
// x^a·ln(x) = x^(a+1)·(ln(x)/(a+1) - 1/(a+1)^2); a = -1: ln(x)^2/2.
ZV_SHAPE_INTEGRATOR(TPowerLogarithmProductIntegrator)
// ln(x)/x = ln(x)^2/2.
ZV_SHAPE_INTEGRATOR(TInverseLogarithmProductIntegrator)
// x^k·root{n}(a·x) = n/(n·(k+1)+1)·x^(k+1)·root{n}(a·x) for a whole k ≥ 1 and an odd literal
// n, a free of x: real on both sides of 0 as the odd root is.
ZV_SHAPE_INTEGRATOR(TPowerOddRootProductIntegrator)

// name(x) times e^x or e^(-x) (1/e^x), either order.
class TExponentFunctionProductIntegrator : public TFunctionTemplateIntegrator {
  ZV_CLASS_DECL(TExponentFunctionProductIntegrator)
 public:
  static bool IsRealized() { return false; }
  // Expr1 the base e, Operation1 otMinus for e^(-x); Expr2 the call, Operation2 its operation.
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
};

// As above, the call not a divisor.
class TExponentTrigonometricProductIntegrator : public TExponentFunctionProductIntegrator {
  ZV_CLASS_DECL(TExponentTrigonometricProductIntegrator)
 public:
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
};

// ∫e^x·sin = e^x·(sin-cos)/2, ∫e^(-x)·sin = e^(-x)·(-sin-cos)/2
class TExponentSineProductIntegrator : public TExponentTrigonometricProductIntegrator {
  ZV_CLASS_DECL(TExponentSineProductIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  PExpression Integrate(const TBaseExpression& expr, TMatchData& match,
                        const UString& vName) const override;
};

// ∫e^x·cos = e^x·(sin+cos)/2, ∫e^(-x)·cos = e^(-x)·(sin-cos)/2
class TExponentCosineProductIntegrator : public TExponentTrigonometricProductIntegrator {
  ZV_CLASS_DECL(TExponentCosineProductIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  PExpression Integrate(const TBaseExpression& expr, TMatchData& match,
                        const UString& vName) const override;
};

// ln(x)^m/x = ln(x)^(m+1)/(m+1), m free of x; m = -1: ln(ln(x)).
ZV_SHAPE_INTEGRATOR(TInverseLogarithmPowerIntegrator)

}  // namespace engine

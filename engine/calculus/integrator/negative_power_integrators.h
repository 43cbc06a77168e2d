// Negative integer powers of a trigonometric or hyperbolic function of the variable, rewritten
// as positive powers of the reciprocal function: sin(x)^(-k) = cosec(x)^k.
#pragma once

#include "engine/expressions/integrator_bases.h"

namespace engine {

// name(x)^k or 1/name(x)^k with k an integer literal below 0: g(x)^(-k), g the reciprocal.
class TFunctionNegativePowerIntegrator : public TFunctionSimplifyIntegrator {
  ZV_CLASS_DECL(TFunctionNegativePowerIntegrator)
 public:
  static bool IsRealized() { return false; }
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  PExpression Simplify(const TBaseExpression& expr, const UString& vName) const override;
  // The name of the reciprocal function.
  virtual UString GetReciprocalName() const = 0;
};

}  // namespace engine

#define ZV_NEGATIVE_POWER_INTEGRATOR(Name)                         \
  class Name : public ::engine::TFunctionNegativePowerIntegrator { \
    ZV_CLASS_DECL(Name)                                            \
   public:                                                         \
    static bool IsRealized() { return true; }                      \
    ::engine::UString GetFunctionName() const override;            \
    ::engine::UString GetReciprocalName() const override;          \
  };

namespace engine {

ZV_NEGATIVE_POWER_INTEGRATOR(TSineNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(TCosineNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(TTangentNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(TCotangentNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(TSecantNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(TCosecantNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(THyperbolicSineNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(THyperbolicCosineNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(THyperbolicTangentNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(THyperbolicCotangentNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(THyperbolicSecantNegativePowerIntegrator)
ZV_NEGATIVE_POWER_INTEGRATOR(THyperbolicCosecantNegativePowerIntegrator)

}  // namespace engine

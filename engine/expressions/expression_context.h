// The object that ties one translator's calculus together: its derivative rules, its integral
// rules and integrators, and its user functions. Every node of the translator's trees refers
// to it; nothing here owns the three parts (the translator does).
#pragma once

#include "engine/runtime/object.h"

namespace engine {

class TDerivativeContext;
class TIntegralContext;
class TFunctionalContext;

class TExpressionContext : public TObject {
  ZV_CLASS_DECL(TExpressionContext)
 public:
  TExpressionContext(TDerivativeContext* d, TIntegralContext* i, TFunctionalContext* f)
      : FDerivatives(d), FIntegrals(i), FFunctions(f) {}

  TDerivativeContext* Derivatives() const { return FDerivatives; }
  TIntegralContext* Integrals() const { return FIntegrals; }
  TFunctionalContext* Functions() const { return FFunctions; }

 private:
  TDerivativeContext* FDerivatives;
  TIntegralContext* FIntegrals;
  TFunctionalContext* FFunctions;
};

}  // namespace engine

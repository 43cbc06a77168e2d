// Derivative rules of the elementary functions: one class per function name and call shape.
// A one-argument rule states only the outer derivative f'(u); its base multiplies by u'.
#pragma once

#include "engine/expressions/derivative_rules.h"

// f{p}(u) whose rule differentiates the whole call in place of the chain rule of its base.
#define ZV_WHOLE_PARAMETRIC_DERIVATIVE(Name)                                         \
  class Name : public ::engine::TParametricFunctionalDerivative {                    \
    ZV_CLASS_DECL(Name)                                                              \
   public:                                                                           \
    static bool IsRealized() { return true; }                                        \
    ::engine::UString GetFunctionName() const override;                              \
    ::engine::PExpression Derivative(const ::engine::TFunctionExpression& afunction, \
                                     const ::engine::UString& vName) const override; \
    ::engine::PExpression MakeDerivative(::engine::PExpression,                      \
                                         ::engine::PExpression) const override {     \
      return nullptr;                                                                \
    }                                                                                \
  };

namespace engine {

// trigonometric
ZV_SIMPLE_DERIVATIVE(TSineDerivative)
ZV_SIMPLE_DERIVATIVE(TCosineDerivative)
ZV_SIMPLE_DERIVATIVE(TTangentDerivative)
ZV_SIMPLE_DERIVATIVE(TCotangentDerivative)
ZV_SIMPLE_DERIVATIVE(TSecantDerivative)
ZV_SIMPLE_DERIVATIVE(TCosecantDerivative)
ZV_SIMPLE_DERIVATIVE(TArcsineDerivative)
ZV_SIMPLE_DERIVATIVE(TArccosineDerivative)
ZV_SIMPLE_DERIVATIVE(TArctangentDerivative)
ZV_SIMPLE_DERIVATIVE(TArccotangentDerivative)
ZV_SIMPLE_DERIVATIVE(TArcsecantDerivative)
ZV_SIMPLE_DERIVATIVE(TArccosecantDerivative)
// hyperbolic
ZV_SIMPLE_DERIVATIVE(THyperbolicSineDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicCosineDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicTangentDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicCotangentDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicSecantDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicCosecantDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicArcsineDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicArccosineDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicArctangentDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicArccotangentDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicArcsecantDerivative)
ZV_SIMPLE_DERIVATIVE(THyperbolicArccosecantDerivative)
// logarithms and exponential
ZV_WHOLE_PARAMETRIC_DERIVATIVE(TLogarithmDerivative)
ZV_SIMPLE_DERIVATIVE(TNaturalLogarithmDerivative)
ZV_SIMPLE_DERIVATIVE(TDecimalLogarithmDerivative)
ZV_SIMPLE_DERIVATIVE(TBinaryLogarithmDerivative)
ZV_SIMPLE_DERIVATIVE(TExponentDerivative)
// algebraic
ZV_SIMPLE_DERIVATIVE(TSquareRootDerivative)
ZV_WHOLE_PARAMETRIC_DERIVATIVE(TNthRootDerivative)
ZV_WHOLE_PARAMETRIC_DERIVATIVE(TPowerDerivative)
// special
ZV_SIMPLE_DERIVATIVE(TAbsoluteDerivative)
ZV_SIMPLE_DERIVATIVE(TSignumDerivative)
ZV_SIMPLE_DERIVATIVE(THeavisideDerivative)

// if{c}(a b): the branches' derivatives under the same condition.
class TIfDerivative : public TFunctionalDerivative {
  ZV_CLASS_DECL(TIfDerivative)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  // Derivative reads this single parameter as the condition c. It copies c unchanged into the
  // result and never differentiates it, so a condition that depends on the variable still adds no
  // term.
  int GetParameterCount() const override { return 1; }
  // The two arguments are the branches a and b, read as Arguments()[0] and [1]. Each one is
  // differentiated separately and put back in the same position.
  int GetArgumentCount() const override { return 2; }
  // If neither branch depends on vName, the result is a zero literal and no call is built; for
  // example, if{c}(5 7) by x gives 0. Otherwise c is copied and its Reconstruct() text names the
  // condition. a is differentiated inside a TBranchAssumption that holds it true, and b inside one
  // that holds it false. Each assumption is scoped to its own block so it ends before the other
  // branch starts. The result is a new if call with the copied c and the two derivatives in their
  // original order.
  PExpression Derivative(const TFunctionExpression& afunction, const UString& vName) const override;
};

}  // namespace engine

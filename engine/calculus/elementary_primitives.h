// Primitives of the elementary functions: one class per function name and call shape. A rule
// builds F(u) at the call's own argument; for a linear argument a*x+b the call node divides
// by a, and an argument that is neither the variable nor linear never reaches a rule whose
// Overrides answers false.
#pragma once

#include "engine/expressions/integral_rules.h"

// f{p}(u) integrated as the power it stands for: any argument, no parameter check.
#define ZV_POWER_PRIMITIVE(Name)                                                   \
  class Name : public ::engine::TParametricFunctionalIntegral {                    \
    ZV_CLASS_DECL(Name)                                                            \
   public:                                                                         \
    static bool IsRealized() { return true; }                                      \
    ::engine::UString GetFunctionName() const override;                            \
    ::engine::PExpression Integral(const ::engine::TFunctionExpression& afunction, \
                                   const ::engine::UString& vName) const override; \
    bool Overrides() const override { return true; }                               \
    void CheckParameters(const ::engine::UString&,                                 \
                         const ::engine::TFunctionExpression&) const override {}   \
    ::engine::PExpression MakeIntegral(::engine::PExpression,                      \
                                       ::engine::PExpression) const override {     \
      return nullptr;                                                              \
    }                                                                              \
  };

namespace engine {

// trigonometric
ZV_SIMPLE_PRIMITIVE(TSineIntegral)
ZV_SIMPLE_PRIMITIVE(TCosineIntegral)
ZV_SIMPLE_PRIMITIVE(TTangentIntegral)
ZV_SIMPLE_PRIMITIVE(TCotangentIntegral)
ZV_SIMPLE_PRIMITIVE(TSecantIntegral)
ZV_SIMPLE_PRIMITIVE(TCosecantIntegral)
ZV_SIMPLE_PRIMITIVE(TArcSineIntegral)
ZV_SIMPLE_PRIMITIVE(TArcCosineIntegral)
ZV_SIMPLE_PRIMITIVE(TArcTangentIntegral)
ZV_SIMPLE_PRIMITIVE(TArcCotangentIntegral)
ZV_SIMPLE_PRIMITIVE(TArcSecantIntegral)
ZV_SIMPLE_PRIMITIVE(TArcCosecantIntegral)
// hyperbolic
ZV_SIMPLE_PRIMITIVE(THyperbolicSineIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicCosineIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicTangentIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicCotangentIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicSecantIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicCosecantIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicArcSineIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicArcCosineIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicArcTangentIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicArcCotangentIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicArcSecantIntegral)
ZV_SIMPLE_PRIMITIVE(THyperbolicArcCosecantIntegral)

// log{b}(u); the base must not depend on the variable.
class TLogarithmIntegral : public TParametricFunctionalIntegral {
  ZV_CLASS_DECL(TLogarithmIntegral)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  PExpression MakeIntegral(PExpression p, PExpression u) const override;
};

ZV_SIMPLE_PRIMITIVE(TExponentIntegral)
ZV_SIMPLE_PRIMITIVE(TNaturalLogarithmIntegral)
ZV_SIMPLE_PRIMITIVE(TDecimalLogarithmIntegral)
ZV_SIMPLE_PRIMITIVE(TBinaryLogarithmIntegral)
// special
ZV_SIMPLE_PRIMITIVE(TAbsoluteIntegral)
ZV_SIMPLE_PRIMITIVE(TSignumIntegral)
ZV_SIMPLE_PRIMITIVE(TDeltaIntegral)
ZV_SIMPLE_PRIMITIVE(THeavisideIntegral)

// if{c}(a b): the branches' primitives under the same condition.
class TIfIntegral : public TFunctionalIntegral {
  ZV_CLASS_DECL(TIfIntegral)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  int GetParameterCount() const override { return 1; }
  int GetArgumentCount() const override { return 2; }
  PExpression Integral(const TFunctionExpression& afunction, const UString& vName) const override;
};

// algebraic
ZV_SIMPLE_PRIMITIVE(TSquareRootIntegral)
ZV_POWER_PRIMITIVE(TNthRootIntegral)
ZV_POWER_PRIMITIVE(TPowerIntegral)

}  // namespace engine

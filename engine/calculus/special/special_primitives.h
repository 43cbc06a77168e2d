// Primitives of the order-one Bessel functions (module Zovezudi.Special.Integrals). Each builds
// F(u) for the call's argument; its base applies it only to the variable itself or to a linear
// argument (dividing by the slope). No other special function has a primitive rule.
#pragma once

#include "engine/expressions/integral_rules.h"

#define ZV_SPECIAL_PRIMITIVE(Name)                                              \
  class Name : public ::engine::TSimpleFunctionalIntegral {                     \
    ZV_CLASS_DECL(Name)                                                         \
   public:                                                                      \
    static bool IsRealized() { return true; }                                   \
    ::engine::UString GetFunctionName() const override;                         \
    ::engine::PExpression MakeIntegral(::engine::PExpression u) const override; \
  };

namespace engine {

ZV_SPECIAL_PRIMITIVE(TBesselJ1Integral)
ZV_SPECIAL_PRIMITIVE(TBesselY1Integral)
ZV_SPECIAL_PRIMITIVE(TBesselI1Integral)
ZV_SPECIAL_PRIMITIVE(TBesselK1Integral)

// Registers the four primitives in the program's class list, in their discovery order (first of
// all primitives).
// The four primitive classes in their discovery order.
const TClassArray& SpecialPrimitiveClasses();
void RegisterSpecialPrimitives();

}  // namespace engine

#undef ZV_SPECIAL_PRIMITIVE

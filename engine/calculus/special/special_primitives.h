// Primitives of the order-one Bessel functions. Each builds F(u) for the call's argument; its
// base applies it only to the variable itself or to a linear argument (dividing by the slope).
// No other special function has a primitive rule.
#pragma once

#include "engine/expressions/integral_rules.h"

namespace engine {

ZV_SIMPLE_PRIMITIVE(TBesselJ1Integral)
ZV_SIMPLE_PRIMITIVE(TBesselY1Integral)
ZV_SIMPLE_PRIMITIVE(TBesselI1Integral)
ZV_SIMPLE_PRIMITIVE(TBesselK1Integral)

// The four primitive classes in their discovery order (first of all primitives).
const TClassArray& SpecialPrimitiveClasses();
// Registers them in the program's class list, in that order.
void RegisterSpecialPrimitives();

}  // namespace engine

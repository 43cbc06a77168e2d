/*
 * Defines the primitive rules for the four order-one Bessel functions. Each rule answers the name
 * of the function it integrates and builds the integral as a call to the order-zero function of
 * the same kind on the same argument, negated for J, Y and K but not for I.
 * SpecialPrimitiveClasses holds the four in one static list, and RegisterSpecialPrimitives walks
 * that list, so registration follows its order.
 */
#include "engine/calculus/special/special_primitives.h"

#include "engine/calculus/special/special_literals.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TBesselJ1Integral, TSimpleFunctionalIntegral)
ZV_CLASS_DEF(TBesselY1Integral, TSimpleFunctionalIntegral)
ZV_CLASS_DEF(TBesselI1Integral, TSimpleFunctionalIntegral)
ZV_CLASS_DEF(TBesselK1Integral, TSimpleFunctionalIntegral)

using tree_shorthands::Call;
using tree_shorthands::Neg;

UString TBesselJ1Integral::GetFunctionName() const { return BesselJ1Name; }
// ∫J₁ = -J₀
PExpression TBesselJ1Integral::MakeIntegral(PExpression u) const {
  // u is moved into the new call, so the rule consumes the argument it is given.
  return Neg(Call(BesselJ0Name, std::move(u)));
}

UString TBesselY1Integral::GetFunctionName() const { return BesselY1Name; }
// ∫Y₁ = -Y₀
PExpression TBesselY1Integral::MakeIntegral(PExpression u) const {
  return Neg(Call(BesselY0Name, std::move(u)));
}

UString TBesselI1Integral::GetFunctionName() const { return BesselI1Name; }
// ∫I₁ = I₀
PExpression TBesselI1Integral::MakeIntegral(PExpression u) const {
  return Call(BesselI0Name, std::move(u));
}

UString TBesselK1Integral::GetFunctionName() const { return BesselK1Name; }
// ∫K₁ = -K₀
PExpression TBesselK1Integral::MakeIntegral(PExpression u) const {
  return Neg(Call(BesselK0Name, std::move(u)));
}

const TClassArray& SpecialPrimitiveClasses() {
  // A function-local static, built on the first call and shared afterwards, so every caller sees
  // the same array in the same order.
  static const TClassArray list = {
      TBesselJ1Integral::StaticClass(), TBesselY1Integral::StaticClass(),
      TBesselI1Integral::StaticClass(), TBesselK1Integral::StaticClass()};
  return list;
}

void RegisterSpecialPrimitives() {
  for (TClass c : SpecialPrimitiveClasses()) RegisterProgramClass(c);
}

}  // namespace engine

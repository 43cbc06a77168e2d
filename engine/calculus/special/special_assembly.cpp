/*
 * Builds, on first use, one list of the special-function package's classes: the derivative rules,
 * then seventeen function classes, then the primitives. SpecialAssemblyStartup walks that list and
 * instantiates each class in turn.
 */
#include "engine/calculus/special/special_assembly.h"

#include "engine/calculus/special/special_derivatives.h"
#include "engine/calculus/special/special_functions.h"
#include "engine/calculus/special/special_primitives.h"
#include "engine/foundation/class_finder.h"

namespace engine {

// The lambda runs once, on the first call; each later call returns the same array. Any class added
// to the package must be appended here to be instantiated at start-up.
const TClassArray& SpecialAssemblyClasses() {
  // The derivative rules, the functions in package order, then the primitives.
  static const TClassArray list = [] {
    TClassArray l = SpecialDerivativeClasses();
    for (TClass c :
         {TErrorFunction::StaticClass(), TErrorComplementaryFunction::StaticClass(),
          TErrorInversedFunction::StaticClass(), TGammaFunction::StaticClass(),
          TGammaLogFunction::StaticClass(), TDigammaFunction::StaticClass(),
          TPolygammaFunction::StaticClass(), TLegendrePn::StaticClass(),
          TLegendrePnm::StaticClass(), TBesselJ0::StaticClass(), TBesselJ1::StaticClass(),
          TBesselY0::StaticClass(), TBesselY1::StaticClass(), TBesselI0::StaticClass(),
          TBesselI1::StaticClass(), TBesselK0::StaticClass(), TBesselK1::StaticClass()})
      l.push_back(c);
    for (TClass c : SpecialPrimitiveClasses()) l.push_back(c);
    return l;
  }();
  return list;
}

void SpecialAssemblyStartup() {
  // Instantiation follows list order, so the derivative rules come before the functions.
  for (TClass c : SpecialAssemblyClasses()) TClassFinder::InstantiateClass(c);
}

}  // namespace engine

#include "engine/calculus/special/special_assembly.h"

#include "engine/calculus/special/special_derivatives.h"
#include "engine/calculus/special/special_functions.h"
#include "engine/calculus/special/special_primitives.h"
#include "engine/foundation/class_finder.h"

namespace engine {

const TClassArray& SpecialAssemblyClasses() {
  static const TClassArray list = {
      TBetaDerivative::StaticClass(),
      TBetaIncompleteDerivative::StaticClass(),
      TGammaDerivative::StaticClass(),
      TGammaLogDerivative::StaticClass(),
      TGammaIncompleteDerivative::StaticClass(),
      TDigammaDerivative::StaticClass(),
      TPolygammaDerivative::StaticClass(),
      TErrorDerivative::StaticClass(),
      TComplementaryErrorDerivative::StaticClass(),
      TInversedErrorDerivative::StaticClass(),
      TBesselJ0Derivative::StaticClass(),
      TBesselJ1Derivative::StaticClass(),
      TBesselY0Derivative::StaticClass(),
      TBesselY1Derivative::StaticClass(),
      TBesselI0Derivative::StaticClass(),
      TBesselI1Derivative::StaticClass(),
      TBesselK0Derivative::StaticClass(),
      TBesselK1Derivative::StaticClass(),
      TBesselIDerivative::StaticClass(),
      TBesselJDerivative::StaticClass(),
      TBesselKDerivative::StaticClass(),
      TBesselYDerivative::StaticClass(),
      TLegendrePnDerivative::StaticClass(),
      TLegendreQnDerivative::StaticClass(),
      TLegendrePnmDerivative::StaticClass(),
      TLegendreQnmDerivative::StaticClass(),
      TErrorFunction::StaticClass(),
      TErrorComplementaryFunction::StaticClass(),
      TErrorInversedFunction::StaticClass(),
      TGammaFunction::StaticClass(),
      TGammaLogFunction::StaticClass(),
      TLegendrePn::StaticClass(),
      TLegendrePnm::StaticClass(),
      TBesselJ0::StaticClass(),
      TBesselJ1::StaticClass(),
      TBesselY0::StaticClass(),
      TBesselY1::StaticClass(),
      TBesselI0::StaticClass(),
      TBesselI1::StaticClass(),
      TBesselK0::StaticClass(),
      TBesselK1::StaticClass(),
      TBesselJ1Integral::StaticClass(),
      TBesselY1Integral::StaticClass(),
      TBesselI1Integral::StaticClass(),
      TBesselK1Integral::StaticClass(),
  };
  return list;
}

void SpecialAssemblyStartup() {
  for (TClass c : SpecialAssemblyClasses()) TClassFinder::InstantiateClass(c);
}

}  // namespace engine

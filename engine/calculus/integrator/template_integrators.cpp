/*
 * Lists the registrable template integrators and registers them in the program's class list,
 * together with the match-data classes their Match methods produce and their abstract bases.
 * TemplateIntegratorClasses is a function-local static built on first call and returned by
 * reference. RegisterTemplateIntegrators works in three steps: match data, then the abstract
 * bases, then the list in order. Because registration order is discovery order, the position of an
 * entry in the list decides which integrator is tried first.
 */
#include "engine/calculus/integrator/template_integrators.h"

#include "engine/calculus/integrator/match_data.h"
#include "engine/calculus/integrator/power_reduction_integrators.h"
#include "engine/calculus/integrator/product_integrators.h"
#include "engine/runtime/class_list.h"

namespace engine {

const TClassArray& TemplateIntegratorClasses() {
  // The power rules of the trigonometric functions, the natural logarithm, the exponent and the
  // hyperbolic functions come first, then the piecewise powers, then the shapes and products, then
  // ln(x)^m/x. An integrand that two entries both match goes to the earlier one.
  static const TClassArray list = {
      TSinePowerIntegrator::StaticClass(),
      TCosinePowerIntegrator::StaticClass(),
      TTangentPowerIntegrator::StaticClass(),
      TCotangentPowerIntegrator::StaticClass(),
      TSecantPowerIntegrator::StaticClass(),
      TCosecantPowerIntegrator::StaticClass(),
      TSineCosineIntegrator::StaticClass(),
      TSineCosinePowerIntegrator::StaticClass(),
      TCosineSinePowerIntegrator::StaticClass(),
      TNaturalLogarithmPowerIntegrator::StaticClass(),
      TExponentPowerIntegrator::StaticClass(),
      THyperbolicSinePowerIntegrator::StaticClass(),
      THyperbolicCosinePowerIntegrator::StaticClass(),
      THyperbolicTangentPowerIntegrator::StaticClass(),
      THyperbolicCotangentPowerIntegrator::StaticClass(),
      THyperbolicSecantPowerIntegrator::StaticClass(),
      THyperbolicCosecantPowerIntegrator::StaticClass(),
      THyperbolicSineCosineIntegrator::StaticClass(),
      THyperbolicSineCosinePowerIntegrator::StaticClass(),
      THyperbolicCosineSinePowerIntegrator::StaticClass(),
      TAbsPowerIntegrator::StaticClass(),
      TSignumPowerIntegrator::StaticClass(),
      TDeltaPowerIntegrator::StaticClass(),
      THeavisidePowerIntegrator::StaticClass(),
      TInverseSumOfSquaresIntegrator::StaticClass(),
      TInverseSqrtIntegrator::StaticClass(),
      TPowerLogarithmProductIntegrator::StaticClass(),
      TInverseLogarithmProductIntegrator::StaticClass(),
      TPowerOddRootProductIntegrator::StaticClass(),
      TExponentSineProductIntegrator::StaticClass(),
      TExponentCosineProductIntegrator::StaticClass(),
      TInverseLogarithmPowerIntegrator::StaticClass(),
  };
  return list;
}

void RegisterTemplateIntegrators() {
  // Registered ahead of every integrator class, including the abstract ones.
  RegisterMatchDataClasses();
  // skipped by discovery (IsRealized answers false), listed for the class tree
  for (TClass c :
       {TFunctionPowerIntegrator::StaticClass(), TFunctionPositivePowerIntegrator::StaticClass(),
        TFunctionCommonPowerIntegrator::StaticClass(),
        TFunctionPositivePowerRecursiveIntegrator::StaticClass(), TD2PowerIntegrator::StaticClass(),
        TFunctionProductPowerIntegrator::StaticClass(),
        TExponentFunctionProductIntegrator::StaticClass(),
        TExponentTrigonometricProductIntegrator::StaticClass()})
    RegisterProgramClass(c);
  // Only these classes are discovered, in this order; the abstract bases above are skipped by
  // discovery.
  for (TClass c : TemplateIntegratorClasses()) RegisterProgramClass(c);
}

}  // namespace engine

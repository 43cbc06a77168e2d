/*
 * Gathers the simplifying integrators into one ordered list, registers them in the program's class
 * list, and supplies the guarded call through which a rewrite re-enters integration.
 * SimplifyIntegratorClasses builds its list once, in a function-local static, and returns it by
 * reference. RegisterSimplifyIntegrators registers the abstract bases first and then that list in
 * order, and registration order is the order in which the driver later finds them.
 * GuardedSimplifyIntegral keeps a TIntegralDepthGuard alive for the whole rewrite call, so a
 * nested rewrite runs inside the outer one's guard.
 */
#include "engine/calculus/integrator/simplify_integrators.h"

#include "engine/calculus/integrator/expand_integrator.h"
#include "engine/calculus/integrator/logarithm_power_integrators.h"
#include "engine/calculus/integrator/negative_power_integrators.h"
#include "engine/calculus/integrator/power_simplify_integrators.h"
#include "engine/expressions/integral_depth.h"
#include "engine/runtime/class_list.h"

namespace engine {

// Calls TSimplifyIntegrator::Integral by its qualified name, so an override of Integral in the
// integrator's own class is not reached through virtual dispatch.
PExpression GuardedSimplifyIntegral(const TSimplifyIntegrator& integrator,
                                    const TBaseExpression& expr, const UString& vName) {
  // The driver goes on with the integrators after a direct integral has refused at the limit,
  // so a rewrite must count itself to end a cycle.
  TIntegralDepthGuard guard;
  // The limit is checked before any rewrite work, and nullptr tells the caller that no result came
  // from this integrator.
  if (guard.Exceeded()) return nullptr;
  return integrator.TSimplifyIntegrator::Integral(expr, vName);
}

const TClassArray& SimplifyIntegratorClasses() {
  // Built on first call and kept for the program's life. The order is the order of trial: the
  // operator rewrite, then the function rewrites, then expansion last, after every narrower
  // rewrite has had its chance.
  static const TClassArray list = {
      // operators
      TAbsolutePowerSimplifyIntegrator::StaticClass(),
      // functions
      TSineNegativePowerIntegrator::StaticClass(),
      TCosineNegativePowerIntegrator::StaticClass(),
      TTangentNegativePowerIntegrator::StaticClass(),
      TCotangentNegativePowerIntegrator::StaticClass(),
      TSecantNegativePowerIntegrator::StaticClass(),
      TCosecantNegativePowerIntegrator::StaticClass(),
      THyperbolicSineNegativePowerIntegrator::StaticClass(),
      THyperbolicCosineNegativePowerIntegrator::StaticClass(),
      THyperbolicTangentNegativePowerIntegrator::StaticClass(),
      THyperbolicCotangentNegativePowerIntegrator::StaticClass(),
      THyperbolicSecantNegativePowerIntegrator::StaticClass(),
      THyperbolicCosecantNegativePowerIntegrator::StaticClass(),
      TDecimalLogarithmPowerIntegrator::StaticClass(),
      TBinaryLogarithmPowerIntegrator::StaticClass(),
      TParametricLogarithmPowerIntegrator::StaticClass(),
      TExponentPowerSimplifyIntegrator::StaticClass(),
      TSqrtPowerSimplifyIntegrator::StaticClass(),
      TPowerPowerSimplifyIntegrator::StaticClass(),
      TRootPowerSimplifyIntegrator::StaticClass(),
      TIfPowerSimplifyIntegrator::StaticClass(),
      // expansion
      TExpandIntegrator::StaticClass(),
  };
  return list;
}

void RegisterSimplifyIntegrators() {
  // skipped by discovery (IsRealized answers false), listed for the class tree
  for (TClass c :
       {TFunctionNegativePowerIntegrator::StaticClass(), TLogarithmPowerIntegrator::StaticClass(),
        TSimpleLogarithmPowerIntegrator::StaticClass(),
        TPowerFunctionSimplifyIntegrator::StaticClass()})
    RegisterProgramClass(c);
  // The concrete classes go after the abstract ones, in list order, so discovery follows
  // SimplifyIntegratorClasses exactly.
  for (TClass c : SimplifyIntegratorClasses()) RegisterProgramClass(c);
}

}  // namespace engine

// The simplifying integrators as one module: integrators that rewrite an integrand into an
// equivalent tree that other rules handle and hand that tree to the whole integration again.
// They form the second pass of the integration driver, after every template integrator.
#pragma once

#include "engine/expressions/integrator_bases.h"
#include "engine/runtime/object.h"

namespace engine {

// The rewrite's Integral behind the integration depth guard: past the guard's limit the
// rewrite answers no result, so that rewrites that undo one another (directly or through
// other integrators) cannot recurse without end.
PExpression GuardedSimplifyIntegral(const TSimplifyIntegrator& integrator,
                                    const TBaseExpression& expr, const UString& vName);

// The registrable simplifying integrators, in discovery order.
const TClassArray& SimplifyIntegratorClasses();
// Registers the abstract simplifying integrators and then the registrable ones, in the order
// of their modules: operators, functions, expansion.
void RegisterSimplifyIntegrators();

}  // namespace engine

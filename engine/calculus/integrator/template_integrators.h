// The template integrators as one module: their package list and their registration in the
// program's class list. The template integrators come last among the integrators in discovery
// order, so RegisterTemplateIntegrators must run after every other integrator family registers.
#pragma once

#include "engine/runtime/object.h"

namespace engine {

// The registrable template integrators, in discovery order.
const TClassArray& TemplateIntegratorClasses();
// Registers the match data, the abstract template integrators and then the registrable ones.
void RegisterTemplateIntegrators();

}  // namespace engine

// The special-function package: the list that names its rule, function and primitive classes,
// and its start-up step. Registration order comes from the Register* functions beside each
// family, not from this list.
#pragma once

#include "engine/runtime/object.h"

namespace engine {

// The 26 derivative rules, the 17 functions (erf first, Bessel last), the 4 primitives.
const TClassArray& SpecialAssemblyClasses();
// TClassFinder::InstantiateClass for each listed class, in list order.
void SpecialAssemblyStartup();

}  // namespace engine

// The program's class list: every discoverable class in one fixed order. It is filled at
// engine start-up by explicit registration functions called in one place, so the order never
// depends on static initialisation or link order.
#pragma once

#include "engine/runtime/object.h"

namespace engine {

// Appends a class; a class already listed keeps its first place.
void RegisterProgramClass(TClass c);
const TClassArray& ProgramClasses();
void ClearProgramClasses();
// Changes whenever a class is added or the list is cleared: what was discovered from the list
// at one version is what discovery would find again at the same version.
unsigned ProgramClassesVersion();

}  // namespace engine

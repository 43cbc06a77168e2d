// The engine's own calculus rule classes: the package lists that name them, and their
// registration in the program's class list, which fixes the order in which each translator's
// registries discover them (first registered, first found).
#pragma once

#include "engine/runtime/object.h"

namespace engine {

// Registration in discovery order. The special-function rules register before these.
// Derivative rules: transcendental, then algebraic, then special (abs, sgn, H, if).
void RegisterElementaryDerivativeRules();
// Primitives: transcendental, then special (abs, sgn, delta, H, if), then algebraic.
void RegisterElementaryPrimitives();

// Package lists, in the order the packages name their classes.
const TClassArray& DerivativesAssemblyClasses();
const TClassArray& IntegralsAssemblyClasses();
// Start-up steps of the packages: TClassFinder::InstantiateClass for each listed class.
void DerivativesAssemblyStartup();
void IntegralsAssemblyStartup();

}  // namespace engine

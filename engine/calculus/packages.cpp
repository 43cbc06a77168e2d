/*
 * Names the engine's elementary derivative rules and primitives in six fixed lists, a
 * transcendental, an algebraic and a special list for each kind. Two uses are built on these
 * lists: registration in the program's class list, and the packages' start-up lists. Each list is
 * a function-local static built on first call and returned by reference. Registration and the
 * package lists join the same lists in different orders. Registration puts the transcendental
 * rules first, while the package lists put the algebraic and special ones first, so discovery
 * order and package order are not the same.
 */
#include "engine/calculus/packages.h"

#include "engine/calculus/elementary_derivatives.h"
#include "engine/calculus/elementary_primitives.h"
#include "engine/foundation/class_finder.h"
#include "engine/runtime/class_list.h"

namespace engine {

namespace {

// The order is six trigonometric, six inverse trigonometric, six hyperbolic and six inverse
// hyperbolic rules, then the four logarithms and the exponent, 29 classes in all.
const TClassArray& TranscendentalDerivatives() {
  static const TClassArray list = {
      TSineDerivative::StaticClass(),
      TCosineDerivative::StaticClass(),
      TTangentDerivative::StaticClass(),
      TCotangentDerivative::StaticClass(),
      TSecantDerivative::StaticClass(),
      TCosecantDerivative::StaticClass(),
      TArcsineDerivative::StaticClass(),
      TArccosineDerivative::StaticClass(),
      TArctangentDerivative::StaticClass(),
      TArccotangentDerivative::StaticClass(),
      TArcsecantDerivative::StaticClass(),
      TArccosecantDerivative::StaticClass(),
      THyperbolicSineDerivative::StaticClass(),
      THyperbolicCosineDerivative::StaticClass(),
      THyperbolicTangentDerivative::StaticClass(),
      THyperbolicCotangentDerivative::StaticClass(),
      THyperbolicSecantDerivative::StaticClass(),
      THyperbolicCosecantDerivative::StaticClass(),
      THyperbolicArcsineDerivative::StaticClass(),
      THyperbolicArccosineDerivative::StaticClass(),
      THyperbolicArctangentDerivative::StaticClass(),
      THyperbolicArccotangentDerivative::StaticClass(),
      THyperbolicArcsecantDerivative::StaticClass(),
      THyperbolicArccosecantDerivative::StaticClass(),
      TLogarithmDerivative::StaticClass(),
      TNaturalLogarithmDerivative::StaticClass(),
      TDecimalLogarithmDerivative::StaticClass(),
      TBinaryLogarithmDerivative::StaticClass(),
      TExponentDerivative::StaticClass(),
  };
  return list;
}

const TClassArray& AlgebraicDerivatives() {
  static const TClassArray list = {TSquareRootDerivative::StaticClass(),
                                   TNthRootDerivative::StaticClass(),
                                   TPowerDerivative::StaticClass()};
  return list;
}

// Holds abs, sgn, H and if; delta has a primitive in SpecialPrimitives but no entry here.
const TClassArray& SpecialDerivatives() {
  static const TClassArray list = {
      TAbsoluteDerivative::StaticClass(), TSignumDerivative::StaticClass(),
      THeavisideDerivative::StaticClass(), TIfDerivative::StaticClass()};
  return list;
}

// Uses the same six-by-four order as the derivatives, but here the exponent sits between the
// general logarithm and the natural, decimal and binary ones.
const TClassArray& TranscendentalPrimitives() {
  static const TClassArray list = {
      TSineIntegral::StaticClass(),
      TCosineIntegral::StaticClass(),
      TTangentIntegral::StaticClass(),
      TCotangentIntegral::StaticClass(),
      TSecantIntegral::StaticClass(),
      TCosecantIntegral::StaticClass(),
      TArcSineIntegral::StaticClass(),
      TArcCosineIntegral::StaticClass(),
      TArcTangentIntegral::StaticClass(),
      TArcCotangentIntegral::StaticClass(),
      TArcSecantIntegral::StaticClass(),
      TArcCosecantIntegral::StaticClass(),
      THyperbolicSineIntegral::StaticClass(),
      THyperbolicCosineIntegral::StaticClass(),
      THyperbolicTangentIntegral::StaticClass(),
      THyperbolicCotangentIntegral::StaticClass(),
      THyperbolicSecantIntegral::StaticClass(),
      THyperbolicCosecantIntegral::StaticClass(),
      THyperbolicArcSineIntegral::StaticClass(),
      THyperbolicArcCosineIntegral::StaticClass(),
      THyperbolicArcTangentIntegral::StaticClass(),
      THyperbolicArcCotangentIntegral::StaticClass(),
      THyperbolicArcSecantIntegral::StaticClass(),
      THyperbolicArcCosecantIntegral::StaticClass(),
      TLogarithmIntegral::StaticClass(),
      TExponentIntegral::StaticClass(),
      TNaturalLogarithmIntegral::StaticClass(),
      TDecimalLogarithmIntegral::StaticClass(),
      TBinaryLogarithmIntegral::StaticClass(),
  };
  return list;
}

const TClassArray& SpecialPrimitives() {
  static const TClassArray list = {TAbsoluteIntegral::StaticClass(), TSignumIntegral::StaticClass(),
                                   TDeltaIntegral::StaticClass(), THeavisideIntegral::StaticClass(),
                                   TIfIntegral::StaticClass()};
  return list;
}

const TClassArray& AlgebraicPrimitives() {
  static const TClassArray list = {TSquareRootIntegral::StaticClass(),
                                   TNthRootIntegral::StaticClass(), TPowerIntegral::StaticClass()};
  return list;
}

// Registers in the given order, and that order is the one in which registries later find the
// classes.
void RegisterAll(const TClassArray& classes) {
  for (TClass c : classes) RegisterProgramClass(c);
}

// Copies the class handles of from onto the end of to and leaves from unchanged. It is used only
// while the package lists are built.
void Append(TClassArray& to, const TClassArray& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// The call order here is the discovery order: transcendental, then algebraic, then special.
void RegisterElementaryDerivativeRules() {
  RegisterAll(TranscendentalDerivatives());
  RegisterAll(AlgebraicDerivatives());
  RegisterAll(SpecialDerivatives());
}

// Special comes before algebraic here, unlike the derivative rules, so the abs, sgn, delta, H and
// if primitives are found before sqrt, root and pow.
void RegisterElementaryPrimitives() {
  RegisterAll(TranscendentalPrimitives());
  RegisterAll(SpecialPrimitives());
  RegisterAll(AlgebraicPrimitives());
}

// sqrt, root, pow, abs, sgn, H, if, then the transcendental rules
const TClassArray& DerivativesAssemblyClasses() {
  // The lambda runs once. r starts as a copy of the algebraic list, and the static keeps 3 + 4 +
  // 29 = 36 classes.
  static const TClassArray list = [] {
    TClassArray r = AlgebraicDerivatives();
    Append(r, SpecialDerivatives());
    Append(r, TranscendentalDerivatives());
    return r;
  }();
  return list;
}

// sqrt, root, pow, abs, sgn, delta, H, if, then the transcendental primitives. The
// integrators named by the same package are listed by their own modules.
const TClassArray& IntegralsAssemblyClasses() {
  // Same construction as for derivatives: 3 algebraic, 5 special and 29 transcendental primitives
  // give 37 classes.
  static const TClassArray list = [] {
    TClassArray r = AlgebraicPrimitives();
    Append(r, SpecialPrimitives());
    Append(r, TranscendentalPrimitives());
    return r;
  }();
  return list;
}

void DerivativesAssemblyStartup() {
  // Instantiates in package order, which differs from the order RegisterElementaryDerivativeRules
  // registers them in.
  for (TClass c : DerivativesAssemblyClasses()) TClassFinder::InstantiateClass(c);
}

// Same as the derivative start-up, over the 37 primitive classes in package order.
void IntegralsAssemblyStartup() {
  for (TClass c : IntegralsAssemblyClasses()) TClassFinder::InstantiateClass(c);
}

}  // namespace engine

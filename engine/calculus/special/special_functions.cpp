/*
 * Implements the seventeen real special-function classes and registers them in the program's class
 * list. Each Evaluate forwards to the TBessel, TError, TGamma or Legendre evaluator, and each
 * GetName answers a constant from the special literals, so a name read before
 * SpecialLiteralsStartup is empty. The parametric calls P{n}, P{n m} and ψ{n} check every index
 * first: it must be non-negative, then integral. They then narrow it to the 32-bit int the
 * evaluator takes, refusing or clamping values above the supported range.
 */
#include "engine/calculus/special/special_functions.h"

#include <cstdint>
#include <limits>

#include "engine/calculus/special/bessel.h"
#include "engine/calculus/special/error.h"
#include "engine/calculus/special/gamma.h"
#include "engine/calculus/special/legendre_polynomial.h"
#include "engine/calculus/special/special_literals.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"

namespace engine {

// Each definition pairs a class with its registered base: P{n} and ψ{n} take the parametric base
// because their index is an extra argument, and P{n m} takes the biparametric one.
ZV_CLASS_DEF(TBesselJ0, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TBesselJ1, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TBesselY0, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TBesselY1, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TBesselI0, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TBesselI1, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TBesselK0, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TBesselK1, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TLegendrePn, TRealParametricFunctionBase)
ZV_CLASS_DEF(TLegendrePnm, TRealBiparametricFunctionBase)
ZV_CLASS_DEF(TErrorFunction, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TErrorComplementaryFunction, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TErrorInversedFunction, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TGammaFunction, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TGammaLogFunction, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TDigammaFunction, TRealSimpleFunctionBase)
ZV_CLASS_DEF(TPolygammaFunction, TRealParametricFunctionBase)

// -- Bessel functions

UString TBesselJ0::GetName() const { return BesselJ0Name; }
// The Bessel classes only forward x to the matching TBessel routine; no argument is checked here,
// so whatever that routine does with any x is what the formula gets.
TFloat TBesselJ0::Evaluate(const TFloat& x) const { return TBessel::J0(x); }
UString TBesselJ1::GetName() const { return BesselJ1Name; }
TFloat TBesselJ1::Evaluate(const TFloat& x) const { return TBessel::J1(x); }
UString TBesselY0::GetName() const { return BesselY0Name; }
TFloat TBesselY0::Evaluate(const TFloat& x) const { return TBessel::Y0(x); }
UString TBesselY1::GetName() const { return BesselY1Name; }
TFloat TBesselY1::Evaluate(const TFloat& x) const { return TBessel::Y1(x); }
UString TBesselI0::GetName() const { return BesselI0Name; }
TFloat TBesselI0::Evaluate(const TFloat& x) const { return TBessel::I0(x); }
UString TBesselI1::GetName() const { return BesselI1Name; }
TFloat TBesselI1::Evaluate(const TFloat& x) const { return TBessel::I1(x); }
UString TBesselK0::GetName() const { return BesselK0Name; }
TFloat TBesselK0::Evaluate(const TFloat& x) const { return TBessel::K0(x); }
UString TBesselK1::GetName() const { return BesselK1Name; }
TFloat TBesselK1::Evaluate(const TFloat& x) const { return TBessel::K1(x); }

// -- Legendre functions

namespace {

// A degree or order the user wrote: non-negative first, then integral, both named "P".
void CheckIndex(TFloat value) {
  // The non-negativity check runs first, so a value failing both, such as -1.5, meets that check
  // before the integer one.
  TUtilities::CheckNonnegativeArgument(value, LegendrePName);
  TUtilities::CheckIntegerArgument(value, LegendrePName);
}

// The boolean from IsInteger is dropped: every caller has already run the integer check, so only
// the integer written into i is wanted, e.g. a degree within the integer tolerance of 3 gives 3.
std::int64_t Rounded(TFloat value) {
  std::int64_t i = 0;
  TUtilities::IsInteger(value, i);
  return i;
}

// The evaluator takes 32-bit degrees; one beyond that is refused here with the message the
// evaluator gives for a degree above its largest.
std::int32_t DegreeIndex(TFloat n) {
  const std::int64_t i = Rounded(n);
  // Compared at 64 bits before narrowing, so a degree such as 5e9 is refused with a message
  // instead of being cast to a wrong 32-bit value.
  if (i > MaxLegendreDegree)
    throw EArgumentOutOfRangeException(u"Legendre degree " + IntToStr(i) +
                                       u" exceeds the largest supported degree " +
                                       IntToStr(MaxLegendreDegree) + u".");
  return static_cast<std::int32_t>(i);
}

// An order beyond 32 bits is above every accepted degree, where the associated function
// vanishes; the largest 32-bit order gives that same 0.
std::int32_t OrderIndex(TFloat m) {
  const std::int64_t i = Rounded(m);
  // For example m = 3e9 becomes 2147483647 here rather than being narrowed.
  if (i > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(i);
}

}  // namespace

// Each instance makes its own evaluator through Create.
TLegendrePn::TLegendrePn() : FCalculator(TLegendrePolynomialISimple::Create()) {}

// Defined here, where TLegendrePolynomialI is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TLegendrePn::~TLegendrePn() = default;

UString TLegendrePn::GetName() const { return LegendrePName; }

TFloat TLegendrePn::Evaluate(const TFloat& n, const TFloat& x) const {
  CheckIndex(n);
  // Validation precedes narrowing, so DegreeIndex only ever sees non-negative integral values.
  const std::int32_t degree = DegreeIndex(n);
  // Evaluate is const, yet it calls the evaluator through the pointer: the const applies to the
  // pointer, not to the evaluator it owns.
  return FCalculator->Pn(degree, x);
}

TLegendrePnm::TLegendrePnm() : FCalculator(TLegendrePolynomialISimple::Create()) {}

TLegendrePnm::~TLegendrePnm() = default;

UString TLegendrePnm::GetName() const { return LegendrePName; }

// The degree is checked completely before the order; no relation between them is checked.
TFloat TLegendrePnm::Evaluate(const TFloat& n, const TFloat& m, const TFloat& x) const {
  CheckIndex(n);
  CheckIndex(m);
  const std::int32_t degree = DegreeIndex(n);
  // The order is clamped, not refused, so m = 1e10 reaches Pnm as the largest 32-bit value.
  const std::int32_t order = OrderIndex(m);
  return FCalculator->Pnm(degree, order, x);
}

// -- error and gamma functions

UString TErrorFunction::GetName() const { return ErfName; }
// The error and gamma classes forward x unchanged to TError or TGamma, with no check here.
TFloat TErrorFunction::Evaluate(const TFloat& x) const { return TError::Erf(x); }
UString TErrorComplementaryFunction::GetName() const { return ErfcName; }
TFloat TErrorComplementaryFunction::Evaluate(const TFloat& x) const { return TError::Erfc(x); }
UString TErrorInversedFunction::GetName() const { return ErfiName; }
TFloat TErrorInversedFunction::Evaluate(const TFloat& x) const { return TError::Erfi(x); }
UString TGammaFunction::GetName() const { return GammaName; }
TFloat TGammaFunction::Evaluate(const TFloat& x) const { return TGamma::Gamma(x); }
// Joined at every call, so it always follows the current name constants.
UString TGammaLogFunction::GetName() const { return GammaName + LogSuffixText; }
TFloat TGammaLogFunction::Evaluate(const TFloat& x) const { return TGamma::GammaLog(x); }
UString TDigammaFunction::GetName() const { return PsiName; }
TFloat TDigammaFunction::Evaluate(const TFloat& x) const { return TGamma::Digamma(x); }

// Shares PsiName with TDigammaFunction; only the base class differs, parametric here and simple
// there.
UString TPolygammaFunction::GetName() const { return PsiName; }

TFloat TPolygammaFunction::Evaluate(const TFloat& n, const TFloat& x) const {
  // The same two checks as CheckIndex, but a failure names the polygamma function rather than P.
  TUtilities::CheckNonnegativeArgument(n, PsiName);
  TUtilities::CheckIntegerArgument(n, PsiName);
  const std::int64_t order = Rounded(n);
  // Compared at 64 bits before the cast below, so an order above TGamma::MaxPolygammaOrder is
  // refused rather than narrowed.
  if (order > TGamma::MaxPolygammaOrder)
    throw EArgumentOutOfRangeException(u"Polygamma order " + IntToStr(order) +
                                       u" exceeds the largest supported order " +
                                       IntToStr(TGamma::MaxPolygammaOrder) + u".");
  return TGamma::Polygamma(static_cast<std::int32_t>(order), x);
}

void RegisterSpecialFunctions() {
  // The four generic bases are registered before any concrete class derived from them; moving a
  // class in this list changes the order in which the class list finds it.
  for (TClass c : {TBaseGenericFunction<TFloat>::StaticClass(),
                   TRealSimpleFunctionBase::StaticClass(),
                   TRealParametricFunctionBase::StaticClass(),
                   TRealBiparametricFunctionBase::StaticClass(),
                   TBesselJ0::StaticClass(),
                   TBesselJ1::StaticClass(),
                   TBesselY0::StaticClass(),
                   TBesselY1::StaticClass(),
                   TBesselI0::StaticClass(),
                   TBesselI1::StaticClass(),
                   TBesselK0::StaticClass(),
                   TBesselK1::StaticClass(),
                   TLegendrePn::StaticClass(),
                   TLegendrePnm::StaticClass(),
                   TErrorFunction::StaticClass(),
                   TErrorComplementaryFunction::StaticClass(),
                   TErrorInversedFunction::StaticClass(),
                   TGammaFunction::StaticClass(),
                   TGammaLogFunction::StaticClass(),
                   TDigammaFunction::StaticClass(),
                   TPolygammaFunction::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine

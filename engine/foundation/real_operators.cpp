/*
 * Defines the real arithmetic operators, the real comparisons, the boolean not, and and or, the
 * real-to-boolean question and the boolean-to-number operator, and registers them all. Each
 * arithmetic operator reads its operands with ReadFloat, hands them to a plain function on reals
 * in the anonymous namespace, and wraps the result back into a TValue. Its RealKernel returns the
 * address of that same function, so the dynamic path and the kernel path share one calculation.
 * The comparisons and boolean operators implement typed Evaluate methods on their generic bases.
 * RegisterRealOperators passes those generic bases to RegisterProgramClass ahead of the operators.
 */
#include "engine/foundation/real_operators.h"

#include <cmath>
#include <cstdint>

#include "engine/foundation/numeric.h"
#include "engine/foundation/tolerances.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/value_reading.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TRealAdd, TAddOperator)
ZV_CLASS_DEF(TRealSubtract, TSubtractOperator)
ZV_CLASS_DEF(TRealMultiply, TMultiplyOperator)
ZV_CLASS_DEF(TRealDivide, TDivideOperator)
ZV_CLASS_DEF(TRealPower, TPowerOperator)
ZV_CLASS_DEF(TRealMinus, TMinusOperator)
ZV_CLASS_DEF(TRealFactorial, TFactorialOperator)
ZV_CLASS_DEF(TRealSquareRoot, TRealSquareRootBase)
ZV_CLASS_DEF(TRealAbsolute, TAbsoluteOperator)
ZV_CLASS_DEF(TRealIdentically, TRealIdenticallyBase)
ZV_CLASS_DEF(TRealApproximately, TRealApproximatelyBase)
ZV_CLASS_DEF(TRealNotequal, TRealNotequalBase)
ZV_CLASS_DEF(TRealGreater, TRealGreaterBase)
ZV_CLASS_DEF(TRealLess, TRealLessBase)
ZV_CLASS_DEF(TRealGreaterorequal, TRealGreaterorequalBase)
ZV_CLASS_DEF(TRealLessorequal, TRealLessorequalBase)
ZV_CLASS_DEF(TBooleanNotOperator, TBooleanNotBase)
ZV_CLASS_DEF(TBooleanAndOperator, TBooleanAndBase)
ZV_CLASS_DEF(TBooleanOrOperator, TBooleanOrBase)
ZV_CLASS_DEF(TRealQuestionOperator, TRealQuestionBase)
ZV_CLASS_DEF(TBooleanNumberOperator, TBooleanNumberBase)

namespace {
// Real is the one type info used for every operand and result type defined below, and Wrap puts a
// real back into the dynamic value type.
PTypeInfo Real() { return TypeInfoOf<TFloat>(); }
TValue Wrap(TFloat x) { return TValue::From<TFloat>(x); }
}  // namespace

// Declares both operands and the result real; it is applied to the five binary arithmetic
// operators, and the unary form to minus, factorial and absolute value.
#define ZV_REAL_BINARY_TYPES(Name)                              \
  PTypeInfo Name::DefineOperand1Type() const { return Real(); } \
  PTypeInfo Name::DefineOperand2Type() const { return Real(); } \
  PTypeInfo Name::DefineReturnType() const { return Real(); }
#define ZV_REAL_UNARY_TYPES(Name)                              \
  PTypeInfo Name::DefineOperandType() const { return Real(); } \
  PTypeInfo Name::DefineReturnType() const { return Real(); }

ZV_REAL_BINARY_TYPES(TRealAdd)
ZV_REAL_BINARY_TYPES(TRealSubtract)
ZV_REAL_BINARY_TYPES(TRealMultiply)
ZV_REAL_BINARY_TYPES(TRealDivide)
ZV_REAL_BINARY_TYPES(TRealPower)
ZV_REAL_UNARY_TYPES(TRealMinus)
ZV_REAL_UNARY_TYPES(TRealFactorial)
ZV_REAL_UNARY_TYPES(TRealAbsolute)
#undef ZV_REAL_BINARY_TYPES
#undef ZV_REAL_UNARY_TYPES

// The calculations on plain reals; the operators wrap them for the dynamic value type and hand
// them to formulas of reals as their kernels.
namespace {
TFloat AddReals(TFloat a, TFloat b) { return a + b; }
TFloat SubtractReals(TFloat a, TFloat b) { return a - b; }
TFloat MultiplyReals(TFloat a, TFloat b) { return a * b; }
TFloat DivideReals(TFloat a, TFloat b) { return a / b; }
TFloat PowerReals(TFloat a, TFloat b) {
  TFloat r;
  if ((b == 2 || b == 3 || b == 4) && ExactSmallPower(a, static_cast<int>(b), r)) return r;
  return SafePower(a, b);
}
TFloat NegateReal(TFloat x) { return -x; }
TFloat AbsoluteReal(TFloat x) { return std::fabs(x); }
TFloat SquareRootReal(TFloat x) { return std::sqrt(x); }

// x! for a nonnegative integral x (within the integer tolerance).
TFloat FactorialReal(TFloat x) {
  // The sign is checked before integrality, so -3 is judged on its sign. The result of IsInteger
  // is not tested; n is read only after both checks.
  TUtilities::CheckNonnegativeArgument(x, u"!");
  TUtilities::CheckIntegerArgument(x, u"!");
  std::int64_t n = 0;
  TUtilities::IsInteger(x, n);
  // 171! and beyond overflow the double range; the count never reaches 32 bits.
  if (n > 170) return HUGE_VAL;
  // By this point n is at most 170, so the narrowing cast keeps its value.
  return Factorial(static_cast<std::int32_t>(n));
}
}  // namespace

// Each EvaluateValues reads both dynamic operands as reals, applies the matching kernel and wraps
// the result.
TValue TRealAdd::EvaluateValues(const TValue& a, const TValue& b) const {
  return Wrap(AddReals(ReadFloat(a), ReadFloat(b)));
}
TValue TRealSubtract::EvaluateValues(const TValue& a, const TValue& b) const {
  return Wrap(SubtractReals(ReadFloat(a), ReadFloat(b)));
}
TValue TRealMultiply::EvaluateValues(const TValue& a, const TValue& b) const {
  return Wrap(MultiplyReals(ReadFloat(a), ReadFloat(b)));
}
// A zero divisor is not checked, so under IEEE arithmetic 1/0 gives +inf and 0/0 gives NaN.
TValue TRealDivide::EvaluateValues(const TValue& a, const TValue& b) const {
  return Wrap(DivideReals(ReadFloat(a), ReadFloat(b)));
}
TValue TRealPower::EvaluateValues(const TValue& a, const TValue& b) const {
  return Wrap(PowerReals(ReadFloat(a), ReadFloat(b)));
}
// Each kernel is the very function its EvaluateValues calls, so a formula of reals that skips the
// TValue wrapping gets identical results.
TBinaryOperator::TRealKernel TRealAdd::RealKernel() const { return &AddReals; }
TBinaryOperator::TRealKernel TRealSubtract::RealKernel() const { return &SubtractReals; }
TBinaryOperator::TRealKernel TRealMultiply::RealKernel() const { return &MultiplyReals; }
TBinaryOperator::TRealKernel TRealDivide::RealKernel() const { return &DivideReals; }
TBinaryOperator::TRealKernel TRealPower::RealKernel() const { return &PowerReals; }

TValue TRealMinus::EvaluateValue(const TValue& x) const { return Wrap(NegateReal(ReadFloat(x))); }
TValue TRealFactorial::EvaluateValue(const TValue& operand) const {
  return Wrap(FactorialReal(ReadFloat(operand)));
}
TValue TRealAbsolute::EvaluateValue(const TValue& x) const {
  return Wrap(AbsoluteReal(ReadFloat(x)));
}
// Square root has no TValue wrapper here; it implements the typed Evaluate of its generic base. A
// negative argument gives NaN.
TFloat TRealSquareRoot::Evaluate(const TFloat& x) const { return SquareRootReal(x); }
TUnaryOperator::TRealKernel TRealMinus::RealKernel() const { return &NegateReal; }
TUnaryOperator::TRealKernel TRealFactorial::RealKernel() const { return &FactorialReal; }
TUnaryOperator::TRealKernel TRealAbsolute::RealKernel() const { return &AbsoluteReal; }
TUnaryOperator::TRealKernel TRealSquareRoot::RealKernel() const { return &SquareRootReal; }

// The six exact relations all go through CompareValues rather than the raw operators, so they
// share one ordering. Greater and Less test for exactly 1 and -1, while the two "or equal" forms
// test only the sign.
bool TRealIdentically::Evaluate(const TFloat& a, const TFloat& b) const {
  return CompareValues(a, b) == 0;
}
// |a - b| <= 1e-14, an absolute tolerance; any NaN gives false.
bool TRealApproximately::Evaluate(const TFloat& a, const TFloat& b) const {
  // The tolerance is absolute, not relative: 1 and 1 + 1e-15 count as equal, but 1e6 and 1e6 +
  // 1e-9 differ by about 1e-9 and count as different.
  return std::fabs(a - b) <= ApproximateTolerance;
}
bool TRealNotequal::Evaluate(const TFloat& a, const TFloat& b) const {
  return CompareValues(a, b) != 0;
}
bool TRealGreater::Evaluate(const TFloat& a, const TFloat& b) const {
  return CompareValues(a, b) == 1;
}
bool TRealLess::Evaluate(const TFloat& a, const TFloat& b) const {
  return CompareValues(a, b) == -1;
}
bool TRealGreaterorequal::Evaluate(const TFloat& a, const TFloat& b) const {
  return CompareValues(a, b) >= 0;
}
bool TRealLessorequal::Evaluate(const TFloat& a, const TFloat& b) const {
  return CompareValues(a, b) <= 0;
}

bool TBooleanNotOperator::Evaluate(const bool& x) const { return !x; }
// Both operands arrive already evaluated as parameters, so the bitwise & and | on bools give the
// same results as && and ||.
bool TBooleanAndOperator::Evaluate(const bool& a, const bool& b) const { return a & b; }
bool TBooleanOrOperator::Evaluate(const bool& a, const bool& b) const { return a | b; }
// True for every non-zero real and for NaN.
bool TRealQuestionOperator::Evaluate(const TFloat& x) const { return x != 0 || std::isnan(x); }
TFloat TBooleanNumberOperator::Evaluate(const bool& x) const { return x ? 1.0 : 0.0; }

// Registers the classes one by one in the order of the list: every generic base first, then the 21
// operators.
void RegisterRealOperators() {
  for (TClass c :
       {// generic bases of the classes below
        TGenericUnaryOperator<TFloat, TFloat>::StaticClass(), TRealSquareRootBase::StaticClass(),
        TGenericBinaryOperator<TFloat, TFloat, bool>::StaticClass(),
        TGenericBinaryBooleanOperator<TFloat, TFloat>::StaticClass(),
        TRealIdenticallyBase::StaticClass(), TRealApproximatelyBase::StaticClass(),
        TRealNotequalBase::StaticClass(), TRealGreaterBase::StaticClass(),
        TRealLessBase::StaticClass(), TRealGreaterorequalBase::StaticClass(),
        TRealLessorequalBase::StaticClass(), TGenericUnaryOperator<bool, bool>::StaticClass(),
        TGenericUnaryBooleanOperator<bool>::StaticClass(), TBooleanNotBase::StaticClass(),
        TGenericBinaryOperator<bool, bool, bool>::StaticClass(),
        TGenericBinaryBooleanOperator<bool, bool>::StaticClass(), TBooleanAndBase::StaticClass(),
        TBooleanOrBase::StaticClass(), TGenericUnaryOperator<TFloat, bool>::StaticClass(),
        TRealQuestionBase::StaticClass(), TGenericUnaryOperator<bool, TFloat>::StaticClass(),
        TBooleanNumberBase::StaticClass(),
        // the operators, in registration order
        TRealAdd::StaticClass(), TRealSubtract::StaticClass(), TRealMultiply::StaticClass(),
        TRealDivide::StaticClass(), TRealPower::StaticClass(), TRealMinus::StaticClass(),
        TRealFactorial::StaticClass(), TRealSquareRoot::StaticClass(), TRealAbsolute::StaticClass(),
        TRealIdentically::StaticClass(), TRealApproximately::StaticClass(),
        TRealNotequal::StaticClass(), TRealGreater::StaticClass(), TRealLess::StaticClass(),
        TRealGreaterorequal::StaticClass(), TRealLessorequal::StaticClass(),
        TBooleanNotOperator::StaticClass(), TBooleanAndOperator::StaticClass(),
        TBooleanOrOperator::StaticClass(), TRealQuestionOperator::StaticClass(),
        TBooleanNumberOperator::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine

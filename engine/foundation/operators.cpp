/*
 * Gives the operator bases their shared behaviour: operand and result types fetched from the
 * Define methods and kept, operand counts checked before evaluation, and the text form used in
 * printed tables. The run-time operators look up a record type's overloaded operator method when
 * made and again on each evaluation, so a type without it raises instead of yielding an operator.
 * Sign, arity and position come from the catalogue through TUtilities, keyed by the operator's
 * kind.
 */
#include "engine/foundation/operators.h"

#include "engine/foundation/builder.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TOperator, TObject)
ZV_CLASS_DEF(TUnaryOperator, TOperator)
ZV_CLASS_DEF(TBinaryOperator, TOperator)
ZV_CLASS_DEF(TAddOperator, TBinaryOperator)
ZV_CLASS_DEF(TSubtractOperator, TBinaryOperator)
ZV_CLASS_DEF(TMultiplyOperator, TBinaryOperator)
ZV_CLASS_DEF(TDivideOperator, TBinaryOperator)
ZV_CLASS_DEF(TPowerOperator, TBinaryOperator)
ZV_CLASS_DEF(TMinusOperator, TUnaryOperator)
ZV_CLASS_DEF(TFactorialOperator, TUnaryOperator)
ZV_CLASS_DEF(TAbsoluteOperator, TUnaryOperator)
ZV_CLASS_DEF(TRuntimeUnaryOperator, TUnaryOperator)
ZV_CLASS_DEF(TRuntimeBinaryOperator, TBinaryOperator)

namespace {
// Wraps a type's text in parentheses, giving (TFloat) in the printed forms below.
UString Bracketed(PTypeInfo t) { return u"(" + TUtilities::TypeToString(t) + u")"; }

}  // namespace

PTypeInfo TOperator::GetReturnType() const {
  // Only a non-null result is kept: while DefineReturnType answers nullptr, it is called again on
  // each request.
  if (!FReturnType) FReturnType = DefineReturnType();
  return FReturnType;
}

// Read from the catalogue row of AType, so a subclass changes these only through its kind.
TOperatorArity TOperator::Arity() const { return TUtilities::GetOperatorArity(AType()); }
TOperatorPosition TOperator::Position() const { return TUtilities::GetOperatorPosition(AType()); }
UString TOperator::Sign() const { return TUtilities::GetOperatorSign(AType()); }

PTypeInfo TUnaryOperator::GetOperandType() const {
  if (!FOperandType) FOperandType = DefineOperandType();
  return FOperandType;
}

TValue TUnaryOperator::DoCalculate(const TValueArray& operands) const {
  // An empty array raises EOperandCount(1, 0); values after the first are ignored.
  if (operands.empty()) throw EOperandCount(1, 0);
  return EvaluateValue(operands[0]);
}

UString TUnaryOperator::ToString() const {
  // Gives, for example, Operator -(TFloat)=(TFloat), with the sign placed before or after the
  // operand by Position.
  return u"Operator " +
         TBuilder::BuildUnaryOperation(Sign(), Bracketed(OperandType()), Position(), false) + u"=" +
         Bracketed(ReturnType());
}

PTypeInfo TBinaryOperator::GetOperand1Type() const {
  if (!FOperand1Type) FOperand1Type = DefineOperand1Type();
  return FOperand1Type;
}

PTypeInfo TBinaryOperator::GetOperand2Type() const {
  if (!FOperand2Type) FOperand2Type = DefineOperand2Type();
  return FOperand2Type;
}

TValue TBinaryOperator::DoCalculate(const TValueArray& operands) const {
  // With one value, this raises EOperandCount(2, 1).
  if (operands.size() < 2) throw EOperandCount(2, static_cast<std::int32_t>(operands.size()));
  return EvaluateValues(operands[0], operands[1]);
}

UString TBinaryOperator::ToString() const {
  return u"Operator " +
         TBuilder::BuildBinaryOperations({Bracketed(Operand1Type()), Bracketed(Operand2Type())},
                                         {Sign()}, {}) +
         u"=" + Bracketed(ReturnType());
}

// The method is sought on opnd with opnd as its single parameter, and res receives its return
// type, which becomes the result type. The members are set only after the check passes; a failed
// check throws from the constructor.
TRuntimeUnaryOperator::TRuntimeUnaryOperator(TOperatorType t, PTypeInfo opnd, const UString& oper)
    : FOperation(oper) {
  PTypeInfo res = nullptr;
  if (!TUtilities::GetUnaryOperatorMethodFrom(opnd, oper, opnd, res))
    throw EZovezudi(u"Method is not an overloaded operator " + oper + u".");
  FOperatorType = t;
  FOperandType = opnd;
  FReturnType = res;
}

TValue TRuntimeUnaryOperator::EvaluateValue(const TValue& operand) const {
  // The method is sought again on every call rather than kept; a missing method, or one without
  // Invoke, raises.
  PTypeInfo res = nullptr;
  const TRecordOperator* method =
      TUtilities::GetUnaryOperatorMethodFrom(FOperandType, FOperation, FOperandType, res);
  if (!method || !method->Invoke)
    throw EZovezudi(u"Calling method is not an overloaded operator " + FOperation + u".");
  return method->Invoke({operand});
}

// Only overloader is searched, for a method whose parameters are opnd1 then opnd2.
TRuntimeBinaryOperator::TRuntimeBinaryOperator(TOperatorType t, PTypeInfo opnd1, PTypeInfo opnd2,
                                               PTypeInfo overloader, const UString& oper)
    : FOperation(oper) {
  PTypeInfo res = nullptr;
  if (!TUtilities::GetBinaryOperatorMethodFrom(overloader, oper, opnd1, opnd2, res))
    throw EZovezudi(u"Method is not an overloaded operator " + oper + u".");
  FOverloader = overloader;
  FOperatorType = t;
  FOperand1Type = opnd1;
  FOperand2Type = opnd2;
  FReturnType = res;
}

TValue TRuntimeBinaryOperator::EvaluateValues(const TValue& operand1,
                                              const TValue& operand2) const {
  PTypeInfo res = nullptr;
  // Same lookup as the constructor, repeated on each call; both operand values are passed in
  // order.
  const TRecordOperator* method = TUtilities::GetBinaryOperatorMethodFrom(
      FOverloader, FOperation, FOperand1Type, FOperand2Type, res);
  if (!method || !method->Invoke)
    throw EZovezudi(u"Calling method is not an overloaded operator " + FOperation + u".");
  return method->Invoke({operand1, operand2});
}

void RegisterOperatorClasses() {
  // Registers each listed class with the program class list. The run-time classes answer false to
  // IsRealized, so discovery makes no instance of them.
  for (TClass c :
       {TOperator::StaticClass(), TUnaryOperator::StaticClass(), TBinaryOperator::StaticClass(),
        TAddOperator::StaticClass(), TSubtractOperator::StaticClass(),
        TMultiplyOperator::StaticClass(), TDivideOperator::StaticClass(),
        TPowerOperator::StaticClass(), TMinusOperator::StaticClass(),
        TFactorialOperator::StaticClass(), TAbsoluteOperator::StaticClass(),
        TRuntimeUnaryOperator::StaticClass(), TRuntimeBinaryOperator::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine

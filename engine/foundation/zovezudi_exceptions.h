// The engine's exception family. Each class composes its message once, in its constructor,
// from a text of the message table and the details passed to it; callers only choose the class
// and pass the details. Building a message never raises: an unset type or an empty value is
// written "NULL".
#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/operator_catalogue.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/type_info.h"

namespace engine {

class TValue;
class TSyntaxError;

#define ZV_EXCEPTION_CLASS_NAME(Name) \
  const char16_t* ClassName() const override { return u## #Name; }

class EZovezudi : public Exception {
 public:
  explicit EZovezudi(UString msg) : Exception(std::move(msg)) {}
  ZV_EXCEPTION_CLASS_NAME(EZovezudi)
};

// msg + " " + "Expected <expected> got <got>." with both values written by SafeToString.
class EWrongArgument : public EZovezudi {
 public:
  EWrongArgument(UStringView msg, const TValue& expected, const TValue& got);
  ZV_EXCEPTION_CLASS_NAME(EWrongArgument)

 protected:
  // For the count and type kinds: the details are already text.
  EWrongArgument(UStringView msg, UStringView expectedText, UStringView gotText);
};

class ENULLArgument : public EZovezudi {
 public:
  ENULLArgument(UStringView method, UStringView argument);
  ZV_EXCEPTION_CLASS_NAME(ENULLArgument)
};

class EOperationNotApplicable : public EZovezudi {
 public:
  EOperationNotApplicable(const TValue& operation, const TValue& data);
  ZV_EXCEPTION_CLASS_NAME(EOperationNotApplicable)
};

class EIntegerValue : public EZovezudi {
 public:
  explicit EIntegerValue(UStringView operation);
  ZV_EXCEPTION_CLASS_NAME(EIntegerValue)
};

class ENonnegativeValue : public EZovezudi {
 public:
  explicit ENonnegativeValue(UStringView operation);
  ZV_EXCEPTION_CLASS_NAME(ENonnegativeValue)
};

class EInvalidName : public EZovezudi {
 public:
  explicit EInvalidName(UStringView name);
  ZV_EXCEPTION_CLASS_NAME(EInvalidName)
};

class EIndexCount : public EWrongArgument {
 public:
  EIndexCount(std::int32_t expected, std::int32_t got);
  ZV_EXCEPTION_CLASS_NAME(EIndexCount)
};

class EIndexType : public EWrongArgument {
 public:
  EIndexType(PTypeInfo expected, PTypeInfo got);
  ZV_EXCEPTION_CLASS_NAME(EIndexType)
};

class EIndexValue : public EZovezudi {
 public:
  EIndexValue();
  // A whole number beyond the 32-bit range: the message names the value and the range.
  explicit EIndexValue(TFloat value);
  ZV_EXCEPTION_CLASS_NAME(EIndexValue)
};

class EParameterCount : public EWrongArgument {
 public:
  EParameterCount(std::int32_t expected, std::int32_t got);
  ZV_EXCEPTION_CLASS_NAME(EParameterCount)
};

class EParameterType : public EWrongArgument {
 public:
  EParameterType(PTypeInfo expected, PTypeInfo got);
  ZV_EXCEPTION_CLASS_NAME(EParameterType)
};

class EArgumentCount : public EWrongArgument {
 public:
  EArgumentCount(std::int32_t expected, std::int32_t got);
  ZV_EXCEPTION_CLASS_NAME(EArgumentCount)
};

class EArgumentType : public EWrongArgument {
 public:
  EArgumentType(PTypeInfo expected, PTypeInfo got);
  ZV_EXCEPTION_CLASS_NAME(EArgumentType)
};

class EOperandCount : public EWrongArgument {
 public:
  EOperandCount(std::int32_t expected, std::int32_t got);
  ZV_EXCEPTION_CLASS_NAME(EOperandCount)
};

class EUnknownLiteral : public EZovezudi {
 public:
  explicit EUnknownLiteral(UStringView value);
  ZV_EXCEPTION_CLASS_NAME(EUnknownLiteral)
};

class EUnknownExpression : public EZovezudi {
 public:
  explicit EUnknownExpression(UStringView value);
  ZV_EXCEPTION_CLASS_NAME(EUnknownExpression)
};

class EUnsupportedExpressionType : public EZovezudi {
 public:
  explicit EUnsupportedExpressionType(PTypeInfo t);
  explicit EUnsupportedExpressionType(const TValue& t);
  ZV_EXCEPTION_CLASS_NAME(EUnsupportedExpressionType)
};

class EVariableNotFound : public EZovezudi {
 public:
  explicit EVariableNotFound(UStringView name);
  ZV_EXCEPTION_CLASS_NAME(EVariableNotFound)
};

class EUnknownOperator : public EZovezudi {
 public:
  explicit EUnknownOperator(UStringView sign);
  ZV_EXCEPTION_CLASS_NAME(EUnknownOperator)
};

class EUnaryOperatorNotFound : public EZovezudi {
 public:
  EUnaryOperatorNotFound(UStringView sign, PTypeInfo opnd);
  ZV_EXCEPTION_CLASS_NAME(EUnaryOperatorNotFound)
};

class EBinaryOperatorNotFound : public EZovezudi {
 public:
  EBinaryOperatorNotFound(UStringView sign, PTypeInfo opnd1, PTypeInfo opnd2);
  ZV_EXCEPTION_CLASS_NAME(EBinaryOperatorNotFound)
};

class EFunctionNotFound : public EZovezudi {
 public:
  explicit EFunctionNotFound(UStringView signature);
  ZV_EXCEPTION_CLASS_NAME(EFunctionNotFound)
};

class ESlicingNotImplemented : public EZovezudi {
 public:
  explicit ESlicingNotImplemented(UStringView name);
  ZV_EXCEPTION_CLASS_NAME(ESlicingNotImplemented)
};

// Carries the syntax error that the syntax check found; its message is the error's
// description. The error is shared by the copies that throwing makes and freed with the last.
class ESyntax : public EZovezudi {
 public:
  explicit ESyntax(std::unique_ptr<TSyntaxError> e);
  const TSyntaxError* Error() const { return FError.get(); }
  ZV_EXCEPTION_CLASS_NAME(ESyntax)

 private:
  std::shared_ptr<const TSyntaxError> FError;
};

class EDerivative : public EZovezudi {
 public:
  explicit EDerivative(UString msg) : EZovezudi(std::move(msg)) {}
  ZV_EXCEPTION_CLASS_NAME(EDerivative)
};

class EOperatorDerivative : public EDerivative {
 public:
  explicit EOperatorDerivative(TOperatorType t);
  ZV_EXCEPTION_CLASS_NAME(EOperatorDerivative)
};

class EOperationsDerivative : public EDerivative {
 public:
  explicit EOperationsDerivative(TBinaryOperationType t);
  ZV_EXCEPTION_CLASS_NAME(EOperationsDerivative)
};

class EFunctionDerivative : public EDerivative {
 public:
  explicit EFunctionDerivative(UString msg) : EDerivative(std::move(msg)) {}
  // The exception for a function whose derivative is not defined, naming the function with
  // its parameter and argument counts in the places of its parameters and arguments.
  static EFunctionDerivative Build(UStringView func, std::int32_t pcount, std::int32_t acount);
  // The same message naming the call as written, with its own parameters and arguments.
  static EFunctionDerivative BuildForCall(UStringView call);
  ZV_EXCEPTION_CLASS_NAME(EFunctionDerivative)
};

class EFunctionDerivativeParameter : public EDerivative {
 public:
  static EFunctionDerivativeParameter Build(UStringView func);
  ZV_EXCEPTION_CLASS_NAME(EFunctionDerivativeParameter)

 private:
  explicit EFunctionDerivativeParameter(UString msg) : EDerivative(std::move(msg)) {}
};

// Raised by extension packages: an operation their types do not allow. With p2 none the
// message names one type, otherwise two.
class EOperationForbidden : public EZovezudi {
 public:
  EOperationForbidden(UStringView op, PTypeInfo p1, PTypeInfo p2 = nullptr);
  ZV_EXCEPTION_CLASS_NAME(EOperationForbidden)
};

class EIntegral : public EZovezudi {
 public:
  explicit EIntegral(UString msg) : EZovezudi(std::move(msg)) {}
  ZV_EXCEPTION_CLASS_NAME(EIntegral)
};

class EExpressionIntegral : public EIntegral {
 public:
  explicit EExpressionIntegral(UStringView expr);
  ZV_EXCEPTION_CLASS_NAME(EExpressionIntegral)
};

class EExpressionTypeIntegral : public EIntegral {
 public:
  EExpressionTypeIntegral(UStringView atype, UStringView expr);
  ZV_EXCEPTION_CLASS_NAME(EExpressionTypeIntegral)
};

class EFunctionIntegralParameter : public EIntegral {
 public:
  static EFunctionIntegralParameter Build(UStringView func);
  ZV_EXCEPTION_CLASS_NAME(EFunctionIntegralParameter)

 private:
  explicit EFunctionIntegralParameter(UString msg) : EIntegral(std::move(msg)) {}
};

class EFunctionIntegral : public EIntegral {
 public:
  explicit EFunctionIntegral(UString msg) : EIntegral(std::move(msg)) {}
  static EFunctionIntegral Build(UStringView func, std::int32_t pcount, std::int32_t acount);
  // The same message naming the call as written, with its own parameters and arguments.
  static EFunctionIntegral BuildForCall(UStringView call);
  ZV_EXCEPTION_CLASS_NAME(EFunctionIntegral)
};

}  // namespace engine

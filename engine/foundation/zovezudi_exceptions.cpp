/*
 * Builds the message of each engine exception in its constructor or static Build function, from a
 * message-table text filled by FormatMsg or joined to a detail by the local helpers. Values are
 * written with TUtilities::SafeToString and types with GetTypeName or TypeToString. The count and
 * type kinds pass their details as text to the protected EWrongArgument constructor, which appends
 * the expected/got sentence. The derivative and integral kinds that name a function take either a
 * template of its counts, built by TBuilder::BuildFunction, or the call as written.
 */
#include "engine/foundation/zovezudi_exceptions.h"

#include "engine/foundation/builder.h"
#include "engine/foundation/messages.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/syntax_errors.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/value.h"

namespace engine {

namespace {

// message + " " + quoted detail + "."
UString Quoted(UStringView msg, UStringView x) {
  // The detail is wrapped in double quotes and a full stop ends the sentence: msg M with x abc
  // gives M "abc".
  UString s(msg);
  s += u" \"";
  s += x;
  s += u"\".";
  return s;
}

// One space separates msg from the MsgExpectedGot sentence, which is filled with expected first
// and got second.
UString WithExpectedGot(UStringView msg, UStringView expected, UStringView got) {
  UString s(msg);
  s += u' ';
  s += FormatMsg(MsgExpectedGot, {expected, got});
  return s;
}

// The call template of a function with its parameter and argument counts written in the
// places of its parameters and arguments ("f{1}(2)", "g(1)").
UString CountTemplate(UStringView func, std::int32_t pcount, std::int32_t acount) {
  // A count of 0 or less leaves its list empty, so the template gets no place for it: pcount 0 and
  // acount 1 give g(1), while pcount 1 and acount 2 give f{1}(2).
  TStringArray parameters, arguments;
  if (pcount > 0) parameters.push_back(IntToStr(pcount));
  if (acount > 0) arguments.push_back(IntToStr(acount));
  return TBuilder::BuildFunction(UString(func), parameters, arguments);
}

}  // namespace

// Turns both values into text and hands them to WithExpectedGot; the count and type subclasses
// skip this step through the text constructor below.
EWrongArgument::EWrongArgument(UStringView msg, const TValue& expected, const TValue& got)
    : EZovezudi(WithExpectedGot(msg, TUtilities::SafeToString(expected),
                                TUtilities::SafeToString(got))) {}

EWrongArgument::EWrongArgument(UStringView msg, UStringView expectedText, UStringView gotText)
    : EZovezudi(WithExpectedGot(msg, expectedText, gotText)) {}

// The message is MsgNullArgument, then a space, then MsgMethodArgument filled with the method name
// and then the argument name.
ENULLArgument::ENULLArgument(UStringView method, UStringView argument)
    : EZovezudi(UString(MsgNullArgument) + u" " +
                FormatMsg(MsgMethodArgument, {method, argument})) {}

// The operation fills the first placeholder of MsgOperationNotApplicable and the data fills the
// second.
EOperationNotApplicable::EOperationNotApplicable(const TValue& operation, const TValue& data)
    : EZovezudi(FormatMsg(MsgOperationNotApplicable,
                          {TUtilities::SafeToString(operation), TUtilities::SafeToString(data)})) {}

EIntegerValue::EIntegerValue(UStringView operation)
    : EZovezudi(FormatMsg(MsgIntegerValue, {operation})) {}

ENonnegativeValue::ENonnegativeValue(UStringView operation)
    : EZovezudi(FormatMsg(MsgNonnegativeValue, {operation})) {}

EInvalidName::EInvalidName(UStringView name) : EZovezudi(FormatMsg(MsgInvalidName, {name})) {}

// IntToStr writes the counts as decimal text before the shared expected/got sentence is added;
// EParameterCount, EArgumentCount and EOperandCount follow the same pattern.
EIndexCount::EIndexCount(std::int32_t expected, std::int32_t got)
    : EWrongArgument(MsgIndexCount, IntToStr(expected), IntToStr(got)) {}

// Types are named by GetTypeName here and in EParameterType, whereas EArgumentType writes them
// with TypeToString.
EIndexType::EIndexType(PTypeInfo expected, PTypeInfo got)
    : EWrongArgument(MsgIndexType, TUtilities::GetTypeName(expected),
                     TUtilities::GetTypeName(got)) {}

// Without a value the message is MsgIndexValue as it stands, with no placeholder filled.
EIndexValue::EIndexValue() : EZovezudi(UString(MsgIndexValue)) {}

// The float is wrapped in a TValue so that SafeToString writes it the way values are written in
// other messages.
EIndexValue::EIndexValue(TFloat value)
    : EZovezudi(FormatMsg(MsgIndexRange, {TUtilities::SafeToString(TValue::From<TFloat>(value))})) {
}

EParameterCount::EParameterCount(std::int32_t expected, std::int32_t got)
    : EWrongArgument(MsgParameterCount, IntToStr(expected), IntToStr(got)) {}

EParameterType::EParameterType(PTypeInfo expected, PTypeInfo got)
    : EWrongArgument(MsgParameterType, TUtilities::GetTypeName(expected),
                     TUtilities::GetTypeName(got)) {}

EArgumentCount::EArgumentCount(std::int32_t expected, std::int32_t got)
    : EWrongArgument(MsgArgumentCount, IntToStr(expected), IntToStr(got)) {}

EArgumentType::EArgumentType(PTypeInfo expected, PTypeInfo got)
    : EWrongArgument(MsgArgumentType, TUtilities::TypeToString(expected),
                     TUtilities::TypeToString(got)) {}

EOperandCount::EOperandCount(std::int32_t expected, std::int32_t got)
    : EWrongArgument(MsgOperandCount, IntToStr(expected), IntToStr(got)) {}

// Unlike the FormatMsg cases, the literal is appended in quotes after the message rather than
// placed inside it.
EUnknownLiteral::EUnknownLiteral(UStringView value) : EZovezudi(Quoted(MsgUnknownLiteral, value)) {}

EUnknownExpression::EUnknownExpression(UStringView value)
    : EZovezudi(FormatMsg(MsgUnknownExpression, {value})) {}

// A type is named by GetTypeName and a value by SafeToString; both are quoted after the same
// message.
EUnsupportedExpressionType::EUnsupportedExpressionType(PTypeInfo t)
    : EZovezudi(Quoted(MsgUnsupportedExpressionType, TUtilities::GetTypeName(t))) {}

EUnsupportedExpressionType::EUnsupportedExpressionType(const TValue& t)
    : EZovezudi(Quoted(MsgUnsupportedExpressionType, TUtilities::SafeToString(t))) {}

EVariableNotFound::EVariableNotFound(UStringView name)
    : EZovezudi(Quoted(MsgVariableNotFound, name)) {}

EUnknownOperator::EUnknownOperator(UStringView sign)
    : EZovezudi(Quoted(MsgUnknownOperator, sign)) {}

EUnaryOperatorNotFound::EUnaryOperatorNotFound(UStringView sign, PTypeInfo opnd)
    : EZovezudi(FormatMsg(MsgUnaryOperatorNotFound, {sign, TUtilities::GetTypeName(opnd)})) {}

// The sign comes first, then the two operand type names in operand order.
EBinaryOperatorNotFound::EBinaryOperatorNotFound(UStringView sign, PTypeInfo opnd1, PTypeInfo opnd2)
    : EZovezudi(FormatMsg(MsgBinaryOperatorNotFound,
                          {sign, TUtilities::GetTypeName(opnd1), TUtilities::GetTypeName(opnd2)})) {
}

EFunctionNotFound::EFunctionNotFound(UStringView signature)
    : EZovezudi(Quoted(MsgFunctionNotFound, signature)) {}

ESlicingNotImplemented::ESlicingNotImplemented(UStringView name)
    : EZovezudi(FormatMsg(MsgSlicingNotImplemented, {name})) {}

// A null error still yields a message, the generic MsgSyntaxError. The base is initialised before
// the members, so the description is read from e before e is moved into the shared FError.
ESyntax::ESyntax(std::unique_ptr<TSyntaxError> e)
    : EZovezudi(e ? e->Description() : UString(MsgSyntaxError)), FError(std::move(e)) {}

// A kind outside the catalogue has no sign: its value name stands in, so that building the
// message never raises.
EOperatorDerivative::EOperatorDerivative(TOperatorType t)
    : EDerivative(FormatMsg(
          MsgOperatorDerivative,
          {FindOperatorInfo(t) ? TUtilities::GetOperatorSign(t) : TUtilities::EnumToString(t)})) {}

// The operation kind is written by the name of its enum value.
EOperationsDerivative::EOperationsDerivative(TBinaryOperationType t)
    : EDerivative(FormatMsg(MsgOperationsDerivative, {TUtilities::EnumToString(t)})) {}

// Fills MsgFunctionDerivative with the count template; for example func f, pcount 0 and acount 1
// give f(1).
EFunctionDerivative EFunctionDerivative::Build(UStringView func, std::int32_t pcount,
                                               std::int32_t acount) {
  return EFunctionDerivative(
      FormatMsg(MsgFunctionDerivative, {CountTemplate(func, pcount, acount)}));
}

// The call text goes into the placeholder unchanged.
EFunctionDerivative EFunctionDerivative::BuildForCall(UStringView call) {
  return EFunctionDerivative(FormatMsg(MsgFunctionDerivative, {call}));
}

EFunctionDerivativeParameter EFunctionDerivativeParameter::Build(UStringView func) {
  return EFunctionDerivativeParameter(FormatMsg(MsgFunctionDerivativeParameter, {func}));
}

// Both types are written with TypeToString, the same form that EArgumentType uses.
EOperationForbidden::EOperationForbidden(UStringView op, PTypeInfo p1, PTypeInfo p2)
    : EZovezudi(p2 ? FormatMsg(MsgOperationForbidden2,
                               {op, TUtilities::TypeToString(p1), TUtilities::TypeToString(p2)})
                   : FormatMsg(MsgOperationForbidden, {op, TUtilities::TypeToString(p1)})) {}

EExpressionIntegral::EExpressionIntegral(UStringView expr)
    : EIntegral(FormatMsg(MsgExpressionIntegral, {expr})) {}

// The type text fills the first placeholder and the expression fills the second.
EExpressionTypeIntegral::EExpressionTypeIntegral(UStringView atype, UStringView expr)
    : EIntegral(FormatMsg(MsgExpressionTypeIntegral, {atype, expr})) {}

EFunctionIntegralParameter EFunctionIntegralParameter::Build(UStringView func) {
  return EFunctionIntegralParameter(FormatMsg(MsgFunctionIntegralParameter, {func}));
}

EFunctionIntegral EFunctionIntegral::Build(UStringView func, std::int32_t pcount,
                                           std::int32_t acount) {
  // Same count template as EFunctionDerivative::Build, placed in MsgFunctionIntegral instead.
  return EFunctionIntegral(FormatMsg(MsgFunctionIntegral, {CountTemplate(func, pcount, acount)}));
}

EFunctionIntegral EFunctionIntegral::BuildForCall(UStringView call) {
  return EFunctionIntegral(FormatMsg(MsgFunctionIntegral, {call}));
}

}  // namespace engine

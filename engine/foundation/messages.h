// The engine's fixed English message texts. Exceptions, syntax errors and the translator's line
// interpreter build every text they show from these; spelling is part of the texts.
// The texts are constant data, usable before start-up and after shut-down.
#pragma once

#include <array>
#include <initializer_list>

#include "engine/runtime/ustring.h"

namespace engine {

// clang-format off
inline constexpr UStringView MsgNullArgument = u"NULL argument not allowed.";
// Method name, then argument name: FormatMsg(MsgMethodArgument, {u"Add", u"x"}) gives "Method -
// Add, argument - x.".
inline constexpr UStringView MsgMethodArgument = u"Method - %s, argument - %s.";
inline constexpr UStringView MsgInvalidName = u"Invalid name - %s.";
// Expected text first, found text second: FormatMsg(MsgExpectedGot, {u"Real", u"String"}) gives
// "Expected Real got String.".
inline constexpr UStringView MsgExpectedGot = u"Expected %s got %s.";
// Operation name first, then what it was applied to.
inline constexpr UStringView MsgOperationNotApplicable = u"Operation %s not applicable for %s.";
inline constexpr UStringView MsgVariableValueType = u"Error of variable value type.";
inline constexpr UStringView MsgIndexCount = u"Error of index count.";
inline constexpr UStringView MsgIndexType = u"Error of index type.";
// For an index that is not a whole number; a whole number that only overflows 32 bits takes
// MsgIndexRange.
inline constexpr UStringView MsgIndexValue = u"Index value is not Integer.";
// The placeholder names the function or operation whose argument failed the check;
// MsgNonnegativeValue below is filled the same way.
inline constexpr UStringView MsgIntegerValue = u"Argument value must be integer for %s.";
inline constexpr UStringView MsgNonnegativeValue = u"Argument value must be nonnegative for %s.";
inline constexpr UStringView MsgParameterCount = u"Error of parameter count.";
inline constexpr UStringView MsgParameterType = u"Error of parameter type.";
inline constexpr UStringView MsgArgumentCount = u"Error of argument count.";
inline constexpr UStringView MsgArgumentType = u"Error of argument type.";
inline constexpr UStringView MsgOperandCount = u"Error of operand count.";
// No placeholder, so FormatMsg returns the text unchanged and ignores any argument passed with it.
inline constexpr UStringView MsgEmptyFormula = u"Empty formula.";
// Index 17 of MessageTable; unlike most texts it has neither a placeholder nor a closing full
// stop.
inline constexpr UStringView MsgUnknownLiteral = u"Unknown literal";
inline constexpr UStringView MsgUnknownExpression = u"Unknown expression %s.";
inline constexpr UStringView MsgUnsupportedExpressionType = u"Unsupported expression type";
inline constexpr UStringView MsgVariableNotFound = u"Variable NOT found";
inline constexpr UStringView MsgUnknownOperator = u"Unknown operator";
// Operator sign first, then the operand's type.
inline constexpr UStringView MsgUnaryOperatorNotFound = u"Unary operator %s not found for operand type %s.";
// Three placeholders: the operator sign, the left operand's type, then the right operand's type.
inline constexpr UStringView MsgBinaryOperatorNotFound = u"Binary operator %s not found for operand types %s and %s.";
inline constexpr UStringView MsgFunctionNotFound = u"Function not found";
inline constexpr UStringView MsgSlicingNotImplemented = u"Slicing not implemented for %s.";
// Two lines joined by a carriage return, not a line feed; only the first line holds a placeholder,
// which takes the operator.
inline constexpr UStringView MsgOperatorDerivative =
    u"Derivative not defined for %s operator.\r"
    u"Derivative can be calculated for the operand(s) not depending on the variable.";
// Same two-line shape as MsgOperatorDerivative, with the operations' name in the placeholder.
inline constexpr UStringView MsgOperationsDerivative =
    u"Derivative not defined for %s operations.\r"
    u"Derivative can be calculated for the operations not depending on the variable.";
// Same two-line shape again; the placeholder takes the function's name.
inline constexpr UStringView MsgFunctionDerivative =
    u"Derivative not defined for function %s.\r"
    u"Derivative can be calculated for the argument(s) not depending on the variable.";
// The placeholder takes the function's name; MsgFunctionIntegralParameter below is filled the same
// way.
inline constexpr UStringView MsgFunctionDerivativeParameter = u"Function %s parameter(s) must not depend on variable for derivation.";
// Operation, then the one type; MsgOperationForbidden2 takes the operation and both operand types.
inline constexpr UStringView MsgOperationForbidden = u"Operation %s FORBIDDEN for %s type.";
inline constexpr UStringView MsgOperationForbidden2 = u"Operation %s FORBIDDEN for %s and %s types.";
// The expression's text is inserted between double quotes.
inline constexpr UStringView MsgExpressionIntegral = u"Integral cannot be evaluated for \"%s\" expression.";
// Expression type first, then the detail that goes inside the parentheses.
inline constexpr UStringView MsgExpressionTypeIntegral = u"Integral not defined for %s expression type (%s).";
inline constexpr UStringView MsgFunctionIntegral =
    u"Integral not defined for function %s.\r"
    u"Integral can be calculated for the argument(s) not depending on the variable.";
inline constexpr UStringView MsgFunctionIntegralParameter = u"Function %s parameter(s) must not depend on variable for integration.";
// Only the first of its two lines takes the function name.
inline constexpr UStringView MsgFunctionNotIntegrable =
    u"Function %s not supported for integration.\r"
    u"Only 1-argument functions allowed";
inline constexpr UStringView MsgSyntaxError = u"Syntax error.";
// First the bracket met, then the symbol that must come before it.
inline constexpr UStringView MsgUnexpectedParanthesis = u"Unexpected paranthesis %s. It must be preceeded by %s.";
// The bracket expected, then the symbol actually found in its place.
inline constexpr UStringView MsgParanthesisExpectedButFound = u"Paranthesis %s expected but %s found.";
inline constexpr UStringView MsgParanthesisExpected = u"Paranthesis %s expected.";
// The open bracket first, then the symbol reached before it was closed.
inline constexpr UStringView MsgParanthesisMustBeClosed = u"Paranthesis %s must be closed before %s symbol.";
// The symbol whose occurrences do not pair up.
inline constexpr UStringView MsgSymbolParity = u"Error of symbol %s parity.";
inline constexpr UStringView MsgInvalidConstruction = u"Invalid construction %s.";
// One placeholder for the offending symbol; the begin and end variants that follow take it the
// same way.
inline constexpr UStringView MsgInvalidSymbol = u"Symbol %s not allowed in an expression.";
inline constexpr UStringView MsgInvalidBeginSymbol = u"Symbol %s cannot be the first symbol in an expression.";
inline constexpr UStringView MsgInvalidEndSymbol = u"Symbol %s cannot be the last symbol in an expression.";
// This text and the next few carry no placeholder.
inline constexpr UStringView MsgUnknownCommand = u"Unknown command.";
inline constexpr UStringView MsgUnknownStatement = u"Unknown statement.";
inline constexpr UStringView MsgUnknownItem = u"Unknown item.";
inline constexpr UStringView MsgParametersNotAllowed = u"Parameters not allowed.";
inline constexpr UStringView MsgFunctionVariablesMismatch = u"Function variables must match.";
inline constexpr UStringView MsgFunctionRemoved = u"Function removed.";
inline constexpr UStringView MsgFunctionCreated = u"Function created.";
inline constexpr UStringView MsgNullIndexingAssignment = u"NULL cannot be assigned to indexing expression.";
inline constexpr UStringView MsgVariableRemoved = u"Variable removed.";
inline constexpr UStringView MsgVariableExists = u"Variable already exists.";
// Expected type first, then the type that was met.
inline constexpr UStringView MsgVariableTypeMismatch = u"Variable type mismatch: expected %s, got %s.";
inline constexpr UStringView MsgVariableCreated = u"Variable created.";
// Variable name, then the assigned value's text; nothing follows the value.
inline constexpr UStringView MsgVariableAssigned = u"Variable %s assigned: %s";
inline constexpr UStringView MsgIndexedVariableExpected = u"Indexed variable expexted.";
inline constexpr UStringView MsgCannotBuildFormula = u"Cannot build formula: %s.";
inline constexpr UStringView MsgCannotCreateVariable = u"Cannot create variable for type: %s.";
inline constexpr UStringView MsgUnknownAssignment = u"Unknown assignment.";
// Condition text first, then the type it returned.
inline constexpr UStringView MsgIfConditionType = u"IF condition %s must return Boolean type but got %s.";
// Three placeholders: the condition, its value, then the branch that runs.
inline constexpr UStringView MsgIfRunning = u"IF: %s=%s, running %s.";
// The range value's text, then its type.
inline constexpr UStringView MsgRangeValueType = u"Range value %s must be of Real type but got %s.";
// Last entry of MessageTable (index 67); the two values are inserted in the order given. A text
// added after it needs its own table entry and the array size raised to match, since table order
// fixes each index.
inline constexpr UStringView MsgRangeOrder = u"Range values must be in ascending order but got %s and %s.";

// The whole table in declaration order (message 0 is MsgNullArgument, 67 MsgRangeOrder).
inline constexpr std::array<UStringView, 68> MessageTable = {
    MsgNullArgument, MsgMethodArgument, MsgInvalidName, MsgExpectedGot,
    MsgOperationNotApplicable, MsgVariableValueType, MsgIndexCount, MsgIndexType,
    MsgIndexValue, MsgIntegerValue, MsgNonnegativeValue, MsgParameterCount,
    MsgParameterType, MsgArgumentCount, MsgArgumentType, MsgOperandCount,
    MsgEmptyFormula, MsgUnknownLiteral, MsgUnknownExpression, MsgUnsupportedExpressionType,
    MsgVariableNotFound, MsgUnknownOperator, MsgUnaryOperatorNotFound, MsgBinaryOperatorNotFound,
    MsgFunctionNotFound, MsgSlicingNotImplemented, MsgOperatorDerivative, MsgOperationsDerivative,
    MsgFunctionDerivative, MsgFunctionDerivativeParameter, MsgOperationForbidden, MsgOperationForbidden2,
    MsgExpressionIntegral, MsgExpressionTypeIntegral, MsgFunctionIntegral, MsgFunctionIntegralParameter,
    MsgFunctionNotIntegrable, MsgSyntaxError, MsgUnexpectedParanthesis, MsgParanthesisExpectedButFound,
    MsgParanthesisExpected, MsgParanthesisMustBeClosed, MsgSymbolParity, MsgInvalidConstruction,
    MsgInvalidSymbol, MsgInvalidBeginSymbol, MsgInvalidEndSymbol, MsgUnknownCommand,
    MsgUnknownStatement, MsgUnknownItem, MsgParametersNotAllowed, MsgFunctionVariablesMismatch,
    MsgFunctionRemoved, MsgFunctionCreated, MsgNullIndexingAssignment, MsgVariableRemoved,
    MsgVariableExists, MsgVariableTypeMismatch, MsgVariableCreated, MsgVariableAssigned,
    MsgIndexedVariableExpected, MsgCannotBuildFormula, MsgCannotCreateVariable, MsgUnknownAssignment,
    MsgIfConditionType, MsgIfRunning, MsgRangeValueType, MsgRangeOrder,
};
// clang-format on

// Beside the table: an index that is a whole number but outside the 32-bit range that indexes
// and loop limits take ("Index value is not Integer." would be wrong about it).
inline constexpr UStringView MsgIndexRange =
    u"Index value %s is out of range: an index must lie between -2147483648 and 2147483647.";

// Fills each "%s" of `format`, left to right, with the next text of `args`; inserted texts are
// never scanned again. A placeholder with no text left stays "%s" (building a message never
// raises).
UString FormatMsg(UStringView format, std::initializer_list<UStringView> args);

}  // namespace engine

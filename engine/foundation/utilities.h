// TUtilities: class-level helpers of every engine subsystem and the application: the operator
// catalogue look-ups, type names, type equality and compatibility, the text of any dynamic value
// through the registry of text converters, integer and fraction tests of reals and the argument
// checks of the real operators and functions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/foundation/operator_catalogue.h"
#include "engine/runtime/object.h"
#include "engine/runtime/type_info.h"
#include "engine/runtime/ustring.h"

namespace engine {

class TValue;
class TBaseConverter;
struct TFormatSettings;

// A text converter registered for one type.
struct TConverter {
  PTypeInfo TargetType = nullptr;
  std::function<UString(const TValue& v)> Convert;
};

class TUtilities {
 public:
  TUtilities() = delete;

  // -- operator catalogue (kinds outside 1..38 raise ENotImplemented)
  static UString GetOperatorSign(TOperatorType aType);
  static std::int32_t GetOperatorPrecedence(TOperatorType aType);
  static TOperatorArity GetOperatorArity(TOperatorType aType);
  static TOperatorPosition GetOperatorPosition(TOperatorType aType);
  // Also raises ENotImplemented for the unary kinds.
  static TBinaryOperationType GetBinaryOperationType(TOperatorType aType);
  static TBinaryOperationType GetBinaryOperationType(UStringView sign);
  // Raises ENotSupportedException for otUnknown and the unary kinds.
  static bool IsCommutative(TOperatorType aType);
  static bool IsCommutative(UStringView sign);
  // The first kind (1..38) with that arity whose sign is exactly `sign`; otUnknown when none.
  static TOperatorType GetOperatorType(UStringView sign, TOperatorArity arity);
  static constexpr std::int32_t OperatorCount() { return OperatorCatalogueSize; }
  // Never raises: false for every kind outside the table.
  static bool IsDerivativeDefined(TOperatorType aType);
  // Variables, function calls and array items bind tighter than every operator.
  static constexpr std::int32_t GetVariablePrecedence() { return 1024; }
  static constexpr std::int32_t GetFunctionPrecedence() { return 1024; }
  static constexpr std::int32_t GetArrayPrecedence() { return 1024; }
  // "&op_" + the catalogue's word ("&op_Addition"); empty when the kind has none.
  static UString GetOverloadedOperatorName(TOperatorType t);

  // -- overloaded operators of record types (searched in declaration order)
  // The first operator of `from` named `mname` with exactly one parameter of type
  // `operandType`; `res` receives its result type. nullptr when none.
  static const TRecordOperator* GetUnaryOperatorMethodFrom(PTypeInfo from, UStringView mname,
                                                           PTypeInfo operandType, PTypeInfo& res);
  static const TRecordOperator* GetBinaryOperatorMethodFrom(PTypeInfo from, UStringView mname,
                                                            PTypeInfo operand1Type,
                                                            PTypeInfo operand2Type, PTypeInfo& res);
  // The run-time operator name when the operand type declares that kind's operator; else empty.
  static UString GetExplicitUnaryOperator(TOperatorType t, PTypeInfo operandType, PTypeInfo& res);
  // Searches operand1Type's operators, then operand2Type's; `overloader` is the type that
  // declares the operator found (read it only when the result is not empty).
  static UString GetExplicitBinaryOperator(TOperatorType t, PTypeInfo operand1Type,
                                           PTypeInfo operand2Type, PTypeInfo& overloader,
                                           PTypeInfo& res);

  // -- types
  static UString GetTypeName(PTypeInfo t);
  static std::vector<UString> GetTypeNames(const std::vector<PTypeInfo>& types);
  // "NULL" for none; a dynamic array is "TArray<" + element + ">", recursively.
  static UString TypeToString(PTypeInfo t);
  static UString BuildGeneric(UStringView gt, UStringView gp);
  static TValue TypeToValue(PTypeInfo t);
  static bool TypeEquals(PTypeInfo t1, PTypeInfo t2);
  static bool TypeCompatible(PTypeInfo expected, PTypeInfo actual);
  static bool TypesEqual(const std::vector<PTypeInfo>& t1, const std::vector<PTypeInfo>& t2);
  // Also gives the first differing pair (both none when equal or of different lengths).
  static bool TypesEqual(const std::vector<PTypeInfo>& t1, const std::vector<PTypeInfo>& t2,
                         PTypeInfo& l, PTypeInfo& r);
  static bool TypesCompatible(const std::vector<PTypeInfo>& expected,
                              const std::vector<PTypeInfo>& actual);
  static bool TypesCompatible(const std::vector<PTypeInfo>& expected,
                              const std::vector<PTypeInfo>& actual, PTypeInfo& l, PTypeInfo& r);

  // -- text of any value
  // The registered converter of the value's exact type, else of the first registered type
  // (in registration order) compatible with it, else the value's own text; "NULL" when empty.
  static UString SafeToString(const TValue& x);
  // False (and the registry unchanged) when the type already has a converter.
  static bool RegisterConverter(const TConverter& converter);
  // Creates a converter from its class reference and registers it. The registry keeps the
  // instance alive for the life of the process; the result is a non-owning pointer to it.
  // Raises EArgumentException when `cc` is not a concrete converter class.
  static TBaseConverter* RegisterBaseConverter(TClass cc);
  template <class C>
  static C* RegisterBaseConverter() {
    return static_cast<C*>(RegisterBaseConverter(C::StaticClass()));
  }

  // -- reals and integers
  // Within IntegerTolerance of an integer and |value| <= 2^63; ivalue = round(value) (ties to
  // even), 0 otherwise.
  static bool IsInteger(TFloat value, std::int64_t& ivalue);
  // The same within the 32-bit range (|value| <= 2147483647).
  static bool IsInteger(TFloat value, std::int32_t& ivalue);
  // An index or a loop limit: IsInteger within the 32-bit range, else EIndexValue, which for a
  // whole number beyond that range says so instead of calling it not an integer.
  static std::int32_t IndexValue(TFloat value);
  // The whole-number test of symbolic folding: within WholeNumberTolerance * |value| of an
  // integer (so no nonzero value is 0) and |value| <= 2^63; ivalue as for IsInteger.
  static bool IsWholeNumber(TFloat value, std::int64_t& ivalue);
  // The continued-fraction approximation num/den; true when both are at most FractionLimit.
  static bool IsFraction(TFloat value, std::int64_t& num, std::int64_t& den);
  // Raise EIntegerValue("Integer coversion") at the first element that is not an integer.
  static std::vector<std::int64_t> ToIntegers64(const std::vector<TFloat>& values);
  static std::vector<std::int32_t> ToIntegers(const std::vector<TFloat>& values);
  // Raises ENonnegativeValue(operation) when value < 0 (-0 and NaN pass).
  static void CheckNonnegativeArgument(TFloat value, UStringView operation);
  // Raises EIntegerValue(operation) unless the 64-bit IsInteger accepts value.
  static void CheckIntegerArgument(TFloat value, UStringView operation);
  // Reads an optionally signed decimal number with the format's decimal separator and an
  // optional exponent ("E" or "e"); false, with x unchanged, for any other text or a value
  // beyond the range of TFloat.
  static bool TryStrToFloatX(UStringView s, TFloat& x, const TFormatSettings& settings);

  // -- text search
  // The 1-based position of the last `c` among positions max(1, pos - count + 1)..pos; 0 when
  // absent.
  static std::int32_t FindLast(char16_t c, UStringView s, std::int32_t pos, std::int32_t count);
  static std::int32_t FindLast(char16_t c, UStringView s);

  // -- enumeration names (an ordinal outside the enumeration gives its decimal text)
  static UString EnumToString(TOperatorType t);
  static UString EnumToString(TOperatorArity t);
  static UString EnumToString(TOperatorPosition t);
  static UString EnumToString(TBinaryOperationType t);

  // -- lists: the number of items, 0 for an absent list
  template <class List>
  static std::int32_t GetCount(const List* list) {
    return list ? static_cast<std::int32_t>(list->size()) : 0;
  }
  template <class List>
  static std::int32_t GetCount(const std::unique_ptr<List>& list) {
    return GetCount(list.get());
  }
};

// Start-up creates the empty converter registry; shut-down frees it and the converters it owns.
void UtilitiesStartup();
void UtilitiesShutdown();

}  // namespace engine

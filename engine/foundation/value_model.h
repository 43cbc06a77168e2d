// The value model: the twelve value types (Boolean, TFloat and TComplex as scalar, vector,
// matrix and block) with their handles and classification table, the method types through
// which literals, functions and operators are called, and the base class of text converters.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/foundation/tolerances.h"
#include "engine/runtime/base_types.h"
#include "engine/runtime/object.h"
#include "engine/runtime/type_info.h"
#include "engine/runtime/value.h"

namespace engine {

enum TNumberType : std::uint8_t { ntNotNumber, ntReal, ntComplex };
enum TValueType : std::uint8_t { vtScalar, vtVector, vtMatrix, vtBlock };

template <>
struct TypeOf<TNumberType> {
  static PTypeInfo Get();  // enumeration "TNumberType"
};
template <>
struct TypeOf<TValueType> {
  static PTypeInfo Get();  // enumeration "TValueType"
};

// The twelve handles, set by ValueModelStartup and read-only afterwards (nullptr before).
extern const PTypeInfo& BooleanType;
extern const PTypeInfo& BooleanArrayType;
extern const PTypeInfo& BooleanMatrixType;
extern const PTypeInfo& BooleanBlockType;
extern const PTypeInfo& RealType;
extern const PTypeInfo& RealArrayType;
extern const PTypeInfo& RealMatrixType;
extern const PTypeInfo& RealBlockType;
extern const PTypeInfo& ComplexType;
extern const PTypeInfo& ComplexArrayType;
extern const PTypeInfo& ComplexMatrixType;
extern const PTypeInfo& ComplexBlockType;

// One classification row of a value type.
struct TValueData {
  PTypeInfo TypeData = nullptr;
  TNumberType NumberType = ntNotNumber;
  TValueType ValueType = vtScalar;
  bool BoolType = true;  // exactly when NumberType is ntNotNumber

  static TValueData Create(PTypeInfo t, TNumberType nt, TValueType vt);
};

// The twelve rows: Boolean, TFloat, TComplex, each scalar, vector, matrix, block. Filled by
// ValueModelStartup, emptied by ValueModelShutdown.
extern const TArray<TValueData>& ValueDataTable;

// Method types: callables bound to their objects.
using TValueToString = std::function<UString(const TValue& v)>;
using TLiteralIs = std::function<bool(const UString& literal)>;
using TLiteralEvaluate = std::function<TValue(const UString& literal, PTypeInfo& t)>;
using TFunctionMethod =
    std::function<TValue(const TValueArray& parameters, const TValueArray& arguments)>;
using TOperationMethod = std::function<TValue(const TValueArray& operands)>;

// Renders values of one type as text; registered with TUtilities::RegisterBaseConverter,
// which creates it through its class reference.
class TBaseConverter : public TObject {
  ZV_CLASS_DECL(TBaseConverter)
 public:
  TBaseConverter() = default;
  // the type this converter renders
  virtual PTypeInfo TargetType() const = 0;
  virtual UString Convert(const TValue& v) = 0;

  bool SkipInfo() const { return FSkipInfo; }
  void SetSkipInfo(bool value) { FSkipInfo = value; }

 protected:
  bool FSkipInfo = false;  // at the disposal of concrete converters
};

// A class reference to TBaseConverter or a descendant.
using TBaseConverterClass = TClass;

// A converter whose target type is T; Convert stays abstract.
template <class T>
class TBaseGenericConverter : public TBaseConverter {
 public:
  static TClass StaticClass() {
    static const TClassMeta* meta = NewClassMeta<TBaseGenericConverter<T>>(
        ToUtf8(u"TBaseGenericConverter<" + TypeOf<T>::Get()->Name + u">").c_str(),
        TBaseConverter::StaticClass());
    return meta;
  }
  TClass ClassType() const override { return StaticClass(); }
  PTypeInfo TargetType() const override { return TypeOf<T>::Get(); }
};

// Start-up: sets the twelve handles and fills ValueDataTable. Shut-down empties the table.
void ValueModelStartup();
void ValueModelShutdown();

}  // namespace engine

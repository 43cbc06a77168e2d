// The concrete variable kinds: one scalar kind per number kind (real, complex, Boolean), an
// object kind of no fixed type, and vector, matrix and block kinds of each number kind; and the
// twelve creators that map each value type of the value model to its kind.
#pragma once

#include "engine/foundation/array_variables.h"
#include "engine/foundation/complex.h"

namespace engine {

// Scalar kinds keep any value without a type test; the translator checks before it assigns.
#define ZV_SCALAR_VARIABLE(Name, T)                                                             \
  class Name final : public TScalarVariable {                                                   \
    ZV_CLASS_DECL(Name)                                                                         \
   public:                                                                                      \
    Name() = default;                                                                           \
    explicit Name(const UString& aName) { Initialize(aName); }                                  \
    Name(const UString& aName, const T& aValue) { Initialize(aName, TValue::From<T>(aValue)); } \
    PTypeInfo GetValueType() const override { return TypeInfoOf<T>(); }                         \
    TValue Default() const override;                                                            \
  };

ZV_SCALAR_VARIABLE(TRealVariable, TFloat)
ZV_SCALAR_VARIABLE(TComplexVariable, TComplex)
ZV_SCALAR_VARIABLE(TBooleanVariable, bool)
#undef ZV_SCALAR_VARIABLE

// Reports the type it was made with until it holds a non-empty value, then the type of the
// last non-empty value stored. It has no default: Initialize(aName) raises ENotImplemented.
class TObjectVariable final : public TScalarVariable {
  ZV_CLASS_DECL(TObjectVariable)
 public:
  TObjectVariable() = default;
  TObjectVariable(const UString& aName, const TValue& aValue, PTypeInfo aType);
  PTypeInfo GetValueType() const override { return FObjectType; }
  void SetValue(const TValue& value) override;
  TValue Default() const override;

 private:
  PTypeInfo FObjectType = nullptr;
};

// Array kinds start with no elements ("NULL").
#define ZV_ARRAY_VARIABLE(Name, Base, Stored)                                           \
  class Name final : public Base {                                                      \
    ZV_CLASS_DECL(Name)                                                                 \
   public:                                                                              \
    Name() = default;                                                                   \
    explicit Name(const UString& aName) { Initialize(aName); }                          \
    Name(const UString& aName, Stored aValue) { Initialize(aName, std::move(aValue)); } \
    Name(const UString& aName, const TValue& aValue) { Initialize(aName, aValue); }     \
    TValue Default() const override { return TValue::From<Stored>(Stored{}); }          \
  };

ZV_ARRAY_VARIABLE(TRealArrayVariable, TArrayVariable<TFloat>, TArray<TFloat>)
ZV_ARRAY_VARIABLE(TRealMatrixVariable, TMatrixVariable<TFloat>, TArray<TArray<TFloat>>)
ZV_ARRAY_VARIABLE(TRealBlockVariable, TBlockVariable<TFloat>, TArray<TArray<TArray<TFloat>>>)
ZV_ARRAY_VARIABLE(TComplexArrayVariable, TArrayVariable<TComplex>, TArray<TComplex>)
ZV_ARRAY_VARIABLE(TComplexMatrixVariable, TMatrixVariable<TComplex>, TArray<TArray<TComplex>>)
ZV_ARRAY_VARIABLE(TComplexBlockVariable, TBlockVariable<TComplex>, TArray<TArray<TArray<TComplex>>>)
ZV_ARRAY_VARIABLE(TBooleanArrayVariable, TArrayVariable<bool>, TArray<bool>)
ZV_ARRAY_VARIABLE(TBooleanMatrixVariable, TMatrixVariable<bool>, TArray<TArray<bool>>)
ZV_ARRAY_VARIABLE(TBooleanBlockVariable, TBlockVariable<bool>, TArray<TArray<TArray<bool>>>)
#undef ZV_ARRAY_VARIABLE

// The twelve creators; each answers IsRealized true.
#define ZV_VARIABLE_CREATOR(Name, ...)        \
  class Name final : public __VA_ARGS__ {     \
    ZV_CLASS_DECL(Name)                       \
   public:                                    \
    using Base = __VA_ARGS__;                 \
    static bool IsRealized() { return true; } \
  };

ZV_VARIABLE_CREATOR(TRealVariableCreator, TGenericScalarVariableCreator<TRealVariable, TFloat>)
ZV_VARIABLE_CREATOR(TRealArrayVariableCreator,
                    TGenericArrayVariableCreator<TFloat, TRealArrayVariable>)
ZV_VARIABLE_CREATOR(TRealMatrixVariableCreator,
                    TGenericMatrixVariableCreator<TFloat, TRealMatrixVariable>)
ZV_VARIABLE_CREATOR(TRealBlockVariableCreator,
                    TGenericBlockVariableCreator<TFloat, TRealBlockVariable>)
ZV_VARIABLE_CREATOR(TBooleanVariableCreator, TGenericScalarVariableCreator<TBooleanVariable, bool>)
ZV_VARIABLE_CREATOR(TBooleanArrayVariableCreator,
                    TGenericArrayVariableCreator<bool, TBooleanArrayVariable>)
ZV_VARIABLE_CREATOR(TBooleanMatrixVariableCreator,
                    TGenericMatrixVariableCreator<bool, TBooleanMatrixVariable>)
ZV_VARIABLE_CREATOR(TBooleanBlockVariableCreator,
                    TGenericBlockVariableCreator<bool, TBooleanBlockVariable>)
ZV_VARIABLE_CREATOR(TComplexVariableCreator,
                    TGenericScalarVariableCreator<TComplexVariable, TComplex>)
ZV_VARIABLE_CREATOR(TComplexArrayVariableCreator,
                    TGenericArrayVariableCreator<TComplex, TComplexArrayVariable>)
ZV_VARIABLE_CREATOR(TComplexMatrixVariableCreator,
                    TGenericMatrixVariableCreator<TComplex, TComplexMatrixVariable>)
ZV_VARIABLE_CREATOR(TComplexBlockVariableCreator,
                    TGenericBlockVariableCreator<TComplex, TComplexBlockVariable>)
#undef ZV_VARIABLE_CREATOR

// Registers the kinds, then the generic creator bases and the twelve creators in their order.
void RegisterStandardVariables();

}  // namespace engine

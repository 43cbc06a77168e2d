// Variables: named holders of one dynamic value. Formulas read them when they are calculated;
// the translator creates, looks up, assigns and removes them through a variable set. Indexed
// variables (vectors, matrices, blocks) also read and write single elements and slices. A
// variable creator maps a value type to the variable class that holds it.
#pragma once

#include <memory>

#include "engine/foundation/generic_classes.h"
#include "engine/runtime/base_types.h"
#include "engine/runtime/object.h"
#include "engine/runtime/value.h"

namespace engine {

// A class reference to TVariable or a descendant.
using TVariableClass = TClass;

class TVariable : public TObject {
  ZV_CLASS_DECL(TVariable)
 public:
  // construction
  // The virtual constructor's work, run after the C++ constructor: sets the name (stored as
  // given, unchecked). Kinds that start from a value extend it.
  virtual void Initialize(const UString& aName);
  // Makes a variable through its class reference: the parameterless constructor, then
  // Initialize(aName). nullptr for a class that is not a concrete variable class.
  static std::unique_ptr<TVariable> Create(TVariableClass variableClass, const UString& aName);

  // value protocol
  virtual PTypeInfo GetValueType() const = 0;
  virtual TValue GetValue() const = 0;
  virtual void SetValue(const TValue& value) = 0;
  // The value a variable made with a name only starts with.
  virtual TValue Default() const = 0;

  // text
  // The type text of GetValueType: "TFloat" for a real variable.
  virtual UString TypeToString() const;
  virtual UString ValueToString() const = 0;
  // x (TFloat) = 2.5
  UString ToString() const;

  const UString& Name() const { return FName; }
  void SetName(const UString& value) { FName = value; }
  PTypeInfo ValueType() const { return GetValueType(); }
  TValue Value() const { return GetValue(); }

 protected:
  TVariable() = default;

 private:
  UString FName;
};

// One stored value of any type: its type is never compared with GetValueType.
class TScalarVariable : public TVariable {
  ZV_CLASS_DECL(TScalarVariable)
 public:
  // The name, then Default.
  void Initialize(const UString& aName) override;
  // The name, then aValue through the virtual SetValue (Default is never asked).
  virtual void Initialize(const UString& aName, const TValue& aValue);

  TValue GetValue() const override { return FData; }
  void SetValue(const TValue& value) override { FData = value; }
  // The stored value in place: it stays at this address while the variable lives.
  const TValue& StoredValue() const { return FData; }
  // SafeToString of the stored value: "NULL" when empty.
  UString ValueToString() const override;

 protected:
  TValue FData;
};

// Array-like values addressed by integer indexes: one entry per index position, a negative
// entry standing for the whole axis (a slice). GetItemType depends only on which entries are
// negative, so it can be asked before the index values are known.
class TIndexedVariable : public TVariable {
  ZV_CLASS_DECL(TIndexedVariable)
 public:
  void Initialize(const UString& aName) override;
  virtual void Initialize(const UString& aName, const TValue& aValue);

  virtual PTypeInfo GetBaseType() const = 0;
  virtual int GetIndexCount() const = 0;
  virtual bool GetIsSlicingImplemented() const = 0;
  virtual TValue GetItemValue(const TIntArray& indexes) const = 0;
  virtual void SetItemValue(const TIntArray& indexes, const TValue& v) = 0;
  virtual PTypeInfo GetItemType(const TIntArray& indexes) const = 0;

  PTypeInfo BaseType() const { return GetBaseType(); }
  int IndexCount() const { return GetIndexCount(); }
  bool IsSlicingImplemented() const { return GetIsSlicingImplemented(); }
};

// Class-level factory of one variable kind for one value type. Creators are used through
// their class reference (TVariableCreatorClass): one shared, stateless instance per class.
class TVariableCreator : public TObject {
  ZV_CLASS_DECL(TVariableCreator)
 public:
  virtual PTypeInfo TargetType() const = 0;
  virtual TVariableClass VariableClass() const = 0;
  // A new variable of VariableClass made with aName (so it first holds its Default), then
  // given aValue; the caller owns it. A kind that refuses the value raises and nothing is
  // returned.
  std::unique_ptr<TVariable> CreateVariable(const UString& aName, const TValue& aValue) const;
  // false here; a concrete creator that is to be registered answers true.
  static bool IsRealized() { return false; }

  // The class reference of a creator class; nullptr for none or a class that is not a
  // concrete creator.
  static const TVariableCreator* ClassReference(TClass creatorClass);
};
using TVariableCreatorClass = const TVariableCreator*;

// Generic creator bases; they answer IsRealized false like TVariableCreator.
template <class V>
class TGenericVariableCreator : public TVariableCreator {
  ZV_GENERIC_CLASS(TGenericVariableCreator, (V::StaticClass()->Type), TVariableCreator)
 public:
  TVariableClass VariableClass() const override { return V::StaticClass(); }
};

template <class V, class T>
class TGenericScalarVariableCreator : public TGenericVariableCreator<V> {
  ZV_GENERIC_CLASS(TGenericScalarVariableCreator, (V::StaticClass()->Type, TypeInfoOf<T>()),
                   TGenericVariableCreator<V>)
 public:
  PTypeInfo TargetType() const override { return TypeInfoOf<T>(); }
};

template <class T, class V>
class TGenericArrayVariableCreator : public TGenericVariableCreator<V> {
  ZV_GENERIC_CLASS(TGenericArrayVariableCreator, (TypeInfoOf<T>(), V::StaticClass()->Type),
                   TGenericVariableCreator<V>)
 public:
  PTypeInfo TargetType() const override { return TypeInfoOf<TArray<T>>(); }
};

template <class T, class V>
class TGenericMatrixVariableCreator : public TGenericVariableCreator<V> {
  ZV_GENERIC_CLASS(TGenericMatrixVariableCreator, (TypeInfoOf<T>(), V::StaticClass()->Type),
                   TGenericVariableCreator<V>)
 public:
  PTypeInfo TargetType() const override { return TypeInfoOf<TArray<TArray<T>>>(); }
};

template <class T, class V>
class TGenericBlockVariableCreator : public TGenericVariableCreator<V> {
  ZV_GENERIC_CLASS(TGenericBlockVariableCreator, (TypeInfoOf<T>(), V::StaticClass()->Type),
                   TGenericVariableCreator<V>)
 public:
  PTypeInfo TargetType() const override { return TypeInfoOf<TArray<TArray<TArray<T>>>>(); }
};

void RegisterVariableClasses();

}  // namespace engine

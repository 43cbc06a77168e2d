// Type handles: one TypeInfo per type, created once and compared by identity.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/ustring.h"

namespace engine {

struct TClassMeta;
class TValue;

using TFloat = double;  // the engine's real number; its handle renders as "TFloat"

enum class TTypeKind : std::uint8_t {
  tkUnknown,
  tkEnumeration,  // Boolean is one
  tkInteger,
  tkInt64,
  tkFloat,
  tkString,
  tkRecord,
  tkClass,
  tkDynArray,
};

struct TypeInfo;
using PTypeInfo = const TypeInfo*;

// One overloaded operator declared by a record type, in declaration order.
struct TRecordOperator {
  UString Name;  // the run-time operator name: "&op_Addition", "&op_Equality", ...
  std::vector<PTypeInfo> Parameters;
  PTypeInfo Result = nullptr;
  std::function<TValue(const std::vector<TValue>&)> Invoke;
};

struct TypeInfo {
  UString Name;
  TTypeKind Kind = TTypeKind::tkUnknown;
  PTypeInfo ElementType = nullptr;         // dynamic arrays
  const TClassMeta* ClassRef = nullptr;    // classes
  std::vector<UString> EnumNames;          // enumerations, by ordinal
  std::vector<TRecordOperator> Operators;  // records (filled at start-up by the record's module)
};

// TypeOf<T>::Get() is the handle of T. Specialised beside each type that dynamic values carry.
template <class T>
struct TypeOf;

template <class T>
PTypeInfo TypeInfoOf() {
  return TypeOf<T>::Get();
}

template <>
struct TypeOf<bool> {
  static PTypeInfo Get();
};
// (inline: every real the formulas hand out asks for it)
template <>
struct TypeOf<TFloat> {
  static PTypeInfo Get() {
    static const PTypeInfo t = Make();
    return t;
  }

 private:
  static PTypeInfo Make();
};
template <>
struct TypeOf<std::int32_t> {
  static PTypeInfo Get();
};
template <>
struct TypeOf<std::int64_t> {
  static PTypeInfo Get();
};
template <>
struct TypeOf<UString> {
  static PTypeInfo Get();
};

// Dynamic arrays: TArray<T> values are std::vector<T>; the handle knows its element handle.
template <class T>
struct TypeOf<std::vector<T>> {
  static PTypeInfo Get() {
    static const TypeInfo info = [] {
      TypeInfo t;
      t.Kind = TTypeKind::tkDynArray;
      t.ElementType = TypeOf<T>::Get();
      t.Name = u"TArray<" + t.ElementType->Name + u">";
      return t;
    }();
    return &info;
  }
};

// Makes a handle for an enumeration type with its value names.
PTypeInfo MakeEnumerationType(UString name, std::vector<UString> valueNames);
// Makes a handle for a record type; its operators are filled in at start-up.
TypeInfo* MakeRecordType(UString name);

}  // namespace engine

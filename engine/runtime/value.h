// The dynamic value: empty, or a type handle plus a payload of that type. Every read is
// checked against the handle; a wrong type raises EInvalidCast.
#pragma once

#include <any>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/runtime/object.h"
#include "engine/runtime/type_info.h"

namespace engine {

template <class T>
using TArray = std::vector<T>;

class TValue {
 public:
  TValue() = default;

  // From a typed value; arrays are copied once into a shared payload.
  template <class T>
  static TValue From(const T& v) {
    TValue r;
    r.FType = TypeOf<T>::Get();
    // made in place: an assignment would hand the payload over through the holder's manager
    if constexpr (IsVector<T>::value)
      r.FData.template emplace<std::shared_ptr<T>>(std::make_shared<T>(v));
    else if constexpr (std::is_enum_v<T>)
      r.FData.template emplace<int>(static_cast<int>(v));  // by ordinal, as FromOrdinal does
    else
      r.FData.template emplace<T>(v);
    return r;
  }
  // From a shared array, keeping the sharing (writes through one are seen through the other).
  template <class T>
  static TValue FromShared(std::shared_ptr<std::vector<T>> a) {
    TValue r;
    r.FType = TypeOf<std::vector<T>>::Get();
    r.FData = std::move(a);
    return r;
  }
  // An object reference (not owned); nullptr gives an empty value.
  static TValue FromObject(TObject* obj);
  // An enumeration value of the given enumeration handle.
  static TValue FromOrdinal(PTypeInfo enumType, int ordinal);

  bool IsEmpty() const { return FType == nullptr; }
  PTypeInfo TypeInfo() const { return FType; }
  template <class T>
  bool IsType() const {
    return FType && FType == TypeOf<T>::Get();
  }

  // Checked reads.
  template <class T>
  T AsType() const {
    Check(TypeOf<T>::Get());
    if constexpr (IsVector<T>::value)
      return *std::any_cast<const std::shared_ptr<T>&>(FData);
    else if constexpr (std::is_enum_v<T>)
      return static_cast<T>(std::any_cast<int>(FData));
    else
      return std::any_cast<const T&>(FData);
  }
  // The shared payload of an array value.
  template <class T>
  std::shared_ptr<std::vector<T>> AsShared() const {
    Check(TypeOf<std::vector<T>>::Get());
    return std::any_cast<const std::shared_ptr<std::vector<T>>&>(FData);
  }
  // The real payload in place, or nullptr when the value holds no TFloat: a read that copies
  // nothing, for calculations on reals.
  const TFloat* FloatPointer() const { return std::any_cast<TFloat>(&FData); }
  bool AsBoolean() const { return AsType<bool>(); }
  TFloat AsFloat() const { return AsType<TFloat>(); }
  std::int32_t AsInteger() const { return AsType<std::int32_t>(); }
  UString AsString() const { return AsType<UString>(); }
  TObject* AsObject() const;  // the object of a class-typed value
  int AsOrdinal() const;      // the ordinal of an enumeration value (Boolean too)

 private:
  template <class T>
  struct IsVector : std::false_type {};
  template <class T>
  struct IsVector<std::vector<T>> : std::true_type {};

  void Check(PTypeInfo expected) const;

  PTypeInfo FType = nullptr;
  std::any FData;
};

using TValueArray = std::vector<TValue>;

}  // namespace engine

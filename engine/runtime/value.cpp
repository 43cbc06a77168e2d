/*
 * This file holds the non-template parts of TValue: building values from objects and ordinals, and
 * the checked reads of objects and ordinals. A Boolean is always stored as a bool payload, and
 * these functions translate it to and from the ordinals 0 and 1.
 */
#include "engine/runtime/value.h"

#include "engine/runtime/exceptions.h"

namespace engine {

TValue TValue::FromObject(TObject* obj) {
  TValue r;
  if (!obj) return r;
  r.FType = obj->ClassType()->Type;
  r.FData = obj;
  return r;
}

TValue TValue::FromOrdinal(PTypeInfo enumType, int ordinal) {
  // Boolean keeps a single payload form, so AsBoolean, which reads a bool, also works on a value
  // made from an ordinal. Any nonzero ordinal becomes true.
  if (enumType == TypeOf<bool>::Get()) return From(ordinal != 0);
  TValue r;
  r.FType = enumType;
  r.FData = ordinal;
  return r;
}

void TValue::Check(PTypeInfo expected) const {
  if (FType != expected)
    throw EInvalidCast(u"Invalid class typecast: " + (FType ? FType->Name : UString(u"(empty)")) +
                       u" is not " + (expected ? expected->Name : UString(u"(empty)")));
}

TObject* TValue::AsObject() const {
  // Any handle of class kind is accepted here without a name check. For every other value, Check
  // raises EInvalidCast and names TObject's type as the expected one.
  if (!FType || FType->Kind != TTypeKind::tkClass) Check(TObject::StaticClass()->Type);
  return std::any_cast<TObject*>(FData);
}

int TValue::AsOrdinal() const {
  if (FType == TypeOf<bool>::Get()) return AsBoolean() ? 1 : 0;
  if (!FType || FType->Kind != TTypeKind::tkEnumeration)
    throw EInvalidCast(u"Invalid class typecast: value is not an enumeration");
  return std::any_cast<int>(FData);
}

}  // namespace engine

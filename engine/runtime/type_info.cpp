/*
 * Type handles are built and kept here for the whole process. Each handle is appended to one
 * static deque that is never cleared, and a deque never moves existing elements when it grows, so
 * every pointer handed out stays valid and handles can be compared by address. The built-in types
 * cache their handle in a function-local static, so each one is made once. MakeEnumerationType and
 * MakeRecordType append a new handle on every call.
 */
#include "engine/runtime/type_info.h"

#include <deque>

namespace engine {

namespace {
// Handles live for the whole process; a deque keeps their addresses stable.
std::deque<TypeInfo>& Owned() {
  static std::deque<TypeInfo> store;
  return store;
}
PTypeInfo Simple(UString name, TTypeKind kind) {
  TypeInfo& t = Owned().emplace_back();
  t.Name = std::move(name);
  t.Kind = kind;
  return &t;
}
}  // namespace

PTypeInfo TypeOf<bool>::Get() {
  static const PTypeInfo t = [] {
    TypeInfo& info = Owned().emplace_back();
    info.Name = u"Boolean";
    info.Kind = TTypeKind::tkEnumeration;
    info.EnumNames = {u"False", u"True"};
    return &info;
  }();
  return t;
}
// Only the inline Get calls Make, and Get caches the result in a static; each further call to Make
// would append another handle.
PTypeInfo TypeOf<TFloat>::Make() { return Simple(u"TFloat", TTypeKind::tkFloat); }
PTypeInfo TypeOf<std::int32_t>::Get() {
  static const PTypeInfo t = Simple(u"Integer", TTypeKind::tkInteger);
  return t;
}
PTypeInfo TypeOf<std::int64_t>::Get() {
  static const PTypeInfo t = Simple(u"Int64", TTypeKind::tkInt64);
  return t;
}
PTypeInfo TypeOf<UString>::Get() {
  static const PTypeInfo t = Simple(u"string", TTypeKind::tkString);
  return t;
}

PTypeInfo MakeEnumerationType(UString name, std::vector<UString> valueNames) {
  TypeInfo& info = Owned().emplace_back();
  info.Name = std::move(name);
  info.Kind = TTypeKind::tkEnumeration;
  info.EnumNames = std::move(valueNames);
  return &info;
}

TypeInfo* MakeRecordType(UString name) {
  TypeInfo& info = Owned().emplace_back();
  info.Name = std::move(name);
  info.Kind = TTypeKind::tkRecord;
  return &info;
}

}  // namespace engine

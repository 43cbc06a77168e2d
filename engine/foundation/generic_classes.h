// Class references of generic template instances. An instance is named after its template and
// its type arguments ("TGenericUnaryOperator<TFloat,Boolean>"), so that class discovery can tell
// it from a concrete class by the angle brackets in its name.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/runtime/object.h"
#include "engine/runtime/type_info.h"

namespace engine {

template <class C>
TClass GenericClassMeta(const char* templateName, std::initializer_list<PTypeInfo> arguments,
                        TClass parent) {
  UString name = FromUtf8(templateName) + u"<";
  bool first = true;
  for (PTypeInfo a : arguments) {
    if (!first) name += u",";
    name += a ? a->Name : UString(u"NULL");
    first = false;
  }
  name += u">";
  return NewClassMeta<C>(ToUtf8(name).c_str(), parent);
}

}  // namespace engine

// Declares and defines inline the class reference of a class template instance. `Parent` may
// contain commas (it is the rest of the arguments after the type-argument list).
#define ZV_GENERIC_CLASS(Name, TypeArgs, ...)                              \
 public:                                                                   \
  static ::engine::TClass StaticClass() {                                  \
    static const ::engine::TClass meta = ::engine::GenericClassMeta<Name>( \
        #Name, {ZV_UNPAREN TypeArgs}, __VA_ARGS__::StaticClass());         \
    return meta;                                                           \
  }                                                                        \
  ::engine::TClass ClassType() const override { return StaticClass(); }

#define ZV_UNPAREN(...) __VA_ARGS__

/*
 * Reads a dynamic value as a real or a Boolean by testing its stored type in turn, and throws
 * EInvalidCast through CannotConvert for any other type.
 */
#include "engine/foundation/value_reading.h"

#include <cstdint>

#include "engine/runtime/exceptions.h"

namespace engine {

namespace {
// Being marked noreturn lets ReadFloat and ReadBoolean end on this call with no return statement.
[[noreturn]] void CannotConvert(const TValue& v, const char16_t* target) {
  throw EInvalidCast(u"Invalid class typecast: " + v.TypeInfo()->Name + u" is not " + target);
}
}  // namespace

TFloat ReadFloat(const TValue& v) {
  if (v.IsEmpty()) return 0;
  if (v.IsType<TFloat>()) return v.AsFloat();
  if (v.IsType<std::int32_t>()) return v.AsInteger();
  if (v.IsType<std::int64_t>()) return static_cast<TFloat>(v.AsType<std::int64_t>());
  CannotConvert(v, u"TFloat");
}

bool ReadBoolean(const TValue& v) {
  if (v.IsEmpty()) return false;
  if (v.IsType<bool>()) return v.AsBoolean();
  CannotConvert(v, u"Boolean");
}

}  // namespace engine

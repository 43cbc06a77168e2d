// Conversions of a dynamic value to a real and to a Boolean, as the real operators and
// functions read their operands: the stored type is tested, an empty value
// reads as 0 (false), integers widen to reals, and anything else raises EInvalidCast.
#pragma once

#include "engine/runtime/value.h"

namespace engine {

TFloat ReadFloat(const TValue& v);
bool ReadBoolean(const TValue& v);

}  // namespace engine

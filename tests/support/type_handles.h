// Type handles the tests name again and again.
#pragma once

#include <vector>

#include "engine/runtime/type_info.h"

namespace engine::test_kit {

inline PTypeInfo Real() { return TypeInfoOf<TFloat>(); }
inline PTypeInfo Bool() { return TypeInfoOf<bool>(); }
inline PTypeInfo RealVector() { return TypeInfoOf<std::vector<TFloat>>(); }

}  // namespace engine::test_kit

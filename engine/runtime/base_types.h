// Engine-wide array types shared by every module. Arrays of objects do not own them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/object.h"
#include "engine/runtime/type_info.h"
#include "engine/runtime/ustring.h"

namespace engine {

using TIntArray = std::vector<std::int32_t>;
using TStringArray = std::vector<UString>;
using TObjectArray = std::vector<TObject*>;

}  // namespace engine

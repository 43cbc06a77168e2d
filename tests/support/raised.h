// What a call raised, for tests that compare an engine exception's class and message.
#pragma once

#include <functional>

#include "engine/runtime/exceptions.h"
#include "engine/runtime/ustring.h"

namespace engine::test_kit {

struct Raised {
  UString kind;
  UString message;
};

// The class name and message of what `f` raises; empty texts when it raises nothing.
inline Raised RaisedBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return {e.ClassName(), e.Message()};
  }
  return {};
}

}  // namespace engine::test_kit

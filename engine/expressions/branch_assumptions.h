// Conditions known while one branch of an if is differentiated: the derivative of
// if{c}(a b) is if{c}(a' b'), and a' is only ever calculated where c holds, b' where it does
// not. A rule that would write its own if{c}(..) inside them needs only the branch that counts
// there, which keeps repeated derivatives from carrying branches that are never calculated.
#pragma once

#include <optional>
#include <vector>

#include "engine/runtime/ustring.h"

namespace engine {

class TBranchAssumption {
 public:
  // While this lives, the condition written `condition` is taken to be `holds`.
  TBranchAssumption(UString condition, bool holds) {
    Known().push_back({std::move(condition), holds});
  }
  ~TBranchAssumption() { Known().pop_back(); }
  TBranchAssumption(const TBranchAssumption&) = delete;
  TBranchAssumption& operator=(const TBranchAssumption&) = delete;

  // Whether the condition written `condition` holds in the branch being differentiated, when
  // that is known.
  static std::optional<bool> Of(const UString& condition) {
    const auto& known = Known();
    for (auto it = known.rbegin(); it != known.rend(); ++it) {
      if (it->first == condition) return it->second;
    }
    return std::nullopt;
  }

 private:
  static std::vector<std::pair<UString, bool>>& Known() {
    thread_local std::vector<std::pair<UString, bool>> known;
    return known;
  }
};

}  // namespace engine

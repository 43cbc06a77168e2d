// Bounds of the simplification and expansion passes of the chain kinds (sums, products,
// powers). Internal to engine/expressions; not part of the node API.
#pragma once

#include <cstddef>

namespace engine::chain_limits {

// Expansion never builds more terms than this; a larger expansion raises instead of
// exhausting memory ((a+b+c+d)^1000 would give 4^1000 terms).
inline constexpr std::size_t ExpansionTermLimit = 10000;

// Re-runs of a pass stop here: every re-run strictly changes the chain, so reaching the bound
// means a fault, reported instead of looping for ever.
inline constexpr int PassRepeatLimit = 100000;

// Raises EZovezudi naming ExpansionTermLimit when `terms` exceeds it.
void CheckExpansionSize(std::size_t terms);
// Raises EZovezudi naming the pass when a pass repeats beyond PassRepeatLimit.
void CheckPassRepeat(int count, const char16_t* pass);

}  // namespace engine::chain_limits

#include "engine/foundation/text_structure.h"

#include <algorithm>

#include "engine/foundation/syntactic_elements.h"

namespace engine {

TTextStructure::TTextStructure(UStringView text) {
  const std::size_t n = text.size();
  const std::size_t kinds = LevelPairs.size();
  FMatch.assign(n, -1);
  FBars.assign(n + 1, 0);
  FLevels.assign(kinds, std::vector<int>(n + 1, 0));
  std::vector<int> open;
  std::vector<int> level(kinds, 0);
  std::uint32_t bars = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    FBars[i] = bars;
    for (std::size_t b = 0; b < OutfixSigns.size() && b < 32; ++b) {
      if (OutfixSigns[b] != c) continue;
      bars ^= std::uint32_t(1) << b;
      FHasBars = true;
    }
    for (std::size_t k = 0; k < kinds; ++k) FLevels[k][i] = level[k];
    for (std::size_t k = 0; k < kinds; ++k) {
      const int d = LevelPairs[k].Counter(c);
      if (d == 0) continue;
      level[k] += d;
      if (d > 0) {
        open.push_back(static_cast<int>(i));
      } else if (!open.empty()) {
        const auto opening = static_cast<std::size_t>(open.back());
        if (LevelPairs[k].FOpening != text[opening]) FNested = false;
        FMatch[opening] = static_cast<int>(i);
        open.pop_back();
      } else {
        FNested = false;
      }
      break;
    }
  }
  FBars[n] = bars;
  if (!open.empty()) FNested = false;
  for (std::size_t k = 0; k < kinds; ++k) FLevels[k][n] = level[k];
  // The next smaller level after each position, per kind, with a stack of positions whose
  // levels only grow from the bottom.
  FDrop.assign(n + 1, static_cast<int>(n) + 1);
  std::vector<int> stack;
  for (std::size_t k = 0; k < kinds; ++k) {
    const std::vector<int>& l = FLevels[k];
    stack.clear();
    for (std::size_t i = 0; i <= n; ++i) {
      while (!stack.empty() && l[static_cast<std::size_t>(stack.back())] > l[i]) {
        int& drop = FDrop[static_cast<std::size_t>(stack.back())];
        drop = std::min(drop, static_cast<int>(i));
        stack.pop_back();
      }
      stack.push_back(static_cast<int>(i));
    }
  }
}

bool TTextStructure::IsBalanced(int first, int last) const {
  if (FDrop[static_cast<std::size_t>(first)] <= last) return false;
  for (const std::vector<int>& l : FLevels)
    if (l[static_cast<std::size_t>(first)] != l[static_cast<std::size_t>(last)]) return false;
  return true;
}

}  // namespace engine

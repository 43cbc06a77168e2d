#include "engine/foundation/text_structure.h"

#include <algorithm>

#include "engine/foundation/syntactic_elements.h"

namespace engine {

namespace {
// The open brackets while the text is read; kept between texts, so that reading one allocates
// nothing but the structure itself.
thread_local std::vector<int> OpenBrackets;
}  // namespace

TTextStructure::TTextStructure(UStringView text) : FText(text) {
  const std::size_t n = text.size();
  FMatch.assign(n, kPlain);
  std::vector<int>& open = OpenBrackets;
  open.clear();
  std::uint32_t bars = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (FHasBars) FBars[i] = bars;
    for (std::size_t b = 0; b < OutfixSigns.size() && b < 32; ++b) {
      if (OutfixSigns[b] != c) continue;
      if (!FHasBars) FBars.assign(n + 1, 0);
      FHasBars = true;
      bars ^= std::uint32_t(1) << b;
    }
    for (std::size_t k = 0; k < LevelPairs.size(); ++k) {
      const int d = LevelPairs[k].Counter(c);
      if (d == 0) continue;
      FMatch[i] = d > 0 ? kOpen : kClose;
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
  if (FHasBars) FBars[n] = bars;
  if (!open.empty()) FNested = false;
  if (!FNested) FindDrops();
}

// Per kind, the levels before each position and the first position after which some kind's
// level falls below its level at a position (the next smaller level, with a stack of positions
// whose levels only grow from the bottom).
void TTextStructure::FindDrops() {
  const std::size_t n = FText.size();
  const std::size_t kinds = LevelPairs.size();
  FLevels.assign(kinds, std::vector<int>(n + 1, 0));
  for (std::size_t k = 0; k < kinds; ++k) {
    int level = 0;
    for (std::size_t i = 0; i < n; ++i) {
      FLevels[k][i] = level;
      level += LevelPairs[k].Counter(FText[i]);
    }
    FLevels[k][n] = level;
  }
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
  if (FNested) {
    // Brackets nest properly: the part is balanced when no bracket closes at its top level and
    // every group opened there closes within it.
    for (int p = first; p < last; ++p) {
      if (Opens(p)) {
        p = FMatch[static_cast<std::size_t>(p)];
        if (p < 0 || p >= last) return false;
      } else if (Closes(p)) {
        return false;
      }
    }
    return true;
  }
  if (FDrop[static_cast<std::size_t>(first)] <= last) return false;
  for (const std::vector<int>& l : FLevels)
    if (l[static_cast<std::size_t>(first)] != l[static_cast<std::size_t>(last)]) return false;
  return true;
}

}  // namespace engine

#include "engine/foundation/text_structure.h"

#include <algorithm>
#include <array>

#include "engine/foundation/syntactic_elements.h"

namespace engine {

namespace {
// The open brackets while the text is read; kept between texts, so that reading one allocates
// nothing but the structure itself.
thread_local std::vector<int> OpenBrackets;

// What a character is to the structure: the bar of OutfixSigns it toggles (or -1) and the pair
// of LevelPairs it opens (+1) or closes (-1), by the first pair that counts it.
struct TCharRole {
  signed char Bar = -1;
  signed char Pair = -1;
  signed char Counter = 0;
};

TCharRole RoleOf(char16_t c) {
  TCharRole role;
  for (std::size_t b = 0; b < OutfixSigns.size() && b < 32; ++b)
    if (OutfixSigns[b] == c) {
      role.Bar = static_cast<signed char>(b);
      break;
    }
  for (std::size_t k = 0; k < LevelPairs.size(); ++k) {
    const int d = LevelPairs[k].Counter(c);
    if (d == 0) continue;
    role.Pair = static_cast<signed char>(k);
    role.Counter = static_cast<signed char>(d);
    break;
  }
  return role;
}

// The roles of the ASCII characters, read once from the sign lists (which are fixed from
// start-up on); nullptr before start-up.
const std::array<TCharRole, 128>* AsciiRoles() {
  if (LevelPairs.empty()) return nullptr;
  static const std::array<TCharRole, 128> roles = [] {
    std::array<TCharRole, 128> r;
    for (std::size_t c = 0; c < r.size(); ++c) r[c] = RoleOf(static_cast<char16_t>(c));
    return r;
  }();
  return &roles;
}
}  // namespace

TTextStructure::TTextStructure(UStringView text) : FText(text) {
  const std::size_t n = text.size();
  FMatch.assign(n, kPlain);
  std::vector<int>& open = OpenBrackets;
  open.clear();
  std::uint32_t bars = 0;
  const std::array<TCharRole, 128>* ascii = AsciiRoles();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (FHasBars) FBars[i] = bars;
    const TCharRole role = ascii != nullptr && c < 128 ? (*ascii)[c] : RoleOf(c);
    if (role.Bar >= 0) {
      if (!FHasBars) FBars.assign(n + 1, 0);
      FHasBars = true;
      bars ^= std::uint32_t(1) << role.Bar;
    }
    if (role.Pair < 0) continue;
    FMatch[i] = role.Counter > 0 ? kOpen : kClose;
    if (role.Counter > 0) {
      open.push_back(static_cast<int>(i));
    } else if (!open.empty()) {
      const auto opening = static_cast<std::size_t>(open.back());
      if (LevelPairs[static_cast<std::size_t>(role.Pair)].FOpening != text[opening])
        FNested = false;
      FMatch[opening] = static_cast<int>(i);
      open.pop_back();
    } else {
      FNested = false;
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

// The bracket and bar structure of one formula text, found in one pass, so that the recognisers
// of the tree builder can answer for any part of the text without reading the part again
// character by character: where each bracket group ends, whether a part is balanced, and which
// outfix bars are open at a position.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/ustring.h"

namespace engine {

class TTextStructure {
 public:
  // Positions are 0-based. The brackets are those of LevelPairs, the bars those of OutfixSigns.
  // The text must outlive the structure.
  explicit TTextStructure(UStringView text);

  // The position where the group opened at `open` closes: the first later position at which
  // the brackets of every kind together come back to the depth before `open`, whatever the
  // kind of the closing symbol; -1 when the text ends first (or `open` opens nothing).
  int Match(int open) const { return FMatch[static_cast<std::size_t>(open)]; }
  // The character at `position` opens / closes a bracket of LevelPairs.
  bool Opens(int position) const { return FMatch[static_cast<std::size_t>(position)] >= kOpen; }
  bool Closes(int position) const { return FMatch[static_cast<std::size_t>(position)] == kClose; }
  // The bars open before `position` (one bit per bar of OutfixSigns, set while it is open);
  // `position` may be the length of the text.
  std::uint32_t Bars(int position) const {
    return FHasBars ? FBars[static_cast<std::size_t>(position)] : 0;
  }
  // Every kind of bracket in [first, last) closes no more often than it opened at any point,
  // and each kind has closed as often as it opened at the end: the part is balanced kind by
  // kind (though not necessarily nested properly).
  bool IsBalanced(int first, int last) const;
  // Every closing symbol closes the innermost open bracket, of its own kind, and none is open
  // at the end.
  bool IsNested() const { return FNested; }
  // Some outfix bar occurs in the text.
  bool HasBars() const { return FHasBars; }

 private:
  // FMatch of a character that is no bracket, and of a closing symbol; -1 (kOpen) is an
  // opening that never closes.
  static constexpr int kPlain = -3;
  static constexpr int kClose = -2;
  static constexpr int kOpen = -1;

  void FindDrops();

  UStringView FText;
  std::vector<int> FMatch;
  std::vector<std::uint32_t> FBars;
  // Only for a text whose brackets do not nest properly: per pair of LevelPairs, openings minus
  // closings before each position (0 to the length), and the first position after which some
  // kind's level falls below its level at the index.
  std::vector<std::vector<int>> FLevels;
  std::vector<int> FDrop;
  bool FNested = true;
  bool FHasBars = false;
};

}  // namespace engine

// Character classes, operator sign sets and bracket pairs of the formula text language.
// The lists are filled once by SyntacticElementsStartup() and read-only afterwards; list order
// is significant (membership is a linear search, level counters follow LevelPairs order).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/ustring.h"

namespace engine {

// A pair of bracketing characters.
struct TSymbolPair {
  char16_t FOpening = 0;
  char16_t FClosing = 0;

  constexpr TSymbolPair() = default;
  constexpr TSymbolPair(char16_t c1, char16_t c2) : FOpening(c1), FClosing(c2) {}
  static constexpr TSymbolPair Create(char16_t c1, char16_t c2) { return TSymbolPair(c1, c2); }

  // +1 for the opening symbol, else -1 for the closing one, else 0 (equal symbols count +1).
  constexpr int Counter(char16_t c) const {
    if (c == FOpening) return 1;
    if (c == FClosing) return -1;
    return 0;
  }
  constexpr bool operator==(const TSymbolPair&) const = default;
  // The two symbols side by side, e.g. "()".
  UString ToString() const { return UString{FOpening, FClosing}; }
};

// 1-based positions of a matched opening and closing symbol; (0, 0) while none is found.
struct TPairIndexes {
  std::int32_t FIndex1 = 0;
  std::int32_t FIndex2 = 0;

  constexpr TPairIndexes() = default;
  constexpr TPairIndexes(std::int32_t i1, std::int32_t i2) : FIndex1(i1), FIndex2(i2) {}
  static constexpr TPairIndexes Create(std::int32_t i1, std::int32_t i2) {
    return TPairIndexes(i1, i2);
  }

  // The span with both symbols.
  constexpr std::int32_t Length() const { return FIndex2 - FIndex1 + 1; }
  // The text strictly between the symbols.
  constexpr std::int32_t InnerLength() const { return FIndex2 - FIndex1 - 1; }
  constexpr bool operator==(const TPairIndexes&) const = default;
  // "PairIndexes (i1,i2):length".
  UString ToString() const;
};

using TCharList = std::vector<char16_t>;
using TSymbolPairList = std::vector<TSymbolPair>;

// Bracket pairs.
inline constexpr TSymbolPair ParenthesisPair{u'(', u')'};
inline constexpr TSymbolPair BracketPair{u'[', u']'};
inline constexpr TSymbolPair BracePair{u'{', u'}'};
inline constexpr TSymbolPair ArrayPair = BracketPair;

// The nesting levels of every split: "()", "[]", "{}"; a pair's index is its level counter.
extern const TSymbolPairList& LevelPairs;

// Character classes (empty before start-up).
extern const TCharList& Letters;  // A-Z, a-z, then the 48 Greek letters
extern const TCharList& Digits;   // 0-9
// Sign sets of the operator classes.
extern const TCharList& LogicalSigns;     // & \ (U+005C)
extern const TCharList& RelationalSigns;  // ≡ ≈ ≠ > < ≥ ≤
extern const TCharList& SumSigns;         // + -
extern const TCharList& ProductSigns;     // * / • ×
extern const TCharList& PowerSigns;       // ^
extern const TCharList& ArrowSigns;       // ← → ↑ ↓ ↔ ↕
extern const TCharList& PrefixSigns;      // ¬ - √ ~ ? # ∆ ∑ ∏
extern const TCharList& PostfixSigns;     // ! ' `
extern const TCharList& OutfixSigns;      // | ‖ (each is both opening and closing bar)
extern const TCharList& BinarySigns;      // the six binary sets, logical to arrow
extern const TCharList& OpeningSymbols;   // ( { [
extern const TCharList& ClosingSymbols;   // ) } ]

// Linear membership test over a character list.
bool ContainsChar(const TCharList& list, char16_t c);

// Module start-up (fills the lists once) and shut-down (empties them).
void SyntacticElementsStartup();
void SyntacticElementsShutdown();

}  // namespace engine

// The engine's one table of display symbols: Greek letters, subscript and superscript digits
// and the short rows of script signs, with their look-ups.
#pragma once

#include <array>
#include <span>

namespace engine {

// The whole table, row after row; entry 0 is the "no symbol" character (code 0).
inline constexpr std::array<char16_t, 85> DisplaySymbols = {
    // no symbol
    0,
    // Greek capitals (U+03A2 is unassigned and skipped)
    0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397, 0x0398, 0x0399, 0x039A, 0x039B, 0x039C,
    0x039D, 0x039E, 0x039F, 0x03A0, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9,
    // Greek small letters (the final sigma U+03C2 is not a letter of ours)
    0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC,
    0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8, 0x03C9,
    // subscript digits 0..9
    0x2080, 0x2081, 0x2082, 0x2083, 0x2084, 0x2085, 0x2086, 0x2087, 0x2088, 0x2089,
    // superscript digits 0..9 (one, two and three live in Latin-1)
    0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079,
    // subscript signs: + - e at indexes 1, 2, 5
    0, 0x208A, 0x208B, 0, 0, 0x2091, 0, 0,
    // superscript signs: + - e I at indexes 1, 2, 5, 7
    0, 0x207A, 0x207B, 0, 0, 0x1D49, 0, 0x1D35};

// The rows of the table, indexed from 0.
inline constexpr std::span<const char16_t, 48> GreekLetters{DisplaySymbols.data() + 1, 48};
inline constexpr std::span<const char16_t, 10> SubscriptDigits{DisplaySymbols.data() + 49, 10};
inline constexpr std::span<const char16_t, 10> SuperscriptDigits{DisplaySymbols.data() + 59, 10};
inline constexpr std::span<const char16_t, 8> SubscriptSigns{DisplaySymbols.data() + 69, 8};
inline constexpr std::span<const char16_t, 8> SuperscriptSigns{DisplaySymbols.data() + 77, 8};

// Index of the first of the entries 0..high of `row` equal to `c`; -1 when none (or high < 0).
// `high` beyond the row is clipped to its last entry.
int IndexOfSymbol(std::span<const char16_t> row, int high, char16_t c);

// Entry `index` (0..7) of the subscript signs for script < 0, of the superscript signs for
// script > 0; code 0 for script 0 or an index outside 0..7.
char16_t SignSymbol(int index, int script);

// Index into GreekLetters of the capital (small = false) or small letter number `index`.
int GreekIndex(int index, bool small);

// Greek letter number `index` (0..23); raises EArgumentOutOfRangeException outside 0..23.
char16_t GreekLetter(int index, bool small);

}  // namespace engine

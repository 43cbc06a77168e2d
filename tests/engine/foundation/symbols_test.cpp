/*
 * Checks the display symbol tables and their lookups. The Greek row holds capitals and then small
 * letters. The subscript and superscript digit rows are indexed by digit value. IndexOfSymbol
 * searches up to a bound, and SignSymbol picks a script sign from an index and a script.
 * GreekIndex and GreekLetter map a letter number and case to a row entry, and throw when the
 * number is outside 0..23.
 */
#include "engine/foundation/symbols.h"

#include <gtest/gtest.h>

#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

// There are 24 capitals and 24 small letters, 48 entries in all. Skipping U+03A2 makes index 17
// the capital sigma. Skipping the final sigma keeps the small row parallel, so index 24+17=41
// holds the small sigma.
TEST(DisplaySymbols, GreekRowsSkipUnassignedCapitalAndFinalSigma) {
  EXPECT_EQ(GreekLetters[0], u'\u0391');
  EXPECT_EQ(GreekLetters[16], u'\u03A1');
  EXPECT_EQ(GreekLetters[17], u'\u03A3');  // U+03A2 is skipped
  EXPECT_EQ(GreekLetters[23], u'\u03A9');
  EXPECT_EQ(GreekLetters[24], u'\u03B1');
  EXPECT_EQ(GreekLetters[41], u'\u03C3');  // the final sigma U+03C2 is skipped
  EXPECT_EQ(GreekLetters[46], u'\u03C8');
  EXPECT_EQ(GreekLetters[47], u'\u03C9');
  for (char16_t c : GreekLetters) {
    EXPECT_NE(c, u'\u03A2');
    EXPECT_NE(c, u'\u03C2');
  }
}

TEST(DisplaySymbols, ScriptDigitsIndexedByValue) {
  for (int d = 0; d <= 9; ++d) EXPECT_EQ(SubscriptDigits[d], char16_t(0x2080 + d));
  // The superscript one, two and three sit at U+00B9, U+00B2 and U+00B3, outside the run that
  // starts at U+2070, so unlike the subscripts this row is not a plain offset from zero.
  const char16_t superscripts[10] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                     0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
  for (int d = 0; d <= 9; ++d) EXPECT_EQ(SuperscriptDigits[d], superscripts[d]) << d;
}

TEST(DisplaySymbols, IndexOfSymbol) {
  // IndexOfSymbol returns the entry's index or -1, and a plain ASCII '2' is not its superscript.
  EXPECT_EQ(IndexOfSymbol(SuperscriptDigits, 9, u'\u00B2'), 2);
  EXPECT_EQ(IndexOfSymbol(SuperscriptDigits, 9, u'2'), -1);
  EXPECT_EQ(IndexOfSymbol(SuperscriptDigits, 9, u'\u2070'), 0);
  // only the entries up to `high` are searched
  EXPECT_EQ(IndexOfSymbol(SuperscriptDigits, 1, u'\u00B2'), -1);
  // A negative bound searches nothing, so even entry 0 is not found.
  EXPECT_EQ(IndexOfSymbol(SuperscriptDigits, -1, u'\u2070'), -1);
  // a `high` beyond the row stays inside it
  EXPECT_EQ(IndexOfSymbol(SubscriptDigits, 1000, u'\u2089'), 9);
  // U+2070 is the superscript zero, which is absent from the subscript row, so a bound past the
  // end still gives -1.
  EXPECT_EQ(IndexOfSymbol(SubscriptDigits, 1000, u'\u2070'), -1);
}

// In these cases a negative script of any size picks a subscript sign and a positive one a
// superscript sign. Script 0 gives 0. An index with no sign in the chosen script, such as 7 as
// subscript, 8 as superscript or -1, also gives 0.
TEST(DisplaySymbols, SignSymbol) {
  struct Case {
    int index, script;
    char16_t expected;
  } cases[] = {
      {5, -1, u'\u2091'}, {7, -1, 0},        {7, 1, u'\u1D35'}, {1, 0, 0},   {1, -3, u'\u208A'},
      {2, 4, u'\u207B'},  {5, 1, u'\u1D49'}, {8, 1, 0},         {-1, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SignSymbol(c.index, c.script), c.expected) << c.index << " " << c.script;
}

TEST(DisplaySymbols, GreekLetterLookUp) {
  // GreekIndex adds 24 for a small letter, so capital pi at 15 maps to small pi at 39.
  EXPECT_EQ(GreekIndex(15, false), 15);
  EXPECT_EQ(GreekIndex(15, true), 39);
  EXPECT_EQ(GreekLetter(15, false), u'\u03A0');
  EXPECT_EQ(GreekLetter(15, true), u'\u03C0');
  // Letter number 17 is sigma in both cases because both rows skip the same slot.
  EXPECT_EQ(GreekLetter(17, true), u'\u03C3');
  EXPECT_THROW(GreekLetter(24, false), EArgumentOutOfRangeException);
  EXPECT_THROW(GreekLetter(-1, true), EArgumentOutOfRangeException);
}

}  // namespace
}  // namespace engine

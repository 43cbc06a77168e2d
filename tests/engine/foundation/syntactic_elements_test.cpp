/*
 * Checks the syntactic element lists: symbol pairs that count nesting, index pairs that mark a
 * bracketed span, and the character lists of letters, digits and operator signs. Letters chains
 * the Latin capitals, the Latin small letters and the 48 Greek entries to make 100. BinarySigns
 * joins six sign classes in a fixed order. The last test checks that start-up is counted, so a
 * nested start-up followed by one shut-down leaves every list filled.
 */
#include "engine/foundation/syntactic_elements.h"

#include <gtest/gtest.h>

#include "engine/foundation/symbols.h"

namespace engine {
namespace {

// Counter returns +1 for the pair's opening symbol, -1 for its closing symbol and 0 for anything
// else, so a scan can keep a running depth.
TEST(SymbolPair, CounterEqualityAndText) {
  EXPECT_EQ(ParenthesisPair.Counter(u'('), 1);
  EXPECT_EQ(ParenthesisPair.Counter(u')'), -1);
  EXPECT_EQ(ParenthesisPair.Counter(u'x'), 0);
  // a pair of equal symbols always counts an opening
  const TSymbolPair bar = TSymbolPair::Create(u'|', u'|');
  EXPECT_EQ(bar.Counter(u'|'), 1);

  // ArrayPair and BracketPair are two names for equal pairs. Equality compares both symbols, so a
  // pair that shares only its opening symbol is different.
  EXPECT_TRUE(ArrayPair == BracketPair);
  EXPECT_TRUE(ParenthesisPair != BracePair);
  EXPECT_FALSE(TSymbolPair(u'(', u']') == ParenthesisPair);
  EXPECT_EQ(BracePair.ToString(), u"{}");
}

TEST(PairIndexes, LengthsAndText) {
  // Length counts both ends, 7-3+1=5. InnerLength leaves the ends out, 5-2=3, so adjacent indexes
  // 4 and 5 have no inner span.
  const TPairIndexes a = TPairIndexes::Create(3, 7);
  EXPECT_EQ(a.Length(), 5);
  EXPECT_EQ(a.InnerLength(), 3);
  EXPECT_EQ(a.ToString(), u"PairIndexes (3,7):5");
  EXPECT_EQ(TPairIndexes(4, 5).InnerLength(), 0);
  // A default-built pair equals (0,0).
  EXPECT_EQ(TPairIndexes(), TPairIndexes(0, 0));
}

// Index 0 is the parenthesis, 1 the bracket and 2 the brace.
TEST(SyntacticElements, LevelPairsInCounterOrder) {
  ASSERT_EQ(LevelPairs.size(), 3u);
  EXPECT_EQ(LevelPairs[0], ParenthesisPair);
  EXPECT_EQ(LevelPairs[1], BracketPair);
  EXPECT_EQ(LevelPairs[2], BracePair);
}

TEST(SyntacticElements, LettersAndDigits) {
  // 26 + 26 + 48 = 100, so index 52 starts the Greek row and the last entry is small omega.
  ASSERT_EQ(Letters.size(), 100u);
  EXPECT_EQ(Letters.front(), u'A');
  EXPECT_EQ(Letters[25], u'Z');
  EXPECT_EQ(Letters[26], u'a');
  EXPECT_EQ(Letters[52], GreekLetters[0]);
  EXPECT_EQ(Letters.back(), u'\u03C9');
  EXPECT_EQ(Digits, (TCharList{u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9'}));
}

// The lists compare as ordered sequences, so each check fixes both the contents and the order.
TEST(SyntacticElements, SignSetsInListOrder) {
  EXPECT_EQ(LogicalSigns, (TCharList{u'&', u'\\'}));
  EXPECT_EQ(RelationalSigns,
            (TCharList{u'\u2261', u'\u2248', u'\u2260', u'>', u'<', u'\u2265', u'\u2264'}));
  EXPECT_EQ(SumSigns, (TCharList{u'+', u'-'}));
  EXPECT_EQ(ProductSigns, (TCharList{u'*', u'/', u'\u2022', u'\u00D7'}));
  EXPECT_EQ(PowerSigns, (TCharList{u'^'}));
  EXPECT_EQ(ArrowSigns,
            (TCharList{u'\u2190', u'\u2192', u'\u2191', u'\u2193', u'\u2194', u'\u2195'}));
  // The prefix list holds the operator signs U+2206, U+2211 and U+220F rather than the Greek
  // capitals, and it shares minus with SumSigns.
  EXPECT_EQ(PrefixSigns, (TCharList{u'\u00AC', u'-', u'\u221A', u'~', u'?', u'#', u'\u2206',
                                    u'\u2211', u'\u220F'}));
  EXPECT_EQ(PostfixSigns, (TCharList{u'!', u'\'', u'`'}));
  EXPECT_EQ(OutfixSigns, (TCharList{u'|', u'\u2016'}));
  EXPECT_EQ(OpeningSymbols, (TCharList{u'(', u'{', u'['}));
  EXPECT_EQ(ClosingSymbols, (TCharList{u')', u'}', u']'}));
}

// The expected list is built by appending the six classes in order: 2+7+2+4+1+6 = 22 signs, from
// '&' to the last arrow.
TEST(SyntacticElements, BinarySignsConcatenateTheSixClasses) {
  TCharList expected;
  for (const TCharList* set :
       {&LogicalSigns, &RelationalSigns, &SumSigns, &ProductSigns, &PowerSigns, &ArrowSigns})
    expected.insert(expected.end(), set->begin(), set->end());
  EXPECT_EQ(BinarySigns, expected);
  ASSERT_EQ(BinarySigns.size(), 22u);
  EXPECT_EQ(BinarySigns.front(), u'&');
  EXPECT_EQ(BinarySigns.back(), u'\u2195');
}

TEST(SyntacticElements, GreekLettersAreNotOperatorLookAlikes) {
  // Δ Σ Π are letters; ∆ ∑ ∏ are operator signs
  const char16_t pairs[][2] = {
      {u'\u0394', u'\u2206'}, {u'\u03A3', u'\u2211'}, {u'\u03A0', u'\u220F'}};
  for (const auto& p : pairs) {
    // Each Greek capital is a letter and not a prefix sign, while its look-alike is a prefix sign
    // and not a letter.
    EXPECT_TRUE(ContainsChar(Letters, p[0]));
    EXPECT_FALSE(ContainsChar(PrefixSigns, p[0]));
    EXPECT_TRUE(ContainsChar(PrefixSigns, p[1]));
    EXPECT_FALSE(ContainsChar(Letters, p[1]));
  }
  // minus is both a sum sign and a prefix sign; ∂ and ∫ have recognisers of their own
  EXPECT_TRUE(ContainsChar(SumSigns, u'-'));
  EXPECT_TRUE(ContainsChar(PrefixSigns, u'-'));
  // Neither the partial-derivative sign nor the integral sign is listed as a prefix sign.
  EXPECT_FALSE(ContainsChar(PrefixSigns, u'\u2202'));
  EXPECT_FALSE(ContainsChar(PrefixSigns, u'\u222B'));
}

TEST(SyntacticElements, StartupIsCountedAndShutdownEmptiesLastTime) {
  // A second start-up neither duplicates the lists nor lets the first shut-down free them.
  SyntacticElementsStartup();
  EXPECT_EQ(Letters.size(), 100u);
  SyntacticElementsShutdown();
  EXPECT_EQ(Letters.size(), 100u);
  EXPECT_EQ(BinarySigns.size(), 22u);
}

}  // namespace
}  // namespace engine

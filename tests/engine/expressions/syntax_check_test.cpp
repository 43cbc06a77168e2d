/*
 * Checks TSyntax::Check against a table of texts, each with the class of error it must raise and
 * the two positions that error carries. Check reports a fault by throwing ESyntax, whose Error()
 * gives the class name, the positions and a message. Further tests pin the messages, the symbol
 * pair an error carries, a few entries of the forbidden-pair and begin/end lists, and that
 * PairsNotAllowedRule gives the same answer for the list from ForbiddenPairs() as for a copy of
 * it.
 */
#include "engine/expressions/syntax_check.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/foundation/syntax_errors.h"
#include "engine/foundation/zovezudi_exceptions.h"

using namespace engine;

namespace {

// Position1 and Position2 are compared only when Kind is not empty.
struct Finding {
  const char16_t* Text;
  const char* Kind;  // the class name of the error, or "" when the text passes
  int Position1;
  int Position2;
};

// Runs the check and reports the error it raised, if any.
std::string KindOf(const UString& text, int& p1, int& p2, UString& description) {
  // When Check does not throw, the result is empty and p1, p2 and description keep their old
  // values. Exceptions other than ESyntax pass through to the test.
  try {
    TSyntax::Check(text);
    return "";
  } catch (const ESyntax& e) {
    p1 = e.Error()->Position1();
    p2 = e.Error()->Position2();
    description = e.Message();
    return ToUtf8(e.Error()->ClassName());
  }
}

class SyntaxFindings : public ::testing::TestWithParam<Finding> {};

TEST_P(SyntaxFindings, ReportsTheFirstFailingRuleWithItsPositions) {
  const Finding& f = GetParam();
  int p1 = 0, p2 = 0;
  UString description;
  EXPECT_EQ(KindOf(f.Text, p1, p2, description), f.Kind) << ToUtf8(f.Text);
  if (*f.Kind) {
    EXPECT_EQ(p1, f.Position1) << ToUtf8(f.Text);
    EXPECT_EQ(p2, f.Position2) << ToUtf8(f.Text);
  }
}

// Positions count from 1. "*x" fails at 1,1; a forbidden pair gives the positions of both of its
// characters, as "x*-2" gives 2,3; an end error gives the last position, as "x-" gives 2. Negative
// exponents and "(-x)" pass. "2(a)" passes while "(a)2" does not.
INSTANTIATE_TEST_SUITE_P(
    Table, SyntaxFindings,
    ::testing::Values(
        Finding{u"", "", 0, 0}, Finding{u"x^-2", "", 0, 0}, Finding{u"x>-1", "", 0, 0},
        Finding{u"x\u2192-1", "", 0, 0}, Finding{u"(-x)", "", 0, 0},
        Finding{u"x*-2", "TInvalidConstructionError", 2, 3},
        Finding{u"x+-2", "TInvalidConstructionError", 2, 3},
        Finding{u"--x", "TInvalidConstructionError", 1, 2},
        Finding{u"x-+y", "TInvalidConstructionError", 2, 3},
        Finding{u"(a)(b)", "TInvalidConstructionError", 3, 4},
        Finding{u"(a)b", "TInvalidConstructionError", 3, 4},
        Finding{u"(a)2", "TInvalidConstructionError", 3, 4}, Finding{u"2(a)", "", 0, 0},
        Finding{u"a+*b-/c", "TInvalidConstructionError", 5, 6}, Finding{u"-x", "", 0, 0},
        Finding{u"\u221Ax", "", 0, 0}, Finding{u"*x", "TInvalidBeginSymbolError", 1, 1},
        Finding{u"&x", "TInvalidBeginSymbolError", 1, 1}, Finding{u"x!", "", 0, 0},
        Finding{u"x-", "TInvalidEndSymbolError", 2, 2},
        Finding{u"x\u221A", "TInvalidEndSymbolError", 2, 2},
        Finding{u")a(", "TUnexpectedParanthesis", 1, 1},
        Finding{u"(a]", "TParanthesisExpectedButFound", 3, 3},
        Finding{u"((a)", "TParanthesisExpected", 4, 4}, Finding{u"|a|", "", 0, 0},
        Finding{u"|a", "TClosingSymbolParityError", 2, 2},
        Finding{u"|(a|)", "TParanthesisMustBeClosedError", 4, 4},
        // Bars are checked before brackets, brackets before neighbours and end symbols.
        Finding{u"(a+*b|", "TClosingSymbolParityError", 6, 6},
        Finding{u"(a+*b", "TParanthesisExpected", 5, 5}));

// The message names the missing bracket, or quotes the two characters of the forbidden pair.
TEST(SyntaxCheck, MessagesNameTheFault) {
  int p1, p2;
  UString description;
  KindOf(u"(a", p1, p2, description);
  EXPECT_EQ(description, u"Syntax error. Paranthesis ) expected.");
  KindOf(u"a+*b", p1, p2, description);
  EXPECT_EQ(description, u"Syntax error. Invalid construction +*.");
}

// For "(a]" the pair is the expected ')' and the found ']'. For "((a)" it is the bracket that was
// opened and the one expected to close it.
TEST(SyntaxCheck, CarriedPairsDescribeTheMismatch) {
  try {
    TSyntax::Check(u"(a]");
    FAIL();
  } catch (const ESyntax& e) {
    auto* err = dynamic_cast<const TParanthesisExpectedButFound*>(e.Error());
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->Errorpair(), TSymbolPair(u')', u']'));
  }
  try {
    TSyntax::Check(u"((a)");
    FAIL();
  } catch (const ESyntax& e) {
    auto* err = dynamic_cast<const TParanthesisExpected*>(e.Error());
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->Errorpair(), TSymbolPair(u'(', u')'));
  }
}

// '^-' and '(-' are not in the list, which is what lets "x^-2" and "(-x)" pass. The begin list
// must start with '&' and the end list must end with '∏'.
TEST(SyntaxCheck, ForbiddenPairsKeepTheirExceptions) {
  const auto& f = ForbiddenPairs();
  auto has = [&](char16_t a, char16_t b) {
    return std::find(f.begin(), f.end(), TSymbolPair(a, b)) != f.end();
  };
  EXPECT_FALSE(has(u'^', u'-'));
  EXPECT_FALSE(has(u'(', u'-'));
  EXPECT_TRUE(has(u'(', u'+'));
  EXPECT_TRUE(has(u'-', u'-'));
  EXPECT_TRUE(has(u')', u'('));
  EXPECT_EQ(InvalidBeginSymbols().front(), u'&');
  EXPECT_EQ(InvalidEndSymbols().back(), u'\u220F');
}

// The check answers the common pairs from a table of its own; over generated texts of signs,
// brackets, letters, digits and symbols beyond ASCII it must find the same last forbidden pair,
// at the same position, as a plain search of the list.
TEST(SyntaxCheck, ForbiddenPairsFoundAsAPlainSearchFindsThem) {
  // The copy is a separate object, so the first call gets the list that ForbiddenPairs() returns,
  // and the second gets an equal list at another address.
  const TSymbolPairList plain = ForbiddenPairs();  // a copy: searched entry by entry
  // The alphabet mixes signs, every bracket kind, a blank, letters, digits and symbols beyond
  // ASCII, so pairs both inside and outside any table of common pairs come up.
  const UString alphabet =
      u"+-*/^&\\=<>!'`()[]{}|\u2016 ax1e.\u2202\u222B\u221A\u00AC\u2211\u2264\u2261\u00D7\u03C0";
  // The fixed seed makes the same 3000 texts every run. Each is 1 to 12 characters long, from 1 +
  // random() % 12.
  std::mt19937 random(33);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 3000; ++i) {
    UString text;
    for (int n = 1 + static_cast<int>(random() % 12); n > 0; --n) text += alphabet[pick(random)];
    std::int32_t fastIndex, plainIndex;
    TSymbolPair fastPair, plainPair;
    const int fast = TSyntax::PairsNotAllowedRule(text, ForbiddenPairs(), fastIndex, fastPair);
    const int expected = TSyntax::PairsNotAllowedRule(text, plain, plainIndex, plainPair);
    // The result, the index and the pair must all match. ASSERT stops at the first text that
    // differs and prints it.
    ASSERT_EQ(fast, expected) << ToUtf8(text);
    ASSERT_EQ(fastIndex, plainIndex) << ToUtf8(text);
    ASSERT_EQ(fastPair, plainPair) << ToUtf8(text);
  }
}

}  // namespace

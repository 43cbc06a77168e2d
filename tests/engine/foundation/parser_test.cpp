/*
 * Tests TParser's recognisers, which read a text at bracket depth zero and decide which construct
 * of the expression language it is. The constructs are names, chains of binary operators, unary
 * forms, calls, array items, vectors and matrices, derivatives, integrals, sequences, ranges and
 * assignments. Each recogniser returns a flag and fills out-parameters. Many tests seed those with
 * "stale" values so that leftover content after a failure is caught. The decimal separator is
 * global state, so the variable-name test resets it when done. A seeded random test at the end
 * checks that split chains rebuild into their text and that no recogniser throws.
 */
#include "engine/foundation/parser.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/foundation/builder.h"
#include "engine/runtime/format_settings.h"

namespace engine {
namespace {

using S = TStringArray;

// A valid name starts with a letter of any script. After that it may hold letters, underscores,
// decimal digits of category Nd (Arabic-Indic ones included), and subscript or superscript digits.
// Empty text, a leading digit or underscore, a space, a sign, or a vulgar fraction such as
// one-half make it invalid.
TEST(ParserCharacters, IsValidName) {
  const struct {
    const char16_t* text;
    bool valid;
  } cases[] = {
      {u"x", true},
      {u"x\u2081", true},  // x₁
      {u"\u0394t", true},
      {u"a_b2", true},  // Δt
      {u"x\u00B2", true},
      {u"T2", true},  // x²
      {u"\u03B1", true},
      {u"v_max", true},          // α
      {u"\u00E9t\u00E9", true},  // été: any Unicode letter
      {u"2x", false},
      {u"_a", false},
      {u"x y", false},
      {u"", false},
      {u"x-1", false},
      {u"\u2081x", false},  // ₁x
      {u"\u2206x", false},  // ∆ is a sign
      {u"x\u0663", true},   // Arabic-Indic digit three (Nd)
      {u"x\u00BD", false},  // ½ is not a decimal digit
  };
  for (const auto& c : cases) EXPECT_EQ(TParser::IsValidName(c.text), c.valid) << UString(c.text);
}

// A variable name is a valid name that no literal reader accepts: the quick answer for plain
// ASCII names must be the full one for every name, the ones that read as constants too, under
// every separator (a letter among them, which makes "x5" a number).
TEST(ParserCharacters, IsVariableNameIsAValidNameThatReadsAsNoLiteral) {
  // Constants are matched on the whole text. "e", "I", "Pi", pi and infinity are literals, while
  // "E", "Pie", "Ix" and "e2" remain names. The boolean words also match in mixed case, as "fAlSe"
  // shows.
  const struct {
    const char16_t* text;
    bool variable;  // with "." as the separator
  } cases[] = {
      {u"x", true},         {u"y", true},       {u"t", true},      {u"x1", true},
      {u"v_max", true},     {u"Z9_", true},     {u"i", true},      {u"E", true},
      {u"p", true},         {u"n", true},       {u"f", true},      {u"Tx", true},
      {u"e", false},        {u"I", false},      {u"Pi", false},    {u"Inf", false},
      {u"Infinity", false}, {u"INF", false},    {u"NaN", false},   {u"NAN", false},
      {u"True", false},     {u"TRUE", false},   {u"false", false}, {u"fAlSe", false},
      {u"e2", true},        {u"E5", true},      {u"Ix", true},     {u"Pie", true},
      {u"\u03C0", false},   {u"\u221E", false}, {u"\u03B1", true}, {u"\u00E9t\u00E9", true},
      {u"x\u2081", true},   {u"2x", false},     {u"1e5", false},   {u"2I", false},
      {u"_a", false},       {u"", false},       {u"x y", false},   {u"x.5", false},
      {u"a,5", false},      {u"xI", true},      {u"x2I", true},    {u"Nx", true},
  };
  // The separators 'x', '_' and 'a' are name characters themselves, so they change which texts
  // read as literals. The table's own expectation is compared only under '.'.
  for (const char16_t separator : {u'.', u',', u'x', u'_', u'a'}) {
    SetDecimalSeparator(separator);
    for (const auto& c : cases) {
      const UString name = c.text;
      // This is the full answer IsVariableName must agree with under every separator.
      const bool full = TParser::IsValidName(name) && !TParser::IsLiteral(name);
      EXPECT_EQ(TParser::IsVariableName(name), full)
          << ToUtf8(name) << " under " << static_cast<char>(separator);
      if (separator == u'.') {
        EXPECT_EQ(full, c.variable) << ToUtf8(name);
      }
    }
  }
  SetDecimalSeparator(u'x');
  EXPECT_FALSE(TParser::IsVariableName(u"x5"));
  EXPECT_TRUE(TParser::IsVariableName(u"y5"));
  // Sets the separator back to '.', the one the table was written for. It is global, so leaving
  // 'x' in place would change later tests.
  SetDecimalSeparator(u'.');
}

// Both ends of the subscript digit run and two superscript digits are members. The set holds
// twenty symbols in all.
TEST(ParserCharacters, ScriptSymbols) {
  EXPECT_TRUE(TParser::IsScriptSymbol(u'\u2080'));
  EXPECT_TRUE(TParser::IsScriptSymbol(u'\u2089'));
  EXPECT_TRUE(TParser::IsScriptSymbol(u'\u00B9'));
  EXPECT_TRUE(TParser::IsScriptSymbol(u'\u2079'));
  EXPECT_FALSE(TParser::IsScriptSymbol(u'2'));
  EXPECT_FALSE(TParser::IsScriptSymbol(u'\u208A'));  // subscript plus is a sign, not a digit
  EXPECT_EQ(ScriptSymbols.size(), 20u);
}

// Indexes are 1-based. In "1e-5", position 3 is the '-'. It counts as an exponent sign only when
// an 'e' or 'E' sits just before it, a decimal digit just before that, and a decimal digit just
// after. "1e-", "xe-5" and "e-5" fail one of these, and an index past the end gives false.
TEST(ParserCharacters, IsExponentSign) {
  const struct {
    const char16_t* text;
    int index;
    bool expected;
  } cases[] = {
      {u"1e-5", 3, true},       {u"2.5E+3", 5, true},    {u"e-5", 2, false},  {u"1e-x", 3, false},
      {u"1e-", 3, false},       {u"a-b", 2, false},      {u"xe-5", 3, false}, {u"1e-5", 1, false},
      {u"1e-5", 4, false},      {u"\u0661e-5", 3, true},  // Arabic-Indic one (Nd)
      {u"\u00B9e-5", 3, false},                           // superscript one is not a decimal digit
      {u"1e-5", 99, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TParser::IsExponentSign(c.text, c.index), c.expected)
        << UString(c.text) << " " << c.index;
    EXPECT_EQ(TParser::IsNotExponentSign(c.text, c.index), !c.expected);
  }
}

// A 1-based sign counts as prefix when it opens the text or follows an opening parenthesis,
// bracket, brace or '^'. After an operand, another binary sign such as '*', or an opening bar, it
// does not.
TEST(ParserCharacters, IsPrefixSign) {
  const struct {
    const char16_t* text;
    int index;
    bool expected;
  } cases[] = {
      {u"-x", 1, true},   {u"(-x)", 2, true}, {u"2^-3", 3, true},  {u"[-1]", 2, true},
      {u"{-1}", 2, true}, {u"a-b", 2, false}, {u"a*-b", 3, false}, {u"|-a|", 2, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TParser::IsPrefixSign(c.text, c.index), c.expected)
        << UString(c.text) << " " << c.index;
    EXPECT_EQ(TParser::IsNotPrefixSign(c.text, c.index), !c.expected);
  }
}

// LevelPairs holds parentheses, brackets and braces in that order. IsOpening and IsClosing return
// the pair's position 0, 1 or 2, or -1 for any other character.
TEST(ParserPairs, OpeningClosingAndLevels) {
  EXPECT_EQ(TParser::IsOpening(u'(', LevelPairs), 0);
  EXPECT_EQ(TParser::IsOpening(u'{', LevelPairs), 2);
  EXPECT_EQ(TParser::IsOpening(u')', LevelPairs), -1);
  EXPECT_EQ(TParser::IsClosing(u']', LevelPairs), 1);
  EXPECT_EQ(TParser::IsClosing(u'x', LevelPairs), -1);

  // UpdateLevel keeps one counter per pair plus a total, and letters leave both unchanged.
  std::vector<int> levels(3, 0);
  int total = 0;
  for (char16_t c : UString(u"([{x")) TParser::UpdateLevel(c, LevelPairs, levels, total);
  EXPECT_EQ(total, 3);
  EXPECT_EQ(levels, (std::vector<int>{1, 1, 1}));
  TParser::UpdateLevel(u'}', LevelPairs, levels, total);
  EXPECT_EQ(total, 2);
  // a kind of bracket closing more often than it opened makes the total negative at once
  TParser::UpdateLevel(u')', LevelPairs, levels, total);
  TParser::UpdateLevel(u')', LevelPairs, levels, total);
  // The counters are {-1, 1, 0} and would sum to 0, yet total is -1. A counter dropping below zero
  // sets the total negative instead of summing, so callers can test total < 0 for a misplaced
  // closing.
  EXPECT_EQ(levels[0], -1);
  EXPECT_EQ(total, -1);
}

// The pair found is the first of the wanted kind lying at depth zero of every other pair, with
// 1-based positions. In "[(a)](b)" the parentheses inside the brackets are skipped and 6..8 comes
// back. On failure the indexes still show what was seen: an opening left open keeps FIndex1, a
// closing met first keeps FIndex2, and otherwise both are 0, replacing the 99 seed.
TEST(ParserPairs, FindPairMultilevel) {
  const struct {
    const char16_t* text;
    int first;
    TSymbolPair pair;
    bool found;
    TPairIndexes indexes;
  } cases[] = {
      {u"f(g(x))+1", 1, ParenthesisPair, true, {2, 7}},
      {u"[(a)](b)", 1, ParenthesisPair, true, {6, 8}},
      {u")(", 1, ParenthesisPair, false, {0, 1}},
      {u"(a", 1, ParenthesisPair, false, {1, 0}},   // opened, never closed
      {u"a+b", 1, ParenthesisPair, false, {0, 0}},  // nothing recorded
      {u"f{(x)}(y)", 1, ParenthesisPair, true, {7, 9}},
      {u"f{1}(y)", 1, BracePair, true, {2, 4}},
      {u"m[1][2]", 5, BracketPair, true, {5, 7}},
      {u"(a)(b)", 4, ParenthesisPair, true, {4, 6}},   // search from a later position
      {u"(a)(b)", 3, ParenthesisPair, false, {0, 3}},  // starts on a closing symbol
      {u"(a)", 3, ParenthesisPair, false, {0, 0}},     // first not below the length
      {u"", 1, ParenthesisPair, false, {0, 0}},
      {u"a](b)", 1, ParenthesisPair, false, {0, 0}},  // another bracket closes first
  };
  for (const auto& c : cases) {
    TPairIndexes ix(99, 99);
    EXPECT_EQ(TParser::FindPairMultilevel(c.text, c.first, c.pair, LevelPairs, ix), c.found)
        << UString(c.text);
    EXPECT_EQ(ix, c.indexes) << UString(c.text) << " " << ix.ToString();
  }
}

TEST(ParserPairs, SubstringsAndSurrounders) {
  const UString text = u"ab(cd)e";
  // GetSubstring includes both pair positions and GetSubstringInside excludes them. Adjacent
  // positions 3 and 4 therefore give an empty inside.
  EXPECT_EQ(TParser::GetSubstring(text, TPairIndexes(3, 6)), u"(cd)");
  EXPECT_EQ(TParser::GetSubstringInside(text, TPairIndexes(3, 6)), u"cd");
  EXPECT_EQ(TParser::GetSubstringInside(text, TPairIndexes(3, 4)), u"");

  UString inside = u"junk";
  // The text counts as surrounded only when its first opening closes on its last character.
  // "(a)+(b)" closes at 3, so the answer is false and inside is cleared.
  EXPECT_TRUE(TParser::IsSurrounded(u"(a+b)", ParenthesisPair, LevelPairs, inside));
  EXPECT_EQ(inside, u"a+b");
  EXPECT_FALSE(TParser::IsSurrounded(u"(a)+(b)", ParenthesisPair, LevelPairs, inside));
  EXPECT_EQ(inside, u"");

  const struct {
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {u"((a+b))", u"a+b"}, {u"(a)+(b)", u"(a)+(b)"}, {u"((x))", u"x"}, {u"x", u"x"},
      {u"()", u""},         {u"((a)", u"((a)"},
  };
  // Surrounding pairs are stripped repeatedly while they enclose the whole text. "((a)" is not
  // enclosed, so it comes back unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(TParser::RemoveSurrounders(c.text, ParenthesisPair, LevelPairs), c.expected);
}

TEST(ParserSplit, GeneralSplitHandsBackPiecesAndSplitters) {
  TCharList splitters{u'?'};
  // The split happens only at separators outside every bracket and bar. splitters receives the
  // separator characters in order, one fewer than the pieces, and the '?' seed shows it is cleared
  // first.
  auto pieces = TParser::SplitMultilevel(u"a+b*(c+d)-e", SumSigns, LevelPairs, OutfixSigns, true,
                                         &CharacterRules, splitters);
  ASSERT_TRUE(pieces);
  EXPECT_EQ(*pieces, (S{u"a", u"b*(c+d)", u"e"}));
  EXPECT_EQ(splitters, (TCharList{u'+', u'-'}));

  // one piece: the piece and no splitters
  pieces = TParser::SplitMultilevel(u"(a+b)", SumSigns, LevelPairs, true, splitters);
  ASSERT_TRUE(pieces);
  EXPECT_EQ(*pieces, (S{u"(a+b)"}));
  EXPECT_TRUE(splitters.empty());

  // an empty text gives no list
  EXPECT_FALSE(TParser::SplitMultilevel(u"", SumSigns, LevelPairs, true, splitters));
}

TEST(ParserSplit, GeneralSplitFailures) {
  TCharList splitters;
  const char16_t* failing[] = {
      u"a++b",   // empty piece between separators
      u"a+",     // empty last piece
      u"+a",     // empty first piece
      u"a)+(b",  // a bracket closes before it opened
      u"a+(b",   // ends inside a bracket: the unfinished part is not dropped
      u"a+|b",   // ends inside a bar
  };
  for (const char16_t* text : failing) {
    // The seed shows that a failed split also empties splitters.
    splitters = {u'?'};
    EXPECT_FALSE(
        TParser::SplitMultilevel(text, SumSigns, LevelPairs, OutfixSigns, true, nullptr, splitters))
        << UString(text);
    EXPECT_TRUE(splitters.empty()) << UString(text);
  }
  // without checking pairs an unbalanced end keeps its last piece
  auto pieces = TParser::SplitMultilevel(u"a+(b", SumSigns, LevelPairs, false, splitters);
  ASSERT_TRUE(pieces);
  // With pair checking off, the unclosed "(b" is kept as the last piece rather than failing.
  EXPECT_EQ(*pieces, (S{u"a", u"(b"}));
}

TEST(ParserSplit, BarsHideSeparators) {
  TCharList splitters;
  // a list of bars: each has its own counter
  auto pieces = TParser::SplitMultilevel(u"|a+b|+\u2016c-d\u2016", SumSigns, LevelPairs,
                                         OutfixSigns, true, nullptr, splitters);
  ASSERT_TRUE(pieces);
  // The '+' inside |a+b| and the '-' inside the double bars are hidden, and only the '+' between
  // the two outfix groups splits.
  EXPECT_EQ(*pieces, (S{u"|a+b|", u"\u2016c-d\u2016"}));
  // a single bar character
  pieces = TParser::SplitMultilevel(u"|a*b|*c", ProductSigns, LevelPairs, u'|', true, nullptr,
                                    splitters);
  ASSERT_TRUE(pieces);
  EXPECT_EQ(*pieces, (S{u"|a*b|", u"c"}));
  EXPECT_EQ(splitters, (TCharList{u'*'}));
}

TEST(ParserSplit, RulesRefuseSeparators) {
  TCharacterRuleSet rules;
  // The rule receives the text and the 1-based position of the '*', and allows a split only when
  // the character before is not 'x'. In "x*y*z" the '*' at 2 follows x and stays; the one at 4
  // follows y and splits.
  rules.AddRule(u'*', [](const UString& v, int i) { return at1(v, i - 1) != u'x'; });
  TCharList splitters;
  auto pieces =
      TParser::SplitMultilevel(u"x*y*z", ProductSigns, LevelPairs, true, &rules, splitters);
  ASSERT_TRUE(pieces);
  EXPECT_EQ(*pieces, (S{u"x*y", u"z"}));
  // the last character is never asked: the split fails on its empty last piece
  EXPECT_FALSE(TParser::SplitMultilevel(u"ax*", ProductSigns, LevelPairs, true, &rules, splitters));
}

TEST(ParserSplit, SingleSeparatorSkipsEmptyPieces) {
  const struct {
    const char16_t* text;
    bool checkpairs;
    bool ok;
    S pieces;
  } cases[] = {
      {u"a  b", false, true, {u"a", u"b"}},
      {u" a b ", false, true, {u"a", u"b"}},
      {u"f(x y) [1 2]", false, true, {u"f(x y)", u"[1 2]"}},
      {u"   ", false, true, {}},
      {u"a (b", false, true, {u"a", u"(b"}},
      {u"a (b", true, false, {}},
      {u"a) b", true, false, {}},
      {u"a) b", false, true, {u"a) b"}},  // total turns negative: nothing is taken later
  };
  for (const auto& c : cases) {
    // This overload skips empty pieces, so runs of spaces and spaces at either end vanish. All
    // spaces succeeds with no pieces, while empty text fails.
    auto pieces = TParser::SplitMultilevel(c.text, u' ', LevelPairs, c.checkpairs);
    ASSERT_EQ(pieces.has_value(), c.ok) << UString(c.text);
    if (pieces) {
      EXPECT_EQ(*pieces, c.pieces) << UString(c.text);
    }
  }
  EXPECT_FALSE(TParser::SplitMultilevel(u"", u' ', LevelPairs, false));
}

struct ChainCase {
  const char16_t* text;
  bool ok;
  S operands;
  S operators;
};

// On failure both lists must come back empty, so a recogniser may leave neither partial results
// nor the stale seed.
void CheckChains(bool (*recogniser)(const UString&, TStringArray&, TStringArray&),
                 std::initializer_list<ChainCase> cases) {
  for (const auto& c : cases) {
    S operands{u"stale"}, operators{u"stale"};
    EXPECT_EQ(recogniser(c.text, operands, operators), c.ok) << UString(c.text);
    EXPECT_EQ(operands, c.operands) << UString(c.text);
    EXPECT_EQ(operators, c.operators) << UString(c.text);
  }
}

TEST(ParserChains, Sums) {
  // A '-' that is an exponent or prefix sign does not split. "1e-5" is one operand and so no
  // chain, "-a+b" keeps "-a" whole, and "2e-x" splits because x is not a digit. "a+-b" and "a-"
  // fail on an empty piece. "(+x)" and "|a+b|" hide their sign, leaving one piece and no chain.
  CheckChains(TParser::IsSummExpression, {
                                             {u"1e-5", false, {}, {}},
                                             {u"a-b+c", true, {u"a", u"b", u"c"}, {u"-", u"+"}},
                                             {u"-a+b", true, {u"-a", u"b"}, {u"+"}},
                                             {u"+a", false, {}, {}},
                                             {u"a+(b", false, {}, {}},
                                             {u"a+-b", false, {}, {}},
                                             {u"(+x)", false, {}, {}},
                                             {u"x-1e-5", true, {u"x", u"1e-5"}, {u"-"}},
                                             {u"2e-x", true, {u"2e", u"x"}, {u"-"}},
                                             {u"2.5E+3+x", true, {u"2.5E+3", u"x"}, {u"+"}},
                                             {u"(a)+(b)", true, {u"(a)", u"(b)"}, {u"+"}},
                                             {u"2^-3+1", true, {u"2^-3", u"1"}, {u"+"}},
                                             {u"f(-x)-g[-1]", true, {u"f(-x)", u"g[-1]"}, {u"-"}},
                                             {u"|a|+|b|", true, {u"|a|", u"|b|"}, {u"+"}},
                                             {u"|a+b|", false, {}, {}},
                                             {u"a-", false, {}, {}},
                                         });
}

TEST(ParserChains, OtherClasses) {
  // Products accept the dot and cross signs as well as '*' and '/'. Every chain is returned flat,
  // so "a/b/c" gives three operands and two operators.
  CheckChains(TParser::IsProductExpression,
              {
                  {u"a*(b/c)", true, {u"a", u"(b/c)"}, {u"*"}},
                  {u"a/b/c", true, {u"a", u"b", u"c"}, {u"/", u"/"}},
                  {u"a\u2022b\u00D7c", true, {u"a", u"b", u"c"}, {u"\u2022", u"\u00D7"}},
                  {u"a+b", false, {}, {}},
              });
  CheckChains(TParser::IsLogicalExpression, {{u"a&b\\c", true, {u"a", u"b", u"c"}, {u"&", u"\\"}}});
  CheckChains(TParser::IsRelationalExpression,
              {{u"x\u2264y", true, {u"x", u"y"}, {u"\u2264"}},
               {u"a>b<c", true, {u"a", u"b", u"c"}, {u">", u"<"}}});
  // After '^' the '-' is a prefix sign, so "-3" stays one operand.
  CheckChains(TParser::IsPowerExpression, {{u"2^-3", true, {u"2", u"-3"}, {u"^"}},
                                           {u"a^b^c", true, {u"a", u"b", u"c"}, {u"^", u"^"}}});
  CheckChains(TParser::IsArrowExpression, {{u"a\u2192b", true, {u"a", u"b"}, {u"\u2192"}}});
}

TEST(ParserUnary, PrefixPostfixOutfix) {
  UString operand = u"stale", op = u"stale";
  // A prefix form needs a prefix sign followed by an operand. A lone "-" fails and clears both
  // outputs.
  EXPECT_TRUE(TParser::IsPrefixExpression(u"\u221A(x+1)", operand, op));
  EXPECT_EQ(op, u"\u221A");
  EXPECT_EQ(operand, u"(x+1)");
  EXPECT_FALSE(TParser::IsPrefixExpression(u"-", operand, op));
  EXPECT_EQ(operand, u"");
  EXPECT_EQ(op, u"");
  EXPECT_FALSE(TParser::IsPrefixExpression(u"\u2202x", operand, op));  // ∂ is not a prefix sign

  EXPECT_TRUE(TParser::IsPostfixExpression(u"n!", operand, op));
  EXPECT_EQ(op, u"!");
  EXPECT_EQ(operand, u"n");
  EXPECT_TRUE(TParser::IsPostfixExpression(u"f`", operand, op));
  // A lone postfix sign has no operand and fails.
  EXPECT_FALSE(TParser::IsPostfixExpression(u"'", operand, op));

  // For outfix forms, op receives both bar characters and operand the text between them. The empty
  // "||" and mismatched bars fail.
  EXPECT_TRUE(TParser::IsOutfixExpression(u"\u2016v\u2016", operand, op));
  EXPECT_EQ(op, u"\u2016\u2016");
  EXPECT_EQ(operand, u"v");
  EXPECT_TRUE(TParser::IsOutfixExpression(u"|a+b|", operand, op));
  EXPECT_EQ(op, u"||");
  EXPECT_EQ(operand, u"a+b");
  EXPECT_FALSE(TParser::IsOutfixExpression(u"||", operand, op));
  EXPECT_FALSE(TParser::IsOutfixExpression(u"|a\u2016", operand, op));
}

// A call is a name, optional braces of parameters, then parentheses of arguments. Both lists are
// split on spaces at depth zero, so "g(x y)" and "[1 2]" stay whole and empty braces or
// parentheses give empty lists. Text after the parentheses, text between braces and parentheses,
// or a missing name fails and resets all outputs.
TEST(ParserCalls, IsFunction) {
  const struct {
    const char16_t* text;
    bool ok;
    const char16_t* name;
    S parameters;
    S arguments;
  } cases[] = {
      {u"f{1 2}(x  y)", true, u"f", {u"1", u"2"}, {u"x", u"y"}},
      {u"sin(x)", true, u"sin", {}, {u"x"}},
      {u"log{2}(x)", true, u"log", {u"2"}, {u"x"}},
      {u"g()", true, u"g", {}, {}},
      {u"rand{}()", true, u"rand", {}, {}},
      {u"f(g(x y) [1 2])", true, u"f", {}, {u"g(x y)", u"[1 2]"}},
      {u"f(x)g(y)", false, u"", {}, {}},
      {u"f{a}b(x)", false, u"", {}, {}},
      {u"(x)", false, u"", {}, {}},
      {u" (x)", false, u"", {}, {}},
      {u"f{a(x)", false, u"", {}, {}},  // a brace that never closes
      {u"f(x", false, u"", {}, {}},
      {u"2x(y)", true, u"2x", {}, {u"y"}},  // the name is validated by the tree builder
  };
  for (const auto& c : cases) {
    UString name = u"stale";
    S parameters{u"stale"}, arguments{u"stale"};
    EXPECT_EQ(TParser::IsFunction(c.text, name, parameters, arguments), c.ok) << UString(c.text);
    EXPECT_EQ(name, c.name) << UString(c.text);
    EXPECT_EQ(parameters, c.parameters) << UString(c.text);
    EXPECT_EQ(arguments, c.arguments) << UString(c.text);
  }
}

// An array item is a name followed by one or more bracket groups, each giving one index, with
// nested brackets kept inside their index. Text between groups, a missing name or an unbalanced
// bracket fails and clears the outputs.
TEST(ParserCalls, IsArrayItem) {
  const struct {
    const char16_t* text;
    bool ok;
    const char16_t* name;
    S indexes;
  } cases[] = {
      {u"m[1][2]", true, u"m", {u"1", u"2"}},
      {u"a[i][j+1]", true, u"a", {u"i", u"j+1"}},
      {u"a[f(x)[1]]", true, u"a", {u"f(x)[1]"}},
      {u"m[1]x[2]", false, u"", {}},
      {u"[1]", false, u"", {}},
      {u"m[1", false, u"", {}},
      {u"m[1]]", false, u"", {}},
  };
  for (const auto& c : cases) {
    UString name = u"stale";
    S indexes{u"stale"};
    EXPECT_EQ(TParser::IsArrayItem(c.text, name, indexes), c.ok) << UString(c.text);
    EXPECT_EQ(name, c.name) << UString(c.text);
    EXPECT_EQ(indexes, c.indexes) << UString(c.text);
  }
}

// A vector is one bracket group holding at least one space-separated item. "[1][2]" is two groups
// and fails.
TEST(ParserArrays, VectorMatrixBlock) {
  S items;
  EXPECT_TRUE(TParser::IsVectorExpression(u"[1 2 3]", items));
  EXPECT_EQ(items, (S{u"1", u"2", u"3"}));
  EXPECT_TRUE(TParser::IsVectorExpression(u"[a [1 2]]", items));
  EXPECT_EQ(items, (S{u"a", u"[1 2]"}));
  EXPECT_FALSE(TParser::IsVectorExpression(u"[ ]", items));  // no item
  EXPECT_FALSE(TParser::IsVectorExpression(u"[1][2]", items));
  EXPECT_FALSE(TParser::IsVectorExpression(u"[]", items));

  std::vector<S> rows{{u"stale"}};
  EXPECT_TRUE(TParser::IsMatrixExpression(u"[[1 2] [3 4]]", rows));
  EXPECT_EQ(rows, (std::vector<S>{{u"1", u"2"}, {u"3", u"4"}}));
  EXPECT_TRUE(TParser::IsMatrixExpression(u"[[1 2]]", rows));
  EXPECT_EQ(rows, (std::vector<S>{{u"1", u"2"}}));
  // rectangularity belongs to the tree builder
  EXPECT_TRUE(TParser::IsMatrixExpression(u"[[1 2] [3]]", rows));
  // A matrix needs every item to be a vector. A plain 3 fails the whole text and empties rows.
  EXPECT_FALSE(TParser::IsMatrixExpression(u"[[1 2] 3]", rows));
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(TParser::IsMatrixExpression(u"[1 2]", rows));

  std::vector<std::vector<S>> block;
  EXPECT_TRUE(TParser::IsBlockExpression(u"[[[1 2] [3 4]] [[5 6] [7 8]]]", block));
  ASSERT_EQ(block.size(), 2u);
  EXPECT_EQ(block[1], (std::vector<S>{{u"5", u"6"}, {u"7", u"8"}}));
  // A block needs three levels of brackets, so a matrix is not a block, and failure empties block.
  EXPECT_FALSE(TParser::IsBlockExpression(u"[[1 2] [3 4]]", block));
  EXPECT_TRUE(block.empty());
}

// The flag says whether to read a superscript digit at the front (true) or at the end (false). Its
// value becomes the order and the rest becomes the operand. Without one the order is 1 and the
// whole text is the operand; superscript zero gives 0, and empty text gives -1 with an empty
// operand.
TEST(ParserCalculus, GetDerivativeOrder) {
  UString operand;
  EXPECT_EQ(TParser::GetDerivativeOrder(u"\u00B2f", true, operand), 2);
  EXPECT_EQ(operand, u"f");
  EXPECT_EQ(TParser::GetDerivativeOrder(u"x\u00B3", false, operand), 3);
  EXPECT_EQ(operand, u"x");
  EXPECT_EQ(TParser::GetDerivativeOrder(u"x", false, operand), 1);
  EXPECT_EQ(operand, u"x");
  EXPECT_EQ(TParser::GetDerivativeOrder(u"\u2070f", true, operand), 0);
  EXPECT_EQ(operand, u"f");
  EXPECT_EQ(TParser::GetDerivativeOrder(u"\u00B2f", false, operand), 1);  // looks at the end
  EXPECT_EQ(TParser::GetDerivativeOrder(u"", true, operand), -1);
  EXPECT_EQ(operand, u"");
}

// The text must split on '/' at depth zero into exactly two pieces. The top is the partial sign,
// an optional superscript order and an operand; the bottom is one or more partial-sign-variable
// terms, each with its own optional order. Failure resets the operand, order 0 and both lists.
TEST(ParserCalculus, IsDerivativeExpression) {
  const struct {
    const char16_t* text;
    bool ok;
    const char16_t* operand;
    int order;
    S vars;
    std::vector<int> orders;
  } cases[] = {
      {u"\u2202f/\u2202x", true, u"f", 1, {u"x"}, {1}},
      {u"\u2202\u00B2f/\u2202x\u00B2", true, u"f", 2, {u"x"}, {2}},
      {u"\u2202\u00B2(x^2/y)/\u2202x\u2202y", true, u"(x^2/y)", 2, {u"x", u"y"}, {1, 1}},
      // orders that do not agree are left to the tree builder
      {u"\u2202\u00B2f/\u2202x", true, u"f", 2, {u"x"}, {1}},
      {u"\u2202f/\u2202x/\u2202y", false, u"", 0, {}, {}},  // three pieces
      {u"\u2202f/x", false, u"", 0, {}, {}},
      {u"\u2202f/\u2202\u2202x", false, u"", 0, {}, {}},  // empty variable part
      {u"\u2202f/\u22022x", false, u"", 0, {}, {}},       // not a name
      {u"df/\u2202x", false, u"", 0, {}, {}},
      {u"\u2202/\u2202", false, u"", 0, {}, {}},  // too short
  };
  for (const auto& c : cases) {
    UString operand = u"stale";
    int order = 42;
    S vars{u"stale"};
    std::vector<int> orders{42};
    EXPECT_EQ(TParser::IsDerivativeExpression(c.text, operand, order, vars, orders), c.ok)
        << UString(c.text);
    EXPECT_EQ(operand, c.operand) << UString(c.text);
    EXPECT_EQ(order, c.order) << UString(c.text);
    EXPECT_EQ(vars, c.vars) << UString(c.text);
    EXPECT_EQ(orders, c.orders) << UString(c.text);
  }
}

// After the integral sign comes an optional operand, a partial sign with a name, and optionally
// braces holding exactly two space-separated limits. Without braces both limits are empty. Outputs
// are compared only on success.
TEST(ParserCalculus, IsIntegralExpression) {
  const struct {
    const char16_t* text;
    bool ok;
    const char16_t *operand, *ivar, *lim1, *lim2;
  } cases[] = {
      {u"\u222Bx^2\u2202x", true, u"x^2", u"x", u"", u""},
      {u"\u222Bsin(x)\u2202x{0 \u03C0}", true, u"sin(x)", u"x", u"0", u"\u03C0"},
      {u"\u222B\u2202x", true, u"", u"x", u"", u""},
      {u"\u222Bf\u2202x{0 1}", true, u"f", u"x", u"0", u"1"},
      {u"\u222B(\u2202f/\u2202y)\u2202x", true, u"(\u2202f/\u2202y)", u"x", u"", u""},
      {u"\u222Bf\u2202x{a+1 f(b c)}", true, u"f", u"x", u"a+1", u"f(b c)"},
      {u"\u222Bf\u2202x{0}", false, u"", u"", u"", u""},      // one limit
      {u"\u222Bf\u2202x{0 1 2}", false, u"", u"", u"", u""},  // three limits
      {u"\u222Bf\u22022x", false, u"", u"", u"", u""},        // not a name
      {u"\u222Bf", false, u"", u"", u"", u""},
      {u"\u222Bf\u2202x\u2202y", false, u"", u"", u"", u""},
      {u"\u222Bf\u2202{0 1}", false, u"", u"", u"", u""},  // no variable before the limits
  };
  for (const auto& c : cases) {
    UString operand = u"s", ivar = u"s", lim1 = u"s", lim2 = u"s";
    EXPECT_EQ(TParser::IsIntegralExpression(c.text, operand, ivar, lim1, lim2), c.ok)
        << UString(c.text);
    if (c.ok) {
      EXPECT_EQ(operand, c.operand) << UString(c.text);
      EXPECT_EQ(ivar, c.ivar) << UString(c.text);
      EXPECT_EQ(lim1, c.lim1) << UString(c.text);
      EXPECT_EQ(lim2, c.lim2) << UString(c.text);
    }
  }
}

TEST(ParserCalculus, RangesAndAssignments) {
  UString a = u"s", b = u"s", v = u"s";
  // A range is one ':' at depth zero with text on both sides. The ':' inside f(a:b) is ignored,
  // and failure clears the first output.
  EXPECT_TRUE(TParser::IsRange(u"1:10", a, b));
  EXPECT_EQ(a, u"1");
  EXPECT_EQ(b, u"10");
  EXPECT_TRUE(TParser::IsRange(u"f(a:b):n", a, b));
  EXPECT_EQ(a, u"f(a:b)");
  for (const char16_t* bad : {u":5", u"5:", u"a:b:c", u"ab", u"(a:b)"}) {
    EXPECT_FALSE(TParser::IsRange(bad, a, b)) << UString(bad);
    EXPECT_EQ(a, u"");
  }

  // An assignment needs exactly one '=' at depth zero and balanced pairs. The '=' inside f(x=1)
  // does not count.
  EXPECT_TRUE(TParser::IsAssignment(u"y=f(x=1)", a, b));
  EXPECT_EQ(a, u"y");
  EXPECT_EQ(b, u"f(x=1)");
  EXPECT_FALSE(TParser::IsAssignment(u"a=b=c", a, b));
  EXPECT_FALSE(TParser::IsAssignment(u"x", a, b));
  EXPECT_FALSE(TParser::IsAssignment(u"x=(1", a, b));

  EXPECT_TRUE(TParser::IsRangeAssignment(u"i=1:n", v, a, b));
  EXPECT_EQ(v, u"i");
  EXPECT_EQ(a, u"1");
  EXPECT_EQ(b, u"n");
  // The assigned part must be a valid name, so "2i" fails and v is cleared.
  EXPECT_FALSE(TParser::IsRangeAssignment(u"2i=1:n", v, a, b));
  EXPECT_EQ(v, u"");
  EXPECT_FALSE(TParser::IsRangeAssignment(u"i=1", v, a, b));
}

TEST(ParserCalculus, IsSequenceExpression) {
  // The recogniser accepts only the signs passed in, which is why the increment sign below fails.
  const S signs{u"\u2211", u"\u220F"};
  const struct {
    const char16_t* text;
    bool ok;
    const char16_t *sname, *operand, *var, *lo, *hi;
  } cases[] = {
      {u"\u2211(i^2){i=1:10}", true, u"\u2211", u"(i^2)", u"i", u"1", u"10"},
      {u"\u220F(1+x/k){k=1:n}", true, u"\u220F", u"(1+x/k)", u"k", u"1", u"n"},
      {u"\u2211f(i){i=1:10}", true, u"\u2211", u"f(i)", u"i", u"1", u"10"},
      {u"\u2211{i=1:10}", false, u"", u"", u"", u"", u""},       // no operand
      {u"\u2211(i){i=1:10}+1", false, u"", u"", u"", u"", u""},  // brace not last
      {u"\u2211(i){1=1:10}", false, u"", u"", u"", u"", u""},    // not a name
      {u"\u2211(i){i=1}", false, u"", u"", u"", u"", u""},
      {u"\u2206(i^2){i=1:10}", false, u"", u"", u"", u"", u""},  // not one of the signs
  };
  // A sequence is a listed sign, an operand, then a final brace holding name=lo:hi. The sign
  // output is checked even on failure, where it must be empty.
  for (const auto& c : cases) {
    UString sname = u"s", operand = u"s", var = u"s", lo = u"s", hi = u"s";
    EXPECT_EQ(TParser::IsSequenceExpression(c.text, signs, sname, operand, var, lo, hi), c.ok)
        << UString(c.text);
    EXPECT_EQ(sname, c.sname) << UString(c.text);
    if (c.ok) {
      EXPECT_EQ(operand, c.operand) << UString(c.text);
      EXPECT_EQ(var, c.var) << UString(c.text);
      EXPECT_EQ(lo, c.lo) << UString(c.text);
      EXPECT_EQ(hi, c.hi) << UString(c.text);
    }
  }
}

// Random texts over the language's characters: no recogniser may fail on them, and every chain
// that splits must rebuild into the text it came from.
TEST(ParserRandomText, RecognisersHoldTheirInvariants) {
  const UString alphabet = u"ab12e.E+-*/^()[]{}|\u2016 !'=:I&<\u2202\u222B\u2211\u00B2\u2192";
  // The fixed seed makes the 20000 texts the same on every run. Lengths 0 to 14 include the empty
  // text.
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 14);
  bool (*chains[])(const UString&, TStringArray&, TStringArray&) = {
      TParser::IsLogicalExpression, TParser::IsRelationalExpression, TParser::IsSummExpression,
      TParser::IsProductExpression, TParser::IsPowerExpression,      TParser::IsArrowExpression};
  for (int round = 0; round < 20000; ++round) {
    UString text;
    for (int n = length(rng); n > 0; --n) text += alphabet[pick(rng)];
    for (auto chain : chains) {
      S operands, operators;
      if (!chain(text, operands, operators)) continue;
      ASSERT_EQ(operators.size() + 1, operands.size()) << text;
      // Rebuilding the operands with the operators between them must give back the original text,
      // so no chain may drop or alter a character.
      EXPECT_EQ(TBuilder::BuildBinaryOperations(operands, operators, {}), text);
    }
    for (const TSymbolPair& pair : LevelPairs) {
      TPairIndexes ix;
      // A pair found from position 1 must have ordered 1-based positions inside the text, and
      // those positions must hold that pair's own symbols.
      if (!TParser::FindPairMultilevel(text, 1, pair, LevelPairs, ix)) continue;
      ASSERT_TRUE(ix.FIndex1 >= 1 && ix.FIndex1 < ix.FIndex2 &&
                  ix.FIndex2 <= static_cast<int>(text.size()))
          << text;
      EXPECT_EQ(at1(text, ix.FIndex1), pair.FOpening) << text;
      EXPECT_EQ(at1(text, ix.FIndex2), pair.FClosing) << text;
    }
    UString a, b, c, d, e;
    S list, list2;
    std::vector<int> orders;
    int order;
    std::vector<S> rows;
    std::vector<std::vector<S>> block;
    // Only the absence of exceptions is checked here; every result is ignored.
    EXPECT_NO_THROW({
      TParser::IsFunction(text, a, list, list2);
      TParser::IsArrayItem(text, a, list);
      TParser::IsBlockExpression(text, block);
      TParser::IsMatrixExpression(text, rows);
      TParser::IsDerivativeExpression(text, a, order, list, orders);
      TParser::IsIntegralExpression(text, a, b, c, d);
      TParser::IsSequenceExpression(text, S{u"\u2211"}, a, b, c, d, e);
      TParser::IsRangeAssignment(text, a, b, c);
      TParser::IsLiteral(text);
      TParser::RemoveSurrounders(text, ParenthesisPair, LevelPairs);
    }) << text;
  }
}

}  // namespace
}  // namespace engine

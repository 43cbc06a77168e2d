/*
 * Tests the literal reading and writing of the parser: Boolean, real and complex texts, named
 * constants, the decimal separator, round trips between writer and reader, nearness to named
 * constants, the per-character rules that refuse some sign positions, and the ordered literal
 * evaluators that decide a literal's type. Case tables drive most tests, with output variables
 * pre-filled so that a reader which never writes them is caught. Some tests sweep every character
 * below 0x2400 to compare ASCII lookup tables with the general lookup.
 */
#include "engine/foundation/literals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/foundation/complex.h"
#include "engine/foundation/numeric.h"
#include "engine/foundation/parser.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();

// Pins a decimal separator for one test and restores "." afterwards.
class DecimalComma : public ::testing::Test {
 protected:
  // The separator is process-wide, so TearDown must restore it for the tests that follow.
  void SetUp() override { SetDecimalSeparator(u','); }
  void TearDown() override { SetDecimalSeparator(u'.'); }
};

// Builds a complex number from its two parts for the case tables.
TComplex Z(TFloat re, TFloat im) {
  TComplex z;
  z.Re = re;
  z.Im = im;
  return z;
}

TEST(BooleanLiterals, AnyLetterCase) {
  const struct {
    const char16_t* text;
    bool ok, value;
  } cases[] = {
      {u"true", true, true},    {u"FALSE", true, false}, {u"True", true, true},
      {u"fAlSe", true, false},  {u"T", false, false},    {u"1", false, false},
      {u"True ", false, false}, {u"", false, false},
  };
  for (const auto& c : cases) {
    // Starting from the opposite value proves that a successful read wrote its result.
    bool x = !c.value;
    EXPECT_EQ(TParser::IsBoolean(c.text, x), c.ok) << UString(c.text);
    if (c.ok) {
      EXPECT_EQ(x, c.value) << UString(c.text);
    }
  }
  // The writer always capitalises the first letter, whatever case was read.
  EXPECT_EQ(TParser::BooleanToString(true), u"True");
  EXPECT_EQ(TParser::BooleanToString(false), u"False");
}

TEST(RealLiterals, NamedConstantsAreExactAndCaseSensitive) {
  const struct {
    const char16_t* text;
    bool ok;
    TFloat value;
  } cases[] = {
      {u"Inf", true, kInf},
      {u"Infinity", true, kInf},
      {u"\u221E", true, kInf},
      {u"\u03C0", true, 3.141592653589793},
      {u"Pi", true, 3.141592653589793},
      {u"e", true, std::exp(1.0)},
      {u"pi", false, 0},
      {u"PI", false, 0},
      {u"E", false, 0},
      {u"inf", false, 0},  // the number reading accepts no word of its own
      {u"2.5", true, 2.5},
      {u"-2", true, -2},
      {u"+3", true, 3},
      {u"1e-5", true, 1e-5},
      {u"2.5E+3", true, 2500},
      {u"2e", false, 0},
      {u"2,5", false, 0},
      {u"1 000", false, 0},
      {u"", false, 0},
  };
  for (const auto& c : cases) {
    // 42 is no expected value, so an accepted text must overwrite it.
    TFloat x = 42;
    EXPECT_EQ(TParser::IsReal(c.text, x), c.ok) << UString(c.text);
    if (c.ok) {
      EXPECT_EQ(x, c.value) << UString(c.text);
    }
  }
  // EulerNumber is the same double as exp(1).
  EXPECT_EQ(EulerNumber, std::exp(1.0));
}

TEST(RealLiterals, NonFiniteTextsOfTheWriterReadBack) {
  TFloat x = 0;
  EXPECT_TRUE(TParser::IsReal(u"NaN", x));
  EXPECT_TRUE(std::isnan(x));
  // Whatever text the writer gives for NaN and the infinities must be accepted by the reader.
  EXPECT_TRUE(TParser::IsReal(TParser::RealToString(std::nan("")), x));
  EXPECT_TRUE(std::isnan(x));
  EXPECT_TRUE(TParser::IsReal(TParser::RealToString(kInf), x));
  EXPECT_EQ(x, kInf);
  EXPECT_TRUE(TParser::IsReal(TParser::RealToString(-kInf), x));
  EXPECT_EQ(x, -kInf);
}

TEST(RealLiterals, WrittenTextReadsBackToFifteenDigits) {
  // A fixed seed makes the 2000 values identical on every run; they span about 1e-30 to 1e31.
  std::mt19937_64 rng(20261214);
  std::uniform_real_distribution<TFloat> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 2000; ++i) {
    const TFloat x = mantissa(rng) * std::pow(10.0, exponent(rng));
    const UString text = TParser::RealToString(x);
    TFloat y = 0;
    ASSERT_TRUE(TParser::IsReal(text, y)) << text;
    // The reading must agree within a relative error of 1e-14.
    EXPECT_LE(std::fabs(y - x), std::fabs(x) * 1e-14) << text;
  }
}

TEST(RealLiterals, RealToStringUsesTheRealText) {
  EXPECT_EQ(TParser::RealToString(123.45), u"123.45");
  // Small values are written with a capital E and no plus sign.
  EXPECT_EQ(TParser::RealToString(0.00001), u"1E-5");
  // 0.1 + 0.2 is 0.30000000000000004 as a double, and the writer's rounding gives "0.3".
  EXPECT_EQ(TParser::RealToString(0.1 + 0.2), u"0.3");
  EXPECT_EQ(TParser::RealToString(-2.5), u"-2.5");
}

TEST_F(DecimalComma, RealsReadAndWriteWithTheCapturedSeparator) {
  TFloat x = 0;
  EXPECT_TRUE(TParser::IsReal(u"2,5", x));
  EXPECT_EQ(x, 2.5);
  // With the comma in force, a dot is no longer a decimal separator.
  EXPECT_FALSE(TParser::IsReal(u"2.5", x));
  EXPECT_EQ(TParser::RealToString(2.5), u"2,5");
  TComplex z;
  EXPECT_TRUE(TParser::IsComplex(u"1,5-0,5I", z));
  EXPECT_EQ(z.Re, 1.5);
  EXPECT_EQ(z.Im, -0.5);
  EXPECT_EQ(TParser::ComplexToString(Z(0, 2.5)), u"2,5I");
  // an explicit format overrides the captured one
  TFormatSettings dot;
  dot.DecimalSeparator = u'.';
  EXPECT_TRUE(TParser::IsReal(u"2.5", dot, x));
}

TEST(RealLiterals, IsRealConstant) {
  UString symbol = u"stale";
  // A value within the tolerance of pi is reported with the Greek letter.
  EXPECT_TRUE(TParser::IsRealConstant(3.14159265359, symbol));  // about 2.1e-13 from pi
  EXPECT_EQ(symbol, u"\u03C0");
  EXPECT_TRUE(TParser::IsRealConstant(std::exp(1.0) + 5e-11, symbol));
  EXPECT_EQ(symbol, u"e");
  EXPECT_FALSE(TParser::IsRealConstant(3.1416, symbol));
  // A failed match clears the symbol rather than leaving the old text.
  EXPECT_EQ(symbol, u"");
  // 5e-11 away from e is accepted but about 4.6e-10 is not, so the tolerance lies between the two.
  EXPECT_FALSE(TParser::IsRealConstant(2.718281828, symbol));  // about 4.6e-10 from e
  EXPECT_FALSE(TParser::IsRealConstant(std::nan(""), symbol));
}

TEST(ComplexLiterals, IsComplex) {
  const struct {
    const char16_t* text;
    bool ok;
    TFloat re, im;
  } cases[] = {
      {u"I", true, 0, 1},
      {u"2I", true, 0, 2},
      {u"-I", true, 0, -1},
      {u"+I", true, 0, 1},
      {u"1+I", true, 1, 1},
      {u"3-I", true, 3, -1},
      {u"1+2I", true, 1, 2},
      {u"-0.5I", true, 0, -0.5},
      {u"1e-3I", true, 0, 1e-3},
      {u"1-2e-3I", true, 1, -0.002},
      {u"2e-3I", true, 0, 0.002},
      {u"1e-5+2I", true, 1e-5, 2},
      {u"2.5E-3+4I", true, 2.5e-3, 4},
      {u"1E3-4I", true, 1000, -4},
      {u"-1-I", true, -1, -1},
      {u"1E+3-4I", false, 0, 0},  // the last "+" is taken before any "-"
      {u"xI", false, 0, 0},
      {u"\u03C0I", false, 0, 0},
      {u"2.I", false, 0, 0},
      {u"I2", false, 0, 0},
      {u"i", false, 0, 0},
      {u"a+2I", false, 0, 0},
      {u"", false, 0, 0},
  };
  for (const auto& c : cases) {
    // Seeding both parts with 42 exposes a reader that leaves them unset.
    TComplex z = Z(42, 42);
    EXPECT_EQ(TParser::IsComplex(c.text, z), c.ok) << UString(c.text);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(z.Re, c.re) << UString(c.text);
      EXPECT_DOUBLE_EQ(z.Im, c.im) << UString(c.text);
    }
  }
}

TEST(ComplexLiterals, ComplexToStringAndBack) {
  const struct {
    TFloat re, im;
    const char16_t* text;
  } cases[] = {
      {3, 2, u"3+2I"},   {3, -2, u"3-2I"},
      {3, 1, u"3+I"},    {3, -1, u"3-I"},
      {0, 1, u"I"},      {0, -1, u"-I"},
      {0, 0, u"0I"},     {3, 0, u"3+0I"},
      {0, 2.5, u"2.5I"}, {-1.5, 1e-5, u"-1.5+1E-5I"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TParser::ComplexToString(Z(c.re, c.im)), c.text);
    TComplex z;
    ASSERT_TRUE(TParser::IsComplex(c.text, z)) << UString(c.text);
    EXPECT_EQ(z.Re, c.re) << UString(c.text);
    EXPECT_EQ(z.Im, c.im) << UString(c.text);
  }
  // When both parts are NaN only one NaN is written.
  EXPECT_EQ(TParser::ComplexToString(Z(std::nan(""), std::nan(""))), u"NaNI");
}

TEST(ComplexLiterals, IsComplexConstant) {
  UString symbol = u"stale";
  EXPECT_TRUE(TParser::IsComplexConstant(Z(1, 1e-12), symbol));
  EXPECT_EQ(symbol, u"1+0I");
  EXPECT_TRUE(TParser::IsComplexConstant(Z(1e-12, 2), symbol));
  EXPECT_EQ(symbol, u"2I");
  EXPECT_TRUE(TParser::IsComplexConstant(Z(0, 0), symbol));
  EXPECT_EQ(symbol, u"0I");
  EXPECT_TRUE(TParser::IsComplexConstant(Z(3, 0), symbol));
  EXPECT_EQ(symbol, u"3+0I");
  // Both parts are far from zero here, so the answer is false and the symbol is cleared.
  EXPECT_FALSE(TParser::IsComplexConstant(Z(1, 1), symbol));
  EXPECT_EQ(symbol, u"");
}

TEST(CharacterRules, SumSignsAreRefusedAsExponentOrUnaryMinus) {
  // Positions are 1-based: the minus at position 1 of "-x" is a unary minus and is refused.
  EXPECT_FALSE(CharacterRules.CheckRules(u'-', u"-x", 1));
  EXPECT_TRUE(CharacterRules.CheckRules(u'-', u"a-b", 2));
  // A sign right after an exponent letter belongs to the number, so the rule refuses it.
  EXPECT_FALSE(CharacterRules.CheckRules(u'-', u"1e-5", 3));
  EXPECT_FALSE(CharacterRules.CheckRules(u'+', u"1e+5", 3));
  EXPECT_TRUE(CharacterRules.CheckRules(u'+', u"(+x)", 2));  // "+" has no prefix rule
  // A character with no rules is accepted anywhere.
  EXPECT_TRUE(CharacterRules.CheckRules(u'*', u"-x", 1));
  ASSERT_NE(CharacterRules.GetRules(u'-'), nullptr);
  EXPECT_EQ(CharacterRules.GetRules(u'-')->size(), 2u);
  EXPECT_EQ(CharacterRules.GetRules(u'*'), nullptr);
}

TEST(CharacterRules, RulesAreAskedInOrderUntilOneRefuses) {
  TCharacterRuleSet rules;
  std::vector<int> asked;
  // SetRule appends to the rules already held for the character.
  rules.SetRule(u'x', [&](const UString&, int) {
    asked.push_back(1);
    return false;
  });
  rules.SetRule(u'x', [&](const UString&, int) {
    asked.push_back(2);
    return true;
  });
  EXPECT_FALSE(rules.CheckRules(u'x', u"x", 1));
  // The first rule refused, so the second was never asked.
  EXPECT_EQ(asked, (std::vector<int>{1}));
  // AddRule refuses a character that already has rules.
  EXPECT_THROW(rules.AddRule(u'x', [](const UString&, int) { return true; }), EListError);
  // The failed AddRule left the two rules unchanged.
  EXPECT_EQ(rules.GetRules(u'x')->size(), 2u);
}

// HasRules answers ASCII characters from a table of its own: it must agree with GetRules for
// every character, through adding, appending and clearing.
TEST(CharacterRules, HasRulesAgreesWithGetRules) {
  auto agree = [](const TCharacterRuleSet& rules, const char* stage) {
    // Sweeping past 0x7F covers both the ASCII table and the general lookup.
    for (char16_t c = 0; c < 0x2400; ++c)
      ASSERT_EQ(rules.HasRules(c), rules.GetRules(c) != nullptr) << stage << ' ' << int(c);
  };
  agree(CharacterRules, "engine rules");
  TCharacterRuleSet rules;
  agree(rules, "empty");
  const auto yes = [](const UString&, int) { return true; };
  rules.AddRule(u'x', yes);
  rules.SetRule(u'x', yes);
  rules.SetRule(u'\u2202', yes);
  // 0x7F and 0x80 sit on either side of the ASCII boundary.
  rules.SetRule(u'\x7F', yes);
  rules.SetRule(u'\x80', yes);
  agree(rules, "filled");
  rules.Clear();
  // Clear must empty the ASCII table as well.
  agree(rules, "cleared");
}

// MayBeLiteral answers ASCII characters from a table of its own: for every character, alone and
// inside a number, it must refuse exactly the blank, the brackets and the signs no literal holds.
TEST(LiteralEvaluation, MayBeLiteralRefusesExactlyTheForeignCharacters) {
  // Blanks, bracket characters and every operator sign listed here are characters no literal
  // contains.
  auto foreign = [](char16_t c) {
    if (c == u' ' || TParser::IsOpening(c, LevelPairs) >= 0 ||
        TParser::IsClosing(c, LevelPairs) >= 0)
      return true;
    for (const TCharList* signs : {&OutfixSigns, &ProductSigns, &PowerSigns, &LogicalSigns,
                                   &RelationalSigns, &ArrowSigns, &PostfixSigns})
      if (std::find(signs->begin(), signs->end(), c) != signs->end()) return true;
    return false;
  };
  for (char16_t c = 1; c < 0x2400; ++c) {
    // The decimal separator is allowed even if it also appears among the signs.
    const bool expected = !foreign(c) || c == ParserFormatSettings().DecimalSeparator;
    ASSERT_EQ(TParser::MayBeLiteral(UString(1, c)), expected) << int(c);
    // The same answer is expected when the character sits inside a number.
    ASSERT_EQ(TParser::MayBeLiteral(u"12" + UString(1, c) + u"5"), expected) << int(c);
  }
}

TEST(LiteralEvaluation, FirstAcceptingEvaluatorDecidesTheType) {
  TValue v;
  PTypeInfo t = nullptr;
  ASSERT_TRUE(TParser::EvaluateLiteral(u"1+2I", v, t));
  // A Boolean and a real evaluator both refuse "1+2I", so the complex one decides the type.
  EXPECT_EQ(t, ComplexType);
  EXPECT_EQ(v.TypeInfo(), ComplexType);
  EXPECT_EQ(v.AsType<TComplex>().Im, 2);

  ASSERT_TRUE(TParser::EvaluateLiteral(u"True", v, t));
  EXPECT_EQ(t, BooleanType);
  EXPECT_TRUE(v.AsBoolean());

  // a real number is also a complex one, but the real evaluator comes first
  ASSERT_TRUE(TParser::EvaluateLiteral(u"2", v, t));
  EXPECT_EQ(t, RealType);
  EXPECT_EQ(v.AsFloat(), 2);

  // Pre-filling both outputs shows that a refused text resets them.
  t = RealType;
  v = TValue::From<TFloat>(1);
  EXPECT_FALSE(TParser::EvaluateLiteral(u"x", v, t));
  EXPECT_TRUE(v.IsEmpty());
  // On refusal the type is nullptr and the value is empty.
  EXPECT_EQ(t, nullptr);

  EXPECT_TRUE(TParser::IsLiteral(u"I"));
  EXPECT_TRUE(TParser::IsLiteral(u"FALSE"));
  EXPECT_FALSE(TParser::IsLiteral(u"pi"));
  // The evaluators are the Boolean, real and complex ones tested above.
  ASSERT_EQ(LiteralEvaluators.size(), 3u);
}

TEST(LiteralEvaluation, EvaluatorsAnswerEmptyForForeignText) {
  PTypeInfo t = RealType;
  // Each evaluator answers an empty value and a nullptr type for text it does not read.
  EXPECT_TRUE(TParser::EvaluateBoolean(u"2", t).IsEmpty());
  EXPECT_EQ(t, nullptr);
  t = RealType;
  EXPECT_TRUE(TParser::EvaluateReal(u"True", t).IsEmpty());
  EXPECT_EQ(t, nullptr);
  t = RealType;
  EXPECT_TRUE(TParser::EvaluateComplex(u"x", t).IsEmpty());
  EXPECT_EQ(t, nullptr);
  // A named constant is read by the real evaluator, which sets the type to RealType.
  EXPECT_EQ(TParser::EvaluateReal(u"Pi", t).AsFloat(), 3.141592653589793);
  EXPECT_EQ(t, RealType);
}

}  // namespace
}  // namespace engine

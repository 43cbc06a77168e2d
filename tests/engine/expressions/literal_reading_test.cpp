// A literal made from a value keeps that value as its reading instead of parsing the text it was
// written as: over seeded values of every size and sign, the reading must be, bit for bit, what
// a parse of the literal's text gives, for the made literal and for copies of it, and copies must
// stay literals exactly where the text is one.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/literals.h"
#include "engine/foundation/parser.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/format_settings.h"

namespace engine {
namespace {

// The literal's value as the parser reads its text, as GetRealValue answers it.
void ExpectReadingIsTheParse(const TBaseExpression& literal) {
  const UString text = literal.Reconstruct();
  TFloat parsed = 0, read = 0;
  const bool isReal = TParserLiterals::IsReal(text, parsed);
  ASSERT_EQ(isReal, TLiteralExpression::GetRealValue(&literal, read)) << ToUtf8(text);
  if (isReal) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed), std::bit_cast<std::uint64_t>(read))
        << ToUtf8(text) << ": parsed " << parsed << ", read " << read;
  }
  PExpression copy = literal.Copy(false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Reconstruct(), text);
  TFloat copied = 0;
  ASSERT_EQ(isReal, TLiteralExpression::GetRealValue(copy.get(), copied)) << ToUtf8(text);
  if (isReal) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed), std::bit_cast<std::uint64_t>(copied))
        << ToUtf8(text);
  }
}

std::vector<TFloat> Values() {
  std::vector<TFloat> v = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           2.0,
                           0.5,
                           1e15 - 1,
                           -(1e15 - 1),
                           1e15,
                           1e15 + 2,
                           1e16,
                           9007199254740993.0,
                           1e-5,
                           3.14159265358979,
                           2.718281828459045,
                           std::numeric_limits<TFloat>::infinity(),
                           -std::numeric_limits<TFloat>::infinity(),
                           std::numeric_limits<TFloat>::quiet_NaN(),
                           1.0 / 3,
                           123456789012345.0};
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 2000; ++i) {
    const int digits = static_cast<int>(random() % 18);
    const TFloat whole =
        std::trunc(std::ldexp(static_cast<TFloat>(random() >> 11), -53) * std::pow(10.0, digits));
    const TFloat sign = random() % 2 == 0 ? 1 : -1;
    v.push_back(sign * whole);
    v.push_back(sign * whole / 8);      // exact binary fractions
    v.push_back(sign * (whole + 0.1));  // written with 15 digits only
  }
  return v;
}

TEST(LiteralReading, MadeFromRealsTheReadingIsTheParseOfTheText) {
  for (const char16_t separator : {u'.', u','}) {
    SetDecimalSeparator(separator);
    for (const TFloat x : Values()) ExpectReadingIsTheParse(*TLiteralExpression::Make(x));
  }
  SetDecimalSeparator(u'.');
}

TEST(LiteralReading, MadeFromIntegersAndNamedNumbersTheReadingIsTheParseOfTheText) {
  std::vector<std::int64_t> values = {0,
                                      1,
                                      -1,
                                      999999999999999,
                                      -999999999999999,
                                      1000000000000000,
                                      9007199254740993,
                                      std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min()};
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    values.push_back(static_cast<std::int64_t>(random()) >> (random() % 63));
  }
  for (const std::int64_t n : values) ExpectReadingIsTheParse(*TLiteralExpression::Make(n));
  ExpectReadingIsTheParse(*TLiteralExpression::MakeZero());
  ExpectReadingIsTheParse(*TLiteralExpression::MakeUnit());
  ExpectReadingIsTheParse(*TLiteralExpression::MakeNegation());
  ExpectReadingIsTheParse(*TLiteralExpression::MakeEuler());
  ExpectReadingIsTheParse(*TLiteralExpression::MakePi());
  ExpectReadingIsTheParse(*TLiteralExpression::MakeNaN());
  ExpectReadingIsTheParse(*TLiteralExpression::MakeInfinity());
  ExpectReadingIsTheParse(*TLiteralExpression::MakeTrue());
}

// Near π and e a number is no plain real value, exactly where the parser's own test of the
// named constants says so, on both sides of the tolerance.
TEST(LiteralReading, RealValuesNearTheNamedConstantsAreRefusedAsTheParserTellsThem) {
  for (const TFloat centre : {3.141592653589793, 2.718281828459045, -3.141592653589793}) {
    for (int step = -300; step <= 300; ++step) {
      const TFloat x = centre + step * 1e-12;
      auto literal = TLiteralExpression::Create(TParserLiterals::RealToString(x));
      TFloat read = 0;
      ASSERT_TRUE(TParserLiterals::IsReal(literal->Value(), read));
      UString symbol;
      TFloat value = 0;
      EXPECT_EQ(TLiteralExpression::IsRealValue(literal.get(), value),
                !TParserLiterals::IsRealConstant(read, symbol))
          << ToUtf8(literal->Value());
    }
  }
}

// Under another separator a literal read before is copied as a literal never read: "0.5" is
// no number once the separator is a comma, so both copies are refused alike.
TEST(LiteralReading, UnderAnotherSeparatorACopyIsMadeAsFromAnUnreadLiteral) {
  auto read = TLiteralExpression::Make(0.5);
  auto unread = TLiteralExpression::Create(read->Reconstruct());
  TFloat x = 0;
  ASSERT_TRUE(TLiteralExpression::GetRealValue(read.get(), x));
  SetDecimalSeparator(u',');
  const auto outcome = [](const TBaseExpression& e) -> std::string {
    try {
      return ToUtf8(e.Copy(false)->Reconstruct());
    } catch (const Exception& error) {
      return std::string("!") + error.what();
    }
  };
  const std::string fromRead = outcome(*read);
  const std::string fromUnread = outcome(*unread);
  SetDecimalSeparator(u'.');
  EXPECT_EQ(fromRead, fromUnread);
  EXPECT_EQ(fromRead, "!Unknown expression 0.5.");
}

// A literal read from formula text keeps the reading the reader made of it: whatever the text
// (numbers of every form, named numbers, Booleans, complex numbers), its reading and its copy's
// are the parse of its text, under the separator it was read with and, read again, under the
// other one.
TEST(LiteralReading, ReadFromFormulaTextTheReadingIsTheParseOfTheText) {
  const std::vector<UString> texts = {u"2",
                                      u"0.5",
                                      u"0,5",
                                      u"1E-3",
                                      u"007",
                                      u"1e308",
                                      u"e",
                                      u"\u03C0",
                                      u"Pi",
                                      u"Inf",
                                      u"\u221E",
                                      u"NaN",
                                      u"True",
                                      u"false",
                                      u"I",
                                      u"2I",
                                      u"1.5E2I",
                                      u"1e5",
                                      u"5.",
                                      u".5",
                                      u"0.0",
                                      u"1e-400",
                                      u"12345678901234567890"};
  for (const char16_t separator : {u'.', u','}) {
    for (const UString& text : texts) {
      SetDecimalSeparator(separator);
      PExpression tree;
      try {
        tree = TBaseExpression::Build(nullptr, text);
      } catch (const Exception&) {
        continue;  // no literal under this separator ("0,5" under ".")
      }
      ASSERT_NE(tree, nullptr);
      const auto* literal = NodeAs<TLiteralExpression>(tree.get());
      if (literal == nullptr) continue;
      ASSERT_EQ(TParser::IsLiteral(text), true) << ToUtf8(text);
      ExpectReadingIsTheParse(*literal);
      SetDecimalSeparator(separator == u'.' ? u',' : u'.');
      TFloat parsed = 0, read = 0;
      const bool isReal = TParserLiterals::IsReal(text, parsed);
      const bool readReal = TLiteralExpression::GetRealValue(literal, read);
      SetDecimalSeparator(u'.');
      ASSERT_EQ(isReal, readReal) << ToUtf8(text);
      if (isReal) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed), std::bit_cast<std::uint64_t>(read));
      }
    }
  }
  SetDecimalSeparator(u'.');
}

// A reading is bound to the text it was made of: a number that simplifies to the name of π
// reads as π from then on.
TEST(LiteralReading, ATextRewrittenBySimplificationIsReadAgain) {
  PExpression tree = TBaseExpression::Build(nullptr, u"3.14159265358979");
  TFloat before = 0, after = 0;
  ASSERT_TRUE(TLiteralExpression::GetRealValue(tree.get(), before));
  EXPECT_EQ(before, 3.14159265358979);
  tree->Simplify();
  ASSERT_EQ(tree->Reconstruct(), u"\u03C0");
  ASSERT_TRUE(TLiteralExpression::GetRealValue(tree.get(), after));
  EXPECT_EQ(after, 3.141592653589793);
}

// A variable read from formula text is known to read back as one only under the separator it
// was read with: once the separator is its first letter, "a5" reads as a number and the
// variable is no longer copied node by node.
TEST(LiteralReading, AVariableReadFromTextIsCopiedAsOneOnlyWhileItsNameIsNoLiteral) {
  PExpression tree = TBaseExpression::Build(nullptr, u"a5");
  ASSERT_NE(NodeAs<TVariableExpression>(tree.get()), nullptr);
  EXPECT_NE(tree->CopyNode(nullptr), nullptr);
  SetDecimalSeparator(u'a');
  PExpression copy = tree->CopyNode(nullptr);
  SetDecimalSeparator(u'.');
  EXPECT_EQ(copy, nullptr);
  EXPECT_NE(tree->CopyNode(nullptr), nullptr);
}

}  // namespace
}  // namespace engine

// A literal compiles to the value its text reads as. A real text is taken from the node's own
// reading instead of asking every literal reader again; over generated literal texts of every
// kind, the compiled value must be the one the literal readers give, type and bits alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/expressions/translator.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/value_model.h"

namespace engine {
namespace {

// Texts that read as literals: reals with and without sign, fraction and exponent, the named
// reals, Booleans in any letter case and complex numbers.
class TLiteralTexts {
 public:
  explicit TLiteralTexts(unsigned seed) : FRandom(seed) {}

  UString Next() {
    switch (Pick(6)) {
      case 0:
      case 1:
        return Real();
      case 2: {
        static const char16_t* const named[] = {u"e",      u"\u03C0", u"Pi",  u"Inf", u"Infinity",
                                                u"\u221E", u"NaN",    u"NAN", u"INF", u"-INF"};
        return named[Pick(10)];
      }
      case 3: {
        UString b = Pick(2) ? u"true" : u"false";
        for (char16_t& c : b)
          if (Pick(2)) c = static_cast<char16_t>(c - u'a' + u'A');
        return b;
      }
      default: {
        const UString re = Real();
        switch (Pick(4)) {
          case 0:
            return u"I";
          case 1:
            return re + u"I";
          case 2:
            return re + (Pick(2) ? u"+" : u"-") + u"I";
          default:
            return re + (Pick(2) ? u"+" : u"-") + Unsigned() + u"I";
        }
      }
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }
  UString Digits(int most) {
    UString s;
    for (int i = 0, n = 1 + Pick(most); i < n; ++i) s += static_cast<char16_t>(u'0' + Pick(10));
    return s;
  }
  UString Unsigned() {
    UString s = Digits(18);
    if (Pick(2)) s += u"." + Digits(18);
    if (Pick(3) == 0) s += UString(Pick(2) ? u"E" : u"e") + (Pick(2) ? u"-" : u"") + Digits(2);
    return s;
  }
  UString Real() { return (Pick(3) == 0 ? u"-" : u"") + Unsigned(); }

  std::mt19937 FRandom;
};

bool SameBits(TFloat a, TFloat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(LiteralFormula, CompiledLiteralsKeepTheValueAndTypeTheReadersGive) {
  TLiteralTexts texts(20261215);
  TTranslator t;
  for (int i = 0; i < 4000; ++i) {
    const UString text = texts.Next();
    SCOPED_TRACE(ToUtf8(text));
    TValue expected;
    PTypeInfo type = nullptr;
    ASSERT_TRUE(TParser::EvaluateLiteral(text, expected, type));
    const TValue got = t.Calculate(text);
    ASSERT_EQ(got.TypeInfo(), type);
    if (type == RealType) {
      EXPECT_TRUE(SameBits(got.AsFloat(), expected.AsFloat()));
    } else if (type == ComplexType) {
      const TComplex z = got.AsType<TComplex>();
      const TComplex w = expected.AsType<TComplex>();
      EXPECT_TRUE(SameBits(z.Re, w.Re) && SameBits(z.Im, w.Im));
    } else {
      EXPECT_EQ(got.AsBoolean(), expected.AsBoolean());
    }
  }
}

}  // namespace
}  // namespace engine

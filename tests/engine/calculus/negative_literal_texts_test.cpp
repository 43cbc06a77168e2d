// A chain operand that starts with a negative literal is bracketed after a sign. The test was
// "below 0", which -0 and -1e-400 (whose value is -0) fail: y*(-0)^x was written y*-0^x and
// x+(-0)*y as x+-0*y, texts that do not read back, and derivatives and integrals inherited them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/expressions/translator.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

struct TTextCase {
  char op;  // 'S' Simplify, 'E' Explicit (written back unsimplified), 'D' Derivative, 'I' Integral
  const char16_t* text;
  const char16_t* var;
  const char16_t* written;
};

TEST(NegativeLiteralTexts, AreBracketedAndReadBack) {
  const TTextCase cases[] = {
      {'S', u"y*(-0)^x", u"", u"y*(-0^x)"},
      {'S', u"y*(-1e-400)^x", u"", u"y*(-1e-400^x)"},
      {'S', u"x/(0*(-1))", u"", u"x/(-0)"},
      {'E', u"x+(-0)*y", u"", u"x+(-0*y)"},
      {'E', u"x+(-1e-400)*y", u"", u"x+(-1e-400*y)"},
      {'E', u"x-(-0)*y", u"", u"x-(-0*y)"},
      {'E', u"x+(-0)^2*y", u"", u"x+(-0^2*y)"},
      {'E', u"x*(-0)", u"", u"x*(-0)"},
      // a power of zero is 0 wherever it has a slope
      {'D', u"y+(-0)^x", u"x", u"0"},
      {'D', u"y*(-0)^x", u"x", u"0"},
      {'I', u"y+(-0)^x", u"y", u"1/2*y^2+(-0^x*y)"},
      // negative numbers below 0 were bracketed already
      {'S', u"y*(-2)^x", u"", u"y*(-2^x)"},
      {'E', u"x+(-2)^x*y", u"", u"x+(-2^x*y)"},
  };
  TTranslator t;
  t.Add(u"x", 1.5);
  t.Add(u"y", 2.0);
  for (const TTextCase& c : cases) {
    UString written;
    switch (c.op) {
      case 'S':
        written = t.Simplify(c.text);
        break;
      case 'E':
        written = t.Explicit(c.text);
        break;
      case 'D':
        written = t.Derivative(c.text, c.var);
        break;
      default:
        written = t.Integral(c.text, c.var);
    }
    EXPECT_EQ(written, c.written) << c.op << " " << ToUtf8(c.text);
    TFloat value = 0;
    try {
      value = t.Calculate(written).AsFloat();
    } catch (const Exception& e) {
      ADD_FAILURE() << ToUtf8(written) << " does not read back: " << e.what();
      continue;
    }
    if (c.op == 'S' || c.op == 'E') {
      const TFloat original = t.Calculate(c.text).AsFloat();
      EXPECT_TRUE(value == original || (std::isnan(value) && std::isnan(original)))
          << ToUtf8(c.text) << " is " << original << ", " << ToUtf8(written) << " is " << value;
    }
  }
}

}  // namespace
}  // namespace engine

// What the user sees of a power or an inverse hyperbolic function: the operator, the pow
// function and simplification give the C library's values. Integer powers by repeated squaring
// gave 1.0000001^1000000000 off by 5.6e-9 relative and 0 for 10^-323; arsinh(-1e8) was -INF.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/expressions/translator.h"

namespace engine {
namespace {

TEST(CalculatedPowers, AgreeWithTheLibraryToTheLastBit) {
  struct TCase {
    const char16_t* text;
    TFloat expected;
  };
  const TCase cases[] = {
      {u"1.0000001^1000000000", std::pow(1.0000001, 1e9)},
      {u"10^-323", std::pow(10.0, -323)},
      {u"2^-1074", std::pow(2.0, -1074)},
      {u"(-10)^-320", std::pow(-10.0, -320)},
      {u"(-10)^-321", std::pow(-10.0, -321)},
      {u"pow{-320}(-10)", std::pow(-10.0, -320)},
      {u"(-1.1)^5", std::pow(-1.1, 5)},
      {u"0.9999999^2147483647", std::pow(0.9999999, 2147483647.0)},
      {u"arsinh(-1e8)", std::asinh(-1e8)},
      {u"arsinh(-1000)", std::asinh(-1000.0)},
  };
  TTranslator t;
  for (const TCase& c : cases) {
    EXPECT_EQ(t.Calculate(c.text).AsFloat(), c.expected) << ToUtf8(c.text);
    EXPECT_NE(c.expected, 0) << ToUtf8(c.text);
  }
  // simplification folds the numeric powers to literals that read back as the same number
  for (const TCase& c : cases) {
    if (UString(c.text).rfind(u"arsinh", 0) == 0) continue;  // functions of numbers stay
    const UString folded = t.Simplify(c.text);
    EXPECT_NEAR(t.Calculate(folded).AsFloat(), c.expected, 1e-14 * std::fabs(c.expected))
        << ToUtf8(c.text) << " folded to " << ToUtf8(folded);
  }
}

}  // namespace
}  // namespace engine

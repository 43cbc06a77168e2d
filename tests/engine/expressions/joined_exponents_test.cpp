// Joining the exponents of a power chain, a^b^c = a^(b*c), is only sound where a^b keeps the
// sign of a: (y*y)^x became y^(2*x), NaN at y = -1.2, x = 1.7 where the original is 1.859, and
// x^2^(y/x) became x^(2*y/x). Every simplified text must keep the value of the original
// wherever the original has one, negative bases included.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/expressions/translator.h"
#include "engine/foundation/variables.h"

namespace engine {
namespace {

struct TJoinCase {
  const char16_t* text;
  const char16_t* simplified;
};

TEST(JoinedExponents, KeepTheValueOfANegativeBase) {
  const TJoinCase cases[] = {
      // even partial products: not joined
      {u"(y*y)^x", u"y^2^x"},
      {u"x^2^(y/x)", u"x^2^(y/x)"},
      {u"(x^10)^y", u"x^10^y"},
      {u"(x^-2)^y", u"x^-2^y"},
      {u"x^3^2^y", u"x^6^y"},
      {u"a^b^c", u"a^b^c"},
      {u"x^y^x", u"x^y^x"},
      // numbers only: the whole product decides, and ((x^3)^2)^0.5 is |x|^3, not x^3
      {u"(x^2)^0.5", u"x^2^0.5"},
      {u"x^3^2^0.5", u"x^6^0.5"},
      {u"(x^4)^0.5", u"x^2"},
      // joined: an odd first exponent, integral later ones, or a base that is never negative
      {u"x^3^y", u"x^(3*y)"},
      {u"(x^y)^3", u"x^(y*3)"},
      {u"(x^y)^2", u"x^(y*2)"},
      {u"(10^x)^y", u"10^(x*y)"},
      {u"(e^x)^y", u"e^(x*y)"},
      {u"|x|^2^y", u"|x|^(2*y)"},
      {u"(2^x)^(1/x)", u"2"},
  };
  // (base, exponent) points where the originals have values, most with a negative base
  const TFloat points[][3] = {{-1.2, 1.7, -0.8}, {1.7, -1.2, 0.5}, {-2, 0.5, 3},
                              {-0.7, -1.3, 2},   {1.9, 0.6, -1.4}, {-3, 2, 0.25}};
  TTranslator t;
  t.Add(u"x", 0.0);
  t.Add(u"y", 0.0);
  t.Add(u"a", 0.0);
  t.Add(u"b", 0.0);
  t.Add(u"c", 0.0);
  for (const TJoinCase& c : cases) {
    const UString once = t.Simplify(c.text);
    EXPECT_EQ(once, c.simplified) << ToUtf8(c.text);
    EXPECT_EQ(t.Simplify(once), once) << "second Simplify of " << ToUtf8(c.text);
    for (const auto& p : points) {
      // x and a share the first value, y and b the second, c the third
      t.Get(u"x")->SetValue(TValue::From<TFloat>(p[0]));
      t.Get(u"a")->SetValue(TValue::From<TFloat>(p[0]));
      t.Get(u"y")->SetValue(TValue::From<TFloat>(p[1]));
      t.Get(u"b")->SetValue(TValue::From<TFloat>(p[1]));
      t.Get(u"c")->SetValue(TValue::From<TFloat>(p[2]));
      const TFloat before = t.Calculate(c.text).AsFloat();
      if (!std::isfinite(before)) continue;
      const TFloat after = t.Calculate(once).AsFloat();
      EXPECT_NEAR(after, before, 1e-12 * std::max(1.0, std::fabs(before)))
          << ToUtf8(c.text) << " -> " << ToUtf8(once) << " at " << p[0] << ", " << p[1] << ", "
          << p[2];
    }
  }
}

}  // namespace
}  // namespace engine

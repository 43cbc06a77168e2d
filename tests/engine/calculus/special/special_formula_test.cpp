// The special functions reached from formula text: the translator's operation set finds them by
// name and parameter count, and their failures reach the caller unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/ulps.h"

namespace engine {
namespace {

TFloat Calc(const UString& text) {
  TTranslator t;
  TValue v = t.Calculate(text);
  EXPECT_TRUE(v.IsType<TFloat>()) << ToUtf8(text);
  return v.AsType<TFloat>();
}

TEST(SpecialFormulaTest, CallsInFormulaText) {
  struct Case {
    UString text;
    TFloat expected;
    TFloat tolerance;
  };
  const Case cases[] = {
      {u"P{2}(0.5)", -0.125, 0},
      {u"P{1 1}(0.6)", 0.8, 1e-15},
      {u"P{2 0}(0.5)", -0.125, 1e-15},
      {u"erf(1)", 0.8427007929497149, 0},
      {u"J\u2080(1)", 0.7651976865579665, 0},
      {u"\u0393(5)", 24, 0},
      {u"\u0393log(5)", std::log(24.0), 1e-14},
      {u"2*erfc(10)+I\u2080(0)", 1, 0},
      {u"\u03C8(1)", -0.5772156649015329, 1e-16},
      {u"\u03C8{1}(1)", 1.6449340668482264, 2e-16},
      {u"\u03C8{0}(0.5)+\u03C8{2}(1)", -1.9635100260214235 - 2.4041138063191886, 1e-15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_NEAR(Calc(c.text), c.expected, c.tolerance);
  }
}

// The edges of the double range reached from formula text, as a user types them.
TEST(SpecialFormulaTest, EdgeValuesThroughFormulaText) {
  const TFloat inf = std::numeric_limits<TFloat>::infinity();
  struct Case {
    UString text;
    TFloat expected;
  };
  const Case exact[] = {
      {u"P{170 169}(0)", 0},
      {u"P{500 166}(0.2)", -inf},
      {u"\u03C8(0)", -inf},
  };
  for (const Case& c : exact) EXPECT_EQ(Calc(c.text), c.expected) << ToUtf8(c.text);
  const Case close[] = {
      {u"erfi(0.9999999999999999)", 5.863584748755167927207662585832784164356},
      {u"erfi(1e-10)", 8.862269254527580459385980927377067901727e-11},
      {u"\u0393log(1e-310)", 713.8013788281541651006446006623883741382},
      {u"I\u2080(713.9)", 1.648155186695137808776633473810592828829e308},
      {u"I\u2081(713.9)", 1.647000449923234376349406050071689199094e308},
      {u"\u0393(-171.5)", 1.931626543171199600472393040870528370834e-310},
  };
  for (const Case& c : close) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_LE(test_kit::UlpDistance(Calc(c.text), c.expected), 4);
  }
}

TEST(SpecialFormulaTest, LegendreFailuresNameP) {
  TTranslator t;
  t.Add(u"x", 0.5);
  try {
    t.Calculate(u"P{2.5}(x)");
    ADD_FAILURE() << "nothing raised";
  } catch (const EIntegerValue& e) {
    EXPECT_EQ(e.Message(), u"Argument value must be integer for P.");
  }
  try {
    t.Calculate(u"P{-1}(x)");
    ADD_FAILURE() << "nothing raised";
  } catch (const ENonnegativeValue& e) {
    EXPECT_EQ(e.Message(), u"Argument value must be nonnegative for P.");
  }
}

// The Latin J with the ASCII digit is some other name, not the Bessel function.
TEST(SpecialFormulaTest, LookalikeNameIsNotTheBesselFunction) {
  TTranslator t;
  EXPECT_THROW(t.Calculate(u"J0(1)"), EFunctionNotFound);
}

}  // namespace
}  // namespace engine

// The special functions reached from formula text: the translator's operation set finds them by
// name and parameter count, and their failures reach the caller unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"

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

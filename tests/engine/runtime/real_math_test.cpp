/*
 * Checks the real helpers: tests for zero and equality within tolerances, and splitting a real
 * into integer and fraction parts.
 */
#include "engine/runtime/real_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

TEST(RealMath, IsZeroWithinTheDefaultTolerance) {
  EXPECT_TRUE(IsZero(0));
  // The default zero tolerance lies between 1e-12 and 1.1e-12 in magnitude. NaN is never zero.
  EXPECT_TRUE(IsZero(-1e-12));
  EXPECT_FALSE(IsZero(1.1e-12));
  EXPECT_FALSE(IsZero(std::nan("")));
}

// Near zero the test is absolute: 0 matches 1e-12 but not 2e-12. Far from zero it is relative: 1e6
// matches 1e6+1e-7 but not 1e6+1e-5. NaN and infinity never match, even themselves.
TEST(RealMath, SameValueIsAbsoluteNearZeroAndRelativeBeyond) {
  const TFloat inf = std::numeric_limits<TFloat>::infinity();
  struct Case {
    TFloat a, b;
    bool same;
  };
  const Case cases[] = {
      {1, 1 + 1e-13, true},
      {1, 1.0001, false},
      {0, 1e-12, true},
      {0, 2e-12, false},
      {1e6, 1e6 + 1e-7, true},
      {1e6, 1e6 + 1e-5, false},
      {std::nan(""), std::nan(""), false},
      {inf, inf, false},
      {-1e-13, 1e-13, true},
  };
  for (const auto& c : cases) EXPECT_EQ(SameValue(c.a, c.b), c.same) << c.a << " " << c.b;
}

// Both parts truncate toward zero, so -2.75 splits into -2 and -0.75.
TEST(RealMath, FracAndIntKeepTheSign) {
  EXPECT_EQ(Frac(2.75), 0.75);
  EXPECT_EQ(Frac(-2.75), -0.75);
  EXPECT_EQ(Int(-2.75), -2);
}

// The platform power used by the special-function numerics: its rules for zero exponents,
// zero bases, integral exponents and negative bases.
#include "engine/calculus/special/real_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine::special {
namespace {

constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();
constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();

TEST(RealPowerTest, Rules) {
  const struct {
    TFloat x, y, expected;
  } cases[] = {
      {kNaN, 0, 1},           // a zero exponent wins over everything
      {0, 0, 1},              //
      {0, 2.5, 0},            // zero base, positive exponent
      {0, -1, kInf},          // zero base, negative integral exponent: the reciprocal
      {-2, 3, -8},            // integral exponent keeps the sign of a negative base
      {-2, -2, 0.25},         //
      {2, 10, 1024},          //
      {2, -1022, 0x1p-1022},  // the reciprocal of an exact power
      {2, 1024, kInf},        //
      {4, 0.5, 2},            // exp(0.5 ln 4)
  };
  for (const auto& c : cases) EXPECT_EQ(RealPower(c.x, c.y), c.expected) << c.x << "^" << c.y;
  EXPECT_TRUE(std::isnan(RealPower(-8, 1.0 / 3)));
  EXPECT_TRUE(std::isnan(RealPower(-2, 0.5)));
  EXPECT_TRUE(std::isnan(RealPower(2, kNaN)));
}

TEST(RealPowerTest, IntPowerOfTheExtremeExponents) {
  EXPECT_EQ(IntPower(1, std::numeric_limits<int32_t>::min()), 1);
  EXPECT_EQ(IntPower(-1, std::numeric_limits<int32_t>::max()), -1);
  EXPECT_EQ(IntPower(2, std::numeric_limits<int32_t>::min()), 0);
  // Exponents beyond the 32-bit range take the exp-ln route instead.
  EXPECT_EQ(RealPower(1, 1e12), 1);
}

}  // namespace
}  // namespace engine::special

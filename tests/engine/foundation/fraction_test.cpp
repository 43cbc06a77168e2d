/*
 * Tests the exact fraction type: creation from integer pairs and from reals, reduction and sign
 * normalisation, arithmetic and comparison, mixing with reals, and the named values zero, unity,
 * the infinities and NaN. Results are checked through numerator, denominator and text. Overflow of
 * the 64-bit fields must raise rather than wrap, and any denominator of zero raises EZeroDivide
 * with a fixed message.
 */
#include "engine/foundation/fraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Streams the fraction's text with each failure so a wrong pair is readable.
void ExpectFraction(const TFraction& f, std::int64_t num, std::int64_t den) {
  EXPECT_EQ(f.Numerator(), num) << f.ToString();
  EXPECT_EQ(f.Denominator(), den) << f.ToString();
}

// Fails if no exception is raised; any exception other than EZeroDivide escapes to the test
// framework.
void ExpectZeroDenominator(const std::function<void()>& f) {
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const EZeroDivide& e) {
    EXPECT_EQ(e.Message(), u"Zero denominator not allowed");
  }
}

TEST(Fraction, CreateReducesWithAPositiveDenominator) {
  struct Case {
    std::int64_t n, d, num, den;
    const char16_t* text;
  };
  // 6 / -8 is reduced by 2 and the sign moves to the numerator, giving -3/4; zero always
  // normalises to 0/1.
  const Case cases[] = {
      {6, -8, -3, 4, u"-3/4"},
      {0, -5, 0, 1, u"0/1"},
      {-4, -2, 2, 1, u"2/1"},
      {3, 4, 3, 4, u"3/4"},
      {-1, 1, -1, 1, u"-1/1"},
      {10, 5, 2, 1, u"2/1"},
      {kMin, 1, kMin, 1, u"-9223372036854775808/1"},
      {kMax, kMax, 1, 1, u"1/1"},
      {kMin, kMin, 1, 1, u"1/1"},
      {kMin, 2, kMin / 2, 1, u"-4611686018427387904/1"},
  };
  for (const auto& c : cases) {
    const TFraction f = TFraction::Create(c.n, c.d);
    ExpectFraction(f, c.num, c.den);
    EXPECT_EQ(f.ToString(), c.text);
  }
  ExpectFraction(TFraction::Create(5), 5, 1);
  EXPECT_EQ(TFraction::Create(5).ToString(), u"5/1");
}

TEST(Fraction, CreateFromRealUsesContinuedFractions) {
  // 0.75 yields 3/4 exactly.
  ExpectFraction(TFraction::Create(0.75), 3, 4);
  ExpectFraction(TFraction::Create(-2.5), -5, 2);
  ExpectFraction(TFraction::Create(0.0), 0, 1);
  // 1.0 / 3 is not exactly a third in binary, yet the expansion lands on 1/3.
  ExpectFraction(TFraction::Create(1.0 / 3), 1, 3);
  // the non-finite reals give the named values
  ExpectFraction(TFraction::Create(std::numeric_limits<TFloat>::infinity()), 1, 0);
  ExpectFraction(TFraction::Create(-std::numeric_limits<TFloat>::infinity()), -1, 0);
  ExpectFraction(TFraction::Create(std::nan("")), 0, 0);
  // 1e19 exceeds the largest 64-bit integer, about 9.22e18, so no numerator can hold it.
  EXPECT_THROW(TFraction::Create(1e19), EZovezudi);
}

TEST(Fraction, ZeroDenominatorRaises) {
  ExpectZeroDenominator([] { TFraction::Create(1, 0); });
  // Reversing zero would put 0 in the denominator.
  ExpectZeroDenominator([] { TFraction::Zero().Reverse(); });
  ExpectZeroDenominator([] { (void)(TFraction::Unity() / TFraction::Zero()); });
  // PositiveInfinity and NaN have a zero denominator, so arithmetic with them raises as well.
  ExpectZeroDenominator([] { (void)(TFraction::PositiveInfinity() + TFraction::Unity()); });
  ExpectZeroDenominator([] { (void)(TFraction::NaN() * TFraction::Unity()); });
}

TEST(Fraction, Arithmetic) {
  const TFraction half = TFraction::Create(1, 2), third = TFraction::Create(1, 3);
  // 1/2 + 1/3 = 3/6 + 2/6 = 5/6.
  ExpectFraction(half + third, 5, 6);
  ExpectFraction(half - half, 0, 1);
  ExpectFraction(third - half, -1, 6);
  ExpectFraction(half * TFraction::Create(2, 3), 1, 3);
  ExpectFraction(TFraction::Create(2, 3) / TFraction::Create(4, 9), 3, 2);
  // The divisor's sign ends up in the numerator: (2/3) / (-4/9) = -3/2.
  ExpectFraction(TFraction::Create(2, 3) / TFraction::Create(-4, 9), -3, 2);
  ExpectFraction(-half, -1, 2);
  ExpectFraction(half.Negate(), -1, 2);
  ExpectFraction(TFraction::Create(-3, 4).Reverse(), -4, 3);
  // Mixing with a real gives a real result, in either operand order.
  EXPECT_EQ(half + 0.25, 0.75);
  EXPECT_EQ(0.25 + half, 0.75);
  EXPECT_EQ(half - 1.0, -0.5);
  EXPECT_EQ(1.0 - half, 0.5);
  EXPECT_EQ(half * 3.0, 1.5);
  EXPECT_EQ(3.0 * half, 1.5);
  EXPECT_EQ(half / 4.0, 0.125);
  EXPECT_EQ(1.0 / half, 2.0);
}

TEST(Fraction, ExactWhereTheIntermediateProductsExceed64Bits) {
  // (2^40 / 3) * (3 / 2^40) = 1, although both cross products overflow 64 bits
  const std::int64_t big = std::int64_t(1) << 40;
  ExpectFraction(TFraction::Create(big, 3) * TFraction::Create(3, big), 1, 1);
  // 1/2^40 + 1/2^40 = 2/2^40 = 1/2^39.
  ExpectFraction(TFraction::Create(1, big) + TFraction::Create(1, big), 1, big / 2);
  // a result that does not fit raises instead of wrapping around
  EXPECT_THROW((void)(TFraction::Create(kMax) + TFraction::Unity()), EZovezudi);
  // 1/kMax times 1/2 needs a denominator of 2 * kMax.
  EXPECT_THROW((void)(TFraction::Create(1, kMax) * TFraction::Create(1, 2)), EZovezudi);
  // -kMin does not fit in 64 bits.
  EXPECT_THROW((void)TFraction::Create(kMin).Negate(), EZovezudi);
  // Moving the sign out of the denominator kMin would need -kMin.
  EXPECT_THROW((void)TFraction::Create(1, kMin), EZovezudi);
}

TEST(Fraction, Comparisons) {
  const TFraction third = TFraction::Create(1, 3), quarter = TFraction::Create(1, 4);
  EXPECT_TRUE(third > quarter);
  EXPECT_FALSE(third < quarter);
  EXPECT_TRUE(quarter <= third);
  EXPECT_TRUE(third >= third);
  EXPECT_TRUE(third == TFraction::Create(2, 6));
  EXPECT_FALSE(third != TFraction::Create(2, 6));
  EXPECT_EQ(third.CompareTo(quarter), 1);
  EXPECT_EQ(quarter.CompareTo(third), -1);
  EXPECT_EQ(third.CompareTo(TFraction::Create(2, 6)), 0);
  EXPECT_TRUE(TFraction::Create(-1, 2) < TFraction::Zero());
  // cross products beyond 64 bits still compare correctly
  EXPECT_TRUE(TFraction::Create(kMax - 1, kMax) < TFraction::Create(kMax, kMax - 2));
  // mixed with reals
  const TFraction half = TFraction::Create(1, 2);
  EXPECT_TRUE(half == 0.5);
  EXPECT_TRUE(0.5 == half);
  EXPECT_TRUE(half != 0.25);
  EXPECT_TRUE(half > 0.25);
  EXPECT_TRUE(0.25 < half);
  EXPECT_TRUE(half >= 0.5);
  EXPECT_TRUE(half <= 0.5);
  const TFloat nan = std::nan("");
  // Against a real NaN every comparison is false except !=.
  EXPECT_FALSE(half == nan);
  EXPECT_TRUE(half != nan);
  EXPECT_FALSE(half < nan);
  EXPECT_FALSE(nan >= half);
  // NaN is less than every value from both sides
  EXPECT_EQ(TFraction::NaN().CompareTo(half), -1);
  EXPECT_EQ(half.CompareTo(TFraction::NaN()), -1);
}

TEST(Fraction, NamedValues) {
  ExpectFraction(TFraction::Zero(), 0, 1);
  ExpectFraction(TFraction::Unity(), 1, 1);
  EXPECT_EQ(TFraction::PositiveInfinity().ToFloat(), std::numeric_limits<TFloat>::infinity());
  EXPECT_EQ(TFraction::NegativeInfinity().ToFloat(), -std::numeric_limits<TFloat>::infinity());
  EXPECT_TRUE(std::isnan(TFraction::NaN().ToFloat()));
  EXPECT_EQ(TFraction::PositiveInfinity().ToString(), u"1/0");
  EXPECT_EQ(TFraction::NegativeInfinity().ToString(), u"-1/0");
  EXPECT_EQ(TFraction::NaN().ToString(), u"0/1");
  EXPECT_EQ(TFraction::Create(3, 4).ToFloat(), 0.75);
}

}  // namespace
}  // namespace engine

/*
 * Checks RealToText, which writes a real with at most 15 significant digits. Small or large
 * magnitudes switch to E notation, and more digits are used only when 15 would not read back as a
 * number. Fixed values pin the layout; a sweep down from the largest double checks that each text
 * reads back as a finite number through TUtilities::TryStrToFloatX. Other tests cover the decimal
 * separator passed in and the process-wide default set by SetDecimalSeparator.
 */
#include "engine/foundation/real_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/foundation/utilities.h"
#include "engine/runtime/format_settings.h"

namespace engine {
namespace {

struct RealTextCase {
  TFloat value;
  const char16_t* text;
};

TEST(RealText, KnownValuesWithPoint) {
  const TFloat inf = std::numeric_limits<TFloat>::infinity();
  const RealTextCase cases[] = {
      {123.45, u"123.45"},
      {100, u"100"},
      {0.05, u"0.05"},
      {0.0001, u"0.0001"},
      {0.00001, u"1E-5"},
      {1e15, u"1E15"},
      {999999999999999.0, u"999999999999999"},
      {1.5e-7, u"1.5E-7"},
      {-2.5, u"-2.5"},
      {0.1 + 0.2, u"0.3"},
      {1.0 / 3.0, u"0.333333333333333"},
      {2.0 / 3.0, u"0.666666666666667"},
      {0, u"0"},
      {-0.0, u"0"},
      {1, u"1"},
      {-1e-300, u"-1E-300"},
      // 15 digits would round beyond the largest real; these are the shortest that read back
      {1.7976931348623157e308, u"1.7976931348623157E308"},
      {-1.7976931348623155e308, u"-1.7976931348623155E308"},
      {1.797693134862315e308, u"1.79769313486231E308"},  // 15 digits read back here
      {4.9406564584124654e-324, u"4.94065645841247E-324"},
      {123456789012345678.0, u"1.23456789012346E17"},
      {1234567890123456.0, u"1.23456789012346E15"},
      {123456789012345.6, u"123456789012346"},
      {0.00012345, u"0.00012345"},
      {0.000999999999999999999, u"0.001"},
      {999999999999999.9, u"1E15"},
      {-12.5e-4, u"-0.00125"},
      {std::nan(""), u"NAN"},
      {inf, u"INF"},
      {-inf, u"-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealToText(c.value, u'.'), c.text) << c.value;
}

// Every text of a finite real reads back as a number, also the largest ones.
TEST(RealText, LargestRealsReadBack) {
  TFormatSettings point = FormatSettings();
  point.DecimalSeparator = u'.';
  TFloat x = std::numeric_limits<TFloat>::max();
  // Steps down one double at a time through the 2000 largest finite values, starting at the
  // maximum.
  for (int i = 0; i < 2000; ++i, x = std::nextafter(x, 0.0)) {
    TFloat back = 0;
    ASSERT_TRUE(TUtilities::TryStrToFloatX(RealToText(x, u'.'), back, point)) << x;
    EXPECT_TRUE(std::isfinite(back)) << x;
  }
}

TEST(RealText, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(RealToText(2.5, u','), u"2,5");
  EXPECT_EQ(RealToText(1.5e-7, u','), u"1,5E-7");
  EXPECT_EQ(RealToText(0.001, u','), u"0,001");
  EXPECT_EQ(RealToText(1234567.0, u','), u"1234567");  // never a thousands separator
}

TEST(RealText, DefaultsToTheProcessWideSeparator) {
  SetDecimalSeparator(u',');
  const UString withComma = RealToText(2.5);
  // The separator goes back to '.' before any assertion, so a failing check does not leave commas
  // for later tests.
  SetDecimalSeparator(u'.');
  EXPECT_EQ(withComma, u"2,5");
  EXPECT_EQ(RealToText(2.5), u"2.5");
}

}  // namespace
}  // namespace engine

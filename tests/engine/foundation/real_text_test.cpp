#include "engine/foundation/real_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
      {1.7976931348623157e308, u"1.79769313486232E308"},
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

TEST(RealText, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(RealToText(2.5, u','), u"2,5");
  EXPECT_EQ(RealToText(1.5e-7, u','), u"1,5E-7");
  EXPECT_EQ(RealToText(0.001, u','), u"0,001");
  EXPECT_EQ(RealToText(1234567.0, u','), u"1234567");  // never a thousands separator
}

TEST(RealText, DefaultsToTheProcessWideSeparator) {
  SetDecimalSeparator(u',');
  const UString withComma = RealToText(2.5);
  SetDecimalSeparator(u'.');
  EXPECT_EQ(withComma, u"2,5");
  EXPECT_EQ(RealToText(2.5), u"2.5");
}

}  // namespace
}  // namespace engine

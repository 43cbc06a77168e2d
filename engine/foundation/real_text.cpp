#include "engine/foundation/real_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/runtime/format_settings.h"

namespace engine {

UString RealToText(TFloat x, char16_t decimalSeparator) {
  if (std::isnan(x)) return u"NAN";
  if (std::isinf(x)) return x > 0 ? u"INF" : u"-INF";
  if (x == 0) return u"0";  // a negative zero is written without its sign

  // 15 significant digits, correctly rounded: d.dddddddddddddde[+-]xx
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
  // Just below the largest real the 15 digits round up beyond it, and the text would no longer
  // read as a number: there the shortest digits that read back to the same real are written.
  TFloat back = 0;
  if (std::fabs(x) > 1e308 &&
      std::from_chars(buf, res.ptr, back).ec == std::errc::result_out_of_range)
    res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  std::string text(buf, res.ptr);
  std::size_t ePos = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
  int e = std::atoi(text.c_str() + ePos + 1) + 1;  // magnitude = 0.d1d2... * 10^e
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  UString out;
  if (x < 0) out += u'-';
  auto put = [&out](char c) { out += static_cast<char16_t>(c); };
  if (e > 15 || e < -3) {
    put(digits[0]);
    if (n > 1) {
      out += decimalSeparator;
      for (int i = 1; i < n; ++i) put(digits[i]);
    }
    out += u'E';
    if (e - 1 < 0) out += u'-';
    for (char c : std::to_string(std::abs(e - 1))) put(c);
  } else if (e >= 1) {
    for (int i = 0; i < e; ++i) put(i < n ? digits[i] : '0');
    if (n > e) {
      out += decimalSeparator;
      for (int i = e; i < n; ++i) put(digits[i]);
    }
  } else {
    out += u'0';
    out += decimalSeparator;
    for (int i = 0; i < -e; ++i) out += u'0';
    for (char c : digits) put(c);
  }
  return out;
}

UString RealToText(TFloat x) { return RealToText(x, FormatSettings().DecimalSeparator); }

}  // namespace engine

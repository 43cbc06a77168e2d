// Engine text: UTF-16 strings where one char16_t is one character, with 1-based helpers for
// the places where positions are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using UString = std::u16string;
using UStringView = std::u16string_view;

// Conversions at the boundaries (exception texts, test output, file names).
std::string ToUtf8(UStringView s);
UString FromUtf8(std::string_view s);

// 1-based access: at1(s, 1) is the first character; 0 when out of range.
inline char16_t at1(UStringView s, std::size_t index) {
  return index >= 1 && index <= s.size() ? s[index - 1] : char16_t(0);
}
// `count` characters from the 1-based `index`, clipped to the text.
UString copy1(UStringView s, std::int64_t index, std::int64_t count);
// 1-based position of `sub` in `s` at or after `from`, 0 when absent.
std::size_t pos1(UStringView sub, UStringView s, std::size_t from = 1);

UString IntToStr(std::int64_t value);
UString UpperCase(UStringView s);  // ASCII letters only; every other character is kept
UString LowerCase(UStringView s);
UString Trim(UStringView s);                  // drops characters <= ' ' at both ends
bool SameText(UStringView a, UStringView b);  // case-insensitive over ASCII and BMP letters
// Joins with a separator.
UString Join(const std::vector<UString>& items, UStringView separator);

}  // namespace engine

// Lets gtest and streams print engine text readably.
#include <iosfwd>
namespace std {
std::ostream& operator<<(std::ostream& os, const std::u16string& s);
}

/*
 * This file converts engine text to and from UTF-8 and supplies helpers that use 1-based
 * positions. ToUtf8 joins a high and low surrogate pair into one code point before encoding it.
 * FromUtf8 decodes sequences of one to four bytes and splits code points above 0xFFFF into a
 * surrogate pair. Malformed input is not rejected; it becomes U+FFFD.
 */
#include "engine/runtime/ustring.h"

#include <algorithm>
#include <cwctype>
#include <ostream>

namespace engine {

std::string ToUtf8(UStringView s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      // Example: U+1F600 arrives as 0xD83D 0xDE00. The result is 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600, and the low unit is skipped.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

UString FromUtf8(std::string_view s) {
  UString out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = s[i];
    std::uint32_t c;
    int extra;
    if (b < 0x80) {
      c = b;
      extra = 0;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      // A byte that cannot start a sequence becomes U+FFFD, and only that one byte is consumed.
      // This covers a stray continuation byte (10xxxxxx) and any byte from 0xF8 up.
      out += u'\uFFFD';
      ++i;
      continue;
    }
    bool bad = false;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (bad) {
      out += u'\uFFFD';
      // For a truncated or broken sequence, only the lead byte is dropped, so the bytes after it
      // are decoded afresh.
      ++i;
      continue;
    }
    i += extra + 1;
    // Example: F0 9F 98 80 decodes to 0x1F600. Subtracting 0x10000 leaves 0xF600, which gives the
    // units 0xD800 + 0x3D and 0xDC00 + 0x200.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

UString copy1(UStringView s, std::int64_t index, std::int64_t count) {
  // An index below 1 is moved to 1 without reducing count, so copy1(u"abc", 0, 2) gives "ab". A
  // count that runs past the end is clipped, so copy1(u"abc", 2, 10) gives "bc".
  if (index < 1) index = 1;
  if (count <= 0 || index > static_cast<std::int64_t>(s.size())) return UString();
  std::size_t start = static_cast<std::size_t>(index - 1);
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), s.size() - start);
  return UString(s.substr(start, n));
}

std::size_t pos1(UStringView sub, UStringView s, std::size_t from) {
  // An empty sub, a from of 0, or a from past the end all give 0. Otherwise the 0-based hit is
  // shifted by one: pos1(u"b", u"abcb", 3) finds index 3 and returns 4.
  if (sub.empty() || from < 1 || from > s.size()) return 0;
  std::size_t p = s.find(sub, from - 1);
  return p == UStringView::npos ? 0 : p + 1;
}

UString IntToStr(std::int64_t value) {
  std::string a = std::to_string(value);
  return UString(a.begin(), a.end());
}

UString UpperCase(UStringView s) {
  UString r(s);
  for (auto& c : r)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return r;
}

UString LowerCase(UStringView s) {
  UString r(s);
  for (auto& c : r)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return r;
}

UString Trim(UStringView s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return UString(s.substr(b, e - b));
}

bool SameText(UStringView a, UStringView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i])))
      return false;
  }
  return true;
}

UString Join(const std::vector<UString>& items, UStringView separator) {
  UString r;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) r += separator;
    r += items[i];
  }
  return r;
}

}  // namespace engine

// The operator is declared in namespace std so that argument-dependent lookup finds it for
// std::u16string when gtest and streams print. The text is written as UTF-8.
std::ostream& std::operator<<(std::ostream& os, const std::u16string& s) {
  return os << engine::ToUtf8(s);
}

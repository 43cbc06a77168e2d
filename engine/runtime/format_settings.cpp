/*
 * Holds the one shared number format and reads the locale's decimal separator from the
 * environment.
 */
#include "engine/runtime/format_settings.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <string>

namespace engine {

// constant-initialised: read correctly before any dynamic initialiser has run
constinit TFormatSettings detail::CurrentFormatSettings;

void SetDecimalSeparator(char16_t separator) {
  detail::CurrentFormatSettings.DecimalSeparator = separator;
}

char16_t LocaleDecimalSeparator() {
  // The first variable that is set and non-empty decides; if std::locale cannot build that locale,
  // the result is "." and later variables are not tried.
  const char* names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (!v || !*v) continue;
    try {
      std::locale loc(v);
      char point = std::use_facet<std::numpunct<char>>(loc).decimal_point();
      // Any separator other than a comma is reported as ".".
      return point == ',' ? u',' : u'.';
    } catch (...) {
      return u'.';
    }
  }
  return u'.';
}

}  // namespace engine

// The number format in use: the decimal separator captured from the user's locale at engine
// start-up, or set explicitly (tests pin "." and ","). Never the C locale.
#pragma once

namespace engine {

struct TFormatSettings {
  char16_t DecimalSeparator = u'.';
};

const TFormatSettings& FormatSettings();
void SetDecimalSeparator(char16_t separator);
// Reads the decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG); "." when unknown.
char16_t LocaleDecimalSeparator();

}  // namespace engine

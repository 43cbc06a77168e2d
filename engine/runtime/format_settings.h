// The number format in use: the decimal separator captured from the user's locale at engine
// start-up, or set explicitly (tests pin "." and ","). Never the C locale.
#pragma once

namespace engine {

struct TFormatSettings {
  char16_t DecimalSeparator = u'.';
};

namespace detail {
// The settings in use; only SetDecimalSeparator writes them.
extern TFormatSettings CurrentFormatSettings;
}  // namespace detail

// (inline: the literal leaves compare the separator at every reading of their value)
inline const TFormatSettings& FormatSettings() { return detail::CurrentFormatSettings; }
void SetDecimalSeparator(char16_t separator);
// Reads the decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG); "." when unknown.
char16_t LocaleDecimalSeparator();

}  // namespace engine

// Unicode general categories of the Basic Multilingual Plane, as the parser needs them:
// letters (Lu, Ll, Lt, Lm, Lo), decimal digits (Nd) and upper-case letters (Lu).
#pragma once

namespace engine {

bool IsUnicodeLetter(char16_t c);
bool IsUnicodeDecimalDigit(char16_t c);
bool IsUnicodeUpperCase(char16_t c);

}  // namespace engine

/*
 * Look-ups into the rows of the display symbol table; a miss gives -1 or code 0, and only
 * GreekLetter raises.
 */
#include "engine/foundation/symbols.h"

#include "engine/runtime/exceptions.h"

namespace engine {

int IndexOfSymbol(std::span<const char16_t> row, int high, char16_t c) {
  if (high < 0 || row.empty()) return -1;
  // For example, a row of 8 entries with high 20 is scanned over indexes 0..7 only.
  const int last = high < static_cast<int>(row.size()) ? high : static_cast<int>(row.size()) - 1;
  for (int i = 0; i <= last; ++i)
    if (row[i] == c) return i;
  return -1;
}

char16_t SignSymbol(int index, int script) {
  if (script == 0 || index < 0 || index > 7) return DisplaySymbols[0];
  return script < 0 ? SubscriptSigns[index] : SuperscriptSigns[index];
}

// Small letters follow the 24 capitals, so small letter 0 is index 24.
int GreekIndex(int index, bool small) { return small ? index + 24 : index; }

char16_t GreekLetter(int index, bool small) {
  if (index < 0 || index > 23)
    throw EArgumentOutOfRangeException(u"Greek letter index out of range: " + IntToStr(index));
  return GreekLetters[GreekIndex(index, small)];
}

}  // namespace engine

/*
 * Finds a character's last 1-based position in a text by scanning backward from its end.
 */
#include "app/core/exchange/text_search.h"

namespace quillfer {

int InStrRev(const QString& WrkString, QChar WrkChar) {
  // i runs from the size down to 1, so "a/b/" with '/' returns 4.
  for (qsizetype i = WrkString.size(); i > 0; --i)
    if (WrkString[i - 1] == WrkChar) return static_cast<int>(i);
  return -1;
}

}  // namespace quillfer

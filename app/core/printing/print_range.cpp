#include "app/core/printing/print_range.h"

namespace quillfer {

namespace {

QString Folded(const QString& text) { return text.trimmed().toCaseFolded(); }

}  // namespace

bool EquationInPrintRange(const QString& name, const QString& start, const QString& end) {
  const QString key = Folded(name);
  const QString from = Folded(start), to = Folded(end);
  // The first and the last letter leave that side of the range open.
  const bool openStart = from.isEmpty() || from == QLatin1String("a");
  const bool openEnd = to.isEmpty() || to == QLatin1String("z");
  const bool fromOk = openStart || QString::compare(key, from) >= 0;
  const bool toOk = openEnd || QString::compare(key.left(to.size()), to) <= 0;
  return fromOk && toOk;
}

}  // namespace quillfer

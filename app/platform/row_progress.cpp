#include "app/platform/row_progress.h"

#include <utility>

namespace quillfer {

namespace {
TRowListener& Listener() {
  static TRowListener listener;
  return listener;
}
}  // namespace

TRowListener SetRowListener(TRowListener listener) {
  return std::exchange(Listener(), std::move(listener));
}

void ReportRows(qint64 done, qint64 total) {
  if (const TRowListener& listener = Listener()) listener(done, total);
}

}  // namespace quillfer

#include "app/core/equations/record_views.h"

#include <QFile>

#include "app/platform/table_store.h"

namespace quillfer {

void ReopenView(TTableStore& view) {
  view.Close();
  // The order and the filter stay with the view.
  if (!view.FileName().isEmpty() && QFile::exists(view.FileName())) view.Open();
}

}  // namespace quillfer

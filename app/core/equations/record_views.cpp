#include "app/core/equations/record_views.h"

#include <QFile>

#include "app/platform/table_store.h"

namespace quillfer {

void ReopenView(TTableStore& view) {
  view.Close();
  // The order and the filter stay with the view.
  if (!view.FileName().isEmpty() && QFile::exists(view.FileName())) view.Open();
}

void ReopenView(TTableStore& view, const TTableStore& source) {
  if (!source.Active()) {
    ReopenView(view);
    return;
  }
  // A library of thousands of equations is megabytes of records: reading the file again after
  // each Save doubled its cost, and a second copy of every record doubled the memory.
  TTableStore::TSnapshot shared = source.Snapshot();
  shared.FileName = view.FileName();
  shared.IndexFieldNames = view.IndexFieldNames();
  shared.Filter = view.Filter();
  shared.ChangeCount = 0;
  shared.RecNo = 1;
  shared.State = TDataSetState::dsInactive;  // a record the source is editing stays its own
  shared.Buffer.clear();
  view.Restore(shared);
}

}  // namespace quillfer

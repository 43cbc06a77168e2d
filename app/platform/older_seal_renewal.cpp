#include "app/platform/older_seal_renewal.h"

#include <QFileInfo>

#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"

namespace quillfer {

void RenewOlderSeal(TTableStore& table, const QString& journalFolder, qint64 mostRows) {
  const QString path = table.FileName();
  // A table changed since it read its file writes it at its save, told as that save.
  if (!table.Active() || path.isEmpty() || TableKeyField(table.FieldDefs()) < 0 || table.Modified())
    return;
  if (mostRows >= 0 && table.RecordCount() > mostRows) return;
  if (!QFileInfo(path).isFile()) return;
  try {
    if (TableFileExtent(path).SealedByRuns) return;
    const quint64 serial = table.ChangeSerial();
    TFileCommit commit(journalFolder);
    commit.WriteSealed(path, [&table](TSealedTarget& temporary) { table.WritePosted(temporary); });
    commit.Commit();
    table.MarkFileWritten(serial);
  } catch (const EInOutError&) {
    // Left as it was: its next save writes it whole.
  } catch (const EDatabaseError&) {
    // Read whole a moment ago; what cannot be read now is found at its next open.
  }
}

}  // namespace quillfer

// A table file written by an earlier build and sealed with long runs of records (or not sealed
// at all) loses every record of a run to one damaged byte. Such a file is written again whole,
// sealed this build's way, as soon as its table is opened, rather than at its next save: a
// library not saved since the upgrade is as safe as one that was.
#pragma once

#include <QString>

#include "app/platform/table_store.h"

namespace quillfer {

// Writes the open table's file again whole and sealed, in one step, when the file reads whole
// but is not sealed by this build's runs and the table has a key field; the table then knows its
// file as written, so that its next save appends to it. mostRows (when not negative) leaves a
// table showing more records to its next save. Anything that stops the write (a folder or file that
// cannot be written, a full disk) leaves the file as it is, silently: nothing changed for the user,
// and the next save tries again. The journal of the step goes into journalFolder.
void RenewOlderSeal(TTableStore& table, const QString& journalFolder, qint64 mostRows = -1);

}  // namespace quillfer

// How far a long read or write of records has come, told to whoever listens: the window's
// long-work runner, which keeps the window answering and may raise to stop the work (the user
// cancelled). Readers and writers of many records report every so many records; without a
// listener a report costs a test of one pointer.
#pragma once

#include <QtGlobal>
#include <functional>

namespace quillfer {

using TRowListener = std::function<void(qint64 done, qint64 total)>;

// Makes listener the one told (an empty one: nobody); gives the one it replaces.
TRowListener SetRowListener(TRowListener listener);

// Tells the listener that done of total records are handled; may raise what the listener raises.
void ReportRows(qint64 done, qint64 total);

// Records between two reports of a loop over many: a report per record would cost more than
// the record itself.
inline constexpr qint64 RowsPerReport = 256;

}  // namespace quillfer

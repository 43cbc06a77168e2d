// The order of a table's records by the numbers of one column, for a data table sorted by a
// column: the numbers are compared as they are kept, and millions of records are put in order
// on a thread of their own, the window answering meanwhile.
#pragma once

#include <QtGlobal>
#include <vector>

#include "app/platform/word_column.h"

namespace quillfer {

// Puts `rows` (positions in the column) in the order of their values: records without a value
// first, then by value (floats: -0 as 0, NaN after every other number), then by their keys
// (keys[row]). words holds the column's values as the table keeps them; floats tells whether
// they are the bits of floats or integers. Tells its progress through ReportRows;
// what a report raises (the user cancelled) leaves rows as they were.
void OrderByNumbers(std::vector<int>& rows, const TWordColumn& words, bool floats,
                    const TWordColumn& keys);

}  // namespace quillfer

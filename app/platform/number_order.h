// The order of a table's records by the numbers of one column, for a data table sorted by a
// column: the numbers are compared as they are kept, and millions of records are put in order
// on a thread of their own, the window answering meanwhile.
#pragma once

#include <QtGlobal>
#include <vector>

namespace quillfer {

// Puts `rows` (positions in the column) in the order of their values: records without a value
// first, then by value (floats: -0 as 0, NaN after every other number), then by their keys
// (keys[row]). words and present hold the column's values as the table keeps them; floats tells
// whether the words are the bits of floats or integers. Tells its progress through ReportRows;
// what a report raises (the user cancelled) leaves rows as they were.
void OrderByNumbers(std::vector<int>& rows, const std::vector<quint64>& words,
                    const std::vector<quint8>& present, bool floats,
                    const std::vector<quint64>& keys);

}  // namespace quillfer

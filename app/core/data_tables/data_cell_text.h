// How the data grid writes the numbers of a data table. The table holds plain doubles; only the
// grid writes them in the user's locale, so that no locale ever reaches the file.
#pragma once

#include <QString>
#include <QVariant>

#include "app/platform/table_fields.h"

namespace quillfer {

// A stored value as its cell shows it: a float in the user's locale without grouping, to 15
// significant digits whatever the column's Precision; a date and time in the locale's short
// form; null as an empty cell.
QString DataCellText(const QVariant& value, const TFieldDef& field);

// A stored value in full, as the cell is edited and its tooltip shows it: a float as the
// shortest text in the user's locale that reads back to the same double; any other value as
// DataCellText.
QString DataCellFullText(const QVariant& value, const TFieldDef& field);

// The column totals and means in the user's locale: grouped thousands and at most four
// decimals ("###,###,###,###.####"), with the digit before the point kept, so that a mean of
// 0.7 reads "0.7" and a total of 0 reads "0" rather than ".7" and nothing. A number of 1e15 or
// more, or one too small to show in four decimals, is written with its exponent instead.
QString ColumnSumText(double value);

}  // namespace quillfer

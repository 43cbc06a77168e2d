// How the data grid writes the numbers of a data table. The table holds plain doubles; only the
// grid writes them in the user's locale, so that no locale ever reaches the file.
#pragma once

#include <QString>
#include <QVariant>

#include "app/platform/table_fields.h"

namespace quillfer {

// A stored value as its cell shows it: a float in the user's locale without grouping, to the
// field's Precision in significant digits when it has one, else to 15; a date and time in the
// locale's short form; null as an empty cell.
QString DataCellText(const QVariant& value, const TFieldDef& field);

// The column totals and means in the user's locale: grouped thousands and at most four
// decimals ("###,###,###,###.####"), with the digit before the point kept, so that a mean of
// 0.7 reads "0.7" and a total of 0 reads "0" rather than ".7" and nothing.
QString ColumnSumText(double value);

}  // namespace quillfer

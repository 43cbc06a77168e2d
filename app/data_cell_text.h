// How the data grid writes the numbers of a data table. The table holds plain doubles; only the
// grid writes them in the user's locale, so that no locale ever reaches the file.
#pragma once

#include <QString>
#include <QVariant>

#include "app/platform/table_fields.h"

namespace quillfer {

// A stored value as its cell shows it: a float in the user's locale without grouping, to the
// field's Precision in significant digits when it has one, else as short as reads back exactly;
// a date and time in the locale's short form; null as an empty cell.
QString DataCellText(const QVariant& value, const TFieldDef& field);

// The pattern "###,###,###,###.####" of the column totals and means in the user's locale:
// grouped thousands, at most four decimals and no obligatory digit, so 0 gives an empty text.
QString ColumnSumText(double value);

}  // namespace quillfer

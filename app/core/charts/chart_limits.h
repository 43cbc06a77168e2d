// How many bars or pie slices a chart of a given size can show so that each can be read, and
// what the chart says instead when a table has more.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

namespace quillfer {

// The most bars whose X labels, written across the bars, fit side by side along the bottom axis
// of a chart of that size without overlapping. `labelFont` is the bottom axis's label font.
int MostReadableBars(QSizeF chart, const QFont& labelFont);

// The most slices whose legend entries, one under the other beside the pie, fit the height of a
// chart of that size. `legendFont` is the legend's font.
int MostReadableSlices(QSizeF chart, const QFont& legendFont);

// What a bar or pie chart shows instead of `count` points when no more than `most` can be read.
QString TooManyBarsNote(int count, int most);
QString TooManySlicesNote(int count, int most);

}  // namespace quillfer

// Thinning a line of many points to what a plot's pixel columns can show: each column keeps its
// first and last point and its lowest and highest, so the drawn line looks as the whole one
// would, with every spike in place.
#pragma once

#include <QPointF>
#include <vector>

namespace quillfer {

// The points of a line sorted by X, thinned to at most four per column when the plot's width is
// cut into `columns` equal columns between the lowest and highest X. Lines of no more than four
// points per column are returned whole. The points kept stay in their order.
std::vector<QPointF> ThinnedLine(const std::vector<QPointF>& sortedByX, int columns);

}  // namespace quillfer

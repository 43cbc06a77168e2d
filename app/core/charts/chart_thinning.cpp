/*
 * Keeps, for each run of neighbouring points that fall in the same pixel column, only its first,
 * lowest, highest and last point, in their X order.
 */
#include "app/core/charts/chart_thinning.h"

#include <algorithm>
#include <cstddef>

namespace quillfer {

std::vector<QPointF> ThinnedLine(const std::vector<QPointF>& sortedByX, int columns) {
  columns = std::max(columns, 1);
  const size_t count = sortedByX.size();
  if (count <= 4 * static_cast<size_t>(columns)) return sortedByX;
  const double low = sortedByX.front().x(), high = sortedByX.back().x();
  // When every X is equal the scale is 0, so every point falls in the first column and the whole
  // line keeps four points at most.
  const double scale = high > low ? columns / (high - low) : 0;
  const auto columnOf = [&](const QPointF& p) {
    const double at = (p.x() - low) * scale;
    // Written so that a NaN lands in the first column rather than in an undefined cast.
    if (!(at >= 0)) return 0;
    if (!(at < columns)) return columns - 1;
    return static_cast<int>(at);
  };
  std::vector<QPointF> kept;
  kept.reserve(4 * static_cast<size_t>(columns));
  for (size_t first = 0; first < count;) {
    const int column = columnOf(sortedByX[first]);
    size_t last = first, lowest = first, highest = first;
    while (last + 1 < count && columnOf(sortedByX[last + 1]) == column) {
      ++last;
      if (sortedByX[last].y() < sortedByX[lowest].y()) lowest = last;
      if (sortedByX[last].y() > sortedByX[highest].y()) highest = last;
    }
    // Sorting the four picks restores X order; a pick that repeats another, such as a first point
    // that is also the lowest, is kept once.
    size_t picked[] = {first, lowest, highest, last};
    std::sort(std::begin(picked), std::end(picked));
    for (size_t i = 0; i < 4; ++i)
      if (i == 0 || picked[i] != picked[i - 1]) kept.push_back(sortedByX[picked[i]]);
    first = last + 1;
  }
  return kept;
}

}  // namespace quillfer

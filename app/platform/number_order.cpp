#include "app/platform/number_order.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "app/platform/row_progress.h"

namespace quillfer {

namespace {

constexpr quint64 kSign = quint64(1) << 63;

// An unsigned number whose order is the order of the values.
quint64 RankOf(quint64 word, bool floats) {
  if (!floats) return word ^ kSign;
  const double d = std::bit_cast<double>(word);
  if (std::isnan(d)) return ~quint64(0);
  if (d == 0) return kSign;
  return (word & kSign) ? ~word : word | kSign;
}

// A row with its rank: 12 bytes, so that ordering millions of rows takes little beside them.
#pragma pack(push, 4)
struct TRanked {
  quint64 Rank;
  quint32 Row;
};
#pragma pack(pop)

// Rows below this many are ordered at once, on the calling thread.
constexpr size_t kOrderAside = size_t(1) << 16;
// Comparisons between two looks at whether the order is to stop.
constexpr qint64 kComparisonsPerLook = qint64(1) << 16;

struct TStopped {};

}  // namespace

void OrderByNumbers(std::vector<int>& rows, const TWordColumn& words, bool floats,
                    const TWordColumn& keys) {
  const auto keyOf = [&keys](quint32 row) { return keys[row]; };
  const auto before = [&](const TRanked& a, const TRanked& b) {
    return a.Rank != b.Rank ? a.Rank < b.Rank : keyOf(a.Row) < keyOf(b.Row);
  };
  const auto rowsBefore = [&](int a, int b) {
    const auto x = static_cast<size_t>(a), y = static_cast<size_t>(b);
    if (words.Present(x) != words.Present(y)) return !words.Present(x);
    if (words.Present(x)) {
      const quint64 u = RankOf(words[x], floats), v = RankOf(words[y], floats);
      if (u != v) return u < v;
    }
    return keys[x] < keys[y];
  };
  const size_t n = rows.size();
  if (n < kOrderAside) {
    std::sort(rows.begin(), rows.end(), rowsBefore);
    return;
  }
  // Units of progress: a look at each row, a rank made of each, the comparisons of the sort.
  const auto rowCount = static_cast<qint64>(n);
  const qint64 comparisons = rowCount * static_cast<qint64>(std::bit_width(n));
  const qint64 total = 2 * rowCount + comparisons;
  bool inOrder = true;
  std::vector<int> ordered;
  RunAside(total, [&](TAside& aside) {
    // Records kept in that order already (a table in ID order, as a file holds it) need no sort.
    for (size_t i = 1; i < n && inOrder; ++i) {
      inOrder = !rowsBefore(rows[i], rows[i - 1]);
      if ((i & 0xFFFF) == 0) {
        aside.Tell(static_cast<qint64>(i));
        if (aside.Stopping()) return;
      }
    }
    if (inOrder) return;
    std::vector<quint32> empty;
    std::vector<TRanked> ranked;
    ranked.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      const auto row = static_cast<quint32>(rows[i]);
      if (words.Present(row))
        ranked.push_back({RankOf(words[row], floats), row});
      else
        empty.push_back(row);
      if ((i & 0xFFFF) == 0) {
        aside.Tell(rowCount + static_cast<qint64>(i));
        if (aside.Stopping()) return;
      }
    }
    std::sort(empty.begin(), empty.end(),
              [&](quint32 a, quint32 b) { return keyOf(a) < keyOf(b); });
    qint64 compared = 0;
    try {
      std::sort(ranked.begin(), ranked.end(), [&](const TRanked& a, const TRanked& b) {
        if (++compared % kComparisonsPerLook == 0) {
          aside.Tell(2 * rowCount + std::min(compared, comparisons - 1));
          if (aside.Stopping()) throw TStopped();
        }
        return before(a, b);
      });
    } catch (const TStopped&) {
      return;
    }
    // The rows in their new order are laid out here too, apart from the rows the window reads
    // meanwhile: the window's thread only swaps them in.
    ordered.reserve(n);
    for (const quint32 row : empty) ordered.push_back(static_cast<int>(row));
    for (const TRanked& r : ranked) ordered.push_back(static_cast<int>(r.Row));
  });
  if (!inOrder && ordered.size() == n) rows.swap(ordered);
}

}  // namespace quillfer

// The help text and the start-up tips, one line per entry, and the pages they are shown by: a
// page is a range of lines, first to last inclusive.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace quillfer {

struct TPageLines {
  int First = 0;
  int Last = 0;
};

// The whole help text, lines 0 to 113.
const QStringList& HelpLines();
// The help pages 1 to 10, at index page - 1.
inline constexpr std::array<TPageLines, 10> HelpPages{{{0, 18},
                                                       {19, 34},
                                                       {34, 48},
                                                       {48, 55},
                                                       {55, 65},
                                                       {65, 72},
                                                       {72, 80},
                                                       {80, 90},
                                                       {90, 102},
                                                       {102, 106}}};
// The contents list of the help window; entry i opens page i + 1.
const QStringList& HelpContents();

// The tips text, lines 0 to 56.
const QStringList& TipLines();
// The tip pages 1 to 5, at index page - 1.
inline constexpr std::array<TPageLines, 5> TipPages{
    {{0, 11}, {11, 25}, {25, 35}, {35, 39}, {39, 56}}};

// The lines of a page, in order; empty for a page outside 1..pages.size().
template <size_t N>
QStringList PageText(const QStringList& lines, const std::array<TPageLines, N>& pages, int page) {
  if (page < 1 || page > static_cast<int>(N)) return {};
  const TPageLines range = pages[static_cast<size_t>(page - 1)];
  return lines.mid(range.First, range.Last - range.First + 1);
}

}  // namespace quillfer

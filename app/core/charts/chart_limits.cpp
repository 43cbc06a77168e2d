#include "app/core/charts/chart_limits.h"

#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace quillfer {

namespace {

// The chart's own margins on each side and the title band above the plot.
constexpr double kMargin = 24;
constexpr double kTitleBand = 48;

int Fitting(double room, double each) {
  return std::max(1, static_cast<int>(std::floor(std::max(room, 0.0) / each)));
}

QString Count(int n) { return QLocale().toString(n); }

}  // namespace

int MostReadableBars(QSizeF chart, const QFont& labelFont) {
  const QFontMetricsF metrics(labelFont);
  // The left axis takes its labels' width and its title's line; each bar takes a label's line
  // height, its label written upright beneath it.
  const double leftAxis =
      metrics.horizontalAdvance(QStringLiteral("-0.000000")) + 2 * metrics.height();
  return Fitting(chart.width() - 2 * kMargin - leftAxis, metrics.height() + 2);
}

int MostReadableSlices(QSizeF chart, const QFont& legendFont) {
  const QFontMetricsF metrics(legendFont);
  // An entry is a line of text beside its marker, with space to the next; the legend keeps a
  // band of its own clear at its top and bottom.
  return Fitting(chart.height() - 2 * kMargin - kTitleBand - metrics.height(),
                 metrics.height() * 1.5);
}

QString TooManyBarsNote(int count, int most) {
  return QStringLiteral(
             "%1 bars are too many to read on a chart of this size; at most %2 fit. Draw them as a "
             "Line Graph, or enlarge the window and press Go.")
      .arg(Count(count), Count(most));
}

QString TooManySlicesNote(int count, int most) {
  return QStringLiteral(
             "%1 slices are too many to read on a chart of this size; at most %2 fit beside the "
             "pie with their legend. Draw them as a Line Graph, or enlarge the window and press "
             "Go.")
      .arg(Count(count), Count(most));
}

}  // namespace quillfer

// The series the Graphs tab draws, each with its axes: a line thinned to the plot's pixel
// columns, bars and a pie while their points can be read, and a note on the chart in place of
// bars or slices too many to read.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "app/core/charts/chart_points.h"

class QChart;

namespace quillfer {

struct TChartTitles {
  QString Series, X, Y;
};

// A line through the points from the lowest X to the highest, drawn from no more points than
// the plot's pixel columns can show, over axes that reach the lowest and highest values. The
// points are marked in their colours while they stand far enough apart to be told apart.
// `columns` is the plot's width in device pixels, as far as it is known before the chart is laid
// out, and `pixelRatio` the device pixels to a logical one. The points are put in the order of
// their X and moved to their places on the axes (AxisScale), so that values of any finite size
// are drawn; the chart keeps them to draw the line again for a wider plot.
void AddLineSeries(QChart& chart, std::shared_ptr<TLinePoints> line, const TChartTitles& titles,
                   int columns, qreal pixelRatio);

// The most bars, and the most pie slices, that a chart of that size shows so that each can be
// read: more are told by a note instead (AddBarSeries, AddPieSeries).
int MostBars(QSizeF size);
int MostSlices(const QChart& chart, QSizeF size);

// A bar for each point in its colour, labelled with its X text; a note instead of the bars when
// there are more than fit readably. `count`, when not -1, is how many points there are: a caller
// that found them too many before reading them passes none.
void AddBarSeries(QChart& chart, const std::vector<TChartPoint>& points, const TChartTitles& titles,
                  QSizeF size, int count = -1);

// A slice for each point in its colour with a legend entry; a note instead of the slices when
// the legend of them would not fit, and over them when every value is 0. `count` as for
// AddBarSeries.
void AddPieSeries(QChart& chart, const std::vector<TChartPoint>& points, const TChartTitles& titles,
                  QSizeF size, int count = -1);

// The note shown on the chart in place of its points; empty when there is none.
QString ChartNote(const QChart& chart);

// Lines under the plot that say what the chart leaves out or how it pairs its rows; they stay
// at the chart's bottom left when it is resized, and a picture or print of the chart shows them.
void ShowChartRemarks(QChart& chart, const QStringList& remarks);
// The remarks shown on the chart, one a line; empty when there are none.
QString ChartRemarks(const QChart& chart);

}  // namespace quillfer

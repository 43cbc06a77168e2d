#include "app/gui/graphs_tab/chart_series.h"

#include <QBarCategoryAxis>
#include <QBarLegendMarker>
#include <QBarSet>
#include <QChart>
#include <QGraphicsTextItem>
#include <QHash>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QTextDocument>
#include <QTextOption>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>

#include "app/core/charts/chart_axis.h"
#include "app/core/charts/chart_limits.h"
#include "app/core/charts/chart_thinning.h"

namespace quillfer {

namespace {

// Outline of bars and slices: several of the point colours are nearly white and would vanish on
// the chart's white background without it.
const QColor kOutline(0x40, 0x40, 0x40);
const QColor kLine(0x4a, 0x5a, 0x70);
// The line's markers have no outline; the plot behind them is tinted so that the nearly white
// point colours still show.
const QColor kMarkedPlot(0xdc, 0xe2, 0xea);
constexpr qreal kMarkerSize = 12;
// Markers closer than this on average overlap into a band in which no colour can be told.
constexpr double kMarkerPitch = kMarkerSize / 2;
constexpr int kBarsWithUprightLabels = 12;
const QString kNoteName = QStringLiteral("ChartNote");
const QString kRemarksName = QStringLiteral("ChartRemarks");

// An axis over the places of a scale, its ticks on round places: a few, whatever the values.
QValueAxis* ValueAxis(const QString& title, const TAxisScale& scale) {
  auto* axis = new QValueAxis;
  axis->setTitleText(scale.Title(title));
  axis->setRange(scale.Low, scale.High);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(scale.Step);
  axis->setLabelFormat(QStringLiteral("%g"));
  return axis;
}

// Category texts must differ from one another. The k-th repeat of a label gets k written in
// binary with two invisible characters (zero-width space and non-joiner) after it, so that every
// point keeps its own bar and shows its label as it is.
QStringList DistinctLabels(const std::vector<TChartPoint>& points) {
  QStringList labels;
  QHash<QString, int> repeats;
  for (const TChartPoint& p : points) {
    QString label = p.Label;
    for (int k = repeats[p.Label]++; k > 0; k >>= 1)
      label += (k & 1) ? QChar(0x200C) : QChar(0x200B);
    labels << label;
  }
  return labels;
}

// Puts the points in the order of their X, points of one X in the order they were made; a
// line that is in that order already (a table sorted by its X column) is left as it is.
void SortByX(TLinePoints& line) {
  const auto byX = [](QPointF a, QPointF b) { return a.x() < b.x(); };
  if (std::is_sorted(line.At.begin(), line.At.end(), byX)) return;
  std::vector<std::pair<QPointF, quint8>> placed;
  placed.reserve(line.Size());
  for (size_t i = 0; i < line.Size(); ++i) placed.emplace_back(line.At[i], line.Colours[i]);
  std::stable_sort(placed.begin(), placed.end(),
                   [&byX](const auto& a, const auto& b) { return byX(a.first, b.first); });
  for (size_t i = 0; i < placed.size(); ++i) std::tie(line.At[i], line.Colours[i]) = placed[i];
}

// A note across the middle of the chart; it keeps its place when the chart is resized, and a
// picture or print of the chart shows it.
void ShowNote(QChart& chart, const QString& text) {
  auto* note = new QGraphicsTextItem(&chart);
  note->setObjectName(kNoteName);
  QFont font = chart.legend()->font();
  font.setPointSizeF(font.pointSizeF() * 1.3);
  note->setFont(font);
  note->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
  note->setPlainText(text);
  const auto place = [note, at = &chart] {
    const QRectF area = at->rect();
    note->setTextWidth(std::min(area.width() * 0.8, 640.0));
    note->setPos(area.center() - note->boundingRect().center());
  };
  place();
  QObject::connect(&chart, &QGraphicsWidget::geometryChanged, note, place);
}

}  // namespace

void AddLineSeries(QChart& chart, std::shared_ptr<TLinePoints> line, const TChartTitles& titles,
                   int columns, qreal pixelRatio) {
  SortByX(*line);
  // The axes reach the lowest and highest values; the line is drawn through the places they
  // give the points, and keeps those places for a wider plot.
  TAxisScale xScale = AxisScale(0, 1, false), yScale = xScale;
  if (line->Size() > 0) {
    xScale = AxisScale(line->At.front().x(), line->At.back().x(), false);
    const auto [yMin, yMax] = std::minmax_element(
        line->At.begin(), line->At.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    yScale = AxisScale(yMin->y(), yMax->y(), false);
  }
  for (QPointF& p : line->At) p = QPointF(xScale.Place(p.x()), yScale.Place(p.y()));
  auto* series = new QLineSeries;
  series->setName(titles.Series);
  series->setPen(QPen(kLine, 2));
  const std::vector<QPointF> drawn = ThinnedLine(line->At, columns);
  series->replace(QList<QPointF>(drawn.begin(), drawn.end()));
  // Each point's colour shows on a marker drawn by the series itself, while the markers stand
  // apart; a thinned line has lost the points whose colours they would show.
  if (drawn.size() == line->Size() && line->Size() * kMarkerPitch <= columns) {
    series->setPointsVisible(true);
    series->setMarkerSize(kMarkerSize / 2);  // a radius
    chart.setPlotAreaBackgroundBrush(kMarkedPlot);
    chart.setPlotAreaBackgroundVisible(true);
    QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> colours;
    for (size_t i = 0; i < line->Size(); ++i)
      colours[static_cast<int>(i)][QXYSeries::PointConfiguration::Color] =
          ChartPalette()[line->Colours[i]];
    series->setPointsConfiguration(colours);
  }
  chart.addSeries(series);

  QValueAxis* x = ValueAxis(titles.X, xScale);
  QValueAxis* y = ValueAxis(titles.Y, yScale);
  chart.addAxis(x, Qt::AlignBottom);
  chart.addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);

  // A plot that grows wider than the line was thinned for gets the line thinned again for it.
  if (drawn.size() < line->Size()) {
    auto thinnedFor = std::make_shared<int>(columns);
    QObject::connect(&chart, &QChart::plotAreaChanged, series,
                     [series, line, thinnedFor, pixelRatio](const QRectF& plot) {
                       const int wanted = static_cast<int>(std::ceil(plot.width() * pixelRatio));
                       if (wanted <= *thinnedFor) return;
                       *thinnedFor = wanted;
                       const std::vector<QPointF> again = ThinnedLine(line->At, wanted);
                       series->replace(QList<QPointF>(again.begin(), again.end()));
                     });
  }
}

int MostBars(QSizeF size) { return MostReadableBars(size, QBarCategoryAxis().labelsFont()); }

int MostSlices(const QChart& chart, QSizeF size) {
  return MostReadableSlices(size, chart.legend()->font());
}

void AddBarSeries(QChart& chart, const std::vector<TChartPoint>& points, const TChartTitles& titles,
                  QSizeF size, int count) {
  auto* series = new QStackedBarSeries;
  series->setName(titles.Series);
  if (count < 0) count = static_cast<int>(points.size());
  const int most = MostBars(size);
  if (count > most) {
    chart.addSeries(series);
    ShowNote(chart, TooManyBarsNote(count, most));
    return;
  }
  auto* x = new QBarCategoryAxis;
  x->setTitleText(titles.X);
  // Bars take their colours in turn; one bar set per colour, stacked, gives each bar its colour
  // (a bar set has one colour) and leaves a single bar in each place.
  int colours = 1;
  for (const TChartPoint& p : points) colours = std::max(colours, p.ColourIndex + 1);
  std::vector<QBarSet*> sets;
  for (int c = 0; c < colours; ++c) {
    auto* set = new QBarSet(c == 0 ? titles.Series : QString());
    set->setColor(ChartPalette()[static_cast<size_t>(c)]);
    set->setBorderColor(kOutline);
    sets.push_back(set);
  }
  double low = 0, high = 0;
  for (const TChartPoint& p : points) {
    low = std::min(low, p.Value);
    high = std::max(high, p.Value);
  }
  // Bars stand at 0 and reach their values' places on the axis.
  const TAxisScale scale = AxisScale(low, high, true);
  std::vector<QList<qreal>> values(sets.size(), QList<qreal>(qsizetype(points.size()), 0.0));
  for (size_t i = 0; i < points.size(); ++i) {
    const TChartPoint& p = points[i];
    values[static_cast<size_t>(p.ColourIndex)][static_cast<qsizetype>(i)] = scale.Place(p.Value);
  }
  for (size_t c = 0; c < sets.size(); ++c) {
    sets[c]->append(values[c]);
    series->append(sets[c]);
  }
  chart.addSeries(series);
  // The legend names the series once.
  for (QLegendMarker* marker : chart.legend()->markers(series))
    if (auto* bar = qobject_cast<QBarLegendMarker*>(marker); bar && bar->barset() != sets[0])
      marker->setVisible(false);
  x->append(DistinctLabels(points));
  x->setTruncateLabels(false);
  if (points.size() > kBarsWithUprightLabels) x->setLabelsAngle(-90);
  QValueAxis* y = ValueAxis(titles.Y, scale);
  chart.addAxis(x, Qt::AlignBottom);
  chart.addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
}

void AddPieSeries(QChart& chart, const std::vector<TChartPoint>& points, const TChartTitles& titles,
                  QSizeF size, int count) {
  auto* series = new QPieSeries;
  series->setName(titles.Series);
  chart.legend()->setAlignment(Qt::AlignRight);
  chart.addSeries(series);
  if (count < 0) count = static_cast<int>(points.size());
  const int most = MostSlices(chart, size);
  if (count > most) {
    ShowNote(chart, TooManySlicesNote(count, most));
    return;
  }
  // A slice shows its share of the total, which no scale of the sizes changes: sizes whose total
  // overflows, or is too small to divide, are scaled to ones whose total is neither.
  double total = 0, largest = 0;
  for (const TChartPoint& p : points) {
    total += p.Value;
    largest = std::max(largest, p.Value);
  }
  if (!points.empty() && total == 0)
    ShowNote(chart, QStringLiteral("The values are all 0: a pie of them has no slices to show."));
  const TAxisScale share = ShareScale(largest, points.size());
  QList<QPieSlice*> slices;
  for (const TChartPoint& p : points) {
    auto* slice = new QPieSlice(p.Label, share.Place(p.Value));
    slice->setColor(p.Colour);
    // A slice of no size has its legend entry, but no outline: it would stand as a stray
    // stroke from the centre.
    if (slice->value() > 0)
      slice->setBorderColor(kOutline);
    else
      slice->setPen(Qt::NoPen);
    slices << slice;
  }
  series->append(slices);
  for (QLegendMarker* marker : chart.legend()->markers(series)) marker->setPen(QPen(kOutline));
}

void ShowChartRemarks(QChart& chart, const QStringList& remarks) {
  if (remarks.isEmpty()) return;
  auto* text = new QGraphicsTextItem(&chart);
  text->setObjectName(kRemarksName);
  text->setDefaultTextColor(QColor(0x80, 0x20, 0x20));
  text->setFont(chart.legend()->font());
  text->setPlainText(remarks.join(QLatin1Char('\n')));
  // The chart gives the lines room below everything else it draws.
  QMargins margins = chart.margins();
  margins.setBottom(margins.bottom() + static_cast<int>(std::ceil(text->boundingRect().height())));
  chart.setMargins(margins);
  const auto place = [text, at = &chart] {
    const QRectF area = at->rect();
    text->setPos(area.left() + 8, area.bottom() - text->boundingRect().height() - 2);
  };
  place();
  QObject::connect(&chart, &QGraphicsWidget::geometryChanged, text, place);
}

namespace {

// The text of the chart's text item of that name; empty when it has none.
QString NamedText(const QChart& chart, const QString& name) {
  for (QGraphicsItem* item : chart.childItems())
    if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        text && text->objectName() == name)
      return text->toPlainText();
  return QString();
}

}  // namespace

QString ChartRemarks(const QChart& chart) { return NamedText(chart, kRemarksName); }

QString ChartNote(const QChart& chart) { return NamedText(chart, kNoteName); }

}  // namespace quillfer

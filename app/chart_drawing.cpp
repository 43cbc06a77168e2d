#include "app/chart_drawing.h"

#include <QBarCategoryAxis>
#include <QBarLegendMarker>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/chart_picture.h"
#include "app/data_table_file.h"
#include "app/equation_names.h"
#include "app/main_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"

namespace quillfer {

namespace {

// Outline of points, bars and slices: several of the point colours are nearly white and would
// vanish on the chart's white background without it.
const QColor kOutline(0x40, 0x40, 0x40);
const QColor kLine(0x4a, 0x5a, 0x70);
constexpr qsizetype kMostLegendEntries = 40;
constexpr size_t kMostBarLabels = 150;

// Opens the current equation's data table into `table`; false when it has none.
bool OpenCurrentTable(TQuillfer1& w, TTableStore& table) {
  const TTableStore& header = *w.ClientDataSet1;
  if (!header.Active() || (header.IsEmpty() && header.State() != TDataSetState::dsInsert))
    return false;
  const QString name = header.AsString(records::Header::FileName);
  if (!EquationFileNameFault(name).isEmpty()) return false;
  const QString path = TDataTableFile(w).PathOf(name);
  if (!QFile::exists(path)) return false;
  table.SetFileName(path);
  table.Open();
  table.SetIndexFieldNames(records::DataTable::Index);
  return true;
}

// A step of 1, 2 or 5 times a power of ten that cuts the span into about five parts.
double NiceStep(double span) {
  const double rough = span / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double m : {1.0, 2.0, 5.0})
    if (m * power >= rough) return m * power;
  return 10 * power;
}

// An axis over the values, its ticks on round numbers, with a little room beyond the outermost
// points so that no marker is cut in half at the plot's edge; a bar axis always reaches 0,
// where the bars stand.
QValueAxis* ValueAxis(const QString& title, double low, double high, bool fromZero) {
  if (fromZero) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
  }
  if (high <= low) {  // one value, or none: a unit around it
    low -= 0.5;
    high += 0.5;
  }
  const double step = NiceStep(high - low);
  const double room = (high - low) * 0.04;
  if (!(fromZero && low == 0)) low -= room;
  if (!(fromZero && high == 0)) high += room;
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setRange(low, high);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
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

}  // namespace

void TChartDrawing::Clear() {
  QChart* old = W.Chart1->chart();
  auto* chart = new QChart;
  QFont title = chart->titleFont();
  title.setPointSizeF(title.pointSizeF() * 1.3);
  title.setBold(true);
  chart->setTitleFont(title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  W.Chart1->setChart(chart);
  delete old;
}

void TChartDrawing::Draw() {
  W.Chart1->setUpdatesEnabled(false);
  const std::shared_ptr<void> resume(nullptr, [this](void*) { W.Chart1->setUpdatesEnabled(true); });
  Clear();
  QChart& chart = *W.Chart1->chart();
  const TChartKind kind = static_cast<TChartKind>(std::clamp(W.CMBGRPHTYP->currentIndex(), 0, 2));
  if (W.CMBXAXIS->count() == 0 || W.CMBYAXIS->count() == 0) {
    AddSeries(chart, kind, {}, QString(), QString(), QString());
    return;
  }
  for (QComboBox* axis : {W.CMBXAXIS, W.CMBYAXIS})
    if (axis->currentIndex() < 0) axis->setCurrentIndex(0);
  const QString xName = W.CMBXAXIS->currentText(), yName = W.CMBYAXIS->currentText();
  chart.setTitle(W.Edit2->text() + QStringLiteral(" : ") + W.Edit1->text());

  std::vector<TChartPoint> points;
  TTableStore table;
  if (OpenCurrentTable(W, table)) {
    const auto column = [&table](const QListWidget& list) {
      const int row = SelectedRow(list);
      return ChartColumn(table, row < 0 ? QString() : list.item(row)->text(), row);
    };
    points = ChartPoints(ChartRows(table, column(*W.ListBox1), column(*W.ListBox2)), kind);
  }
  AddSeries(chart, kind, points, xName + QStringLiteral(" x ") + yName, xName, yName);
}

void TChartDrawing::AddSeries(QChart& chart, TChartKind kind,
                              const std::vector<TChartPoint>& points, const QString& seriesTitle,
                              const QString& xTitle, const QString& yTitle) {
  switch (kind) {
    case TChartKind::Line: {
      // A point with one value stands at its place in the series. The line runs from the
      // lowest X to the highest, each point keeping its colour.
      std::vector<std::pair<QPointF, int>> placed;  // a point and its colour's position
      for (size_t i = 0; i < points.size(); ++i)
        placed.emplace_back(QPointF(points[i].X.value_or(static_cast<double>(i)), points[i].Value),
                            points[i].ColourIndex);
      std::stable_sort(placed.begin(), placed.end(),
                       [](const auto& a, const auto& b) { return a.first.x() < b.first.x(); });
      auto* series = new QLineSeries;
      series->setName(seriesTitle);
      series->setPen(QPen(kLine, 2));
      // The points are drawn over the line as outlined markers, one marker series per colour
      // (a marker series colours all its points at once; colouring points one by one costs
      // time that grows with the square of their number).
      QList<QPointF> xy;
      xy.reserve(static_cast<qsizetype>(placed.size()));
      std::vector<QList<QPointF>> byColour(ChartPalette().size());
      for (const auto& [point, colour] : placed) {
        xy << point;
        byColour[static_cast<size_t>(colour)] << point;
      }
      series->replace(xy);
      chart.addSeries(series);
      std::vector<QScatterSeries*> markers;
      for (size_t c = 0; c < byColour.size(); ++c) {
        if (byColour[c].isEmpty()) continue;
        auto* m = new QScatterSeries;
        m->setName(seriesTitle);
        m->setMarkerSize(12);
        m->setColor(ChartPalette()[c]);
        m->setBorderColor(kOutline);
        m->replace(byColour[c]);
        chart.addSeries(m);
        for (QLegendMarker* marker : chart.legend()->markers(m)) marker->setVisible(false);
        markers.push_back(m);
      }
      double xLow = 0, xHigh = 1, yLow = 0, yHigh = 1;
      if (!placed.empty()) {
        const auto [xMin, xMax] = std::minmax_element(
            placed.begin(), placed.end(),
            [](const auto& a, const auto& b) { return a.first.x() < b.first.x(); });
        const auto [yMin, yMax] = std::minmax_element(
            placed.begin(), placed.end(),
            [](const auto& a, const auto& b) { return a.first.y() < b.first.y(); });
        xLow = xMin->first.x(), xHigh = xMax->first.x();
        yLow = yMin->first.y(), yHigh = yMax->first.y();
      }
      QValueAxis* x = ValueAxis(xTitle, xLow, xHigh, false);
      QValueAxis* y = ValueAxis(yTitle, yLow, yHigh, false);
      chart.addAxis(x, Qt::AlignBottom);
      chart.addAxis(y, Qt::AlignLeft);
      series->attachAxis(x);
      series->attachAxis(y);
      for (QScatterSeries* m : markers) {
        m->attachAxis(x);
        m->attachAxis(y);
      }
      break;
    }
    case TChartKind::Bar: {
      // Bars take their colours in turn; one bar set per colour, stacked, gives each bar its
      // colour (a bar set has one colour) and leaves a single bar in each place.
      auto* series = new QStackedBarSeries;
      series->setName(seriesTitle);
      int colours = 1;
      for (const TChartPoint& p : points) colours = std::max(colours, p.ColourIndex + 1);
      std::vector<QBarSet*> sets;
      for (int c = 0; c < colours; ++c) {
        auto* set = new QBarSet(c == 0 ? seriesTitle : QString());
        set->setColor(ChartPalette()[static_cast<size_t>(c)]);
        set->setBorderColor(kOutline);
        sets.push_back(set);
      }
      double low = 0, high = 0;
      std::vector<QList<qreal>> values(sets.size(), QList<qreal>(qsizetype(points.size()), 0.0));
      for (size_t i = 0; i < points.size(); ++i) {
        const TChartPoint& p = points[i];
        values[static_cast<size_t>(p.ColourIndex)][static_cast<qsizetype>(i)] = p.Value;
        low = std::min(low, p.Value);
        high = std::max(high, p.Value);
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
      auto* x = new QBarCategoryAxis;
      x->setTitleText(xTitle);
      x->append(DistinctLabels(points));
      x->setTruncateLabels(false);
      if (points.size() > 12) x->setLabelsAngle(-90);
      // Labels of more bars than the axis has room for overlap into a black band.
      x->setLabelsVisible(points.size() <= kMostBarLabels);
      QValueAxis* y = ValueAxis(yTitle, low, high, true);
      chart.addAxis(x, Qt::AlignBottom);
      chart.addAxis(y, Qt::AlignLeft);
      series->attachAxis(x);
      series->attachAxis(y);
      break;
    }
    case TChartKind::Pie: {
      auto* series = new QPieSeries;
      series->setName(seriesTitle);
      QList<QPieSlice*> slices;
      for (const TChartPoint& p : points) {
        auto* slice = new QPieSlice(p.Label, p.Value);
        slice->setColor(p.Colour);
        slice->setBorderColor(kOutline);
        slices << slice;
      }
      // A legend of more slices than fit beside the pie cannot be read, and laying it out
      // takes Qt Charts many seconds for thousands of slices.
      chart.legend()->setAlignment(Qt::AlignRight);
      chart.legend()->setVisible(slices.size() <= kMostLegendEntries);
      chart.addSeries(series);
      series->append(slices);
      break;
    }
  }
}

int TChartDrawing::SelectedRow(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.first());
}

void TChartDrawing::FillVariables(const QComboBox& axis, QListWidget& list) {
  if (W.SKIP_FLG) return;
  list.clear();
  TTableStore& variables = *W.ClientDataSet2b;
  if (!variables.Active() && QFile::exists(variables.FileName())) variables.Open();
  if (variables.Active()) {
    variables.SetFilter(FieldEquals(records::Variables::FileName, axis.currentText()));
    variables.SetFiltered(true);
    for (variables.First(); !variables.Eof(); variables.Next())
      list.addItem(variables.AsString(records::Variables::VarName));
  }
  list.addItem(QStringLiteral("Result"));
}

void TChartDrawing::SavePicture() {
  const QList<QByteArray> writable = WritablePictureFormats();
  QString path = Dialogs().GetSaveFileName(QString(), ChartPictureFilter(writable), QString());
  if (path.isEmpty()) return;
  path = WithDefaultPictureExtension(path);
  const QString refusal = ChartPictureRefusal(path, writable);
  if (!refusal.isEmpty()) {
    Dialogs().MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
    return;
  }
  SaveWidgetPicture(*W.Chart1, path);
}

}  // namespace quillfer

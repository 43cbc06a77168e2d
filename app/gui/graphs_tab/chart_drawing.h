// The Graphs tab's work: drawing two columns of the current equation's data table as a line, bar
// or pie chart, clearing the chart, offering an equation's variables for an axis and saving the
// chart as a picture.
#pragma once

#include <memory>
#include <vector>

#include "app/core/charts/chart_points.h"
#include "app/gui/graphs_tab/chart_series.h"

class QChart;
class QComboBox;
class QListWidget;

namespace quillfer {

class TLongWork;
class TQuillfer1;
class TTableStore;

class TChartDrawing {
 public:
  explicit TChartDrawing(TQuillfer1& window) : W(window) {}

  // Clears the chart, then adds one series of the chosen kind holding a point for each row of
  // the table whose chosen X and Y cells are both filled.
  void Draw();
  // Puts a blank chart in place: no series, no axes, no titles.
  void Clear();
  // list := the variables of the equation chosen in axis, in the variable file's order, then
  // "Result"; nothing is selected. Nothing happens while the controls are being filled.
  void FillVariables(const QComboBox& axis, QListWidget& list);
  // Asks for a picture file and writes the chart into it in the format of its extension.
  void SavePicture();

 private:
  // Reads the chosen columns and adds their series to the chart, with its remarks; reports the
  // rows it reads to the work.
  void DrawRows(QChart& chart, TChartKind kind, TTableStore& open, TLongWork& work);
  // Adds the series of that kind with its points and titles to the chart, drawn as the chart
  // view's size lets them be read.
  void AddSeries(QChart& chart, TChartKind kind, const std::vector<TChartPoint>& points,
                 const TChartTitles& titles);
  // Adds a line through the points, drawn for the chart view's width (AddLineSeries).
  void AddLine(QChart& chart, std::shared_ptr<TLinePoints> line, const TChartTitles& titles);

  TQuillfer1& W;
};

}  // namespace quillfer

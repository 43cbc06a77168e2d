// The Graphs tab's work: drawing two columns of the current equation's data table as a line, bar
// or pie chart, clearing the chart, offering an equation's variables for an axis and saving the
// chart as a picture.
#pragma once

#include <memory>
#include <vector>

#include "app/core/charts/chart_points.h"
#include "app/gui/graphs_tab/chart_series.h"

class QChart;
class QChartView;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace quillfer {

class TDataTableDocument;
class TLongWork;
class TTableStore;
class TWindowServices;
class TWorkspace;

// The controls the chart is drawn from and into.
struct TChartControls {
  QChartView& Chart;
  const QComboBox& Kind;  // line, bar or pie
  QComboBox& XAxis;       // the equations whose tables the axes read
  QComboBox& YAxis;
  const QListWidget& XVariable;  // the variables (columns) the axes read
  const QListWidget& YVariable;
  // The tabs the chart's page is on: while another page shows, the chart takes its size.
  const QTabWidget& Tabs;
  const QLineEdit& Name;  // the current equation's name and formula, the chart's title
  const QLineEdit& Formula;
};

class TChartDrawing {
 public:
  // open is the Data tab's table; the workspace lists each equation's variables.
  TChartDrawing(TWorkspace& workspace, TDataTableDocument& open, TWindowServices& window,
                const TChartControls& controls)
      : FWork(workspace), FOpen(open), FWindow(window), C(controls) {}

  // Clears the chart, then adds one series of the chosen kind holding a point for each row of
  // the table whose chosen X and Y cells are both filled.
  void Draw();
  // Puts a blank chart in place: no series, no axes, no titles.
  void Clear();
  // list := the variables of the equation chosen in axis, in the variable file's order, then
  // "Result"; nothing is selected.
  void FillVariables(const QComboBox& axis, QListWidget& list);
  // Fills list as FillVariables does unless it holds the variables of the equation chosen in
  // axis already, whose choice then stays.
  void FollowAxis(const QComboBox& axis, QListWidget& list);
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

  // The name and record ID of each variable of the equation chosen in axis, in the variable
  // file's order.
  std::vector<QVariantList> AxisVariables(const QComboBox& axis) const;

  // The size the chart is laid out for.
  QSize Room() const;
  // The table an axis reads, or null when the equation has none.
  const TTableStore* AxisTable(const QString& equation, TTableStore& own) const;

  TWorkspace& FWork;
  TDataTableDocument& FOpen;
  TWindowServices& FWindow;
  const TChartControls C;
};

}  // namespace quillfer

// The Graphs tab: the page that draws two columns of a data table as a chart. It makes and owns
// its tool bar, its choices and the chart, and runs their handlers; what belongs to the window
// (help, printing, options) it asks for by its signals.
#pragma once

#include <QWidget>

#include "app/gui/shell/chart_source.h"

class QChartView;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace quillfer {

class TChartDrawing;
class TDataTableDocument;
class TWindowServices;
class TWorkspace;

// What the chart is drawn from that the tab does not own.
struct TGraphsTabSources {
  TWorkspace& Workspace;     // lists each equation's variables and holds their tables
  TDataTableDocument& Open;  // the current equation's open data table
  TWindowServices& Window;   // long work, the status bar
  // The tabs this page is on: a chart waits until its page shows.
  const QTabWidget& Tabs;
  const QLineEdit& Name;  // the current equation's name and formula, the chart's title
  const QLineEdit& Formula;
};

class TGraphsTab : public QWidget, public TChartSource {
  Q_OBJECT

 public:
  explicit TGraphsTab(const TGraphsTabSources& sources, QWidget* parent = nullptr);

  // -- the choices other views fill: the axes' equation lists follow the equation list, the
  // variable lists are refilled when an equation is opened
  QComboBox* CMBXAXIS = nullptr;    // X-axis equation
  QComboBox* CMBYAXIS = nullptr;    // Y-axis equation
  QListWidget* ListBox1 = nullptr;  // X variable: the equation's variables and "Result"
  QListWidget* ListBox2 = nullptr;  // Y variable: the same names

  void DrawChart();         // draws the chart now when this page shows, else once it does
  void DrawPendingChart();  // draws a chart still waiting for this page (print needs it)
  // The chart, drawn first when it waits for this page: the print window prints it.
  QChartView* ChartToPrint() override;

 signals:
  void HelpRequested();     // "Help": the help window at the Graphs page
  void PrintRequested();    // "Print": the print window on its chart page
  void OptionsRequested();  // "Options": the options window

 private:
  void CreateControls();
  void ConnectHandlers();
  TChartDrawing Drawing();
  // -- handlers of the controls
  void GoBtn3Click();     // clears the chart and draws the open data table's chosen columns
  void TClearBtnClick();  // clears the chart
  void CMBXAXISChange();  // ListBox1 := the variables of the equation chosen for X
  void CMBYAXISChange();  // ListBox2 := the variables of the equation chosen for Y
  void CMBXAXISMoved();   // ListBox1 follows CMBXAXIS, however it was moved
  void CMBYAXISMoved();   // ListBox2 follows CMBYAXIS, however it was moved
  void SaveBtn2Click();   // saves the chart as a picture file

  const TGraphsTabSources S;
  QToolBar* ToolBar3 = nullptr;          // the tab's tool bar
  QPushButton* GoBtn3 = nullptr;         // "Go": draws the chart
  QPushButton* TClearBtn = nullptr;      // "Clear": empties the chart
  QPushButton* PrintBtn2 = nullptr;      // "Print"
  QPushButton* SaveBtn2 = nullptr;       // "Save": the chart as a picture file
  QPushButton* CornerButton4 = nullptr;  // "Options"
  QPushButton* HelpBtn3 = nullptr;       // "Help"
  QSplitter* Splitter2 = nullptr;        // between the chart's choices and the chart
  QWidget* Panel2 = nullptr;             // the chart's choices: kind, equations, variables
  QComboBox* CMBGRPHTYP = nullptr;       // chart kind: "Line Graph", "Bar Chart", "Pie Chart"
  QChartView* Chart1 = nullptr;          // the chart
  bool ChartPending = false;             // a draw waits for this page to be shown
};

}  // namespace quillfer

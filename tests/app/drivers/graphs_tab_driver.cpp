/*
 * Each accessor returns the Graphs tab control whose object name matches the accessor's own name,
 * asking the inherited Own template for it with the class the test expects. Nothing is kept
 * between calls, since each accessor asks Own again rather than holding a pointer. A test can
 * therefore reach the chart, the three lists, the two list boxes and the tool bar buttons without
 * any reference held by the tab.
 */
#include "graphs_tab_driver.h"

#include <QChartView>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QWidget>

namespace quillfer {

// The string given to Own must be the control's object name in the window, and the template
// argument the class it is read as.
QToolBar* TGraphsTabDriver::ToolBar3() const { return Own<QToolBar>("ToolBar3"); }
QPushButton* TGraphsTabDriver::GoBtn3() const { return Own<QPushButton>("GoBtn3"); }
QPushButton* TGraphsTabDriver::TClearBtn() const { return Own<QPushButton>("TClearBtn"); }
QPushButton* TGraphsTabDriver::PrintBtn2() const { return Own<QPushButton>("PrintBtn2"); }
QPushButton* TGraphsTabDriver::SaveBtn2() const { return Own<QPushButton>("SaveBtn2"); }
QPushButton* TGraphsTabDriver::CornerButton4() const { return Own<QPushButton>("CornerButton4"); }
QPushButton* TGraphsTabDriver::HelpBtn3() const { return Own<QPushButton>("HelpBtn3"); }
QSplitter* TGraphsTabDriver::Splitter2() const { return Own<QSplitter>("Splitter2"); }
QWidget* TGraphsTabDriver::Panel2() const { return Own<QWidget>("Panel2"); }
QComboBox* TGraphsTabDriver::CMBGRPHTYP() const { return Own<QComboBox>("CMBGRPHTYP"); }
QComboBox* TGraphsTabDriver::CMBXAXIS() const { return Own<QComboBox>("CMBXAXIS"); }
QComboBox* TGraphsTabDriver::CMBYAXIS() const { return Own<QComboBox>("CMBYAXIS"); }
QListWidget* TGraphsTabDriver::ListBox1() const { return Own<QListWidget>("ListBox1"); }
QListWidget* TGraphsTabDriver::ListBox2() const { return Own<QListWidget>("ListBox2"); }
// The chart is returned as its QChartView, the Qt Charts widget that shows it.
QChartView* TGraphsTabDriver::Chart1() const { return Own<QChartView>("Chart1"); }

}  // namespace quillfer

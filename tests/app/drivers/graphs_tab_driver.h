// The Graphs tab: the chart, its choices and its tool bar.
// Controls are found by name among the main window's own, so that tests do not depend on
// which object holds them.
#pragma once

#include "control_lookup.h"

class QChartView;
class QComboBox;
class QListWidget;
class QPushButton;
class QSplitter;
class QToolBar;
class QWidget;

namespace quillfer {

class TGraphsTabDriver : public TWindowDriver {
 public:
  using TWindowDriver::TWindowDriver;

  QToolBar* ToolBar3() const;
  QPushButton* GoBtn3() const;
  QPushButton* TClearBtn() const;
  QPushButton* PrintBtn2() const;
  QPushButton* SaveBtn2() const;
  QPushButton* CornerButton4() const;
  QPushButton* HelpBtn3() const;
  QSplitter* Splitter2() const;
  QWidget* Panel2() const;
  QComboBox* CMBGRPHTYP() const;
  QComboBox* CMBXAXIS() const;
  QComboBox* CMBYAXIS() const;
  QListWidget* ListBox1() const;
  QListWidget* ListBox2() const;
  QChartView* Chart1() const;
};

inline TGraphsTabDriver GraphsTab(QWidget& window) { return TGraphsTabDriver(window); }

}  // namespace quillfer

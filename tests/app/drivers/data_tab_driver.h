// The Data tab: the open data table, its grid and its two rows of tools.
// Controls are found by name among the main window's own, so that tests do not depend on
// which object holds them.
#pragma once

#include "app/gui/data_tab/data_tab.h"
#include "control_lookup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolBar;

namespace quillfer {

class TBindNavigator;

class TDataTabDriver : public TWindowDriver {
 public:
  using TWindowDriver::TWindowDriver;

  QToolBar* ToolBar2() const;
  QPushButton* ImportBtn() const;
  QPushButton* ExportBtn() const;
  TBindNavigator* BindNavigator1() const;
  QPushButton* CalcBtn() const;
  QPushButton* ColmnTotalBtn() const;
  QPushButton* PrintBtn3() const;
  QComboBox* CMBSORT() const;
  QPushButton* HelpBtn2() const;
  QToolBar* ToolBar4() const;
  QPlainTextEdit* Memo2() const;
  QPushButton* GoBtn2() const;
  QCheckBox* CHKUSEDEP() const;
  QPushButton* DeleteBtn3() const;
  QPushButton* ColMeanBtn() const;
  QLabel* Label10() const;
  QTableView* StrGrid2() const;
  // The tab itself, for the state a test reads or sets beyond its controls.
  TDataTab* Tab() const { return Own<TDataTab>("TabItem2"); }
};

inline TDataTabDriver DataTab(QWidget& window) { return TDataTabDriver(window); }

}  // namespace quillfer

// The main window around its tabs: the tab control, the status bar and the long-work progress.
// Controls are found by name among the main window's own, so that tests do not depend on
// which object holds them.
#pragma once

#include "control_lookup.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace quillfer {

class TShellDriver : public TWindowDriver {
 public:
  using TWindowDriver::TWindowDriver;

  QTabWidget* TabControl1() const;
  QWidget* TabItem1() const;
  QWidget* TabItem2() const;
  QWidget* TabItem3() const;
  QLabel* Label9() const;
  QLabel* Label3() const;
  QTimer* Timer1() const;
  QProgressBar* WorkProgress() const;
  QPushButton* WorkCancelBtn() const;

  // The window was painted once since it was shown: the first paint opens an equation.
  bool Painted() const;

  // -- input
  // Clicks the tab's title: 0 Equations, 1 Data, 2 Graphs.
  void ClickTab(int index) const;
};

inline TShellDriver Shell(QWidget& window) { return TShellDriver(window); }

}  // namespace quillfer

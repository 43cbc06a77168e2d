/*
 * Gives tests the main window's tab control, tab pages, status labels, timer and work-progress
 * controls, each asked of Own by its object name. It also reports whether the first paint has
 * happened, and clicks a tab title through QTest as real mouse input.
 */
#include "window_shell_driver.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/gui/main_window/main_window.h"

namespace quillfer {

QTabWidget* TShellDriver::TabControl1() const { return Own<QTabWidget>("TabControl1"); }
QWidget* TShellDriver::TabItem1() const { return Own<QWidget>("TabItem1"); }
QWidget* TShellDriver::TabItem2() const { return Own<QWidget>("TabItem2"); }
QWidget* TShellDriver::TabItem3() const { return Own<QWidget>("TabItem3"); }
QLabel* TShellDriver::Label9() const { return Own<QLabel>("Label9"); }
QLabel* TShellDriver::Label3() const { return Own<QLabel>("Label3"); }
QTimer* TShellDriver::Timer1() const { return Own<QTimer>("Timer1"); }
QProgressBar* TShellDriver::WorkProgress() const { return Own<QProgressBar>("WorkProgress"); }
QPushButton* TShellDriver::WorkCancelBtn() const { return Own<QPushButton>("WorkCancelBtn"); }

// The wrapped widget must be the main window itself, or qFatal stops the run. Painted turns true
// as soon as FirstPaintPending reports false.
bool TShellDriver::Painted() const {
  const auto* window = qobject_cast<const TQuillfer1*>(&Window());
  if (!window) qFatal("not a main window");
  return !window->FirstPaintPending();
}

// The click lands at the centre of that tab's rectangle on the bar, so the tab bar's own mouse
// handling switches the page, as it would for a user.
void TShellDriver::ClickTab(int index) const {
  QTabBar* bar = TabControl1()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

}  // namespace quillfer

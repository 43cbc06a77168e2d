// The main window's own controls (tabs, status bar, clock) with their texts and design sizes.
#include <QTabBar>
#include <QTabWidget>

#include "app/gui/data_tab/data_tab.h"
#include "app/gui/equations_tab/equations_tab.h"
#include "app/gui/graphs_tab/graphs_tab.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/shell/window_status_bar.h"

namespace quillfer {

void TQuillfer1::CreateControls() {
  setWindowTitle(QStringLiteral("Quillfer"));
  resize(1316, 800);
  setMinimumSize(800, 800);

  TabControl1 = new QTabWidget(this);
  TabControl1->setObjectName(QStringLiteral("TabControl1"));
  // On the tab bar alone: a style sheet on the tab widget would style every widget of its pages
  // through it, which costs each of the thousands of tree items' labels tens of kilobytes.
  TabControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 30px; }"));
  setCentralWidget(TabControl1);
  TabItem1 =
      new TEquationsTab({FWorkspace, *Document, *Current, *OpenTable, *this, *this, *TabControl1});
  TabControl1->addTab(TabItem1, QStringLiteral("Equations"));

  // -- Data and Graphs tabs: the pages that show the current equation's table
  TabItem2 = new TDataTab(
      {FWorkspace, *Document, *Current, *OpenTable, *this, *TabItem1->Edit1, *TabItem1->Image1});
  TabControl1->addTab(TabItem2, QStringLiteral("Data"));
  TabItem3 = new TGraphsTab(
      {FWorkspace, *OpenTable, *this, *TabControl1, *TabItem1->Edit2, *TabItem1->Edit1});
  TabControl1->addTab(TabItem3, QStringLiteral("Graphs"));

  StatusBar = new TWindowStatusBar(this);
  setStatusBar(StatusBar);
}

}  // namespace quillfer

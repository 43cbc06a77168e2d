// The main window's own controls (tabs, status bar, clock) with their texts and design sizes.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "app/gui/data_tab/data_tab.h"
#include "app/gui/equations_tab/equations_tab.h"
#include "app/gui/graphs_tab/graphs_tab.h"
#include "app/gui/main_window/main_window.h"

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
      new TEquationsTab({*FWorkspace, *Document, *Current, *OpenTable, *this, *this, *TabControl1});
  TabControl1->addTab(TabItem1, QStringLiteral("Equations"));

  // -- Data and Graphs tabs: the pages that show the current equation's table
  TabItem2 = new TDataTab(
      {*FWorkspace, *Document, *Current, *OpenTable, *this, *TabItem1->Edit1, *TabItem1->Image1});
  TabControl1->addTab(TabItem2, QStringLiteral("Data"));
  TabItem3 = new TGraphsTab(
      {*FWorkspace, *OpenTable, *this, *TabControl1, *TabItem1->Edit2, *TabItem1->Edit1});
  TabControl1->addTab(TabItem3, QStringLiteral("Graphs"));

  // -- status bar with the clock
  statusBar()->setFixedHeight(27);
  Label9 = new QLabel(QStringLiteral("."), this);
  Label9->setObjectName(QStringLiteral("Label9"));
  Label9->setTextFormat(Qt::PlainText);  // names peers and their texts
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont clock = Label3->font();
  clock.setPixelSize(14);
  Label3->setFont(clock);
  statusBar()->addWidget(Label9);
  statusBar()->addPermanentWidget(Label3);
  // A long work shows how far it is and its Cancel button here, the one part of the window that
  // takes the user's input while it runs.
  WorkProgress = new QProgressBar(this);
  WorkProgress->setObjectName(QStringLiteral("WorkProgress"));
  WorkProgress->setFixedWidth(320);
  WorkProgress->hide();
  WorkCancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  WorkCancelBtn->setObjectName(QStringLiteral("WorkCancelBtn"));
  WorkCancelBtn->setToolTip(QStringLiteral("Stop this work; files are left as they were"));
  WorkCancelBtn->hide();
  statusBar()->addWidget(WorkProgress);
  statusBar()->addWidget(WorkCancelBtn);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
}

}  // namespace quillfer

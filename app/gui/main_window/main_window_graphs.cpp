// The Graphs tab: its controls with their texts, hints and design sizes, and the main window's
// handlers for them, which forward to the chart drawing.
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/gui/graphs_tab/chart_drawing.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/exception_display.h"

namespace quillfer {

namespace {

// A tool-bar button as wide as its design width, never narrower than its text.
QPushButton* ToolButton(QWidget* parent, const QString& text, const QString& hint, int width) {
  auto* b = new QPushButton(text, parent);
  b->setToolTip(hint);
  b->setFixedWidth(std::max(width, b->fontMetrics().horizontalAdvance(text) + 16));
  return b;
}

template <typename T>
T* At(T* control, int y, int h) {
  control->setGeometry(24, y, 229, h);  // every choice of the panel is 229 wide at x 24
  return control;
}

QLabel* PanelLabel(QWidget* parent, const QString& text, int y) {
  return At(new QLabel(text, parent), y, 26);
}

TChartDrawing Drawing(TQuillfer1& w) {
  return TChartDrawing(w.Workspace(), *w.OpenTable, w,
                       {*w.Chart1, *w.CMBGRPHTYP, *w.CMBXAXIS, *w.CMBYAXIS, *w.ListBox1,
                        *w.ListBox2, *w.TabControl1, *w.Edit2, *w.Edit1});
}

}  // namespace

void TQuillfer1::CreateGraphsTab() {
  auto* page = new QVBoxLayout(TabItem3);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  // -- tool bar: drawing on the left, Options and Help at the right edge
  ToolBar3 = new QToolBar(TabItem3);
  ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
  ToolBar3->setFixedHeight(40);
  ToolBar3->setMovable(false);
  page->addWidget(ToolBar3);
  auto* strip = new QWidget(ToolBar3);
  strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(24, 0, 12, 0);
  row->setSpacing(20);
  GoBtn3 = ToolButton(strip, QStringLiteral("Go"), QStringLiteral("Draw Graph"), 75);
  GoBtn3->setObjectName(QStringLiteral("GoBtn3"));
  TClearBtn =
      ToolButton(strip, QStringLiteral("Clear"), QStringLiteral("Clear Graph on Right"), 80);
  TClearBtn->setObjectName(QStringLiteral("TClearBtn"));
  PrintBtn2 = ToolButton(strip, QStringLiteral("Print"), QStringLiteral("Print Current Graph"), 99);
  PrintBtn2->setObjectName(QStringLiteral("PrintBtn2"));
  SaveBtn2 =
      ToolButton(strip, QStringLiteral("Save"), QStringLiteral("Save Chart to JPeg File"), 75);
  SaveBtn2->setObjectName(QStringLiteral("SaveBtn2"));
  CornerButton4 =
      ToolButton(strip, QStringLiteral("Options"), QStringLiteral("Set Interface Options"), 90);
  CornerButton4->setObjectName(QStringLiteral("CornerButton4"));
  HelpBtn3 = ToolButton(strip, QStringLiteral("Help"), QStringLiteral("help with Quillfer"), 75);
  HelpBtn3->setObjectName(QStringLiteral("HelpBtn3"));
  for (QPushButton* b : {GoBtn3, TClearBtn, PrintBtn2, SaveBtn2}) row->addWidget(b);
  row->addStretch(1);
  row->addWidget(CornerButton4);
  row->addWidget(HelpBtn3);
  ToolBar3->addWidget(strip);

  // -- the choices on the left, the chart filling the rest
  Splitter2 = new QSplitter(Qt::Horizontal, TabItem3);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  Splitter2->setHandleWidth(10);
  page->addWidget(Splitter2, 1);
  Panel2 = new QWidget(Splitter2);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setMinimumWidth(20);
  QWidget* p = Panel2;
  auto* kindCaption = PanelLabel(p, QStringLiteral("Select Graph Type"), 23);
  QFont captionFont = kindCaption->font();
  captionFont.setPixelSize(15);
  kindCaption->setFont(captionFont);
  kindCaption->setAlignment(Qt::AlignCenter);
  CMBGRPHTYP = At(new QComboBox(p), 51, 22);
  CMBGRPHTYP->setObjectName(QStringLiteral("CMBGRPHTYP"));
  CMBGRPHTYP->addItems(
      {QStringLiteral("Line Graph"), QStringLiteral("Bar Chart"), QStringLiteral("Pie Chart")});
  CMBGRPHTYP->setCurrentIndex(0);
  PanelLabel(p, QStringLiteral("X - Axis Equation Name"), 104);
  CMBXAXIS = At(new QComboBox(p), 135, 22);
  CMBXAXIS->setObjectName(QStringLiteral("CMBXAXIS"));
  PanelLabel(p, QStringLiteral("X - Axis Variable Name"), 159);
  ListBox1 = At(new QListWidget(p), 190, 110);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  PanelLabel(p, QStringLiteral("Y - Axis Equation Name"), 341);
  CMBYAXIS = At(new QComboBox(p), 369, 22);
  CMBYAXIS->setObjectName(QStringLiteral("CMBYAXIS"));
  PanelLabel(p, QStringLiteral("Y - Axis Variable Name"), 399);
  ListBox2 = At(new QListWidget(p), 423, 110);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  Panel2->setMinimumHeight(ListBox2->geometry().bottom() + 12);
  Chart1 = new QChartView(Splitter2);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setRenderHint(QPainter::Antialiasing);
  Chart1->setMinimumSize(20, 20);
  Splitter2->addWidget(Panel2);
  Splitter2->addWidget(Chart1);
  Splitter2->setStretchFactor(1, 1);
  Splitter2->setSizes({280, 1316 - 280});
}

void TQuillfer1::ConnectGraphsTab() {
  connect(GoBtn3, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::GoBtn3Click));
  connect(TClearBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::TClearBtnClick));
  connect(SaveBtn2, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::SaveBtn2Click));
  // Only the user's choice refills a variable list: the equation lists are also moved by the
  // program when an equation is opened, and a refill then would drop the variables that opening
  // had just selected for the chart.
  connect(CMBXAXIS, &QComboBox::activated, this, Guarded(this, &TQuillfer1::CMBXAXISChange));
  connect(CMBYAXIS, &QComboBox::activated, this, Guarded(this, &TQuillfer1::CMBYAXISChange));
  // Connected after the Data tab's tab-change handler, which draws the chart itself on the Graphs
  // tab once a pending restructure is done; this one draws a chart it left waiting.
  connect(TabControl1, &QTabWidget::currentChanged, this, [this] {
    if (TabControl1->currentWidget() == TabItem3) RunHandler([this] { DrawPendingChart(); });
  });
}

void TQuillfer1::GoBtn3Click() {
  ChartPending = false;
  Drawing(*this).Draw();
}
// Drawing a large table takes time that opening, importing or calculating on another tab should
// not wait for: the chart is drawn when it can be seen.
void TQuillfer1::DrawChart() {
  ChartPending = TabControl1->currentWidget() != TabItem3;
  if (!ChartPending) GoBtn3Click();
}

void TQuillfer1::DrawPendingChart() {
  if (!ChartPending) return;
  ChartPending = false;
  GoBtn3Click();
}
void TQuillfer1::TClearBtnClick() { Drawing(*this).Clear(); }
void TQuillfer1::CMBXAXISChange() { Drawing(*this).FillVariables(*CMBXAXIS, *ListBox1); }
void TQuillfer1::CMBYAXISChange() { Drawing(*this).FillVariables(*CMBYAXIS, *ListBox2); }
void TQuillfer1::SaveBtn2Click() { Drawing(*this).SavePicture(); }

}  // namespace quillfer

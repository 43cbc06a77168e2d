// The Graphs tab's controls with their texts, hints and design sizes, and its handlers, which
// forward to the chart drawing.
#include "app/gui/graphs_tab/graphs_tab.h"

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
#include "app/gui/shell/tab_tool_bar.h"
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

}  // namespace

TGraphsTab::TGraphsTab(const TGraphsTabSources& sources, QWidget* parent)
    : QWidget(parent), S(sources) {
  setObjectName(QStringLiteral("TabItem3"));
  CreateControls();
  ConnectHandlers();
}

TChartDrawing TGraphsTab::Drawing() {
  return TChartDrawing(S.Workspace, S.Open, S.Window,
                       {*Chart1, *CMBGRPHTYP, *CMBXAXIS, *CMBYAXIS, *ListBox1, *ListBox2, S.Tabs,
                        S.Name, S.Formula});
}

void TGraphsTab::CreateControls() {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  // -- tool bar: drawing on the left, Options and Help at the right edge
  const TTabToolBar bar = AddTabToolBar(*this, *page, QStringLiteral("ToolBar3"), 24, 12, 20);
  ToolBar3 = bar.Bar;
  QWidget* strip = bar.Strip;
  QHBoxLayout* row = bar.Row;
  const auto button = [strip](const char* name, const QString& text, const QString& hint,
                              int width) {
    QPushButton* b = ToolButton(strip, text, hint, width);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  GoBtn3 = button("GoBtn3", QStringLiteral("Go"), QStringLiteral("Draw Graph"), 75);
  TClearBtn =
      button("TClearBtn", QStringLiteral("Clear"), QStringLiteral("Clear Graph on Right"), 80);
  PrintBtn2 =
      button("PrintBtn2", QStringLiteral("Print"), QStringLiteral("Print Current Graph"), 99);
  SaveBtn2 =
      button("SaveBtn2", QStringLiteral("Save"), QStringLiteral("Save Chart to JPeg File"), 75);
  CornerButton4 = button("CornerButton4", QStringLiteral("Options"),
                         QStringLiteral("Set Interface Options"), 90);
  HelpBtn3 = button("HelpBtn3", QStringLiteral("Help"), QStringLiteral("help with Quillfer"), 75);
  for (QPushButton* b : {GoBtn3, TClearBtn, PrintBtn2, SaveBtn2}) row->addWidget(b);
  row->addStretch(1);
  row->addWidget(CornerButton4);
  row->addWidget(HelpBtn3);
  ToolBar3->addWidget(strip);

  // -- the choices on the left, the chart filling the rest
  Splitter2 = new QSplitter(Qt::Horizontal, this);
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

void TGraphsTab::ConnectHandlers() {
  connect(GoBtn3, &QPushButton::clicked, this, Guarded(this, &TGraphsTab::GoBtn3Click));
  connect(TClearBtn, &QPushButton::clicked, this, Guarded(this, &TGraphsTab::TClearBtnClick));
  connect(SaveBtn2, &QPushButton::clicked, this, Guarded(this, &TGraphsTab::SaveBtn2Click));
  // Only the user's choice refills a variable list: the equation lists are also moved by the
  // program when an equation is opened, and a refill then would drop the variables that opening
  // had just selected for the chart.
  connect(CMBXAXIS, &QComboBox::activated, this, Guarded(this, &TGraphsTab::CMBXAXISChange));
  connect(CMBYAXIS, &QComboBox::activated, this, Guarded(this, &TGraphsTab::CMBYAXISChange));
  // Whatever else moves an equation list (the lists read anew, the current equation chosen
  // again), its variable list never shows another equation's variables; one that holds the
  // right ones keeps them with their choice.
  connect(CMBXAXIS, &QComboBox::currentIndexChanged, this,
          Guarded(this, &TGraphsTab::CMBXAXISMoved));
  connect(CMBYAXIS, &QComboBox::currentIndexChanged, this,
          Guarded(this, &TGraphsTab::CMBYAXISMoved));
  connect(PrintBtn2, &QPushButton::clicked, this, &TGraphsTab::PrintRequested);
  connect(HelpBtn3, &QPushButton::clicked, this, &TGraphsTab::HelpRequested);
  connect(CornerButton4, &QPushButton::clicked, this, &TGraphsTab::OptionsRequested);
}

void TGraphsTab::GoBtn3Click() {
  ChartPending = false;
  Drawing().Draw();
}
// Drawing a large table takes time that opening, importing or calculating on another tab should
// not wait for: the chart is drawn when it can be seen.
void TGraphsTab::DrawChart() {
  ChartPending = S.Tabs.currentWidget() != this;
  if (!ChartPending) GoBtn3Click();
}

void TGraphsTab::DrawPendingChart() {
  if (!ChartPending) return;
  ChartPending = false;
  GoBtn3Click();
}
QChartView* TGraphsTab::ChartToPrint() {
  DrawPendingChart();
  // Only a chart still shown on this page is printed.
  return findChild<QChartView*>();
}
void TGraphsTab::TClearBtnClick() { Drawing().Clear(); }
void TGraphsTab::CMBXAXISChange() { Drawing().FillVariables(*CMBXAXIS, *ListBox1); }
void TGraphsTab::CMBYAXISChange() { Drawing().FillVariables(*CMBYAXIS, *ListBox2); }
void TGraphsTab::CMBXAXISMoved() { Drawing().FollowAxis(*CMBXAXIS, *ListBox1); }
void TGraphsTab::CMBYAXISMoved() { Drawing().FollowAxis(*CMBYAXIS, *ListBox2); }
void TGraphsTab::SaveBtn2Click() { Drawing().SavePicture(); }

}  // namespace quillfer

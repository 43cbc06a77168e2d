// The Equations tab's controls with their texts, hints and design sizes.
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_text.h"
#include "app/gui/equations_tab/equation_tree.h"
#include "app/gui/equations_tab/equations_tab.h"
#include "app/gui/equations_tab/number_label.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/shell/control_sizing.h"
#include "app/gui/shell/tab_tool_bar.h"

namespace quillfer {

namespace {

template <typename T>
T* Place(T* control, int x, int y, int w, int h, const QString& hint = QString()) {
  control->setGeometry(x, y, w, h);
  if (!hint.isEmpty()) control->setToolTip(hint);
  return control;
}

QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w, int h,
                Qt::Alignment align) {
  auto* l = Place(new QLabel(text, parent), x, y, w, h);
  QFont f = l->font();
  f.setPixelSize(14);  // the design sizes are in pixels
  l->setFont(f);
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}

}  // namespace

void TEquationsTab::CreateControls() {
  // -- tool bar: one strip of controls, so that nothing ever moves into an overflow menu. The
  // controls on the left give up width down to their texts when the window is narrow; the last
  // three keep theirs and stay at the right edge.
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  const TTabToolBar bar1 = AddTabToolBar(*this, *page, QStringLiteral("ToolBar1"), 4, 4, 3);
  ToolBar1 = bar1.Bar;
  QWidget* strip = bar1.Strip;
  QHBoxLayout* row = bar1.Row;
  ClearBtn = Button(strip, QStringLiteral("Add"), QStringLiteral("Clear and Start New Record"), 75);
  ClearBtn->setObjectName(QStringLiteral("ClearBtn"));
  SaveBtn = Button(strip, QStringLiteral("Save"),
                   QStringLiteral("Save all Entrered and Calculated Data"), 75);
  SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
  DeleteBtn = Button(strip, QStringLiteral("Delete Row"),
                     QStringLiteral("Delete Selected Row on Grid."), 114);
  DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
  MatchBtn = Button(strip, QStringLiteral("Match"),
                    QStringLiteral("Link two equations by selecting equation on Right TreeView to "
                                   "substitute variable with result "
                                   "selected from equation selected from box on top left. 1, "
                                   "Select Tree Node. 2. Select Field on "
                                   "Left Grid. 3. Select Equation Result by clicking Combo Box on "
                                   "top left. 4. Click Match button."),
                    81);
  MatchBtn->setObjectName(QStringLiteral("MatchBtn"));
  DeleteBtn2 =
      Button(strip, QStringLiteral("Delete"), QStringLiteral("Delete Selected Row on Grid."), 99);
  DeleteBtn2->setObjectName(QStringLiteral("DeleteBtn2"));
  SortBtn =
      Button(strip, QStringLiteral("Sort"), QStringLiteral("Sort List of Equation Files"), 75);
  SortBtn->setObjectName(QStringLiteral("SortBtn"));
  PrintBtn = Button(strip, QStringLiteral("Print"),
                    QStringLiteral("Print all Entrered and Calculated Data"), 81);
  PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
  GrpBtn = Button(strip, QStringLiteral("Groups"),
                  QStringLiteral("Create Groups to organize Equations"), 81);
  GrpBtn->setObjectName(QStringLiteral("GrpBtn"));
  CMBGROUP = new QComboBox(strip);
  CMBGROUP->setObjectName(QStringLiteral("CMBGROUP"));
  CMBGROUP->setToolTip(QStringLiteral("Select Group for Equation"));
  CMBGROUP->setMaximumWidth(151);
  CMBGROUP->setMinimumWidth(80);
  CMBGROUP->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  OptnBtn = Button(strip, QStringLiteral("Options"), QStringLiteral("Set Interface Options"), 90);
  OptnBtn->setObjectName(QStringLiteral("OptnBtn"));
  HelpBtn = Button(strip, QStringLiteral("Help"), QStringLiteral("help with Quillfer"), 75);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  QuitBtn = Button(strip, QStringLiteral("Quit"), QString(), 75);
  QuitBtn->setObjectName(QStringLiteral("QuitBtn"));
  // The controls share the width with the gap before the last three, so that they reach their
  // design widths before the gap grows, whatever size a style gives their texts.
  for (QWidget* w : std::initializer_list<QWidget*>{
           ClearBtn, SaveBtn, DeleteBtn, MatchBtn, DeleteBtn2, SortBtn, PrintBtn, GrpBtn, CMBGROUP})
    row->addWidget(w, 1);
  row->addStretch(1);
  for (QPushButton* b : {OptnBtn, HelpBtn, QuitBtn}) {
    b->setFixedWidth(b->maximumWidth());
    row->addWidget(b);
  }
  ToolBar1->addWidget(strip);

  // -- left panel, splitter, equation tree
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(10);
  page->addWidget(Splitter1, 1);
  // The panel scrolls up and down when the window is lower than its controls, so that Go and
  // the controls below it stay within reach on a small screen.
  auto* panelScroll = new QScrollArea(Splitter1);
  panelScroll->setFrameShape(QFrame::NoFrame);
  panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  panelScroll->setWidgetResizable(true);
  panelScroll->setMinimumWidth(20);
  Panel1 = new QWidget;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setMinimumWidth(20);
  panelScroll->setWidget(Panel1);
  // The panel shows the tab's own background, as it does without scrolling.
  Panel1->setAutoFillBackground(false);
  panelScroll->viewport()->setAutoFillBackground(false);
  TreeView1 = new TEquationTreeWidget(Splitter1);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  // Every item is TREEITEM_HEIGHT high; said so, the view places each item's widget without
  // measuring every item above it.
  TreeView1->setUniformRowHeights(true);
  Splitter1->addWidget(panelScroll);
  Splitter1->addWidget(TreeView1);
  Splitter1->setStretchFactor(1, 1);

  QWidget* p = Panel1;
  const Qt::Alignment centre = Qt::AlignHCenter, right = Qt::AlignRight;
  Label0 = Caption(p, QStringLiteral("Select Name of Equation and Data:"), 1, 8, 326, 35, centre);
  Label0->setObjectName(QStringLiteral("Label0"));
  CMBFILE =
      Place(new QComboBox(p), 21, 45, 275, 22, QStringLiteral("Select previously saved Equations"));
  CMBFILE->setObjectName(QStringLiteral("CMBFILE"));
  Label1 = Caption(p, QStringLiteral("Enter Name for Equation and Data:"), 5, 67, 322, 37, centre);
  Label1->setObjectName(QStringLiteral("Label1"));
  Edit2 =
      Place(new QLineEdit(p), 21, 105, 275, 22, QStringLiteral("Enter Name of Equation and Data."));
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Label2 = Caption(p, QStringLiteral("Enter Description for Equation and Data:"), 4, 125, 323, 44,
                   centre);
  Label2->setObjectName(QStringLiteral("Label2"));
  Edit3 = Place(new QLineEdit(p), 21, 174, 275, 22,
                QStringLiteral("Enter Description of Project for Equation and Data:"));
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Label8 =
      Caption(p, QStringLiteral("Select Icon or Picture for Equation:"), 8, 201, 282, 31, right);
  Label8->setObjectName(QStringLiteral("Label8"));
  Image1 = Place(new QLabel(p), 291, 201, 36, 37, QStringLiteral("Double Click to Load Picture"));
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Label5 = Caption(p, QStringLiteral("Enter Number of Variables:"), 12, 234, 218, 31, right);
  Label5->setObjectName(QStringLiteral("Label5"));
  SpinBox1 = Place(new QSpinBox(p), 238, 240, 89, 22,
                   QStringLiteral("Select number of Variables in Equation"));
  SpinBox1->setObjectName(QStringLiteral("SpinBox1"));
  SpinBox1->setRange(1, 20);
  SpinBox1->setValue(7);
  // The grid shows the rows the spin box counts until an equation is shown.
  S.Document.Variables().Load(std::vector<TVariableRow>(static_cast<size_t>(SpinBox1->value())));
  StrGrid1 = Place(new TVariableGrid(S.Document.Variables(), p), 2, 273, 319, 211);
  StrGrid1->setObjectName(QStringLiteral("StrGrid1"));
  StrGrid1->setColumnWidth(0, 110);
  StrGrid1->setColumnWidth(1, 110);
  StrGrid1->setColumnWidth(2, 85);
  // The description takes what the name and value leave, so the grid never scrolls sideways
  // and the name column stays in view.
  StrGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  StrGrid1->verticalHeader()->setVisible(false);
  Edit1 = Place(
      new QLineEdit(p), 0, 490, 174, 35,
      QStringLiteral("Enter Equation Here. Use Variables defined above. Enter constant here."));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  CMBOPER =
      Place(new QComboBox(p), 182, 490, 139, 35,
            QStringLiteral(
                "List of supported Operations. Place cursor in position on equation, and select or "
                "enter operation."));
  CMBOPER->setObjectName(QStringLiteral("CMBOPER"));
  CMBOPER->addItems({"+",     "-",      "*",      "/",      "^",      "abs",  "exp",
                     "lg",    "ln",     "cos",    "sin",    "tan",    "sec",  "cotan",
                     "cosec", "arccos", "arcsin", "arctan", "arcsec", "cosh", "sinh",
                     "tanh",  "coth",   "sech",   "sqrt"});
  CMBOPER->setCurrentIndex(-1);
  Memo1 = Place(new QPlainTextEdit(p), 0, 533, 321, 50,
                QStringLiteral("Enter Comments after equation."));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  // Lines wrap between words only: a number broken mid-digit reads as two numbers.
  Memo1->setWordWrapMode(QTextOption::WordWrap);
  // Tab moves on to the next control; a tab character in the comment would be stored with it.
  Memo1->setTabChangesFocus(true);
  GoBtn = Place(new QPushButton(QStringLiteral("Go"), p), 2, 591, 56, 22,
                QStringLiteral("Perform Calculations"));
  GoBtn->setObjectName(QStringLiteral("GoBtn"));
  DervtvBtn = Place(new QPushButton(QStringLiteral("Derivative"), p), 66, 591, 70, 22,
                    QStringLiteral("Perform Calculations"));
  DervtvBtn->setObjectName(QStringLiteral("DervtvBtn"));
  IntgrlBtn = Place(new QPushButton(QStringLiteral("Integral"), p), 144, 591, 70, 22,
                    QStringLiteral("Perform Calculations"));
  IntgrlBtn->setObjectName(QStringLiteral("IntgrlBtn"));
  // The result reaches from the Integral button to the panel's edge (see Panel1Resize).
  Label4 = Place(new TNumberLabel(p), 222, 591, 100, 26);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->SetPlainText(QStringLiteral("Result"));
  Label6 = Place(new QLabel(QStringLiteral("."), p), 4, 621, 153, 25);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label7 = Place(new QLabel(QStringLiteral("."), p), 168, 621, 159, 25);
  Label7->setObjectName(QStringLiteral("Label7"));
  // They show an equation's texts, which may have come from another peer: never markup.
  for (QLabel* l : {static_cast<QLabel*>(Label4), Label6, Label7}) l->setTextFormat(Qt::PlainText);
  CHKUSESUBEQTN =
      Place(new QCheckBox(QStringLiteral("Use Sub Equation Totals in Match Variables"), p), 8, 648,
            304, 31, QStringLiteral("Use Sub Equation Totals in Match Variables"));
  CHKUSESUBEQTN->setObjectName(QStringLiteral("CHKUSESUBEQTN"));
  Panel1->setMinimumHeight(CHKUSESUBEQTN->geometry().bottom() + 8);
  // The panel starts at its design width, or wider when its texts need it in the font at hand:
  // the picture's caption beside the picture, and the longest result a real number gives
  // without an exponent beside the calculation buttons.
  const int scrollBar = panelScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int captionNeeds = Label8->x() + Label8->fontMetrics().horizontalAdvance(Label8->text()) +
                           8 + Image1->width() + 16;
  const int resultNeeds =
      Label4->x() +
      Label4->fontMetrics().horizontalAdvance(FormatGroupedNumber(-999999999999999.0)) + 8;
  const int panelWidth = std::max({335, captionNeeds, resultNeeds}) + scrollBar;
  Splitter1->setSizes({panelWidth, 1316 - panelWidth});
}

std::vector<QPushButton*> TEquationsTab::FirstRunDisabled() const {
  return {MatchBtn, DeleteBtn2, SortBtn, PrintBtn};
}

}  // namespace quillfer

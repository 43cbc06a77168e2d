// The main window's Data tab: its controls with their texts, hints and design sizes, and the
// window's data-table steps; the work and the tab's handlers live in TDataTab.
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <initializer_list>

#include "app/gui/data_tab/data_tab.h"
#include "app/gui/equations_tab/record_navigator.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/shell/control_sizing.h"

namespace quillfer {

namespace {

// A tool bar 40 high holding one row of controls that never moves into an overflow menu; the
// controls go into `strip`.
QHBoxLayout* ToolRow(QToolBar*& bar, QWidget*& strip, QWidget* page, QVBoxLayout* column) {
  // The bar is added to the page's column, so each call stacks one more row under the previous
  // one; the fixed 40-pixel height and setMovable(false) keep the row in place.
  bar = new QToolBar(page);
  bar->setFixedHeight(40);
  bar->setMovable(false);
  column->addWidget(bar);
  // Every control goes into this one strip, which the bar holds as its single widget; its
  // Expanding policy lets the strip span the bar's width, so a stretch inside the row can push
  // controls to the right edge.
  strip = new QWidget(bar);
  strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(strip);
  // 12 pixels of space at the left edge and 8 at the right, none above or below.
  row->setContentsMargins(12, 0, 8, 0);
  row->setSpacing(8);
  bar->addWidget(strip);
  return row;
}

}  // namespace

// Lays the Data page out as a column: a first tool row, a second tool row, then the grid, which
// gets all the remaining height.
void TQuillfer1::CreateDataTab() {
  TQuillfer1& w = *this;
  QWidget* page = w.TabItem2;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Reused by both ToolRow calls: each call points it at that row's new strip, so the controls
  // made after the second call are parented to the second row.
  QWidget* strip = nullptr;
  QHBoxLayout* top = ToolRow(w.ToolBar2, strip, page, column);
  w.ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  w.ImportBtn = Button(strip, QStringLiteral("Import"),
                       QStringLiteral("Create Table below from Text CSV Data."), 99);
  w.ImportBtn->setObjectName(QStringLiteral("ImportBtn"));
  w.ExportBtn = Button(strip, QStringLiteral("Export"),
                       QStringLiteral("Create a Text CSV file from Table below."), 99);
  w.ExportBtn->setObjectName(QStringLiteral("ExportBtn"));
  // The navigator is bound to ClientDataSet5 and kept between 300 and 340 pixels wide in the row.
  w.BindNavigator1 = new TBindNavigator(w.ClientDataSet5, strip);
  w.BindNavigator1->setObjectName(QStringLiteral("BindNavigator1"));
  w.BindNavigator1->setMinimumWidth(300);
  w.BindNavigator1->setMaximumWidth(340);
  w.CalcBtn = Button(strip, QStringLiteral("Calculate"),
                     QStringLiteral("Calculate new Result from Data Row using Equation."), 99);
  w.CalcBtn->setObjectName(QStringLiteral("CalcBtn"));
  w.ColmnTotalBtn =
      Button(strip, QStringLiteral("Total"), QStringLiteral("Total Columns on Grid"), 99);
  w.ColmnTotalBtn->setObjectName(QStringLiteral("ColmnTotalBtn"));
  w.PrintBtn3 = Button(strip, QStringLiteral("Print"),
                       QStringLiteral("Print all Entrered and Calculated Data"), 87);
  w.PrintBtn3->setObjectName(QStringLiteral("PrintBtn3"));
  // The placeholder "Sort By" shows while no column is chosen; the combo grows from 108 to at most
  // 160 pixels.
  w.CMBSORT = new QComboBox(strip);
  w.CMBSORT->setObjectName(QStringLiteral("CMBSORT"));
  w.CMBSORT->setToolTip(QStringLiteral("Sort By Variable Column low to high"));
  w.CMBSORT->setPlaceholderText(QStringLiteral("Sort By"));
  w.CMBSORT->setMinimumWidth(108);
  w.CMBSORT->setMaximumWidth(160);
  w.CMBSORT->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Help stays at 75 pixels whatever the row's width, since it sits alone after the stretch.
  w.HelpBtn2 = Button(strip, QStringLiteral("Help"), QStringLiteral("help with Quillfer"), 75);
  w.HelpBtn2->setObjectName(QStringLiteral("HelpBtn2"));
  w.HelpBtn2->setFixedWidth(75);
  // The list order is the left-to-right order of the controls on the first row.
  for (QWidget* c :
       std::initializer_list<QWidget*>{w.ImportBtn, w.ExportBtn, w.BindNavigator1, w.CalcBtn,
                                       w.ColmnTotalBtn, w.PrintBtn3, w.CMBSORT})
    top->addWidget(c);
  // The stretch between the last tool and HelpBtn2 pins Help to the right end of the bar.
  top->addStretch(1);
  top->addWidget(w.HelpBtn2);

  QHBoxLayout* second = ToolRow(w.ToolBar4, strip, page, column);
  w.ToolBar4->setObjectName(QStringLiteral("ToolBar4"));
  w.Memo2 = new QPlainTextEdit(strip);
  w.Memo2->setObjectName(QStringLiteral("Memo2"));
  w.Memo2->setReadOnly(true);
  // Memo2 is read-only, one 35-pixel line high and unwrapped, so long text scrolls sideways
  // instead of growing the row.
  w.Memo2->setFixedHeight(35);
  w.Memo2->setMinimumWidth(200);
  w.Memo2->setMaximumWidth(310);
  w.Memo2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  w.Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
  w.Memo2->setToolTip(QStringLiteral("Enter Comments after equation."));
  w.GoBtn2 = Button(strip, QStringLiteral("Go"), QStringLiteral("Perform Calculations"), 56);
  w.GoBtn2->setObjectName(QStringLiteral("GoBtn2"));
  w.CHKUSEDEP = new QCheckBox(QStringLiteral("Use Results from Dependents"), strip);
  w.CHKUSEDEP->setObjectName(QStringLiteral("CHKUSEDEP"));
  w.CHKUSEDEP->setToolTip(QStringLiteral("Plug in Results from Dependent Equations"));
  w.DeleteBtn3 = Button(strip, QStringLiteral("Delete"),
                        QStringLiteral("Delete Data Row from Selected Table."), 99);
  w.DeleteBtn3->setObjectName(QStringLiteral("DeleteBtn3"));
  w.ColMeanBtn = Button(strip, QStringLiteral("Mean"),
                        QStringLiteral("Get Mean Value for Columns on Grid"), 99);
  w.ColMeanBtn->setObjectName(QStringLiteral("ColMeanBtn"));
  w.Label10 = new QLabel(QStringLiteral("Result"), strip);
  w.Label10->setObjectName(QStringLiteral("Label10"));
  // With plain text, any "<" or "&" in the equation shows as written instead of being read as
  // markup.
  w.Label10->setTextFormat(Qt::PlainText);  // shows the equation's text
  // A pixel size, not a point size, so the result text is 15 pixels tall whatever the screen's
  // resolution.
  QFont result = w.Label10->font();
  result.setPixelSize(15);
  w.Label10->setFont(result);
  w.Label10->setAlignment(Qt::AlignCenter);
  w.Label10->setMinimumWidth(149);
  for (QWidget* c : std::initializer_list<QWidget*>{w.Memo2, w.GoBtn2, w.CHKUSEDEP, w.DeleteBtn3,
                                                    w.ColMeanBtn, w.Label10})
    second->addWidget(c);
  // A trailing stretch only: the second row's controls stay packed to the left.
  second->addStretch(1);

  w.StrGrid2 = new QTableView(page);
  w.StrGrid2->setObjectName(QStringLiteral("StrGrid2"));
  w.StrGrid2->setAlternatingRowColors(true);
  w.StrGrid2->setShowGrid(true);
  // Clicking selects a whole row, and only one row at a time.
  w.StrGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  w.StrGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing a cell starts on a double click, on the platform's edit key, or as soon as any key is
  // typed into it.
  w.StrGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  // Columns can be dragged to a new order and resized by hand; each starts 200 pixels wide.
  w.StrGrid2->horizontalHeader()->setSectionsMovable(true);
  w.StrGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  w.StrGrid2->horizontalHeader()->setDefaultSectionSize(200);
  // No row header is shown, and rows cannot be resized.
  w.StrGrid2->verticalHeader()->setVisible(false);
  w.StrGrid2->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Stretch factor 1 gives the grid all the height left below the two 40-pixel bars.
  column->addWidget(w.StrGrid2, 1);
}

// These steps hand the work to FDataTab, which holds the Data tab's logic; the window only
// forwards to it.
void TQuillfer1::SetGridProperties() { FDataTab->SetGridProperties(); }
void TQuillfer1::OpenDataTable(const QString& name) { FDataTab->OpenDataTable(name); }
void TQuillfer1::CloseDataTable() { FDataTab->CloseDataTable(); }
void TQuillfer1::CalcBtnClick() { FDataTab->CalcBtnClick(); }

}  // namespace quillfer

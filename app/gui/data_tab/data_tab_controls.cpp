// The Data tab's controls with their texts, hints and design sizes: two rows of tools above the
// grid, which takes the rest of the page.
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

#include "app/core/data_tables/data_table_document.h"
#include "app/gui/data_tab/data_tab.h"
#include "app/gui/equations_tab/record_navigator.h"
#include "app/gui/shell/control_sizing.h"
#include "app/gui/shell/tab_tool_bar.h"

namespace quillfer {

void TDataTab::CreateControls() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const TTabToolBar bar2 = AddTabToolBar(*this, *column, QStringLiteral("ToolBar2"), 12, 8, 8);
  ToolBar2 = bar2.Bar;
  QWidget* strip = bar2.Strip;
  QHBoxLayout* top = bar2.Row;
  ImportBtn = Button(strip, QStringLiteral("Import"),
                     QStringLiteral("Create Table below from Text CSV Data."), 99);
  ImportBtn->setObjectName(QStringLiteral("ImportBtn"));
  ExportBtn = Button(strip, QStringLiteral("Export"),
                     QStringLiteral("Create a Text CSV file from Table below."), 99);
  ExportBtn->setObjectName(QStringLiteral("ExportBtn"));
  BindNavigator1 = new TBindNavigator(&FOpen.Table(), strip);
  BindNavigator1->setObjectName(QStringLiteral("BindNavigator1"));
  BindNavigator1->setMinimumWidth(300);
  BindNavigator1->setMaximumWidth(340);
  CalcBtn = Button(strip, QStringLiteral("Calculate"),
                   QStringLiteral("Calculate new Result from Data Row using Equation."), 99);
  CalcBtn->setObjectName(QStringLiteral("CalcBtn"));
  ColmnTotalBtn =
      Button(strip, QStringLiteral("Total"), QStringLiteral("Total Columns on Grid"), 99);
  ColmnTotalBtn->setObjectName(QStringLiteral("ColmnTotalBtn"));
  PrintBtn3 = Button(strip, QStringLiteral("Print"),
                     QStringLiteral("Print all Entrered and Calculated Data"), 87);
  PrintBtn3->setObjectName(QStringLiteral("PrintBtn3"));
  CMBSORT = new QComboBox(strip);
  CMBSORT->setObjectName(QStringLiteral("CMBSORT"));
  CMBSORT->setToolTip(QStringLiteral("Sort By Variable Column low to high"));
  CMBSORT->setPlaceholderText(QStringLiteral("Sort By"));
  CMBSORT->setMinimumWidth(108);
  CMBSORT->setMaximumWidth(160);
  CMBSORT->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  HelpBtn2 = Button(strip, QStringLiteral("Help"), QStringLiteral("help with Quillfer"), 75);
  HelpBtn2->setObjectName(QStringLiteral("HelpBtn2"));
  HelpBtn2->setFixedWidth(75);
  for (QWidget* c : std::initializer_list<QWidget*>{ImportBtn, ExportBtn, BindNavigator1, CalcBtn,
                                                    ColmnTotalBtn, PrintBtn3, CMBSORT})
    top->addWidget(c);
  top->addStretch(1);
  top->addWidget(HelpBtn2);
  ToolBar2->addWidget(strip);

  const TTabToolBar bar4 = AddTabToolBar(*this, *column, QStringLiteral("ToolBar4"), 12, 8, 8);
  ToolBar4 = bar4.Bar;
  strip = bar4.Strip;
  QHBoxLayout* second = bar4.Row;
  Memo2 = new QPlainTextEdit(strip);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  Memo2->setFixedHeight(35);
  Memo2->setMinimumWidth(200);
  Memo2->setMaximumWidth(310);
  Memo2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo2->setToolTip(QStringLiteral("Enter Comments after equation."));
  GoBtn2 = Button(strip, QStringLiteral("Go"), QStringLiteral("Perform Calculations"), 56);
  GoBtn2->setObjectName(QStringLiteral("GoBtn2"));
  CHKUSEDEP = new QCheckBox(QStringLiteral("Use Results from Dependents"), strip);
  CHKUSEDEP->setObjectName(QStringLiteral("CHKUSEDEP"));
  CHKUSEDEP->setToolTip(QStringLiteral("Plug in Results from Dependent Equations"));
  DeleteBtn3 = Button(strip, QStringLiteral("Delete"),
                      QStringLiteral("Delete Data Row from Selected Table."), 99);
  DeleteBtn3->setObjectName(QStringLiteral("DeleteBtn3"));
  ColMeanBtn = Button(strip, QStringLiteral("Mean"),
                      QStringLiteral("Get Mean Value for Columns on Grid"), 99);
  ColMeanBtn->setObjectName(QStringLiteral("ColMeanBtn"));
  Label10 = new QLabel(QStringLiteral("Result"), strip);
  Label10->setObjectName(QStringLiteral("Label10"));
  Label10->setTextFormat(Qt::PlainText);  // shows the equation's text
  QFont result = Label10->font();
  result.setPixelSize(15);
  Label10->setFont(result);
  Label10->setAlignment(Qt::AlignCenter);
  Label10->setMinimumWidth(149);
  for (QWidget* c :
       std::initializer_list<QWidget*>{Memo2, GoBtn2, CHKUSEDEP, DeleteBtn3, ColMeanBtn, Label10})
    second->addWidget(c);
  second->addStretch(1);
  ToolBar4->addWidget(strip);

  StrGrid2 = new QTableView(this);
  StrGrid2->setObjectName(QStringLiteral("StrGrid2"));
  StrGrid2->setAlternatingRowColors(true);
  StrGrid2->setShowGrid(true);
  StrGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  StrGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
  StrGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
  StrGrid2->horizontalHeader()->setSectionsMovable(true);
  StrGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StrGrid2->horizontalHeader()->setDefaultSectionSize(200);
  StrGrid2->verticalHeader()->setVisible(false);
  StrGrid2->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  column->addWidget(StrGrid2, 1);
}

}  // namespace quillfer

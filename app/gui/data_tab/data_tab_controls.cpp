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
  // Both tool rows go through AddTabToolBar with the same three size arguments, so they share one
  // look; each call adds a new bar named `name` to the column.
  const auto row = [this, column](const QString& name) {
    return AddTabToolBar(*this, *column, name, 12, 8, 8);
  };
  // Wraps Button and also sets the object name, so each button can be found by name like the other
  // controls.
  const auto button = [](QWidget* strip, const char* name, const QString& text, const QString& hint,
                         int width) {
    QPushButton* b = Button(strip, text, hint, width);
    b->setObjectName(QLatin1String(name));
    return b;
  };

  // -- first row: exchange, navigation, calculation, sorting; Help at the right edge
  const TTabToolBar top = row(QStringLiteral("ToolBar2"));
  ToolBar2 = top.Bar;
  QWidget* strip = top.Strip;
  ImportBtn = button(strip, "ImportBtn", QStringLiteral("Import"),
                     QStringLiteral("Create Table below from Text CSV Data."), 99);
  ExportBtn = button(strip, "ExportBtn", QStringLiteral("Export"),
                     QStringLiteral("Create a Text CSV file from Table below."), 99);
  // The navigator is bound to the open document's table store, so FOpen must exist before the
  // controls are created; its width stays between 300 and 340 pixels.
  BindNavigator1 = new TBindNavigator(&FOpen.Table(), strip);
  BindNavigator1->setObjectName(QStringLiteral("BindNavigator1"));
  BindNavigator1->setMinimumWidth(300);
  BindNavigator1->setMaximumWidth(340);
  CalcBtn = button(strip, "CalcBtn", QStringLiteral("Calculate"),
                   QStringLiteral("Calculate new Result from Data Row using Equation."), 99);
  ColmnTotalBtn = button(strip, "ColmnTotalBtn", QStringLiteral("Total"),
                         QStringLiteral("Total Columns on Grid"), 99);
  PrintBtn3 = button(strip, "PrintBtn3", QStringLiteral("Print"),
                     QStringLiteral("Print all Entrered and Calculated Data"), 87);
  CMBSORT = new QComboBox(strip);
  CMBSORT->setObjectName(QStringLiteral("CMBSORT"));
  CMBSORT->setToolTip(QStringLiteral("Sort By Variable Column low to high"));
  // The placeholder shows while no sort column is chosen, since the list starts with no current
  // item.
  CMBSORT->setPlaceholderText(QStringLiteral("Sort By"));
  CMBSORT->setMinimumWidth(108);
  CMBSORT->setMaximumWidth(160);
  // Expanding lets the list share spare width, but only within its 108 to 160 pixel range.
  CMBSORT->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  HelpBtn2 =
      button(strip, "HelpBtn2", QStringLiteral("Help"), QStringLiteral("help with Quillfer"), 75);
  // Fixing the width stops Help from growing when the row has spare room.
  HelpBtn2->setFixedWidth(75);
  // The order of this list is the order of the controls from left to right.
  for (QWidget* c : std::initializer_list<QWidget*>{ImportBtn, ExportBtn, BindNavigator1, CalcBtn,
                                                    ColmnTotalBtn, PrintBtn3, CMBSORT})
    top.Row->addWidget(c);
  // The stretch takes all spare width, which pushes Help to the right edge.
  top.Row->addStretch(1);
  top.Row->addWidget(HelpBtn2);
  // The strip goes into the tool bar only after its row holds every control.
  ToolBar2->addWidget(strip);

  // -- second row: the formula, row calculation, deletion, means and the latest result
  const TTabToolBar second = row(QStringLiteral("ToolBar4"));
  ToolBar4 = second.Bar;
  // The same strip variable is reused; the first row's strip is already owned by ToolBar2.
  strip = second.Strip;
  Memo2 = new QPlainTextEdit(strip);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  Memo2->setFixedHeight(35);
  Memo2->setMinimumWidth(200);
  Memo2->setMaximumWidth(310);
  Memo2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // With a fixed height of 35 pixels, long text scrolls sideways instead of wrapping out of sight.
  Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo2->setToolTip(QStringLiteral("Enter Comments after equation."));
  GoBtn2 =
      button(strip, "GoBtn2", QStringLiteral("Go"), QStringLiteral("Perform Calculations"), 56);
  CHKUSEDEP = new QCheckBox(QStringLiteral("Use Results from Dependents"), strip);
  CHKUSEDEP->setObjectName(QStringLiteral("CHKUSEDEP"));
  CHKUSEDEP->setToolTip(QStringLiteral("Plug in Results from Dependent Equations"));
  DeleteBtn3 = button(strip, "DeleteBtn3", QStringLiteral("Delete"),
                      QStringLiteral("Delete Data Row from Selected Table."), 99);
  ColMeanBtn = button(strip, "ColMeanBtn", QStringLiteral("Mean"),
                      QStringLiteral("Get Mean Value for Columns on Grid"), 99);
  Label10 = new QLabel(QStringLiteral("Result"), strip);
  Label10->setObjectName(QStringLiteral("Label10"));
  // Plain text makes characters such as '<' in a formula show as typed instead of as markup.
  Label10->setTextFormat(Qt::PlainText);  // shows the equation's text
  QFont result = Label10->font();
  result.setPixelSize(15);
  Label10->setFont(result);
  Label10->setAlignment(Qt::AlignCenter);
  Label10->setMinimumWidth(149);
  for (QWidget* c :
       std::initializer_list<QWidget*>{Memo2, GoBtn2, CHKUSEDEP, DeleteBtn3, ColMeanBtn, Label10})
    second.Row->addWidget(c);
  // Unlike the first row, the stretch comes last, so every control stays packed to the left.
  second.Row->addStretch(1);
  ToolBar4->addWidget(strip);

  StrGrid2 = new QTableView(this);
  StrGrid2->setObjectName(QStringLiteral("StrGrid2"));
  StrGrid2->setAlternatingRowColors(true);
  StrGrid2->setShowGrid(true);
  // Clicking any cell selects its whole row, and only one row at a time.
  StrGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  StrGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing starts on a double-click, the platform's edit key or any typed key, so typing over a
  // cell replaces it directly.
  StrGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
  // Columns can be dragged into a new order and resized by hand, starting at 200 pixels each.
  StrGrid2->horizontalHeader()->setSectionsMovable(true);
  StrGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StrGrid2->horizontalHeader()->setDefaultSectionSize(200);
  StrGrid2->verticalHeader()->setVisible(false);
  // Row numbers are hidden, and row heights cannot be changed by dragging.
  StrGrid2->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // A stretch of 1 gives the grid all height left over after the two tool rows.
  column->addWidget(StrGrid2, 1);
}

}  // namespace quillfer

/*
 * Gives the Equations tab's controls by object name and acts on its equation tree and operator
 * list as a user would. Each accessor searches anew through Own, which stops the test with qFatal
 * unless exactly one matching object belongs to the main window. Tree items are found by name
 * among the top-level items only. A click lands on the item's name label, so the tree reacts to a
 * real mouse event and not to a selection set in code. PickTreeItem chains TreeItem, scrolling and
 * ClickTreeItem, returning false when either lookup fails.
 */
#include "equations_tab_driver.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/equations_tab/number_label.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/shell/current_equation.h"

namespace quillfer {

QToolBar* TEquationsTabDriver::ToolBar1() const { return Own<QToolBar>("ToolBar1"); }
QPushButton* TEquationsTabDriver::ClearBtn() const { return Own<QPushButton>("ClearBtn"); }
QPushButton* TEquationsTabDriver::SaveBtn() const { return Own<QPushButton>("SaveBtn"); }
QPushButton* TEquationsTabDriver::DeleteBtn() const { return Own<QPushButton>("DeleteBtn"); }
QPushButton* TEquationsTabDriver::MatchBtn() const { return Own<QPushButton>("MatchBtn"); }
QPushButton* TEquationsTabDriver::DeleteBtn2() const { return Own<QPushButton>("DeleteBtn2"); }
QPushButton* TEquationsTabDriver::SortBtn() const { return Own<QPushButton>("SortBtn"); }
QPushButton* TEquationsTabDriver::PrintBtn() const { return Own<QPushButton>("PrintBtn"); }
QPushButton* TEquationsTabDriver::GrpBtn() const { return Own<QPushButton>("GrpBtn"); }
QComboBox* TEquationsTabDriver::CMBGROUP() const { return Own<QComboBox>("CMBGROUP"); }
QPushButton* TEquationsTabDriver::OptnBtn() const { return Own<QPushButton>("OptnBtn"); }
QPushButton* TEquationsTabDriver::HelpBtn() const { return Own<QPushButton>("HelpBtn"); }
QPushButton* TEquationsTabDriver::QuitBtn() const { return Own<QPushButton>("QuitBtn"); }
QSplitter* TEquationsTabDriver::Splitter1() const { return Own<QSplitter>("Splitter1"); }
QWidget* TEquationsTabDriver::Panel1() const { return Own<QWidget>("Panel1"); }
QTreeWidget* TEquationsTabDriver::TreeView1() const { return Own<QTreeWidget>("TreeView1"); }
QLabel* TEquationsTabDriver::Label0() const { return Own<QLabel>("Label0"); }
QComboBox* TEquationsTabDriver::CMBFILE() const { return Own<QComboBox>("CMBFILE"); }
QLabel* TEquationsTabDriver::Label1() const { return Own<QLabel>("Label1"); }
QLineEdit* TEquationsTabDriver::Edit2() const { return Own<QLineEdit>("Edit2"); }
QLabel* TEquationsTabDriver::Label2() const { return Own<QLabel>("Label2"); }
QLineEdit* TEquationsTabDriver::Edit3() const { return Own<QLineEdit>("Edit3"); }
QLabel* TEquationsTabDriver::Label8() const { return Own<QLabel>("Label8"); }
QLabel* TEquationsTabDriver::Image1() const { return Own<QLabel>("Image1"); }
QLabel* TEquationsTabDriver::Label5() const { return Own<QLabel>("Label5"); }
QSpinBox* TEquationsTabDriver::SpinBox1() const { return Own<QSpinBox>("SpinBox1"); }
// Typed as TVariableGrid rather than a plain view, so tests can reach the variable grid's own
// members.
TVariableGrid* TEquationsTabDriver::StrGrid1() const { return Own<TVariableGrid>("StrGrid1"); }
QLineEdit* TEquationsTabDriver::Edit1() const { return Own<QLineEdit>("Edit1"); }
QComboBox* TEquationsTabDriver::CMBOPER() const { return Own<QComboBox>("CMBOPER"); }
QPlainTextEdit* TEquationsTabDriver::Memo1() const { return Own<QPlainTextEdit>("Memo1"); }
QPushButton* TEquationsTabDriver::GoBtn() const { return Own<QPushButton>("GoBtn"); }
QPushButton* TEquationsTabDriver::DervtvBtn() const { return Own<QPushButton>("DervtvBtn"); }
QPushButton* TEquationsTabDriver::IntgrlBtn() const { return Own<QPushButton>("IntgrlBtn"); }
TNumberLabel* TEquationsTabDriver::Label4() const { return Own<TNumberLabel>("Label4"); }
QLabel* TEquationsTabDriver::Label6() const { return Own<QLabel>("Label6"); }
QLabel* TEquationsTabDriver::Label7() const { return Own<QLabel>("Label7"); }
QCheckBox* TEquationsTabDriver::CHKUSESUBEQTN() const { return Own<QCheckBox>("CHKUSESUBEQTN"); }

// The current equation is looked up like a control, as the one object named "Current" of that type
// in the window.
TCurrentEquation* TEquationsTabDriver::Current() const { return Own<TCurrentEquation>("Current"); }

// Only top-level items are searched; the first whose name matches is returned, and null when none
// does.
QTreeWidgetItem* TEquationsTabDriver::TreeItem(const QString& name) const {
  QTreeWidget* tree = TreeView1();
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree_item::Name(tree->topLevelItem(i)) == name) return tree->topLevelItem(i);
  return nullptr;
}

// The item is scrolled into view before the click, so the click lands on a row that is shown.
// Returns false when no item has that name or it carries no item widget.
bool TEquationsTabDriver::PickTreeItem(const QString& name) const {
  QTreeWidgetItem* item = TreeItem(name);
  if (!item) return false;
  TreeView1()->scrollToItem(item);
  return ClickTreeItem(item);
}

// The choice is made through the combo box's popup: the row found by its text becomes current in
// the list, and Return accepts it, as a user's keyboard choice would.
void TEquationsTabDriver::ChooseOperator(const QString& entry) const {
  QComboBox* operators = CMBOPER();
  operators->showPopup();
  QAbstractItemView* list = operators->view();
  list->setCurrentIndex(list->model()->index(operators->findText(entry), 0));
  QTest::keyClick(list, Qt::Key_Return);
}

// Clicks the name label of the widget placed in column 0, not the tree's own item rectangle.
// Returns false when that column holds no TEquationItemWidget.
bool TEquationsTabDriver::ClickTreeItem(QTreeWidgetItem* item) const {
  auto* parts = qobject_cast<TEquationItemWidget*>(TreeView1()->itemWidget(item, 0));
  if (!parts) return false;
  QTest::mouseClick(parts->NameLabel, Qt::LeftButton);
  return true;
}

}  // namespace quillfer

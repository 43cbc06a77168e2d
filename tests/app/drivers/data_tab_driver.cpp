/*
 * Gives each control of the Data tab by its object name. Every accessor goes through Own, which
 * keeps only the main window's own objects and stops the test with qFatal when none or several
 * share that type and name. Nothing is cached: each call searches the window's children again, so
 * a control replaced after a call is still found by the next one.
 */
#include "data_tab_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

#include "app/gui/equations_tab/record_navigator.h"

namespace quillfer {

QToolBar* TDataTabDriver::ToolBar2() const { return Own<QToolBar>("ToolBar2"); }
QPushButton* TDataTabDriver::ImportBtn() const { return Own<QPushButton>("ImportBtn"); }
QPushButton* TDataTabDriver::ExportBtn() const { return Own<QPushButton>("ExportBtn"); }
// TBindNavigator is the record navigator whose buttons PressNavigator clicks.
TBindNavigator* TDataTabDriver::BindNavigator1() const {
  return Own<TBindNavigator>("BindNavigator1");
}
QPushButton* TDataTabDriver::CalcBtn() const { return Own<QPushButton>("CalcBtn"); }
QPushButton* TDataTabDriver::ColmnTotalBtn() const { return Own<QPushButton>("ColmnTotalBtn"); }
QPushButton* TDataTabDriver::PrintBtn3() const { return Own<QPushButton>("PrintBtn3"); }
QComboBox* TDataTabDriver::CMBSORT() const { return Own<QComboBox>("CMBSORT"); }
QPushButton* TDataTabDriver::HelpBtn2() const { return Own<QPushButton>("HelpBtn2"); }
QToolBar* TDataTabDriver::ToolBar4() const { return Own<QToolBar>("ToolBar4"); }
QPlainTextEdit* TDataTabDriver::Memo2() const { return Own<QPlainTextEdit>("Memo2"); }
QPushButton* TDataTabDriver::GoBtn2() const { return Own<QPushButton>("GoBtn2"); }
QCheckBox* TDataTabDriver::CHKUSEDEP() const { return Own<QCheckBox>("CHKUSEDEP"); }
QPushButton* TDataTabDriver::DeleteBtn3() const { return Own<QPushButton>("DeleteBtn3"); }
QPushButton* TDataTabDriver::ColMeanBtn() const { return Own<QPushButton>("ColMeanBtn"); }
QLabel* TDataTabDriver::Label10() const { return Own<QLabel>("Label10"); }
// The data grid whose model the data tables fixture reads for columns, cells and record IDs.
QTableView* TDataTabDriver::StrGrid2() const { return Own<QTableView>("StrGrid2"); }

}  // namespace quillfer

// The Equations tab: its tool bar, the left panel over the current equation and the equation tree.
// Controls are found by name among the main window's own, so that tests do not depend on
// which object holds them.
#pragma once

#include <QString>

#include "app/gui/equations_tab/equations_tab.h"
#include "app/gui/equations_tab/number_label.h"
#include "control_lookup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quillfer {

class TCurrentEquation;
class TNumberLabel;
class TVariableGrid;

class TEquationsTabDriver : public TWindowDriver {
 public:
  using TWindowDriver::TWindowDriver;

  QToolBar* ToolBar1() const;
  QPushButton* ClearBtn() const;
  QPushButton* SaveBtn() const;
  QPushButton* DeleteBtn() const;
  QPushButton* MatchBtn() const;
  QPushButton* DeleteBtn2() const;
  QPushButton* SortBtn() const;
  QPushButton* PrintBtn() const;
  QPushButton* GrpBtn() const;
  QComboBox* CMBGROUP() const;
  QPushButton* OptnBtn() const;
  QPushButton* HelpBtn() const;
  QPushButton* QuitBtn() const;
  QSplitter* Splitter1() const;
  QWidget* Panel1() const;
  QTreeWidget* TreeView1() const;
  QLabel* Label0() const;
  QComboBox* CMBFILE() const;
  QLabel* Label1() const;
  QLineEdit* Edit2() const;
  QLabel* Label2() const;
  QLineEdit* Edit3() const;
  QLabel* Label8() const;
  QLabel* Image1() const;
  QLabel* Label5() const;
  QSpinBox* SpinBox1() const;
  TVariableGrid* StrGrid1() const;
  QLineEdit* Edit1() const;
  QComboBox* CMBOPER() const;
  QPlainTextEdit* Memo1() const;
  QPushButton* GoBtn() const;
  QPushButton* DervtvBtn() const;
  QPushButton* IntgrlBtn() const;
  TNumberLabel* Label4() const;
  QLabel* Label6() const;
  QLabel* Label7() const;
  QCheckBox* CHKUSESUBEQTN() const;

  // The current equation, by its ID, which every view of the tab follows.
  TCurrentEquation* Current() const;
  // The tab itself, for the state a test reads or sets beyond its controls.
  TEquationsTab* Tab() const { return Own<TEquationsTab>("TabItem1"); }

  // -- input
  // The top-level tree item of that equation, or null.
  QTreeWidgetItem* TreeItem(const QString& name) const;
  // Opens the operator list and chooses the entry with Enter, as a user does.
  void ChooseOperator(const QString& entry) const;
  // Clicks the item's name, as a user opens an equation; false when the item shows no name.
  bool ClickTreeItem(QTreeWidgetItem* item) const;
  // Scrolls to the equation's tree item and clicks its name, as a user opens an equation; false
  // when the tree has no such item.
  bool PickTreeItem(const QString& name) const;
};

inline TEquationsTabDriver EquationsTab(QWidget& window) { return TEquationsTabDriver(window); }

}  // namespace quillfer

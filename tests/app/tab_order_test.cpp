// Tab moves the focus from control to control on the Equations tab, through the variable grid
// (cell by cell, leaving it after its last cell) and out of the comment. Tab from the formula
// box once went into the comment, where further Tabs were typed as tab characters and saved,
// and the grid never let Tab leave it.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"

namespace quillfer {
namespace {

using namespace records;

class TabOrderTest : public CurrentEquationFixture {
 protected:
  TQuillfer1& Start() {
    Write({EquationRecord(1, "Area", "r*h")},
          {VariableRecord(1, "Area", "h", 2), VariableRecord(1, "Area", "r", 1)});
    TQuillfer1& w = Restart();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
  }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  static void Tab(bool back = false) {
    QTest::keyClick(Focus(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
  }
};

TEST_F(TabOrderTest, TabGoesThroughTheGridCellByCellAndOnToTheNextControls) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  TVariableGrid* grid = eqTab.StrGrid1();
  ASSERT_EQ(grid->rowCount(), 2);
  ClickCell(0, 0);
  ASSERT_EQ(Focus(), grid);
  Tab();
  EXPECT_EQ(grid->currentColumn(), 1) << "the next cell";
  EXPECT_EQ(Focus(), grid);
  ClickCell(1, 2);
  Tab();
  EXPECT_EQ(Focus(), eqTab.Edit1()) << "out of the grid after its last cell";
  Tab();
  EXPECT_EQ(Focus(), eqTab.CMBOPER()) << "the operator list beside the formula";
  Tab();
  EXPECT_EQ(Focus(), eqTab.Memo1());
  const QString comment = eqTab.Memo1()->toPlainText();
  Tab();
  EXPECT_EQ(Focus(), eqTab.GoBtn()) << "out of the comment";
  EXPECT_EQ(eqTab.Memo1()->toPlainText(), comment) << "no tab character typed";
  ClickCell(0, 0);
  Tab(true);
  EXPECT_TRUE(eqTab.SpinBox1()->hasFocus()) << "Shift+Tab before the grid's first cell";
}

TEST_F(TabOrderTest, TabInTheLastCellsEditorTakesTheValueAndLeavesTheGrid) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickCell(1, 2);
  QTest::keyClick(eqTab.StrGrid1(), Qt::Key_F2);
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : eqTab.StrGrid1()->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, QStringLiteral("7"));
  QTest::keyClick(editor, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 1, 2), QStringLiteral("7"));
  EXPECT_EQ(Focus(), eqTab.Edit1());
  for (QLineEdit* e : eqTab.StrGrid1()->viewport()->findChildren<QLineEdit*>())
    EXPECT_FALSE(e->isVisible()) << "no editor left open";
}

TEST_F(TabOrderTest, CtrlTabLeavesTheGridFromAnyCell) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickCell(0, 0);
  ASSERT_EQ(Focus(), eqTab.StrGrid1());
  QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Focus(), eqTab.Edit1()) << "past the grid's other cells";
  EXPECT_EQ(eqTab.StrGrid1()->currentColumn(), 0) << "no cell was walked";
  ClickCell(0, 1);
  QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(eqTab.SpinBox1()->hasFocus()) << "back before the grid";
}

// Typing after Tab from the row count: the first character opens the first cell's editor and
// is its first character, and each later Tab moves one cell on. After Add the grid had no
// current cell, so that the first key was lost and every later entry went one cell early; after
// a change of the row count it went back to the last edited cell and overwrote it.
TEST_F(TabOrderTest, TypingAfterTabFromTheRowCountStartsInTheFirstCell) {
  struct TCase {
    const char* Name;
    bool Add;      // Add a new equation first; else the loaded one's row count changes
    int RowCount;  // typed into the spin box
  };
  for (const TCase c :
       {TCase{"after Add", true, 2}, TCase{"after a change of the count", false, 3}}) {
    SCOPED_TRACE(c.Name);
    TQuillfer1& w = Start();
    const TEquationsTabDriver eqTab(w);
    TVariableGrid* grid = eqTab.StrGrid1();
    // The last edited cell is the first row's value.
    TypeCell(0, 2, QStringLiteral("5"));
    if (c.Add) {
      Dialogs.Answers.push_back(TModalResult::mrNo);  // the changes are not saved
      Press(eqTab.ClearBtn());
      ASSERT_EQ(Cell(grid, 0, 0), QString());
    }
    QLineEdit* count = eqTab.SpinBox1()->findChild<QLineEdit*>();
    QTest::mouseClick(count, Qt::LeftButton);
    QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Focus(), QString::number(c.RowCount));
    ASSERT_EQ(grid->rowCount(), c.RowCount);
    Tab();
    for (const QString& text : {QStringLiteral("a"), QStringLiteral("edge"), QStringLiteral("3")}) {
      QTest::keyClicks(Focus(), text);
      Tab();
    }
    QTest::keyClicks(Focus(), QStringLiteral("b"));
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCoreApplication::processEvents();
    const QStringList first = {"a", "edge", "3"};
    for (int col = 0; col < 3; ++col) EXPECT_EQ(Cell(grid, 0, col), first[col]) << "column " << col;
    EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("b")) << "the second row's name";
    CloseWindow();
    TakeDialogs();  // the save question at Add
  }
}

}  // namespace
}  // namespace quillfer

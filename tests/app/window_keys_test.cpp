// Escape closes the program's windows as it closes a dialog, and F1 opens the help page of the
// control that has the focus. Escape did nothing in the Options, Groups, Help and Getting
// Started windows, and F1 nothing anywhere.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/gui/groups_window/groups_window.h"
#include "app/gui/help_window/help_window.h"
#include "app/gui/help_window/tips_window.h"
#include "app/gui/options_window/options_window.h"
#include "app/gui/print_window/print_window.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/groups_window_driver.h"
#include "drivers/help_window_driver.h"
#include "drivers/options_window_driver.h"
#include "drivers/print_window_driver.h"
#include "drivers/window_shell_driver.h"
#include "tree_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// Each test starts from one saved equation, Area, with one variable, then opens the main window.
class WindowKeysTest : public TreeFixture {
 protected:
  // A map passed in replaces the default whole, so a caller that still wants the style must name
  // it again, as the Escape test does.
  TQuillfer1& Start(const QVariantMap& options = {{Options::StyleName, "Air.Style"}}) {
    Write({EquationRecord(1, "Area", "l*w")}, {VariableRecord(1, "Area", "l", 2)}, {}, options);
    return Open();
  }
  // The key goes where the user's key goes: to the window's focus widget, which passes on
  // what it does not take.
  static void Key(QWidget* window, Qt::Key key) {
    QWidget* focus = window->focusWidget();
    // With no visible focus widget, the key goes to the window itself.
    QTest::keyClick(focus && focus->isVisible() ? focus : window, key);
    // Processing events lets a close or show that the key triggers take effect before the test
    // checks visibility.
    QCoreApplication::processEvents();
  }
  static void KeyTo(QWidget* control, Qt::Key key) {
    // Focus is set first, so the control is the focus widget when F1 is handled.
    control->setFocus();
    QTest::keyClick(control, key);
    QCoreApplication::processEvents();
  }
};

TEST_F(WindowKeysTest, EscapeClosesEveryWindowWithACancelOrClose) {
  // Quick start set to true shows the Getting Started window at opening, which is checked next.
  TQuillfer1& w = Start({{Options::StyleName, "Air.Style"}, {Options::QuikStrt, true}});
  const TEquationsTabDriver eqTab(w);
  ASSERT_TRUE(TipsWindow(w)->isVisible());
  Key(TipsWindow(w), Qt::Key_Escape);
  EXPECT_FALSE(TipsWindow(w)->isVisible()) << "Getting Started";

  const struct {
    const char* Name;
    QPushButton* Opener;
    QWidget* Window;
  } cases[] = {{"Options", eqTab.OptnBtn(), OptionsWindow(w)},
               {"Groups", eqTab.GrpBtn(), GroupsWindow(w)},
               {"Help", eqTab.HelpBtn(), HelpWindow(w)},
               {"Print", eqTab.PrintBtn(), PrintWindow(w)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QTest::mouseClick(c.Opener, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(c.Window->isVisible());
    Key(c.Window, Qt::Key_Escape);
    EXPECT_FALSE(c.Window->isVisible());
    // Escape closes each window without asking anything.
    EXPECT_TRUE(TakeDialogs().empty());
  }
  EXPECT_TRUE(w.isVisible()) << "the main window stays";
}

TEST_F(WindowKeysTest, F1OpensTheHelpPageOfTheControlWithTheFocus) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  THelpWin1& help = *HelpWindow(w);
  const struct {
    const char* Name;
    QWidget* Control;
    int Page;
  } cases[] = {{"formula box", eqTab.Edit1(), 1},
               {"operator list", eqTab.CMBOPER(), 1},
               {"variable grid", eqTab.StrGrid1(), 2},
               {"Go", eqTab.GoBtn(), 2},
               {"tree", eqTab.TreeView1(), 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Closing help before each key makes isVisible prove that F1 opened it again.
    help.close();
    KeyTo(c.Control, Qt::Key_F1);
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.Page(), c.Page);
  }

  help.close();
  // A click on the centre of the second tab switches to the Data tab; the key then goes to the
  // main window's focus widget.
  QTest::mouseClick(Shell(w).TabControl1()->tabBar(), Qt::LeftButton, {},
                    Shell(w).TabControl1()->tabBar()->tabRect(1).center());
  Key(&w, Qt::Key_F1);
  EXPECT_EQ(help.Page(), 5) << "elsewhere on the Data tab: the tab's page";

  help.close();
  QTest::mouseClick(eqTab.OptnBtn(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(OptionsWindow(w)->isVisible());
  // A control inside the Options window opens page 9, the options page, not the page of the tab
  // behind it.
  KeyTo(OptionsWindow(w)->SpinBox2, Qt::Key_F1);
  EXPECT_EQ(help.Page(), 9) << "the options window";
  // Escape closes Options again so that no window is left open after the test.
  Key(OptionsWindow(w), Qt::Key_Escape);
  EXPECT_TRUE(TakeDialogs().empty());
}

}  // namespace
}  // namespace quillfer

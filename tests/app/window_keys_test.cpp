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
#include "tree_test_support.h"

namespace quillfer {
namespace {

using namespace records;

class WindowKeysTest : public TreeFixture {
 protected:
  TQuillfer1& Start(const QVariantMap& options = {{Options::StyleName, "Air.Style"}}) {
    Write({EquationRecord(1, "Area", "l*w")}, {VariableRecord(1, "Area", "l", 2)}, {}, options);
    return Open();
  }
  // The key goes where the user's key goes: to the window's focus widget, which passes on
  // what it does not take.
  static void Key(QWidget* window, Qt::Key key) {
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus && focus->isVisible() ? focus : window, key);
    QCoreApplication::processEvents();
  }
  static void KeyTo(QWidget* control, Qt::Key key) {
    control->setFocus();
    QTest::keyClick(control, key);
    QCoreApplication::processEvents();
  }
};

TEST_F(WindowKeysTest, EscapeClosesEveryWindowWithACancelOrClose) {
  TQuillfer1& w = Start({{Options::StyleName, "Air.Style"}, {Options::QuikStrt, true}});
  ASSERT_TRUE(w.QuikStart1->isVisible());
  Key(w.QuikStart1, Qt::Key_Escape);
  EXPECT_FALSE(w.QuikStart1->isVisible()) << "Getting Started";

  const struct {
    const char* Name;
    QPushButton* Opener;
    QWidget* Window;
  } cases[] = {{"Options", w.OptnBtn, w.SetOptions1},
               {"Groups", w.GrpBtn, w.Group1},
               {"Help", w.HelpBtn, w.HelpWin1},
               {"Print", w.PrintBtn, w.PrntEqtn1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QTest::mouseClick(c.Opener, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(c.Window->isVisible());
    Key(c.Window, Qt::Key_Escape);
    EXPECT_FALSE(c.Window->isVisible());
    EXPECT_TRUE(TakeDialogs().empty());
  }
  EXPECT_TRUE(w.isVisible()) << "the main window stays";
}

TEST_F(WindowKeysTest, F1OpensTheHelpPageOfTheControlWithTheFocus) {
  TQuillfer1& w = Start();
  THelpWin1& help = *w.HelpWin1;
  const struct {
    const char* Name;
    QWidget* Control;
    int Page;
  } cases[] = {{"formula box", w.Edit1, 1},
               {"operator list", w.CMBOPER, 1},
               {"variable grid", w.StrGrid1, 2},
               {"Go", w.GoBtn, 2},
               {"tree", w.TreeView1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    help.close();
    KeyTo(c.Control, Qt::Key_F1);
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.Page(), c.Page);
  }

  help.close();
  QTest::mouseClick(w.TabControl1->tabBar(), Qt::LeftButton, {},
                    w.TabControl1->tabBar()->tabRect(1).center());
  Key(&w, Qt::Key_F1);
  EXPECT_EQ(help.Page(), 5) << "elsewhere on the Data tab: the tab's page";

  help.close();
  QTest::mouseClick(w.OptnBtn, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.SetOptions1->isVisible());
  KeyTo(w.SetOptions1->SpinBox2, Qt::Key_F1);
  EXPECT_EQ(help.Page(), 9) << "the options window";
  Key(w.SetOptions1, Qt::Key_Escape);
  EXPECT_TRUE(TakeDialogs().empty());
}

}  // namespace
}  // namespace quillfer

/*
 * Tests the help and tips windows through the main window's drivers. It covers which help page
 * opens for each place the user asks from, that an already visible window keeps its page, that
 * help opened over the modal Sort window still takes mouse input, the contents list, the page line
 * ranges of both texts, the zoom limits, tip paging and when start-up tips appear. Each test
 * writes records, opens the window on them, and looks at the help or tips window the main window
 * owns. It also saves screenshots beside the test executable.
 */
#include "app/gui/help_window/help_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include "app/gui/help_window/help_texts.h"
#include "app/gui/help_window/tips_window.h"
#include "app/gui/options_window/options_window.h"
#include "app/gui/sort_window/sort_window.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/help_window_driver.h"
#include "drivers/options_window_driver.h"
#include "drivers/sort_window_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"
#include "tree_test_support.h"

namespace quillfer {
namespace {

using namespace records;

class HelpTest : public TreeFixture {
 protected:
  // Dereferences the main window's help window, so a window must already be open through Open or
  // StartWindow.
  THelpWin1& Help() { return *HelpWindow(*Window); }
  TQuikStart1& Tips() { return *TipsWindow(*Window); }
  // A saved equation and an options record, which enables the Options button.
  TQuillfer1& StartOnAnEquation(const QVariantMap& options = {{Options::StyleName, "Air.Style"}}) {
    // Writes one equation, one variable record for it and no third set of records, with the given
    // options.
    Write({EquationRecord(1, "Area", "l*w")}, {VariableRecord(1, "Area", "l", 2)}, {}, options);
    return Open();
  }
  static QString HelpPage(int page) {
    const TPageLines range = HelpPages[static_cast<size_t>(page - 1)];
    return HelpLines().mid(range.First, range.Last - range.First + 1).join('\n');
  }
  static QString TipPage(int page) {
    const TPageLines range = TipPages[static_cast<size_t>(page - 1)];
    return TipLines().mid(range.First, range.Last - range.First + 1).join('\n');
  }
  // Creating the folder every time lets the screenshot test run on a fresh build tree.
  static QString Screenshots() {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/");
    QDir().mkpath(folder);
    return folder;
  }
};

TEST_F(HelpTest, HelpOpensAtThePageOfWhatTheUserIsDoing) {
  struct TCase {
    const char* Name;
    std::function<void(TQuillfer1&)> Ask;
    int Page;
  };
  const std::vector<TCase> cases = {
      {"Equations tab", [](TQuillfer1& w) { EquationsTab(w).HelpBtn()->click(); }, 1},
      {"Data tab",
       [](TQuillfer1& w) {
         Shell(w).TabControl1()->setCurrentWidget(Shell(w).TabItem2());
         DataTab(w).HelpBtn2()->click();
       },
       5},
      {"Graphs tab",
       [](TQuillfer1& w) {
         Shell(w).TabControl1()->setCurrentWidget(Shell(w).TabItem3());
         GraphsTab(w).HelpBtn3()->click();
       },
       6},
      {"sort window",
       [](TQuillfer1& w) {
         SortWindow(w)->HelpBtnClick();  // sets the sort window's flag
         // With the Sort window's flag set, the Equations tab's help button is expected to open
         // page 4 rather than page 1.
         EquationsTab(w).HelpBtn()->click();
       },
       4},
      {"options window",
       [](TQuillfer1& w) {
         EquationsTab(w).OptnBtn()->click();
         OptionsWindow(w)->HelpBtn->click();
       },
       9},
  };
  // Each case opens its own window and closes it at the end, because the page is chosen only when
  // help becomes visible and would otherwise carry over.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuillfer1& w = StartOnAnEquation();
    c.Ask(w);
    EXPECT_TRUE(Help().isVisible());
    EXPECT_EQ(Help().windowTitle(), QStringLiteral("Help with Mirelle"));
    EXPECT_EQ(Help().Page(), c.Page);
    EXPECT_EQ(Help().Memo1->toPlainText(), HelpPage(c.Page));
    CloseWindow();
  }
}

TEST_F(HelpTest, AShowingWindowKeepsItsPageUnlessOpenedAtAContext) {
  TQuillfer1& w = StartOnAnEquation();
  EquationsTab(w).HelpBtn()->click();
  Shell(w).TabControl1()->setCurrentWidget(Shell(w).TabItem2());
  DataTab(w).HelpBtn2()->click();
  // Help is already showing from the first click, so the Data tab's button leaves it on page 1.
  EXPECT_EQ(Help().Page(), 1) << "the page is chosen when the window becomes visible";
  Help().OpenAt(THelpContext::Data);
  EXPECT_EQ(Help().Page(), 5);
  Help().OpenAt(THelpContext::Sort);
  EXPECT_EQ(Help().Memo1->toPlainText(), HelpPage(4));
  Help().close();
  // The Data tab is still the current tab, so help shown again is expected on page 5 even though
  // the Equations tab's button was clicked.
  EquationsTab(w).HelpBtn()->click();
  EXPECT_EQ(Help().Page(), 5) << "shown anew from the Data tab";
}

// The Sort window is modal: help opened from it took no input until Sort was closed.
TEST_F(HelpTest, HelpOpenedFromTheModalSortWindowTakesInput) {
  StartOnAnEquation();
  TSortSelct1& sort = *SortWindow(*Window);
  // Tells the fixture that application-modal windows are expected for this test; it is reset
  // before the test ends.
  ModalWindowsExpected = true;
  sort.setWindowModality(Qt::ApplicationModal);  // as the Sort button shows it
  sort.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &sort);
  QTest::mouseClick(sort.HelpBtn, Qt::LeftButton);
  THelpWin1& help = Help();
  ASSERT_TRUE(help.isVisible());
  EXPECT_EQ(help.Page(), 4);
  // Through the window system, which drops input to a window that a modal window blocks.
  QWindow* window = help.windowHandle();
  ASSERT_NE(window, nullptr);
  // Maps a point in a child control to help's own coordinates, since clicks sent to the QWindow
  // are placed in window coordinates.
  const auto at = [&help](QWidget* control, const QPoint& point) {
    return control->mapTo(&help, point);
  };
  QTest::mouseClick(window, Qt::LeftButton, {}, at(help.ContBtn, help.ContBtn->rect().center()));
  ASSERT_TRUE(help.ListBox1->isVisible()) << "Contents took the click";
  QWidget* list = help.ListBox1->viewport();
  // Row 2 is the third entry, so the click should show page 3.
  QTest::mouseClick(window, Qt::LeftButton, {},
                    at(list, help.ListBox1->visualItemRect(help.ListBox1->item(2)).center()));
  EXPECT_EQ(help.Page(), 3);
  EXPECT_EQ(help.Memo1->toPlainText(), HelpPage(3));

  // Closed, help gives the input back to Sort; opened from the main window it is modeless.
  help.close();
  // Closing help must hand the modal input back to Sort, not leave the application without it.
  EXPECT_EQ(QApplication::activeModalWidget(), &sort);
  sort.close();
  // Sort is made modeless again so that help opened next from the main window has no modal parent.
  sort.setWindowModality(Qt::NonModal);
  ModalWindowsExpected = false;
  QTest::mouseClick(EquationsTab(*Window).HelpBtn(), Qt::LeftButton);
  EXPECT_EQ(help.windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The contents list is still open from the earlier showing, so this click through the window
  // system should hide it.
  QTest::mouseClick(window, Qt::LeftButton, {}, at(help.ContBtn, help.ContBtn->rect().center()));
  EXPECT_FALSE(help.ListBox1->isVisible());
}

TEST_F(HelpTest, ContentsListOpensEachPageAndItsButtonShowsAndHidesIt) {
  StartOnAnEquation();
  EquationsTab(*Window).HelpBtn()->click();
  EXPECT_FALSE(Help().ListBox1->isVisible());
  Help().ContBtn->click();
  EXPECT_TRUE(Help().ListBox1->isVisible());
  EXPECT_EQ(Help().ContBtn->text(), QStringLiteral("Contents Off"));
  ASSERT_EQ(Help().ListBox1->count(), 10);
  EXPECT_EQ(Help().ListBox1->item(0)->text(),
            QStringLiteral("Create and Edit Calculator Equations"));
  EXPECT_EQ(Help().ListBox1->item(9)->text(), QStringLiteral("About Quillfer"));
  // Rows are 0-based and pages 1-based: rows 2, 9 and 0 should open pages 3, 10 and 1.
  for (int entry : {2, 9, 0}) {
    QListWidgetItem* item = Help().ListBox1->item(entry);
    QTest::mouseClick(Help().ListBox1->viewport(), Qt::LeftButton, {},
                      Help().ListBox1->visualItemRect(item).center());
    EXPECT_EQ(Help().Page(), entry + 1);
    EXPECT_EQ(Help().Memo1->toPlainText(), HelpPage(entry + 1));
    EXPECT_TRUE(Help().ListBox1->isVisible()) << "the list stays open";
  }
  EXPECT_EQ(HelpPage(3), HelpLines().mid(34, 15).join('\n')) << "entry 2 is lines 34 to 48";
  Help().ContBtn->click();
  EXPECT_FALSE(Help().ListBox1->isVisible());
  EXPECT_EQ(Help().ContBtn->text(), QStringLiteral("Contents"));

  // Dropping at (120, 200) should place the list at (170, 200), 50 pixels to the right of the drop
  // point.
  Help().Memo1DragDrop(QPoint(120, 200));
  EXPECT_EQ(Help().ListBox1->pos(), QPoint(170, 200));
  // There are ten pages, so page 11 leaves the text empty instead of showing anything.
  Help().ShowHelpPage(11);
  EXPECT_TRUE(Help().Memo1->toPlainText().isEmpty());
}

TEST_F(HelpTest, HelpAndTipTextsKeepEachPageWithinItsLines) {
  ASSERT_EQ(HelpLines().size(), 114);
  for (int line = 107; line <= 113; ++line) EXPECT_TRUE(HelpLines()[line].isEmpty()) << line;
  ASSERT_EQ(TipLines().size(), 57);
  // Starts at the second page, p = 1, so the first page need not begin blank; each later page must
  // begin with a blank line and hold some text.
  const auto check = [](const QStringList& lines, auto pages) {
    for (size_t p = 1; p < pages.size(); ++p) {
      EXPECT_TRUE(lines[pages[p].First].isEmpty()) << "page " << p + 1 << " begins blank";
      EXPECT_FALSE(PageText(lines, pages, static_cast<int>(p + 1)).join("").isEmpty());
    }
    EXPECT_TRUE(lines.join(' ').contains("Quillfer"));
  };
  check(HelpLines(), HelpPages);
  check(TipLines(), TipPages);
}

TEST_F(HelpTest, ZoomStepsStopAtAFloorAndACeiling) {
  StartOnAnEquation();
  EquationsTab(*Window).HelpBtn()->click();
  const QSize start = Help().size();
  // Forty clicks on the text are more than enough to reach the ceiling; each step adds 25 pixels
  // to both width and height.
  for (int i = 0; i < 40; ++i) QTest::mouseClick(Help().Memo1->viewport(), Qt::LeftButton);
  EXPECT_EQ(Help().ZoomSteps(), THelpWin1::kMostSteps);
  EXPECT_EQ(Help().size(), start + QSize(25, 25) * THelpWin1::kMostSteps);
  EXPECT_EQ(Help().Memo1->font().pixelSize(), 48);
  // Sixty Size clicks run the zoom down past the ceiling to its floor, where the font is 8 pixels.
  for (int i = 0; i < 60; ++i) Help().SizeBtn->click();
  EXPECT_EQ(Help().ZoomSteps(), THelpWin1::kFewestSteps);
  EXPECT_EQ(Help().size(), start + QSize(25, 25) * THelpWin1::kFewestSteps);
  EXPECT_EQ(Help().Memo1->font().pixelSize(), 8);
  Help().close();
  EquationsTab(*Window).HelpBtn()->click();
  EXPECT_EQ(Help().ZoomSteps(), THelpWin1::kFewestSteps) << "the zoom is kept between showings";
}

TEST_F(HelpTest, TipsNextWrapsAroundAndBackStopsAtTheFirstPage) {
  // The quick-start option makes the tips window appear as soon as the window opens.
  StartOnAnEquation({{Options::QuikStrt, true}});
  ASSERT_TRUE(Tips().isVisible());
  EXPECT_EQ(Tips().windowTitle(), QStringLiteral("Getting Started"));
  EXPECT_EQ(Tips().Memo1->toPlainText(), TipPage(1));
  // Back on the first page stays on page 1.
  Tips().PrevBtn->click();
  EXPECT_EQ(Tips().WkIndex, 1);
  // Five pages: Next after page 5 wraps around to page 1.
  for (int expected : {2, 3, 4, 5, 1, 2}) {
    Tips().NextBtn->click();
    EXPECT_EQ(Tips().WkIndex, expected);
    EXPECT_EQ(Tips().Memo1->toPlainText(), TipPage(expected));
  }
  Tips().PrevBtn->click();
  EXPECT_EQ(Tips().Memo1->toPlainText(), TipPage(1));
  // Leaves the tips on page 2 before closing, so the next showing proves the page is reset.
  Tips().NextBtn->click();
  Tips().CloseBtn->click();
  EXPECT_FALSE(Tips().isVisible());
  Inside(*Window).ShowStartupTips();
  EXPECT_EQ(Tips().WkIndex, 1) << "each showing starts at the first page";
}

TEST_F(HelpTest, StartUpTipsFollowTheOptionAndTheFirstRun) {
  struct TCase {
    const char* Name;
    bool Saved;
    QVariant QuikStrt;
    bool Shown;
  };
  for (const TCase& c :
       {TCase{"first run", false, QVariant(), true}, TCase{"asked for", true, true, true},
        TCase{"not asked for", true, false, false}, TCase{"no setting", true, QVariant(), false}}) {
    SCOPED_TRACE(c.Name);
    // Without a saved record the program starts as on its first run; a null setting writes only a
    // style option, so an options record exists but has no quick-start entry.
    if (c.Saved)
      Write({EquationRecord(1, "Area", "l*w")}, {}, {},
            c.QuikStrt.isNull() ? QVariantMap{{Options::StyleName, "Air.Style"}}
                                : QVariantMap{{Options::QuikStrt, c.QuikStrt}});
    StartWindow();
    EXPECT_EQ(Tips().isVisible(), c.Shown);
    CloseWindow();
  }
}

// Screenshots of the options, help and tips windows as a user sees them.
TEST_F(HelpTest, ScreenshotsOfTheOptionsHelpAndTipsWindows) {
  TQuillfer1& w = StartOnAnEquation({{Options::QuikStrt, true}});
  const QString folder = Screenshots();
  EXPECT_TRUE(Tips().grab().save(folder + "tips_window.png"));
  EquationsTab(w).OptnBtn()->click();
  TSetOptions1& o = *OptionsWindow(w);
  // processEvents lets the newly current tab lay itself out and paint before it is grabbed.
  for (QWidget* tab : {o.TabItemGeneral, o.TabItemStyles, o.TabItemShare, o.TabItemBackup}) {
    o.TabControl1->setCurrentWidget(tab);
    QCoreApplication::processEvents();
    // The file name uses the first word of the tab's text in lower case, so a tab titled "Backup
    // Now" would be saved as options_backup.png.
    EXPECT_TRUE(o.grab().save(
        folder + "options_" +
        o.TabControl1->tabText(o.TabControl1->indexOf(tab)).split(' ').first().toLower() + ".png"));
  }
  // Help opened from the Options window is grabbed with its contents list showing.
  o.HelpBtn->click();
  Help().ContBtn->click();
  EXPECT_TRUE(Help().grab().save(folder + "help_window.png"));
}

}  // namespace
}  // namespace quillfer

// Every window opens whole, or with what lies beyond the screen in reach by scrolling, on a
// 1366 x 768 screen with large fonts (144 dpi). The screen is the offscreen platform's, set when
// the program starts: the test runs again in a child process on such a screen.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include "app/gui/groups_window/groups_window.h"
#include "app/gui/help_window/help_window.h"
#include "app/gui/help_window/tips_window.h"
#include "app/gui/print_window/print_window.h"
#include "app/gui/shell/screen_area.h"
#include "child_process_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/groups_window_driver.h"
#include "drivers/help_window_driver.h"
#include "drivers/print_window_driver.h"
#include "options_test_support.h"

namespace quillfer {
namespace {

using namespace records;

class SmallScreenTest : public OptionsFixture {
 protected:
  // The screen the windows lie on: the platform's own, not the one the fixture puts in.
  QRect Screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // The window lies on the screen, and each of the controls can be brought into view by
  // scrolling its page (when it has one) and is then shown whole.
  void ExpectReachable(QWidget* window, std::initializer_list<QWidget*> controls) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    ASSERT_TRUE(window->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Screen().contains(window->frameGeometry()))
        << window->width() << " x " << window->height() << " at " << window->x() << ", "
        << window->y();
    for (QWidget* c : controls) {
      for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p)) scroll->ensureWidgetVisible(c, 0, 0);
      QCoreApplication::processEvents();
      const QRect shown = c->visibleRegion().boundingRect();
      EXPECT_EQ(shown, c->rect()) << c->metaObject()->className() << " "
                                  << c->objectName().toStdString();
    }
  }
};

TEST_F(SmallScreenTest, EveryWindowFitsALaptopScreenWithLargeFonts) {
  if (!qEnvironmentVariableIsSet(kChildFolder)) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile config(folder.filePath("screen.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366,
                    "height": 768, "logicalDpi": 144, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    RunChildTest("SmallScreenTest.EveryWindowFitsALaptopScreenWithLargeFonts", folder.path(),
                 {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName()}}, 0);
    return;
  }
  SetScreenArea({});
  // 1366 x 768 pixels at 144 dpi: one and a half pixels for each of the windows' own.
  ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
  ASSERT_EQ(Screen().size(), QSize(911, 512));

  TQuillfer1& w =
      StartOnTwoEquations({{Options::StyleName, "Air.Style"}, {Options::QuikStrt, true}});
  ExpectReachable(&w, {EquationsTab(w).GoBtn(), EquationsTab(w).QuitBtn(), w.statusBar()});
  ExpectReachable(TipsWindow(w), {TipsWindow(w)->Memo1});
  TipsWindow(w)->close();

  TSetOptions1& o = OpenOptions();
  ExpectReachable(&o, {o.SaveBtn, o.HelpBtn, o.TabControl1->tabBar()});
  ClickTab(o, o.TabItemGeneral);
  ExpectReachable(&o, {o.SpinBox3, o.CHKQKSTRT});
  QTest::mouseClick(o.HelpBtn, Qt::LeftButton);
  ExpectReachable(HelpWindow(w), {HelpWindow(w)->Memo1});
  HelpWindow(w)->close();
  o.close();

  QTest::mouseClick(EquationsTab(w).GrpBtn(), Qt::LeftButton);
  ExpectReachable(GroupsWindow(w), {});
  GroupsWindow(w)->close();

  QTest::mouseClick(EquationsTab(w).PrintBtn(), Qt::LeftButton);
  TPrntEqtn1& print = *PrintWindow(w);
  ExpectReachable(&print, {print.PrintBtn, print.HelpBtn, print.TabControl1->tabBar()});
  print.close();

  bool sortShown = false;
  Dialogs.Modals.push_back([&](QDialog& d) {
    sortShown = true;
    auto& s = static_cast<TSortSelct1&>(d);
    ExpectReachable(&d, {s.SortBtn, s.CancelBtn, s.HelpBtn});
    d.close();
  });
  QTest::mouseClick(EquationsTab(w).SortBtn(), Qt::LeftButton);
  EXPECT_TRUE(sortShown);
}

}  // namespace
}  // namespace quillfer

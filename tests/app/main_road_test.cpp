// Faults a new user met on the main road, each pinned by the test named after it.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/groups_window/groups_window.h"
#include "app/gui/main_window/application.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/shell/screen_area.h"
#include "app/gui/shell/window_fit.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/groups_window_driver.h"
#include "drivers/window_inside.h"

namespace quillfer {
namespace {

using namespace records;

class MainRoadTest : public AppTest {
 protected:
  // A folder with one saved equation.
  TQuillfer1& StartWithArea() {
    WriteTable(Path(Header::File), Header::Fields(),
               {{{Header::FileName, "Area"}, {Header::Equation, "l*w"}}});
    return StartWindow();
  }
  void Grid(const QString& name, const QString& value) {
    EquationsTab(*Window).SpinBox1()->setValue(1);
    TVariableRows& rows = Inside(*Window).Document()->Variables();
    rows.Assign({{0, name, rows.Row(0).Description, value}});
  }
  // Whether the whole of a label's text is shown.
  static bool TextFits(const QLabel* label) {
    return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
  }
  // The widget's rectangle in the window's coordinates.
  static QRect InWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
  }
  // Whether the widget is shown whole, not cut by any of the widgets it lies in.
  static bool ShownWhole(const QWidget* w) {
    return w->isVisible() && w->visibleRegion().boundingRect() == w->rect();
  }
  static QString Screenshots() {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/");
    QDir().mkpath(folder);
    return folder;
  }
};

// The label dropped the exponent ("6.6666") and cut large numbers ("200,000,000,000,("); then
// it showed only four decimals. Now it shows all the digits it has room for.
TEST_F(MainRoadTest, ResultLabelKeepsTheExponentAndShowsTheWholeResult) {
  TQuillfer1& w = StartWithArea();
  const TEquationsTabDriver eqTab(w);
  QString result;
  UseFakeEngine(
      [&result](TFakeEngine& e) { e.OnCalculate = [&result](const QString&) { return result; }; });
  Grid("x", "1");
  eqTab.Edit1()->setText("x");
  const struct {
    const char* Text;
    const char* Label;
  } cases[] = {{"6.66666666666667E-12", "6.66666666666667E-12"},
               {"2E20", "2E+20"},
               {"-1.2345678901E-308", "-1.2345678901E-308"},
               {"-999999999999999", "-999,999,999,999,999"},
               {"-12345678901.2345678", "-12,345,678,901.2346"}};
  for (const auto& c : cases) {
    result = c.Text;
    eqTab.GoBtn()->click();
    EXPECT_EQ(eqTab.Label4()->text(), QString::fromUtf8(c.Label)) << c.Text;
    EXPECT_TRUE(TextFits(eqTab.Label4())) << c.Label << " is cut at the default panel width";
    EXPECT_LE(InWindow(eqTab.Label4()).right(), InWindow(eqTab.Panel1()).right()) << c.Label;
  }
  // More digits than the label has room for: rounded, the exponent kept.
  result = "-1.23456789012345E-308";
  QTest::mouseClick(eqTab.GoBtn(), Qt::LeftButton);
  EXPECT_TRUE(eqTab.Label4()->text().startsWith("-1.23456"))
      << eqTab.Label4()->text().toStdString();
  EXPECT_TRUE(eqTab.Label4()->text().endsWith("E-308")) << eqTab.Label4()->text().toStdString();
  EXPECT_TRUE(TextFits(eqTab.Label4()));
}

// The box took any length but the field kept 200 characters, cut silently on focus loss, so
// Go by Enter and Go by mouse calculated different formulas.
TEST_F(MainRoadTest, EquationBoxTakesNoMoreThanItsFieldKeeps) {
  TQuillfer1& w = StartWithArea();
  const TEquationsTabDriver eqTab(w);
  int fieldSize = 0;
  for (const TFieldDef& d : Header::Fields())
    if (d.Name == Header::Equation) fieldSize = d.Size;
  ASSERT_EQ(fieldSize, 200);

  eqTab.Edit1()->clear();
  QTest::keyClicks(eqTab.Edit1(), QString(250, QLatin1Char('x')));
  EXPECT_EQ(eqTab.Edit1()->text().size(), fieldSize) << "typing stops at the field's length";
  EXPECT_EQ(TakeDialogs().size(), 50u) << "and each key beyond it is refused with a message";
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(eqTab.Edit1(), &out);
  EXPECT_EQ(Work().Header().AsString(Header::Equation), eqTab.Edit1()->text())
      << "what is seen is what is stored";
}

// Opening the operator list and closing it with Escape lost the equation box's selection, so
// that "sin" was appended instead of replacing the selected "cos".
TEST_F(MainRoadTest, OperatorListReplacesTheSelectionAfterItWasClosedWithEscape) {
  TQuillfer1& w = StartWithArea();
  const TEquationsTabDriver eqTab(w);
  QApplication::setActiveWindow(&w);
  eqTab.Edit1()->setFocus();
  eqTab.Edit1()->clear();
  QTest::keyClicks(eqTab.Edit1(), "cos(x)");  // typed, not yet in the record
  eqTab.Edit1()->setSelection(0, 3);
  eqTab.CMBOPER()->showPopup();
  QTest::keyClick(eqTab.CMBOPER()->view(), Qt::Key_Escape);
  EXPECT_EQ(eqTab.Edit1()->selectedText(), QStringLiteral("cos")) << "the selection is shown again";

  eqTab.ChooseOperator("sin");
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("sin(x)"));
}

// A stored result showed as "4.63e+05" (four significant digits) once the equation was loaded
// again; a narrow label rounds the number rather than cutting it or breaking it over lines.
TEST_F(MainRoadTest, StoredResultShowsWithAllItsDigitsAndRoundsWhereTheLabelIsNarrow) {
  WriteTable(
      Path(Header::File), Header::Fields(),
      {{{Header::FileName, "Area"}, {Header::Equation, "l*w"}, {Header::EqntTotl, 463037.04}}});
  TQuillfer1& w = StartWindow();
  const TEquationsTabDriver eqTab(w);
  EXPECT_EQ(eqTab.Label4()->text(), QStringLiteral("463,037.04"));
  eqTab.Label4()->resize(
      eqTab.Label4()->fontMetrics().horizontalAdvance(QStringLiteral("463,037")) + 2,
      eqTab.Label4()->height());
  EXPECT_EQ(eqTab.Label4()->text(), QStringLiteral("463,037"));
  EXPECT_TRUE(TextFits(eqTab.Label4()));
}

// Choosing from the operator list left the keyboard on the list, so the next key typed went
// nowhere near the formula ("x", "*", "3" gave "x*"), and the list could not be reached from
// the keyboard at all.
TEST_F(MainRoadTest, OperatorListGivesTheFormulaBoxBackWithTheCaretAfterTheOperator) {
  TQuillfer1& w = StartWithArea();
  const TEquationsTabDriver eqTab(w);
  QApplication::setActiveWindow(&w);
  eqTab.Edit1()->setFocus();
  eqTab.Edit1()->clear();
  QTest::keyClicks(eqTab.Edit1(), "cos(x)");
  QTest::keyClick(eqTab.Edit1(), Qt::Key_Home);
  for (int i = 0; i < 3; ++i) QTest::keyClick(eqTab.Edit1(), Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(eqTab.Edit1()->selectedText(), QStringLiteral("cos"));

  // A click opens the list; the arrow keys move to the entry and Enter chooses it.
  QTest::mouseClick(eqTab.CMBOPER(), Qt::LeftButton, {}, eqTab.CMBOPER()->rect().center());
  QAbstractItemView* list = eqTab.CMBOPER()->view();
  ASSERT_TRUE(list->isVisible()) << "the list opened";
  const auto moveTo = [list](const QModelIndex& target) {
    for (int guard = 0; list->currentIndex() != target && guard < 30; ++guard)
      QTest::keyClick(list, list->currentIndex().row() < target.row() ? Qt::Key_Down : Qt::Key_Up);
  };
  moveTo(list->model()->index(eqTab.CMBOPER()->findText("sin"), 0));
  QTest::keyClick(list, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("sin(x)"));
  EXPECT_EQ(QApplication::focusWidget(), eqTab.Edit1()) << "the formula box has the keyboard again";
  EXPECT_EQ(eqTab.Edit1()->cursorPosition(), 3) << "the caret stands after what was inserted";

  // By keyboard: Tab reaches the list, Down opens it, the arrows move in it, Enter chooses.
  eqTab.Edit1()->clear();
  QTest::keyClicks(eqTab.Edit1(), "x");
  QTest::keyClick(eqTab.Edit1(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), eqTab.CMBOPER())
      << "Tab goes from the formula to the list";
  QTest::keyClick(eqTab.CMBOPER(), Qt::Key_Down);
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("x")) << "moving in the list inserts nothing";
  ASSERT_TRUE(list->isVisible()) << "the arrow key opened the list";
  moveTo(list->model()->index(eqTab.CMBOPER()->findText("*"), 0));
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("x"));
  QTest::keyClick(list, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), eqTab.Edit1());
  QTest::keyClicks(QApplication::focusWidget(), "3");
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("x*3"));
}

// Below about 1100 pixels Options, Help and Quit went into a tool-bar overflow that opened
// nothing, already at the fallback size of 920 x 900.
TEST_F(MainRoadTest, OptionsHelpAndQuitStayVisibleAtTheRightEdgeAtEveryWidth) {
  TQuillfer1& w = StartWithArea();
  const TEquationsTabDriver eqTab(w);
  for (const int width : {w.minimumWidth(), 920, 1100, 1310}) {
    w.resize(width, 900);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    for (const QToolButton* more : eqTab.ToolBar1()->findChildren<QToolButton*>())
      EXPECT_FALSE(more->isVisible()) << "no overflow button at " << width;
    const QWidget* previous = nullptr;
    for (const QWidget* c : std::initializer_list<const QWidget*>{
             eqTab.ClearBtn(), eqTab.SaveBtn(), eqTab.DeleteBtn(), eqTab.MatchBtn(),
             eqTab.DeleteBtn2(), eqTab.SortBtn(), eqTab.PrintBtn(), eqTab.GrpBtn(),
             eqTab.CMBGROUP(), eqTab.OptnBtn(), eqTab.HelpBtn(), eqTab.QuitBtn()}) {
      EXPECT_TRUE(ShownWhole(c)) << c->metaObject()->className() << " at " << width;
      if (const auto* b = qobject_cast<const QPushButton*>(c)) {
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()))
            << b->text().toStdString() << " at " << width;
      }
      if (previous) {
        EXPECT_LT(InWindow(previous).right(), InWindow(c).left()) << "in order";
      }
      previous = c;
    }
    EXPECT_EQ(eqTab.OptnBtn()->width(), 90);
    EXPECT_GE(InWindow(eqTab.QuitBtn()).right(), w.width() - 20) << "anchored right at " << width;
  }
}

// On a 1366 x 768 screen the default bounds put Go and the status bar off screen.
TEST_F(MainRoadTest, RestoredBoundsAreClampedToTheAvailableScreen) {
  const QRect laptop(0, 0, 1366, 728);  // 768 less a task bar
  SetScreenArea([laptop] { return laptop; });
  TQuillfer1& w = StartWithArea();
  const TEquationsTabDriver eqTab(w);
  EXPECT_TRUE(laptop.contains(w.frameGeometry())) << "default bounds 100, 100, 1310 x 775";
  EXPECT_LE(w.minimumHeight(), laptop.height()) << "the minimum gives way to a smaller screen";
  EXPECT_TRUE(ShownWhole(w.statusBar()));
  // Go and everything below it can be reached: the left panel scrolls.
  auto* scroll = qobject_cast<QScrollArea*>(eqTab.Panel1()->parentWidget()->parentWidget());
  ASSERT_TRUE(scroll);
  QApplication::processEvents();
  for (QWidget* c : std::initializer_list<QWidget*>{eqTab.GoBtn(), eqTab.CHKUSESUBEQTN()}) {
    scroll->ensureWidgetVisible(c);
    EXPECT_TRUE(ShownWhole(c)) << c->metaObject()->className();
    EXPECT_LT(InWindow(c).bottom(), InWindow(w.statusBar()).top());
  }
  EXPECT_TRUE(TextFits(eqTab.Label8())) << "the scroll bar takes no room the texts need";
  EXPECT_TRUE(w.grab().save(Screenshots() + "main_window_1366x768.png"));
  CloseWindow();

  // Bounds saved on a larger screen come back onto this one.
  WriteTable(Path(Options::File), Options::Fields(),
             {{{Options::Left, 1500},
               {Options::Top, 900},
               {Options::Width, 1600},
               {Options::Height, 1000}}});
  StartWindow();
  EXPECT_TRUE(laptop.contains(Window->frameGeometry())) << Window->x() << "," << Window->y();
  EXPECT_EQ(Window->frameGeometry().width(), laptop.width());
}

TEST(FitIntoAreaTest, ShrinksThenMovesTheWindowIntoTheArea) {
  const QRect area(0, 0, 1366, 728);
  const QMargins frame(1, 30, 1, 1);
  const struct {
    QRect Bounds, Fitted;
  } cases[] = {
      {{100, 100, 1310, 800}, {54, 0, 1310, 697}},   // too low: up and shorter
      {{100, 100, 800, 500}, {100, 100, 800, 500}},  // fits: unchanged
      {{-50, -20, 800, 500}, {0, 0, 800, 500}},      // off the top left
      {{2000, 900, 1600, 1000}, {0, 0, 1364, 697}},  // larger than the area
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitIntoArea(c.Bounds, area, frame), c.Fitted) << c.Bounds.x();
  EXPECT_EQ(FitIntoArea({5, 5, 10, 10}, QRect(), frame), QRect(5, 5, 10, 10)) << "no screen known";
}

// A window manager frames a window only once it is on screen: a window fitted as it first opens
// counts the frame the other windows have, or its title bar pushes its bottom off the screen.
TEST(FitIntoAreaTest, AWindowNotYetFramedIsFittedWithTheFrameOthersHave) {
  QWidget framed;
  framed.show();
  const QMargins frame = FrameMargins(framed);
  ASSERT_FALSE(frame.isNull()) << "the platform frames its windows";

  const QRect area(0, 0, 1366, 728);
  SetScreenArea([area] { return area; });
  QWidget fresh;
  fresh.setMinimumSize(800, 800);
  fresh.setGeometry(100, 100, 900, 900);
  EXPECT_EQ(FrameMargins(fresh), frame);
  EXPECT_TRUE(FrameMargins(QWidget(&framed)).isNull()) << "a control has no frame";
  FitIntoScreen(fresh);
  SetScreenArea({});
  EXPECT_EQ(fresh.height(), area.height() - frame.top() - frame.bottom())
      << "the minimum gives way to the screen";
  EXPECT_EQ(fresh.y(), 0);
}

// Some window managers frame a window only after it first shows, and move it down by its title
// bar as they do: a window that filled the screen's height without a frame then lost its bottom
// edge below the screen.
TEST(FitIntoAreaTest, AWindowFramedAfterItShowsIsFittedAgain) {
  const QRect laptop(0, 0, 1366, 728);  // 768 less a task bar
  SetScreenArea([laptop] { return laptop; });
  const auto screenBack = qScopeGuard([] { SetScreenArea({}); });
  // Shown without a frame: the window manager has not framed it yet.
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.setMinimumSize(800, 800);
  window.setGeometry(100, 100, 900, 900);
  KeepOnScreen(window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_EQ(window.frameGeometry(), QRect(100, 0, 900, 728)) << "fills the height unframed";

  // The frame arrives: the framed window stands where the bare one stood, so its client area
  // moves right and down by the frame.
  QWindow& handle = *window.windowHandle();
  handle.setFlags(handle.flags() & ~Qt::FramelessWindowHint);
  handle.setFramePosition(window.frameGeometry().topLeft());
  QTRY_VERIFY(!FrameMargins(window).isNull());
  QApplication::processEvents();
  EXPECT_TRUE(laptop.contains(window.frameGeometry())) << window.frameGeometry().bottom();
  EXPECT_EQ(window.frameGeometry().height(), laptop.height()) << "as tall as the screen allows";
}

// The picture's caption was cut at the default panel width, and the variable grid was wider
// than its panel, so the name column scrolled out of view.
TEST_F(MainRoadTest, PictureCaptionAndGridNameColumnFitTheDefaultPanel) {
  TQuillfer1& w = StartWithArea();
  const TEquationsTabDriver eqTab(w);
  EXPECT_TRUE(TextFits(eqTab.Label8())) << eqTab.Label8()->width();
  EXPECT_LT(InWindow(eqTab.Label8()).right(), InWindow(eqTab.Image1()).left());
  EXPECT_TRUE(TextFits(eqTab.Label5()));
  EXPECT_LT(InWindow(eqTab.Label5()).right(), InWindow(eqTab.SpinBox1()).left());
  EXPECT_LE(InWindow(eqTab.StrGrid1()).right(), InWindow(eqTab.Panel1()).right());

  eqTab.StrGrid1()->setCurrentCell(0, 2);  // the value column
  eqTab.StrGrid1()->scrollTo(eqTab.StrGrid1()->model()->index(0, 2));
  EXPECT_EQ(eqTab.StrGrid1()->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways";
  const QRect name = eqTab.StrGrid1()->visualRect(eqTab.StrGrid1()->model()->index(0, 0));
  EXPECT_TRUE(eqTab.StrGrid1()->viewport()->rect().contains(name));
  EXPECT_GE(eqTab.StrGrid1()->columnWidth(1), 50) << "the description keeps room";
}

// The title read "Quillfer - " with the program's name added again by the window system.
TEST_F(MainRoadTest, TitleReadsQuillferAndTheEquationsNameOnly) {
  NameApplication();
  EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Quillfer"))
      << "dialogs are titled with the program's name";
  // A display name set of its own would be added to every title that does not end with it;
  // unset, it follows the application name.
  QApplication::setApplicationName(QStringLiteral("probe"));
  EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("probe"));
  NameApplication();

  TQuillfer1& first = StartWindow();
  EXPECT_EQ(first.windowTitle(), QStringLiteral("Quillfer")) << "no equation saved yet";
  CloseWindow();
  TQuillfer1& w = StartWithArea();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer - Area"));
}

// New Derivative and Integral text was added below the visible lines of the comment box.
TEST_F(MainRoadTest, DerivativeAndIntegralTextIsScrolledIntoView) {
  TQuillfer1& w = StartWithArea();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine([](TFakeEngine& e) {
    e.OnDerivative = [](const QString&, const QString&) { return QStringLiteral("2*x"); };
    e.OnIntegral = [](const QString&, const QString&) { return QStringLiteral("x^3/3"); };
  });
  Grid("x", "2");
  eqTab.Edit1()->setText("x^2");
  QStringList history;
  for (int i = 0; i < 30; ++i) history << QStringLiteral("note %1").arg(i);
  for (QPushButton* press : {eqTab.DervtvBtn(), eqTab.IntgrlBtn()}) {
    Work().Header().SetValue(Header::EqtnComt, history.join("\r\n"));
    QScrollBar* bar = eqTab.Memo1()->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    press->click();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_GT(bar->value(), bar->maximum() / 2) << press->text().toStdString();
    // Derivative ends its text with a line break; Integral ends on its result.
    const QTextBlock newest = press == eqTab.DervtvBtn()
                                  ? eqTab.Memo1()->document()->lastBlock().previous()
                                  : eqTab.Memo1()->document()->lastBlock();
    const QTextCursor last(newest);
    EXPECT_TRUE(eqTab.Memo1()->viewport()->rect().contains(eqTab.Memo1()->cursorRect(last)))
        << "the new text is in view";
  }
}

// Screenshots of the window as a user first sees it, kept beside the test program.
TEST_F(MainRoadTest, ScreenshotsOfTheMainAndGroupsWindows) {
  TQuillfer1& w = StartWithArea();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine([](TFakeEngine& e) {
    e.OnCalculate = [](const QString&) { return QStringLiteral("6.66666666666667E-12"); };
  });
  Grid("l", "2");
  eqTab.Edit1()->setText("l*3.33333333333333E-12");
  eqTab.GoBtn()->click();
  QApplication::processEvents();
  const QString folder = Screenshots();
  EXPECT_TRUE(w.grab().save(folder + "main_window_default.png"));
  w.resize(920, 900);
  QApplication::processEvents();
  EXPECT_TRUE(w.grab().save(folder + "main_window_920x900.png"));
  eqTab.GrpBtn()->click();
  QApplication::processEvents();
  EXPECT_TRUE(GroupsWindow(w)->grab().save(folder + "groups_window.png"));
}

}  // namespace
}  // namespace quillfer

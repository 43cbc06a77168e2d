/*
 * Tests of the main window run against a working folder whose header and options tables are
 * written before each start. Saved writes both tables, StartWindow opens the window on them, and
 * StoredOptions reads the options table back after a quit or an explicit update. The tests cover
 * several areas: options overriding defaults, restoring and writing the window bounds, the
 * unsaved-changes question, full-disk and out-of-range quits, style sheets, splitter layout, the
 * clock and the one-time first paint. Queued answers in Dialogs stand in for the user at each
 * modal question, and TakeDialogs returns what was shown.
 */
#include "app/gui/main_window/main_window.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/shell/screen_area.h"
#include "app_fixture.h"
#include "child_process_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/lan_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// A folder that has been used before: equations saved, options written.
class MainWindowTest : public AppTest {
 protected:
  // Writes one equation record ("Area", l*w) and a single options record; it has to run before
  // StartWindow, since the window reads both tables when it starts.
  void Saved(const QVariantMap& options) {
    WriteTable(Path(Header::File), Header::Fields(),
               {{{Header::FileName, "Area"}, {Header::Equation, "l*w"}}});
    WriteTable(Path(Options::File), Options::Fields(), {options});
  }
  // Expects exactly one options record; if there is none, value(0) yields an empty map, so every
  // field read from it comes back null.
  QVariantMap StoredOptions() {
    const auto records = ReadTable(Path(Options::File));
    EXPECT_EQ(records.size(), 1);
    return records.value(0);
  }
};

TEST_F(MainWindowTest, OptionsOverrideTheDefaultsAndNullFieldsKeepThem) {
  // The 64-bit colour 4294934352 equals 0xFFFF7F50, the unsigned value checked below, so the test
  // shows the stored integer mapped unchanged onto FONT_COLOR.
  Saved({{Options::FontColor, Q_INT64_C(4294934352)},
         {Options::FontSize, 11},
         {Options::LocalUser, "Ann"},
         {Options::QuikStrt, false},
         {Options::Left, 30},
         {Options::Top, 40},
         {Options::Width, 1000},
         {Options::Height, 850},
         {Options::PrntFactr, 3}});
  TQuillfer1& w = StartWindow();
  EXPECT_EQ(Work().Values.FONT_COLOR, 0xFFFF7F50u);
  EXPECT_EQ(Work().Values.FONT_SIZE, 11);
  EXPECT_EQ(Work().Values.FONT_NAME, QStringLiteral("Arial")) << "a null field keeps the default";
  EXPECT_EQ(Work().Values.START_EQUATN, QString());
  EXPECT_EQ(Work().Values.STYLE_NAME, QStringLiteral("Air.Style"));
  EXPECT_EQ(Work().Values.MULTPLYFONT.toInt(), 3);
  EXPECT_FALSE(Work().Values.RUNQKSTRT_FLG);
  EXPECT_TRUE(EquationsTab(w).OptnBtn()->isEnabled());
  EXPECT_EQ(w.geometry(), QRect(30, 40, 1000, 850));
  // The profile text is "QuillferApp1:", then the user name and a space, then a number; the lines
  // below strip that prefix and check that the rest parses as an integer from 0 to 149.
  EXPECT_TRUE(Lan(w).ProfileText().startsWith("QuillferApp1:Ann "))
      << Lan(w).ProfileText().toStdString();
  bool numeric = false;
  const int n =
      Lan(w).ProfileText().mid(QStringLiteral("QuillferApp1:Ann ").size()).toInt(&numeric);
  EXPECT_TRUE(numeric);
  EXPECT_TRUE(n >= 0 && n < 150);

  // Writing the options back keeps the loaded colour as it was, fills in the default font name
  // that was null in the file, and stamps LastUpdated.
  Inside(w).UpDateOptionsFile();
  const QVariantMap stored = StoredOptions();
  EXPECT_EQ(stored[Options::FontColor].toLongLong(), Q_INT64_C(4294934352));
  EXPECT_EQ(stored[Options::FontName].toString(), QStringLiteral("Arial"));
  EXPECT_FALSE(stored[Options::LastUpdated].isNull());
}

// Left 0, top -5, width 0 and height -1 all count as unset, so the window opens at (100,100) at
// 920x900; a user name of spaces only drops both the name and its trailing space from the profile
// text.
TEST_F(MainWindowTest, BoundsOfZeroOrLessOpenTheWindowAtItsFallbackPlace) {
  Saved({{Options::Left, 0},
         {Options::Top, -5},
         {Options::Width, 0},
         {Options::Height, -1},
         {Options::LocalUser, "   "}});
  TQuillfer1& w = StartWindow();
  EXPECT_EQ(w.geometry(), QRect(100, 100, 920, 900));
  EXPECT_TRUE(QRegularExpression("^QuillferApp1:\\d+$").match(Lan(w).ProfileText()).hasMatch())
      << Lan(w).ProfileText().toStdString();
}

TEST_F(MainWindowTest, ClosingOutsideTheFirstRunWritesTheWindowBounds) {
  Saved({{Options::FontSize, 12}});
  TQuillfer1& w = StartWindow();
  w.move(120, 130);
  w.resize(900, 820);
  EquationsTab(w).QuitBtn()->click();
  EXPECT_FALSE(w.isVisible());
  const QVariantMap stored = StoredOptions();
  // x and y are compared with the window's own geometry rather than 120 and 130, because the
  // window system may adjust a requested position; width and height are compared with the resize.
  EXPECT_EQ(stored[Options::Left].toInt(), w.geometry().x());
  EXPECT_EQ(stored[Options::Top].toInt(), w.geometry().y());
  EXPECT_EQ(stored[Options::Width].toInt(), 900);
  EXPECT_EQ(stored[Options::Height].toInt(), 820);
  EXPECT_EQ(stored[Options::FontSize].toInt(), 12) << "the other settings stay";
}

// The bounds written at the close are those the next start restores, of the same kind (the
// client area's, which a window has before the window manager frames it): a window moved by
// its title bar reopens where it was left, start after start, and does not creep by the frame.
TEST_F(MainWindowTest, AMovedWindowReopensWhereItWasLeftStartAfterStart) {
  Saved(
      {{Options::Left, 291}, {Options::Top, 215}, {Options::Width, 1000}, {Options::Height, 820}});
  StartWindow();
  // Without a frame the client and framed bounds would be equal, and the loop below could not
  // detect creep.
  ASSERT_FALSE(FrameMargins(*Window).isNull()) << "the platform frames its windows";
  EXPECT_EQ(Window->geometry(), QRect(291, 215, 1000, 820));
  Window->move(Window->pos() + QPoint(40, 30));  // the user drags the title bar
  const QRect left = Window->geometry();
  // Three quit-and-restart cycles: if framed bounds were stored, each restart would shift the
  // window by the frame margins, and the second or third comparison would fail.
  for (int start = 1; start <= 3; ++start) {
    QTest::mouseClick(EquationsTab(*Window).QuitBtn(), Qt::LeftButton);
    ASSERT_FALSE(Window->isVisible());
    const QVariantMap stored = StoredOptions();
    EXPECT_EQ(QRect(stored[Options::Left].toInt(), stored[Options::Top].toInt(),
                    stored[Options::Width].toInt(), stored[Options::Height].toInt()),
              left);
    CloseWindow();
    StartWindow();
    EXPECT_EQ(Window->geometry(), left) << "start " << start;
  }
}

TEST_F(MainWindowTest, UnsavedDescriptionKeepsTheWindowOpenUntilTheUserDecides) {
  Saved({});
  TQuillfer1& w = StartWindow();
  const TEquationsTabDriver eqTab(w);
  QTest::keyClicks(eqTab.Edit3(), "more");
  // The answer is queued before the click because the question is modal and takes its reply from
  // this queue.
  Dialogs.Answers.push_back(TModalResult::mrCancel);
  eqTab.QuitBtn()->click();
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("Do you want to Save the changes to ")))
      << shown[0].Text.toStdString();
  EXPECT_EQ(shown[0].Buttons, unsigned(mbYes | mbNo | mbCancel));
  EXPECT_TRUE(w.isVisible());
  // Cancel ends the close, so the options record still holds the null Left that Saved({}) wrote.
  EXPECT_TRUE(StoredOptions()[Options::Left].isNull())
      << "a window that stays open writes no bounds";

  Dialogs.Answers.push_back(TModalResult::mrNo);
  eqTab.QuitBtn()->click();
  EXPECT_EQ(TakeDialogs().size(), 1u);
  EXPECT_FALSE(w.isVisible()) << "No drops the typing and closes";
  EXPECT_FALSE(StoredOptions()[Options::Left].isNull()) << "the closed window's bounds are kept";
}

// On a full disk the window's bounds are not written and nothing is said of them, whether the
// window closes or stays; the options file is left as it was.
TEST_F(MainWindowTest, ChildQuitsOnAFullDisk) {
  // Runs only as the child started by QuittingOnAFullDiskSaysNothingOfTheWindowsPlace; it copies
  // the folder onto the small disk named by QF_SMALL_DISK, works there, and then fills that disk.
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a small disk only";
  const QString disk = qEnvironmentVariable("QF_SMALL_DISK");
  ASSERT_TRUE(CopyFolder(QDir::currentPath(), disk));
  ASSERT_TRUE(QDir::setCurrent(disk));
  ASSERT_TRUE(FillDisk(disk));
  // The options bytes before any start; after the Cancel round they must match exactly.
  const QByteArray options = FileBytes(Options::File);
  const auto quit = [this] {
    QTest::mouseClick(EquationsTab(*Window).QuitBtn(), Qt::LeftButton, {},
                      EquationsTab(*Window).QuitBtn()->rect().center());
  };
  // Nothing changed: the window closes without a word.
  TQuillfer1& first = StartWindow();
  ASSERT_TRUE(TakeDialogs().empty());
  quit();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_FALSE(first.isVisible());
  CloseWindow();

  // Typing kept by Cancel: the question is all that is shown.
  TQuillfer1& w = StartWindow();
  QTest::keyClicks(EquationsTab(w).Edit3(), "more");
  Dialogs.Answers.push_back(TModalResult::mrCancel);
  quit();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << shown.back().Text.toStdString();
  EXPECT_TRUE(w.isVisible());
  CloseWindow();
  TakeDialogs();
  EXPECT_EQ(FileBytes(Options::File), options);

  // Typing dropped by No: the question is all that is shown (no word of a save that was never
  // asked for), and no file changes.
  QMap<QString, QByteArray> files;
  // Snapshot of every file below the folder, with its bytes, taken before the No round; both the
  // names and the contents are compared afterwards.
  for (QDirIterator it(QDir::currentPath(), QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString file = it.next();
    files[file] = FileBytes(file);
  }
  TQuillfer1& dropped = StartWindow();
  ASSERT_TRUE(TakeDialogs().empty());
  QTest::keyClicks(EquationsTab(dropped).Edit3(), "more");
  Dialogs.Answers.push_back(TModalResult::mrNo);
  quit();
  const auto asked = TakeDialogs();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.size(), 1u) << asked.back().Text.toStdString();
  EXPECT_FALSE(dropped.isVisible());
  CloseWindow();
  EXPECT_TRUE(TakeDialogs().empty());
  QMap<QString, QByteArray> after;
  for (QDirIterator it(QDir::currentPath(), QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString file = it.next();
    after[file] = FileBytes(file);
  }
  EXPECT_EQ(after.keys(), files.keys());
  EXPECT_TRUE(after == files) << "nothing written";
}

TEST_F(MainWindowTest, QuittingOnAFullDiskSaysNothingOfTheWindowsPlace) {
  // The parent run: one start and close with room on the disk creates every file that a folder in
  // use has, and then the child test repeats the quits on a copy placed on a full small disk.
  Saved({{Options::Left, 30}, {Options::Top, 40}, {Options::Width, 1000}, {Options::Height, 850}});
  // Started once with room, as a folder in use is: every file it makes is there.
  StartWindow();
  CloseWindow();
  QTemporaryDir disk;
  const QString output =
      RunChildTestOnSmallDisk("MainWindowTest.ChildQuitsOnAFullDisk", Path(""), disk.path());
  // Empty output means no small disk could be set up, so the test skips rather than fails.
  if (output.isEmpty()) GTEST_SKIP() << "no small disk can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST_F(MainWindowTest, BoundsThatDoNotFitTheFileAreReportedWithoutTrappingTheUser) {
  Saved({});
  TQuillfer1& w = StartWindow();
  w.move(40000, 100);  // beyond the 16-bit field
  EquationsTab(w).QuitBtn()->click();
  // A window system that pulls the window back on screen leaves no out-of-range value to store, so
  // there is nothing to check.
  if (w.x() <= 32767) GTEST_SKIP() << "the window system kept the window on screen";
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  // The overflow is shown once as an exception, the window still closes, and no part of the bounds
  // reaches the options record.
  EXPECT_TRUE(shown[0].IsException);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(StoredOptions()[Options::Left].isNull()) << "nothing half-written";
}

TEST_F(MainWindowTest, SavedStyleIsAppliedOnlyWhenItsFileExists) {
  // Only the style's name is saved; with no Styles/Dark.Style file the application keeps an empty
  // style sheet.
  Saved({{Options::StyleName, "Dark.Style"}});
  StartWindow();
  EXPECT_EQ(qApp->styleSheet(), QString());
  CloseWindow();

  QFile style(Path("Styles/Dark.Style"));
  ASSERT_TRUE(style.open(QIODevice::WriteOnly));
  style.write("QWidget { color: white; }");
  style.close();
  // After the style file is written, the next start loads its text as the application style sheet.
  StartWindow();
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QWidget { color: white; }"));
}

TEST_F(MainWindowTest, WideningTheLeftPanelWidensItsEditsAndMovesThePicture) {
  TQuillfer1& w = StartWindow();
  const TEquationsTabDriver eqTab(w);
  // The user widens the panel with the splitter.
  const auto widen = [&eqTab](int width) {
    eqTab.Splitter1()->setSizes({width, 2000});
    // Posted events are flushed so that the splitter's resize reaches the panel's children before
    // their widths are read.
    QApplication::sendPostedEvents();
  };
  widen(335);
  const int edit = eqTab.Edit2()->width(), grid = eqTab.StrGrid1()->width(),
            memo = eqTab.Memo1()->width();
  const int picture = eqTab.Image1()->x(), spin = eqTab.SpinBox1()->x(),
            panel = eqTab.Panel1()->width();
  // Widening the panel from 335 to 435 adds 100 pixels: the edits, grid and memo grow by 100, the
  // picture and spin box move right by 100, and Edit1 keeps its 174.
  widen(435);
  ASSERT_EQ(eqTab.Panel1()->width(), panel + 100);
  EXPECT_EQ(eqTab.Edit2()->width(), edit + 100);
  EXPECT_EQ(eqTab.Edit3()->width(), edit + 100);
  EXPECT_EQ(eqTab.StrGrid1()->width(), grid + 100);
  EXPECT_EQ(eqTab.StrGrid1()->columnWidth(0) + eqTab.StrGrid1()->columnWidth(1) +
                eqTab.StrGrid1()->columnWidth(2),
            eqTab.StrGrid1()->viewport()->width())
      << "the description column takes what the name and value columns leave";
  EXPECT_EQ(eqTab.Memo1()->width(), memo + 100);
  EXPECT_EQ(eqTab.Image1()->x(), picture + 100);
  EXPECT_EQ(eqTab.SpinBox1()->x(), spin + 100);
  EXPECT_EQ(eqTab.Edit1()->width(), 174) << "nothing else moves";
}

TEST_F(MainWindowTest, ClockShowsTheDateAndTime) {
  const TShellDriver shell(StartWindow());
  // The label is cleared so that only a refresh by the timer can fill it again; the wait allows
  // 2.5 s.
  shell.Label3()->clear();
  // The timer refreshes it every second.
  QTRY_VERIFY_WITH_TIMEOUT(!shell.Label3()->text().isEmpty(), 2500);
  const QLocale locale;
  // The text must start with today's date in the default locale's short format followed by a
  // space.
  EXPECT_TRUE(shell.Label3()->text().startsWith(
      locale.toString(QDate::currentDate(), QLocale::ShortFormat) + " "))
      << shell.Label3()->text().toStdString();
}

TEST_F(MainWindowTest, FirstPaintRunsOnceAfterTheShowHandler) {
  TQuillfer1& w = StartWindow();
  // Right after the start no paint has happened yet; the wait then allows up to 2 s for the first
  // one.
  EXPECT_FALSE(Shell(w).Painted()) << "the show handler leaves the opening to the first paint";
  QTRY_VERIFY_WITH_TIMEOUT(Shell(w).Painted(), 2000);
}

TEST_F(MainWindowTest, FirstPaintSelectsTheTreeItemAtTheCurrentPositionOnlyOnce) {
  TQuillfer1& w = StartWindow();
  const TEquationsTabDriver eqTab(w);
  // The check that no paint has happened makes the direct FormPaint below the first paint, which
  // is the one that selects the item.
  ASSERT_FALSE(Shell(w).Painted());
  for (const char* name : {"Area", "Volume"})
    eqTab.TreeView1()->addTopLevelItem(new QTreeWidgetItem({name}));
  // With TREE_INDEX at 1, the first paint selects the second item, "Volume".
  EquationsTab(w).Tab()->TREE_INDEX = 1;
  Inside(w).FormPaint();
  EXPECT_EQ(eqTab.TreeView1()->currentItem(), eqTab.TreeView1()->topLevelItem(1));
  // Changing the index to 0 and painting again leaves "Volume" selected, which shows that the
  // selection is made once only.
  EquationsTab(w).Tab()->TREE_INDEX = 0;
  Inside(w).FormPaint();
  EXPECT_EQ(eqTab.TreeView1()->currentItem(), eqTab.TreeView1()->topLevelItem(1))
      << "later paints do nothing";
}

}  // namespace
}  // namespace quillfer

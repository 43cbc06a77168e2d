/*
 * Drives the options window of a started main window through clicks, key presses and queued dialog
 * answers, then checks the options file and the program's working values against what was entered.
 * Most tests start on two saved equations, Area and Volume, with an options record. The window is
 * opened through the Options button, edited and then saved or closed. The saved result is read
 * back through StoredOptions or by starting the window again. Style tests change the
 * application-wide style sheet, so each one clears it before it ends, or later tests would inherit
 * that look.
 */
#include "app/gui/options_window/options_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/core/workspace/data_folder.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/options_window/share_tab.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/options_window_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_shell_driver.h"
#include "options_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// Style file names as the list shows them, compared exactly, so the mixed ".style" and ".Style"
// endings must stay as written.
const QStringList kShippedStyles = {"Dark.style", "BlackLarge.style", "Light.Style"};

// Adds a pixel count to the options fixture so style tests can show that text really comes out in
// the chosen colour.
class OptionsWindowTest : public OptionsFixture {
 protected:
  // Pixels within a small distance of colour: the glyphs' cores.
  static int PixelsNear(const QImage& image, const QColor& colour) {
    // Counts pixels whose summed red, green and blue distance to colour is under 40. For example,
    // (10,150,5) against (0,160,0) gives 10+10+5=25 and counts, while anti-aliased edges fade past
    // the limit.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                std::abs(c.blue() - colour.blue()) <
            40)
          ++count;
      }
    return count;
  }
};

// The Options button opens the window only in the third case. A first run with no equation file
// and an equation file with no records both leave it shut.
TEST_F(OptionsWindowTest, OpensOnlyOutsideTheFirstRunAndWithSavedEquations) {
  struct TCase {
    const char* Name;
    bool WriteEquationFile;
    bool WithEquation;
    bool Opens;
  };
  for (const TCase& c :
       {TCase{"first run", false, false, false}, TCase{"empty equation file", true, false, false},
        TCase{"a saved equation", true, true, true}}) {
    SCOPED_TRACE(c.Name);
    // Removes the previous pass's equation file, so the "first run" case really starts with none.
    QFile::remove(Path(Header::File));
    if (c.WriteEquationFile)
      WriteTable(Path(Header::File), Header::Fields(),
                 c.WithEquation ? QList<QVariantMap>{EquationRecord(1, "Area", "l*w")}
                                : QList<QVariantMap>{});
    // Started on whatever this pass wrote, with no options record written by the fixture.
    TQuillfer1& w = StartWindow();
    // The Graphs tab's Options button, which is never disabled, as the one on the tool bar is.
    GraphsTab(w).CornerButton4()->click();
    // The widget's visibility and the window's own Showing flag must agree in every case.
    EXPECT_EQ(Options().isVisible(), c.Opens);
    EXPECT_EQ(OptionsWindow(w)->Showing(), c.Opens);
    if (c.Opens) {
      EXPECT_FALSE(Options().isModal());
      EXPECT_EQ(Options().windowTitle(), QStringLiteral("Options for Quillfer"));
      EXPECT_EQ(Options().TabControl1->currentWidget(), Options().TabItemGeneral);
      Options().close();
      // Closing through the widget must also clear Showing, or the next open could take the window
      // for one still showing.
      EXPECT_FALSE(OptionsWindow(w)->Showing());
    }
    // Each pass ends the window, so the next StartWindow reads its own files.
    CloseWindow();
  }
}

// Sets every General field plus a style and the share user name, then saves. It checks the stored
// record, including which paths become relative, and that a fresh start loads each value back.
TEST_F(OptionsWindowTest, SaveOnTheGeneralTabWritesEveryFieldAndTheNextStartReadsThemBack) {
  TQuillfer1& w = StartOnTwoEquations();
  // Data2 must exist as a folder, or Save refuses it as the refusal test shows.
  ASSERT_TRUE(QDir().mkpath(Path("Data2")));
  ASSERT_TRUE(QDir().mkpath(Path("Styles")));
  TSetOptions1& o = OpenOptions();
  o.TabControl1->setCurrentWidget(o.TabItemStyles);
  QListWidgetItem* dark = o.ListBox1->findItems("Dark.style", Qt::MatchExactly).value(0);
  ASSERT_NE(dark, nullptr);
  o.ListBox1->setCurrentItem(dark);
  // setCurrentItem alone only selects, so the click signal the window reacts to is emitted by
  // hand.
  emit o.ListBox1->itemClicked(dark);
  o.TabControl1->setCurrentWidget(o.TabItemGeneral);
  o.Edit1->setText(Path("Bmps/item.png"));
  o.Edit2->setText(Path("Data2"));
  // Index 1 is Volume, since the list holds Area then Volume in that order.
  o.CMBFILE2->setCurrentIndex(1);
  o.SpinBox1->setValue(150);
  o.SpinBox2->setValue(20);
  o.CMBFONTCLR->setCurrentIndex(o.CMBFONTCLR->findText("navy"));
  ASSERT_GE(o.TMSFMXFontNamePicker1->count(), 1);
  const int font = o.TMSFMXFontNamePicker1->count() - 1;
  o.TMSFMXFontNamePicker1->setCurrentIndex(font);
  // QComboBox emits activated only for user choices, not for setCurrentIndex, so it is emitted
  // here. The last font is taken and its name read back, so the check holds whatever fonts the
  // machine has.
  emit o.TMSFMXFontNamePicker1->activated(font);
  const QString fontName = o.TMSFMXFontNamePicker1->itemText(font);
  o.SpinBox3->setValue(3);
  o.CHKQKSTRT->setChecked(true);
  SharePage(w)->Edit34->setText("Ann");  // the share page's user name, whichever tab shows
  // Starts a second early, so a time stored with coarser precision than the clock still falls
  // inside the checked range.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  Dialogs.Answers.push_back(TModalResult::mrYes);  // the data tables move to Data2
  o.SaveBtn->click();
  EXPECT_FALSE(o.isVisible()) << "Save closes the window";

  const QVariantMap stored = StoredOptions();
  EXPECT_EQ(stored[Options::StyleName].toString(), QStringLiteral("Dark.style"));
  // Inside the working folder, folders and files are stored relative to it.
  EXPECT_EQ(stored[Options::IconPath].toString(), QStringLiteral("Bmps/item.png"));
  // The data folder keeps a trailing "/" even though Data2 was typed without one.
  EXPECT_EQ(stored[Options::FilePath].toString(), QStringLiteral("Data2/"));
  EXPECT_EQ(stored[Options::StrtEquation].toString(), QStringLiteral("Volume"));
  EXPECT_EQ(stored[Options::TreeItemHeight].toInt(), 150);
  EXPECT_EQ(stored[Options::PrntFactr].toInt(), 3);
  EXPECT_EQ(stored[Options::FontSize].toInt(), 20);
  EXPECT_EQ(stored[Options::FontColor].toLongLong(), 4278190208LL) << "navy, ARGB FF000080";
  EXPECT_EQ(stored[Options::FontName].toString(), fontName);
  EXPECT_EQ(stored[Options::LocalUser].toString(), QStringLiteral("Ann"));
  // The window geometry is not on the form: Save takes it from the running values.
  EXPECT_EQ(stored[Options::Left].toInt(), Work().Values.WINLEFT);
  EXPECT_EQ(stored[Options::Top].toInt(), Work().Values.WINTOP);
  EXPECT_EQ(stored[Options::Height].toInt(), Work().Values.WINHEIGHT);
  EXPECT_EQ(stored[Options::Width].toInt(), Work().Values.WINWIDTH);
  EXPECT_TRUE(stored[Options::QuikStrt].toBool());
  const QDateTime written = stored[Options::LastUpdated].toDateTime();
  EXPECT_TRUE(written >= before && written <= QDateTime::currentDateTime());

  EXPECT_EQ(TakeDialogs().size(), 1u);  // the question

  CloseWindow();
  // The fresh start turns the relative paths stored above back into absolute ones under the
  // working folder.
  TQuillfer1& again = Open();
  EXPECT_EQ(Work().Values.STYLE_NAME, QStringLiteral("Dark.style"));
  EXPECT_EQ(Work().FILE_PATH, Path("Data2") + "/");
  EXPECT_EQ(Work().Values.ICON_PATH, Path("Bmps/item.png"));
  EXPECT_EQ(Work().Values.START_EQUATN, QStringLiteral("Volume"));
  EXPECT_EQ(Work().Values.TREEITEM_HEIGHT, 150);
  EXPECT_EQ(Work().Values.FONT_SIZE, 20);
  // The same value as the stored integer, read here as an unsigned ARGB colour.
  EXPECT_EQ(Work().Values.FONT_COLOR, 0xFF000080u);
  EXPECT_EQ(Work().Values.FONT_NAME, fontName);
  EXPECT_EQ(Work().Values.MULTPLYFONT.toInt(), 3);
  EXPECT_TRUE(Work().Values.RUNQKSTRT_FLG);
  // The start-up equation is also the one the Equations tab opens on.
  EXPECT_EQ(EquationsTab(again).CMBFILE()->currentText(), QStringLiteral("Volume"));
}

// Changing size, height, colour or font name must rebuild the tree items. The print factor, tips
// and style must not, and in every case the selection and current equation survive.
TEST_F(OptionsWindowTest, TheLookOfTheItemsRebuildsTheTreeAndNothingElseDoes) {
  struct TCase {
    const char* Name;
    std::function<void(TSetOptions1&)> Change;
    bool Rebuilds;
  };
  const std::vector<TCase> cases = {
      {"font size", [](TSetOptions1& o) { o.SpinBox2->setValue(22); }, true},
      {"item height", [](TSetOptions1& o) { o.SpinBox1->setValue(200); }, true},
      {"font colour",
       [](TSetOptions1& o) { o.CMBFONTCLR->setCurrentIndex(o.CMBFONTCLR->findText("red")); }, true},
      {"font name",
       [](TSetOptions1& o) {
         o.TMSFMXFontNamePicker1->setCurrentIndex(0);
         emit o.TMSFMXFontNamePicker1->activated(0);
       },
       true},
      {"print factor", [](TSetOptions1& o) { o.SpinBox3->setValue(2); }, false},
      {"tips", [](TSetOptions1& o) { o.CHKQKSTRT->setChecked(!o.CHKQKSTRT->isChecked()); }, false},
      {"style",
       [](TSetOptions1& o) {
         // Item 3 is Light.Style, since the list starts with the built-in look, then Dark.style
         // and BlackLarge.style.
         QListWidgetItem* item = o.ListBox1->item(3);
         o.ListBox1->setCurrentItem(item);
         emit o.ListBox1->itemClicked(item);
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts its own window, so one rebuild cannot hide another.
    TQuillfer1& w = StartOnTwoEquations();
    const TEquationsTabDriver eqTab(w);
    // Selects Volume, the second top item, so its selection can be checked after the save.
    Click(Top(1));
    ASSERT_EQ(eqTab.Edit2()->text(), QStringLiteral("Volume"));
    // A rebuilt tree gives the top item a new widget, so comparing this pointer afterwards tells
    // whether a rebuild happened.
    const TEquationItemWidget* before = Parts(Top(1));
    TSetOptions1& o = OpenOptions();
    // Loading the current values into the controls must not count as a change, or every save would
    // rebuild.
    EXPECT_FALSE(o.TreeLookChanged()) << "filling the window marks nothing";
    c.Change(o);
    o.SaveBtn->click();
    EXPECT_EQ(StoredOptions().isEmpty(), false);
    EXPECT_EQ(Parts(Top(1)) != before, c.Rebuilds);
    TEquationItemWidget* parts = Parts(Top(1));
    ASSERT_NE(parts, nullptr);
    // Rebuilt or not, the item's label must show the values now in force.
    EXPECT_EQ(parts->NameLabel->font().pixelSize(), Work().Values.FONT_SIZE);
    EXPECT_EQ(Top(1)->sizeHint(0).height(), Work().Values.TREEITEM_HEIGHT);
    EXPECT_EQ(parts->NameLabel->palette().color(QPalette::WindowText).rgba(),
              Work().Values.FONT_COLOR);
    EXPECT_EQ(eqTab.TreeView1()->currentItem(), Top(1)) << "the current equation stays selected";
    EXPECT_EQ(eqTab.CMBFILE()->currentText(), QStringLiteral("Volume"));
    CloseWindow();
    // Removes the options file this case saved, so the next case starts only from what
    // StartOnTwoEquations writes.
    QFile::remove(Path(Options::File));
  }
}

TEST_F(OptionsWindowTest, OpeningTheWindowLeavesTheCurrentEquationSelectedInTheTree) {
  // Filling the Share page's tree lists the links into that tree only: the main tree keeps
  // showing the current equation selected, the item Delete and Match act on.
  TQuillfer1& w = StartOnTwoEquations();
  const TEquationsTabDriver eqTab(w);
  Click(Top(1));
  // Exactly one item, Volume's, is selected before opening, after opening and after closing.
  ASSERT_EQ(eqTab.TreeView1()->selectedItems(), QList<QTreeWidgetItem*>({Top(1)}));
  TSetOptions1& o = OpenOptions();
  EXPECT_EQ(eqTab.TreeView1()->selectedItems(), QList<QTreeWidgetItem*>({Top(1)}));
  o.close();
  EXPECT_EQ(eqTab.TreeView1()->selectedItems(), QList<QTreeWidgetItem*>({Top(1)}));
}

// Choosing a start-up equation writes it to the running values at once, before any Save. Clear
// empties both the value and the list's selection.
TEST_F(OptionsWindowTest, StartUpEquationFollowsTheListAndClearEmptiesIt) {
  StartOnTwoEquations();
  ASSERT_TRUE(Work().Values.START_EQUATN.isEmpty());
  TSetOptions1& o = OpenOptions();
  EXPECT_EQ(Entries(o.CMBFILE2), QStringList({"Area", "Volume"}));
  // An empty start-up equation matches no entry, so nothing is selected rather than the first
  // equation.
  EXPECT_EQ(o.CMBFILE2->currentIndex(), -1) << "no start-up equation, no selection";
  EXPECT_TRUE(Work().Values.START_EQUATN.isEmpty());
  o.CMBFILE2->setCurrentIndex(1);
  EXPECT_EQ(Work().Values.START_EQUATN, QStringLiteral("Volume"));
  EXPECT_FALSE(o.FirstTime());
  o.ClearBtn->click();
  EXPECT_TRUE(Work().Values.START_EQUATN.isEmpty());
  EXPECT_EQ(o.CMBFILE2->currentIndex(), -1);

  // Set directly to show that opening fills the list from the running value, not from the file.
  Work().Values.START_EQUATN = "Volume";
  o.close();
  // Options() always returns the same window object, so o stays valid across the reopening.
  OpenOptions();
  EXPECT_EQ(o.CMBFILE2->currentText(), QStringLiteral("Volume")) << "opening shows the field";
}

TEST_F(OptionsWindowTest, TheListShowsTheStylesThatAreThereAndAClickAppliesOne) {
  StartOnTwoEquations();
  for (const QString& name : kShippedStyles)
    EXPECT_TRUE(QFile::exists(Path("Styles/" + name))) << "installed at start-up";
  const QByteArray sheet = "QWidget { color: rgb(1, 2, 3); }";
  // Two extra files are written. Only Jet.Style appears in the list, because the list is fixed and
  // shows only names whose files exist.
  for (const char* name : {"Jet.Style", "NotListed.Style"}) {
    QFile file(Path(QStringLiteral("Styles/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sheet);
  }
  TSetOptions1& o = OpenOptions();
  QStringList listed;
  for (int i = 0; i < o.ListBox1->count(); ++i) listed << o.ListBox1->item(i)->text();
  EXPECT_EQ(listed, QStringList({BuiltInLook(), "Dark.style", "BlackLarge.style", "Light.Style",
                                 "Jet.Style"}))
      << "the built-in look, then the styles whose files are there, in the list's order";
  ClickTab(o, o.TabItemStyles);
  ClickStyle(o, "Jet.Style");
  // A click loads the file's whole text as the application style sheet and takes its name.
  EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(sheet));
  EXPECT_EQ(Work().Values.STYLE_NAME, QStringLiteral("Jet.Style"));
  ClickStyle(o, "Dark.style");
  EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(FileBytes(Path("Styles/Dark.style"))));
  ASSERT_TRUE(QFile::remove(Path("Styles/Jet.Style")));
  // The file was deleted after the list was filled: the click keeps the previous look but still
  // records the name.
  ClickStyle(o, "Jet.Style");  // its file went since the opening: the look stays, the name is taken
  EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(FileBytes(Path("Styles/Dark.style"))));
  EXPECT_EQ(Work().Values.STYLE_NAME, QStringLiteral("Jet.Style"));

  // Once a style was chosen, the list leads back to the program's own look, also at the next
  // start.
  ClickStyle(o, BuiltInLook());
  // The built-in look means an empty style sheet and an empty name, and the empty name survives a
  // restart.
  EXPECT_EQ(qApp->styleSheet(), QString());
  EXPECT_EQ(Work().Values.STYLE_NAME, QString());
  QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
  EXPECT_EQ(StoredOptions()[Options::StyleName].toString(), QString());
  CloseWindow();
  Open();
  EXPECT_TRUE(Work().Values.STYLE_NAME.isEmpty());
  EXPECT_EQ(qApp->styleSheet(), QString());

  // A style file the user changed is kept at the next start.
  {
    QFile own(Path("Styles/Dark.style"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(sheet);
  }
  CloseWindow();
  Open();
  EXPECT_EQ(FileBytes(Path("Styles/Dark.style")), sheet);
  // The application style sheet outlives the fixture, so it is cleared to keep later tests
  // unstyled.
  qApp->setStyleSheet(QString());
}

// With a style, the tree showed its items in the style's text colour, not in the one chosen.
TEST_F(OptionsWindowTest, EveryShippedStyleShowsTheTreeItemsInTheChosenColour) {
  // The colour goes into the options record as a 64-bit ARGB value before the window starts.
  const QColor chosen(0, 160, 0);
  TQuillfer1& w = StartOnTwoEquations({{Options::FontColor, qint64(chosen.rgba())}});
  TSetOptions1& o = OpenOptions();
  ClickTab(o, o.TabItemStyles);
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/");
  QDir().mkpath(folder);
  for (const QString& name : kShippedStyles) {
    SCOPED_TRACE(name.toStdString());
    ClickStyle(o, name);
    // Lets the new style sheet take effect on the widgets before they are grabbed.
    QCoreApplication::processEvents();
    // More than 10 pixels near the chosen colour show that the style did not override it on either
    // label of Area's item.
    EXPECT_GT(PixelsNear(Parts(Top(0))->NameLabel->grab().toImage(), chosen), 10);
    EXPECT_GT(PixelsNear(Parts(Top(0))->EquationLabel->grab().toImage(), chosen), 10);
    // Screenshots are saved beside the executable, one main-window and one options-window image
    // per style.
    const QString shot = QStringLiteral("style_") + QFileInfo(name).baseName().toLower();
    EXPECT_TRUE(w.grab().save(folder + shot + QStringLiteral("_main.png")));
    EXPECT_TRUE(o.grab().save(folder + shot + QStringLiteral("_options.png")));
  }
  qApp->setStyleSheet(QString());
}

// Typed text was taken only from the tab showing when Save was pressed: a user name typed on
// the Share tab was lost when the General tab was looked at last, and an icon path the other way
// round.
TEST_F(OptionsWindowTest, SaveTakesWhatWasTypedOnEveryTabWhicheverTabShows) {
  StartOnTwoEquations();
  // Each pass saves with a different tab showing: General, then the others by index.
  for (const int last : {0, 1, 2, 3}) {
    SCOPED_TRACE(last);
    TSetOptions1& o = OpenOptions();
    // Values differ per pass, so a value left by an earlier pass cannot satisfy the checks.
    const QString icon = Path(QStringLiteral("Bmps/icon%1.png").arg(last));
    const QString user = QStringLiteral("Ann%1").arg(last);
    ClickTab(o, o.TabItemGeneral);
    Retype(o.Edit1, icon);
    ClickTab(o, o.TabItemShare);
    Retype(SharePage(*Window)->Edit34, user);
    ClickTab(o, o.TabControl1->widget(last));
    QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
    EXPECT_FALSE(o.isVisible());
    const QVariantMap stored = StoredOptions();
    // The stored icon path is relative to the working folder, while the running value stays
    // absolute.
    EXPECT_EQ(stored[Options::IconPath].toString(), QStringLiteral("Bmps/icon%1.png").arg(last));
    EXPECT_EQ(Work().Values.ICON_PATH, icon);
    EXPECT_EQ(stored[Options::LocalUser].toString(), user);
    EXPECT_EQ(Work().Values.LOCAL_USER, user);
  }
}

// Each bad data folder brings one OK-only message, leaves the window open and writes nothing.
// After that, a folder picked by double click and one typed relative to the working folder are
// both taken.
TEST_F(OptionsWindowTest, AnUnusableDataFolderIsRefusedWithAMessageAndNothingIsSaved) {
  // A path that exists but is a file, not a folder.
  QFile plain(Path("plain.txt"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  StartOnTwoEquations();
  // Snapshots of the folder and the options file bytes, to prove a refused Save changes neither.
  const QString kept = Work().FILE_PATH;
  const QByteArray stored = FileBytes(Path(Options::File));
  struct TCase {
    QString Typed;
    QString Message;
  };
  // The working folder itself would put the data tables among the record files, where a backup
  // could no longer tell them apart.
  for (const TCase& c : {TCase{Path("Missing"), DataFolderRefusal(Path("Missing"))},
                         TCase{Path("plain.txt"), DataFolderRefusal(Path("plain.txt"))},
                         TCase{QString(), DataFolderRefusal(QString())},
                         TCase{Path(""), WorkingFolderRefusal(Work().ROOTPATH)},
                         TCase{".", WorkingFolderRefusal(Work().ROOTPATH)},
                         TCase{"Files/..", WorkingFolderRefusal(Work().ROOTPATH)}}) {
    const QString& bad = c.Typed;
    SCOPED_TRACE(bad.toStdString());
    TSetOptions1& o = OpenOptions();
    // A change Save would otherwise write, so unchanged file bytes show the whole save was
    // stopped.
    o.SpinBox3->setValue(2);
    Retype(o.Edit2, bad);
    QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, c.Message);
    EXPECT_EQ(shown[0].Buttons, mbOK);
    EXPECT_TRUE(o.isVisible()) << "the window stays open for another folder";
    EXPECT_EQ(Work().FILE_PATH, kept);
    EXPECT_EQ(FileBytes(Path(Options::File)), stored) << "nothing is written";
    // Closed, so the next pass reopens and refills the controls from the running values.
    o.close();
  }
  // A usable folder is taken, chosen by a double click and stored with its trailing delimiter.
  ASSERT_TRUE(QDir().mkpath(Path("Tables")));
  TSetOptions1& o = OpenOptions();
  // Queues the folder dialog's answer; the double click opens it and the chosen folder comes back
  // with a trailing "/".
  Dialogs.Folders.push_back(Path("Tables"));
  QTest::mouseDClick(o.Edit2, Qt::LeftButton);
  EXPECT_EQ(o.Edit2->text(), Path("Tables") + "/");
  Dialogs.Answers.push_back(TModalResult::mrYes);  // the open equation's table moves along
  o.SaveBtn->click();
  EXPECT_EQ(Work().FILE_PATH, Path("Tables") + "/");
  EXPECT_EQ(StoredOptions()[Options::FilePath].toString(), QStringLiteral("Tables/"));

  // A folder named relative to the working folder is taken there.
  OpenOptions();
  // o is the same window object reopened above. ".." is resolved against the working folder,
  // giving Files.
  Retype(o.Edit2, "Tables/../Files");
  Dialogs.Answers.push_back(TModalResult::mrYes);
  QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
  EXPECT_EQ(Work().FILE_PATH, Path("Files") + "/");
  EXPECT_EQ(StoredOptions()[Options::FilePath].toString(), QStringLiteral("Files/"));
  // Counts the two move questions; the loop's TakeDialogs calls already removed its messages.
  EXPECT_EQ(TakeDialogs().size(), 2u);  // the two questions
}

// An options file restored from a backup or brought from another machine named a data folder
// that did not exist here, and the data tables went to a folder that could not take them.
TEST_F(OptionsWindowTest, DataFolderOfTheOptionsMissingHereFallsBackToTheDefaultWithAMessage) {
  // A folder that does not exist on this machine.
  const QString foreign = QStringLiteral("C:\\Users\\ann\\Quillfer\\Files\\");
  StartOnTwoEquations({{Options::FilePath, foreign}});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  // One message gives the refusal and names the default Files folder it falls back to.
  EXPECT_TRUE(shown[0].Text.startsWith(DataFolderRefusal(foreign)));
  EXPECT_TRUE(shown[0].Text.contains(Path("Files") + "/"));
  EXPECT_EQ(Work().FILE_PATH, Path("Files") + "/");
  CloseWindow();

  // An existing folder written without its delimiter is used as it is, quietly.
  ASSERT_TRUE(QDir().mkpath(Path("Tables")));
  // An existing folder stored without its "/" gets one added, with no message.
  Write({EquationRecord(1, "Area", "l*w")}, {}, {}, {{Options::FilePath, Path("Tables")}});
  Open();
  EXPECT_EQ(Work().FILE_PATH, Path("Tables") + "/");
}

// Double clicking the icon edit opens a picture dialog in Bmps with nine filters. A cancel changes
// nothing, and a chosen file becomes the icon at once with its folder kept.
TEST_F(OptionsWindowTest, PictureDialogOpensInItsFolderOnItsFilterAndKeepsThemForNextTime) {
  StartOnTwoEquations();
  TSetOptions1& o = OpenOptions();
  // An empty answer stands for a cancelled dialog.
  Dialogs.OpenFiles.push_back(QString());  // cancelled: nothing changes
  QTest::mouseDClick(o.Edit1, Qt::LeftButton);
  EXPECT_EQ(Work().Values.ICON_PATH, Work().DFLTICON_PATH);
  EXPECT_EQ(Dialogs.LastOpenFileIn.Folder, Path("Bmps"));
  EXPECT_EQ(Dialogs.LastOpenFileIn.FilterIndex, 5);
  const QStringList filters = Dialogs.LastOpenFileIn.Filter.split(";;");
  // Eight single-format filters, then one combining all of them.
  ASSERT_EQ(filters.size(), 9);
  EXPECT_EQ(filters[0], QStringLiteral("Bitmap (*.bmp)"));
  EXPECT_EQ(filters[4], QStringLiteral("Png (*.png)"));
  EXPECT_EQ(filters[8],
            QStringLiteral("All Files (*.bmp *.ico *.jpg *.jpeg *.png *.gif *.tif *.wmf)"));
  EXPECT_EQ(o.WKFILTER, PictureFilter());

  Dialogs.OpenFiles.push_back("/pictures/items/gear.png");
  QTest::mouseDClick(o.Edit1, Qt::LeftButton);
  EXPECT_EQ(o.Edit1->text(), QStringLiteral("/pictures/items/gear.png"));
  EXPECT_EQ(Work().Values.ICON_PATH, QStringLiteral("/pictures/items/gear.png"));
  // The chosen file's folder is kept with its trailing "/" for the next opening.
  EXPECT_EQ(o.HLDFOLDER, QStringLiteral("/pictures/items/"));
}

// Each equation chosen for an axis of the chart lists that equation's variables, whatever the
// program does to the lists of equations meanwhile: a style chosen and the options saved, the
// tree built anew in another look.
TEST_F(OptionsWindowTest, EachAxisListsTheVariablesOfTheEquationItShowsAfterTheOptionsChange) {
  // Both chart axes show Volume while the Equations tab shows another equation. Each axis list
  // must keep Volume's variables across a saved style and a tree rebuild.
  TQuillfer1& w = StartOnTwoEquations();
  const TGraphsTabDriver graphs(w);
  const QMap<QString, QStringList> variables = {{"Area", {"l", "Result"}},
                                                {"Volume", {"h", "Result"}}};
  // For each axis, the variable list must equal the variables of the equation its combo shows,
  // with Result last.
  const auto agree = [&](const char* when) {
    for (const auto& [axis, list] : {std::pair{graphs.CMBXAXIS(), graphs.ListBox1()},
                                     std::pair{graphs.CMBYAXIS(), graphs.ListBox2()}}) {
      QStringList entries;
      for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
      EXPECT_EQ(entries, variables.value(axis->currentText()))
          << when << ": " << axis->objectName().toStdString() << " shows "
          << axis->currentText().toStdString();
    }
  };
  // Tab 2 is the Graphs tab, whose axis combos are used below.
  Shell(w).ClickTab(2);
  const int volume = graphs.CMBXAXIS()->findText(QStringLiteral("Volume"));
  ChooseEntry(graphs.CMBXAXIS(), volume);
  ChooseEntry(graphs.CMBYAXIS(), volume);
  // The axes and the Equations tab must show different equations, so a list filled from the
  // current equation would fail the check.
  ASSERT_NE(graphs.CMBXAXIS()->currentText(), EquationsTab(w).CMBFILE()->currentText());
  agree("chosen");

  QTest::mouseClick(graphs.CornerButton4(), Qt::LeftButton);
  TSetOptions1& o = Options();
  ClickTab(o, o.TabItemStyles);
  ClickStyle(o, "Dark.style");
  QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
  agree("a style saved");

  // Chooses Volume again before the second change, so that change starts from a fresh choice.
  ChooseEntry(graphs.CMBXAXIS(), volume);
  QTest::mouseClick(graphs.CornerButton4(), Qt::LeftButton);
  ClickTab(o, o.TabItemGeneral);
  // One step up in item height counts as a look change, so Save rebuilds the tree.
  QTest::keyClick(o.SpinBox1, Qt::Key_Up);  // the items' height: the tree is built anew
  QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
  agree("the tree built anew");
}

}  // namespace
}  // namespace quillfer

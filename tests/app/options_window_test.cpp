#include "app/options_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "app/data_folder.h"
#include "records_test_support.h"
#include "tree_test_support.h"

namespace quillfer {
namespace {

using namespace records;

class OptionsWindowTest : public TreeFixture {
 protected:
  TSetOptions1& Options() { return *Window->SetOptions1; }
  // Two saved equations and an options record (which enables the Options button), and the window
  // started on them.
  TQuillfer1& StartOnTwoEquations(const QVariantMap& options = {
                                      {Options::StyleName, "Air.Style"}}) {
    Write({EquationRecord(1, "Area", "l*w"), EquationRecord(2, "Volume", "l*w*h")},
          {VariableRecord(1, "Area", "l", 2), VariableRecord(2, "Volume", "h", 3)}, {}, options);
    return Open();
  }
  TSetOptions1& OpenOptions() {
    Window->OptnBtn->click();
    EXPECT_TRUE(Options().isVisible());
    return Options();
  }
  QVariantMap StoredOptions() {
    const auto stored = ReadTable(Path(Options::File));
    EXPECT_EQ(stored.size(), 1);
    return stored.value(0);
  }
};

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
    QFile::remove(Path(Header::File));
    if (c.WriteEquationFile)
      WriteTable(Path(Header::File), Header::Fields(),
                 c.WithEquation ? QList<QVariantMap>{EquationRecord(1, "Area", "l*w")}
                                : QList<QVariantMap>{});
    TQuillfer1& w = StartWindow();
    w.OptnBtnClick();  // also the Graphs tab's Options button, which is never disabled
    EXPECT_EQ(Options().isVisible(), c.Opens);
    EXPECT_EQ(w.FRMOPTIONS_FLG, c.Opens);
    if (c.Opens) {
      EXPECT_FALSE(Options().isModal());
      EXPECT_EQ(Options().windowTitle(), QStringLiteral("Options for Quillfer"));
      EXPECT_EQ(Options().TabControl1->currentWidget(), Options().TabItemGeneral);
      Options().close();
      EXPECT_FALSE(w.FRMOPTIONS_FLG);
    }
    CloseWindow();
  }
}

TEST_F(OptionsWindowTest, SaveOnTheGeneralTabWritesEveryFieldAndTheNextStartReadsThemBack) {
  TQuillfer1& w = StartOnTwoEquations();
  ASSERT_TRUE(QDir().mkpath(Path("Data2")));
  ASSERT_TRUE(QDir().mkpath(Path("Styles")));
  TSetOptions1& o = OpenOptions();
  o.TabControl1->setCurrentWidget(o.TabItemStyles);
  QListWidgetItem* dark = o.ListBox1->findItems("Dark.style", Qt::MatchExactly).value(0);
  ASSERT_NE(dark, nullptr);
  o.ListBox1->setCurrentItem(dark);
  emit o.ListBox1->itemClicked(dark);
  o.TabControl1->setCurrentWidget(o.TabItemGeneral);
  o.Edit1->setText(Path("Bmps/item.png"));
  o.Edit2->setText(Path("Data2"));
  o.CMBFILE2->setCurrentIndex(1);
  o.SpinBox1->setValue(150);
  o.SpinBox2->setValue(20);
  o.CMBFONTCLR->setCurrentIndex(o.CMBFONTCLR->findText("navy"));
  ASSERT_GE(o.TMSFMXFontNamePicker1->count(), 1);
  const int font = o.TMSFMXFontNamePicker1->count() - 1;
  o.TMSFMXFontNamePicker1->setCurrentIndex(font);
  emit o.TMSFMXFontNamePicker1->activated(font);
  const QString fontName = o.TMSFMXFontNamePicker1->itemText(font);
  o.SpinBox3->setValue(3);
  o.CHKQKSTRT->setChecked(true);
  w.LOCAL_USER = "Ann";  // the share page's user name
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  o.SaveBtn->click();
  EXPECT_FALSE(o.isVisible()) << "Save closes the window";

  const QVariantMap stored = StoredOptions();
  EXPECT_EQ(stored[Options::StyleName].toString(), QStringLiteral("Dark.style"));
  EXPECT_EQ(stored[Options::IconPath].toString(), Path("Bmps/item.png"));
  EXPECT_EQ(stored[Options::FilePath].toString(), Path("Data2") + "/");
  EXPECT_EQ(stored[Options::StrtEquation].toString(), QStringLiteral("Volume"));
  EXPECT_EQ(stored[Options::TreeItemHeight].toInt(), 150);
  EXPECT_EQ(stored[Options::PrntFactr].toInt(), 3);
  EXPECT_EQ(stored[Options::FontSize].toInt(), 20);
  EXPECT_EQ(stored[Options::FontColor].toLongLong(), 4278190208LL) << "navy, ARGB FF000080";
  EXPECT_EQ(stored[Options::FontName].toString(), fontName);
  EXPECT_EQ(stored[Options::LocalUser].toString(), QStringLiteral("Ann"));
  EXPECT_EQ(stored[Options::Left].toInt(), w.WINLEFT);
  EXPECT_EQ(stored[Options::Top].toInt(), w.WINTOP);
  EXPECT_EQ(stored[Options::Height].toInt(), w.WINHEIGHT);
  EXPECT_EQ(stored[Options::Width].toInt(), w.WINWIDTH);
  EXPECT_TRUE(stored[Options::QuikStrt].toBool());
  const QDateTime written = stored[Options::LastUpdated].toDateTime();
  EXPECT_TRUE(written >= before && written <= QDateTime::currentDateTime());

  CloseWindow();
  TQuillfer1& again = Open();
  EXPECT_EQ(again.STYLE_NAME, QStringLiteral("Dark.style"));
  EXPECT_EQ(again.FILE_PATH, Path("Data2") + "/");
  EXPECT_EQ(again.START_EQUATN, QStringLiteral("Volume"));
  EXPECT_EQ(again.TREEITEM_HEIGHT, 150);
  EXPECT_EQ(again.FONT_SIZE, 20);
  EXPECT_EQ(again.FONT_COLOR, 0xFF000080u);
  EXPECT_EQ(again.FONT_NAME, fontName);
  EXPECT_EQ(again.MULTPLYFONT.toInt(), 3);
  EXPECT_TRUE(again.RUNQKSTRT_FLG);
  EXPECT_EQ(again.CMBFILE->currentText(), QStringLiteral("Volume"));
}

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
         QListWidgetItem* item = o.ListBox1->item(3);
         o.ListBox1->setCurrentItem(item);
         emit o.ListBox1->itemClicked(item);
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuillfer1& w = StartOnTwoEquations();
    Click(Top(1));
    ASSERT_EQ(w.Edit2->text(), QStringLiteral("Volume"));
    const TEquationItemWidget* before = Parts(Top(1));
    TSetOptions1& o = OpenOptions();
    EXPECT_FALSE(o.RFRSHTREE_FLG) << "filling the window marks nothing";
    c.Change(o);
    o.SaveBtn->click();
    EXPECT_EQ(StoredOptions().isEmpty(), false);
    EXPECT_EQ(Parts(Top(1)) != before, c.Rebuilds);
    TEquationItemWidget* parts = Parts(Top(1));
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->NameLabel->font().pixelSize(), w.FONT_SIZE);
    EXPECT_EQ(Top(1)->sizeHint(0).height(), w.TREEITEM_HEIGHT);
    EXPECT_EQ(parts->NameLabel->palette().color(QPalette::WindowText).rgba(), w.FONT_COLOR);
    EXPECT_EQ(w.TreeView1->currentItem(), Top(1)) << "the current equation stays selected";
    EXPECT_EQ(w.CMBFILE->currentText(), QStringLiteral("Volume"));
    CloseWindow();
    QFile::remove(Path(Options::File));
  }
}

TEST_F(OptionsWindowTest, StartUpEquationFollowsTheListAndClearEmptiesIt) {
  TQuillfer1& w = StartOnTwoEquations();
  ASSERT_TRUE(w.START_EQUATN.isEmpty());
  TSetOptions1& o = OpenOptions();
  EXPECT_EQ(Entries(o.CMBFILE2), QStringList({"Area", "Volume"}));
  EXPECT_EQ(o.CMBFILE2->currentIndex(), -1) << "no start-up equation, no selection";
  EXPECT_TRUE(w.START_EQUATN.isEmpty());
  o.CMBFILE2->setCurrentIndex(1);
  EXPECT_EQ(w.START_EQUATN, QStringLiteral("Volume"));
  EXPECT_FALSE(o.FIRST_TIME_FLG);
  o.ClearBtn->click();
  EXPECT_TRUE(w.START_EQUATN.isEmpty());
  EXPECT_EQ(o.CMBFILE2->currentIndex(), -1);

  w.START_EQUATN = "Volume";
  o.close();
  OpenOptions();
  EXPECT_EQ(o.CMBFILE2->currentText(), QStringLiteral("Volume")) << "opening shows the field";
}

TEST_F(OptionsWindowTest, StylesAreStyleSheetsOfTheStylesFolderAppliedByName) {
  TQuillfer1& w = StartOnTwoEquations();
  TSetOptions1& o = OpenOptions();
  ASSERT_EQ(o.ListBox1->count(), 36);
  EXPECT_EQ(o.ListBox1->item(0)->text(), QStringLiteral("Air.Style"));
  EXPECT_EQ(o.ListBox1->item(2)->text(), QStringLiteral("AquaGraphite.style"));
  EXPECT_EQ(o.ListBox1->item(35)->text(), QStringLiteral("WedgewoodLight.Style"));
  const QByteArray sheet = "QWidget { color: rgb(1, 2, 3); }";
  QFile file(Path("Styles/Dark.style"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(sheet);
  file.close();
  const auto click = [&o](const QString& name) {
    QListWidgetItem* item = o.ListBox1->findItems(name, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    o.ListBox1->setCurrentItem(item);
    emit o.ListBox1->itemClicked(item);
  };
  click("Dark.style");
  EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(sheet));
  EXPECT_EQ(w.STYLE_NAME, QStringLiteral("Dark.style"));
  click("Jet.Style");  // no such file: the look stays, the name is taken
  EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(sheet));
  EXPECT_EQ(w.STYLE_NAME, QStringLiteral("Jet.Style"));
}

TEST_F(OptionsWindowTest, AnUnusableDataFolderIsRefusedWithAMessageAndNothingIsSaved) {
  QFile plain(Path("plain.txt"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  TQuillfer1& w = StartOnTwoEquations();
  const QString kept = w.FILE_PATH;
  const QByteArray stored = FileBytes(Path(Options::File));
  for (const QString& bad : {Path("Missing"), Path("plain.txt"), QString()}) {
    SCOPED_TRACE(bad.toStdString());
    TSetOptions1& o = OpenOptions();
    o.SpinBox3->setValue(2);
    o.Edit2->setText(bad);
    o.SaveBtn->click();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, DataFolderRefusal(bad));
    EXPECT_EQ(shown[0].Buttons, mbOK);
    EXPECT_TRUE(o.isVisible()) << "the window stays open for another folder";
    EXPECT_EQ(w.FILE_PATH, kept);
    EXPECT_EQ(FileBytes(Path(Options::File)), stored) << "nothing is written";
    o.close();
  }
  // A usable folder is taken, chosen by a double click and stored with its trailing delimiter.
  ASSERT_TRUE(QDir().mkpath(Path("Tables")));
  TSetOptions1& o = OpenOptions();
  Dialogs.Folders.push_back(Path("Tables"));
  QTest::mouseDClick(o.Edit2, Qt::LeftButton);
  EXPECT_EQ(o.Edit2->text(), Path("Tables") + "/");
  o.SaveBtn->click();
  EXPECT_EQ(w.FILE_PATH, Path("Tables") + "/");
  EXPECT_EQ(StoredOptions()[Options::FilePath].toString(), Path("Tables") + "/");

  // A folder named relative to the working folder is stored in full.
  OpenOptions();
  o.Edit2->setText("Tables/../Files");
  o.SaveBtn->click();
  EXPECT_EQ(w.FILE_PATH, Path("Files") + "/");
}

// An options file restored from a backup or brought from another machine named a data folder
// that did not exist here, and the data tables went to a folder that could not take them.
TEST_F(OptionsWindowTest, DataFolderOfTheOptionsMissingHereFallsBackToTheDefaultWithAMessage) {
  const QString foreign = QStringLiteral("C:\\Users\\ann\\Quillfer\\Files\\");
  TQuillfer1& w = StartOnTwoEquations({{Options::FilePath, foreign}});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.startsWith(DataFolderRefusal(foreign)));
  EXPECT_TRUE(shown[0].Text.contains(Path("Files") + "/"));
  EXPECT_EQ(w.FILE_PATH, Path("Files") + "/");
  CloseWindow();

  // An existing folder written without its delimiter is used as it is, quietly.
  ASSERT_TRUE(QDir().mkpath(Path("Tables")));
  Write({EquationRecord(1, "Area", "l*w")}, {}, {}, {{Options::FilePath, Path("Tables")}});
  EXPECT_EQ(Open().FILE_PATH, Path("Tables") + "/");
}

TEST_F(OptionsWindowTest, PictureDialogOpensInItsFolderOnItsFilterAndKeepsThemForNextTime) {
  TQuillfer1& w = StartOnTwoEquations();
  TSetOptions1& o = OpenOptions();
  Dialogs.OpenFiles.push_back(QString());  // cancelled: nothing changes
  QTest::mouseDClick(o.Edit1, Qt::LeftButton);
  EXPECT_EQ(w.ICON_PATH, w.DFLTICON_PATH);
  EXPECT_EQ(Dialogs.LastOpenFileIn.Folder, Path("Bmps"));
  EXPECT_EQ(Dialogs.LastOpenFileIn.FilterIndex, 5);
  const QStringList filters = Dialogs.LastOpenFileIn.Filter.split(";;");
  ASSERT_EQ(filters.size(), 9);
  EXPECT_EQ(filters[0], QStringLiteral("Bitmap (*.bmp)"));
  EXPECT_EQ(filters[4], QStringLiteral("Png (*.png)"));
  EXPECT_EQ(filters[8],
            QStringLiteral("All Files (*.bmp *.ico *.jpg *.jpeg *.png *.gif *.tif *.wmf)"));
  EXPECT_EQ(w.WKFILTER, PictureFilter());

  Dialogs.OpenFiles.push_back("/pictures/items/gear.png");
  QTest::mouseDClick(o.Edit1, Qt::LeftButton);
  EXPECT_EQ(o.Edit1->text(), QStringLiteral("/pictures/items/gear.png"));
  EXPECT_EQ(w.ICON_PATH, QStringLiteral("/pictures/items/gear.png"));
  EXPECT_EQ(o.HLDFOLDER, QStringLiteral("/pictures/items/"));
}

}  // namespace
}  // namespace quillfer

// The options file across damage, copies of the working folder and texts longer than the
// fields of older files.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/record_file_repair.h"
#include "app/gui/options_window/share_tab.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/text_fit.h"
#include "child_process_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_inside.h"
#include "options_test_support.h"

namespace quillfer {
namespace {

using namespace records;

using OptionsFileTest = OptionsFixture;

// Copies every file and folder of from into to.
void CopyFolder(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
  }
}

// After the error box the window opened empty with Options disabled, and an equation typed and
// saved there was silently not stored.
TEST_F(OptionsFileTest, ADamagedOptionsFileIsKeptAsideAndWorkGoesOnWithTheDefaults) {
  struct TCase {
    const char* Name;
    std::function<void(const QString&)> Damage;
  };
  const std::vector<TCase> cases = {
      {"not a table",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("QFTB half a file");
       }},
      {"a table of another layout",
       [](const QString& path) {
         WriteTable(path, Groups::Fields(), {{{Groups::Name, "x"}}});
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const QString& name : QDir(Path("")).entryList({"*.cds*"}, QDir::Files))
      ASSERT_TRUE(QFile::remove(Path(name)));
    QDir(Path("Files")).removeRecursively();
    Write({EquationRecord(1, "Area", "l*w")}, {VariableRecord(1, "Area", "l", 2)});
    c.Damage(Path(Options::File));
    const QByteArray damaged = FileBytes(Path(Options::File));
    // Area has no table in Files/: the folder of the tables is asked for, and Cancel keeps it.
    Dialogs.Folders.push_back(QString());
    TQuillfer1& w = Restart();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Text.startsWith("The file \"" + Path(Options::File) + "\" cannot be read"))
        << shown[0].Text.toStdString();
    EXPECT_TRUE(shown[0].Text.contains("It was kept as \"Options.cds.damaged\""));
    EXPECT_FALSE(shown[0].Text.contains(".).")) << "one full stop ends the reason";
    EXPECT_EQ(FileBytes(Path("Options.cds.damaged")), damaged) << "kept as it was";
    EXPECT_EQ(Work().Values.FONT_SIZE, 14) << "the default settings";
    EXPECT_EQ(Work().FILE_PATH, Path("Files") + "/");
    EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Area"))
        << "the record files are open";
    // A start ended without Quit leaves a record of every setting, which Options can change.
    EXPECT_EQ(StoredOptions()[Options::FontSize].toInt(), 14);

    // An equation typed and saved is stored.
    AddAndSave("Volume", {{"h", "3"}});
    QStringList names;
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      names << r[Header::FileName].toString();
    EXPECT_EQ(names, QStringList({"Area", "Volume"}));

    // Options works and its Save writes a new options file.
    ASSERT_TRUE(EquationsTab(w).OptnBtn()->isEnabled());
    TSetOptions1& o = OpenOptions();
    o.SpinBox3->setFocus();
    QTest::keyClick(o.SpinBox3, Qt::Key_Down);
    QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
    EXPECT_EQ(StoredOptions()[Options::PrntFactr].toInt(), 4);
    EXPECT_EQ(FileBytes(Path("Options.cds.damaged")), damaged);
    CloseWindow();
  }
}

// A bit flipped in the head of the options file (the list of its fields) cost every setting:
// the head is rebuilt and the settings kept, and the user is told.
TEST_F(OptionsFileTest, AnOptionsFileWithADamagedHeadKeepsItsSettings) {
  Write({EquationRecord(1, "Area", "l*w")}, {VariableRecord(1, "Area", "l", 2)}, {},
        {{Options::FontSize, 22}, {Options::StrtEquation, "Area"}});
  const QString path = Path(Options::File);
  WriteSealedTableFile(path, ReadTableFile(path));  // as every Save of the options leaves it
  QByteArray bytes = FileBytes(path);
  bytes[9] = static_cast<char>(bytes[9] ^ 0x10);  // the count of fields
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.startsWith("The file \"" + QDir::toNativeSeparators(path) +
                                       "\" cannot be read (the head of the file"))
      << shown[0].Text.toStdString();
  EXPECT_TRUE(shown[0].Text.contains("Its head was rebuilt")) << shown[0].Text.toStdString();
  EXPECT_EQ(FileBytes(path + ".damaged"), bytes) << "kept as it was";
  EXPECT_EQ(Work().Values.FONT_SIZE, 22) << "the settings are kept";
  EXPECT_EQ(StoredOptions()[Options::FontSize].toInt(), 22);
  Restart();
  EXPECT_TRUE(TakeDialogs().empty()) << "the next start is silent";
  CloseWindow();
}

const char* const kStopInRepair = "QF_STOP_IN_OPTIONS_REPAIR";

// The child's part of the test below: a start stopped once the damaged options file is kept.
TEST_F(OptionsFileTest, ChildIsStoppedInTheRepairOfTheOptionsFile) {
  if (!EnterChildFolder() || !qEnvironmentVariableIsSet(kStopInRepair))
    GTEST_SKIP() << "run by the test below only";
  RepairStepHook = [](int step) {
    if (step == 0) _exit(9);
  };
  Restart();
  _exit(0);
}

// A start stopped in the repair of a damaged options file had moved the file aside before a new
// one took its place: the next start found no options file, began with the defaults and said
// nothing. The file keeps its place until it is replaced: the next start repairs it again and
// tells it, keeping one copy of it.
TEST_F(OptionsFileTest, AStartStoppedInTheRepairLeavesItToTheNextStart) {
  Write({EquationRecord(1, "Area", "l*w")}, {VariableRecord(1, "Area", "l", 2)});
  {
    QFile file(Path(Options::File));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("QFTB half a file");
  }
  const QByteArray damaged = FileBytes(Path(Options::File));
  ASSERT_NO_FATAL_FAILURE(
      RunChildTest(QStringLiteral("OptionsFileTest.ChildIsStoppedInTheRepairOfTheOptionsFile"),
                   Path(""), {{kStopInRepair, QStringLiteral("1")}}));
  EXPECT_EQ(FileBytes(Path(Options::File)), damaged) << "in its place until replaced";

  // Area has no table in Files/: the folder of the tables is asked for, and Cancel keeps it.
  Dialogs.Folders.push_back(QString());
  Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << "the repair is told";
  EXPECT_TRUE(shown[0].Text.contains("It was kept as \"Options.cds.damaged\""))
      << shown[0].Text.toStdString();
  EXPECT_EQ(FileBytes(Path("Options.cds.damaged")), damaged);
  EXPECT_FALSE(QFile::exists(Path("Options.cds.damaged2"))) << "one copy of the damaged file";
  CloseWindow();
  EXPECT_FALSE(ReadTable(Path(Options::File)).isEmpty()) << "a new options file took its place";
}

// The next damaged file does not replace the one kept before.
TEST(DamagedFile, EachDamagedFileIsKeptUnderANameOfItsOwn) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("Options.cds");
  for (const char* bytes : {"first", "second"}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    SetDamagedFileAside(path);
  }
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(FileBytes(path + ".damaged"), "first");
  EXPECT_EQ(FileBytes(path + ".damaged2"), "second");
}

// A backup of folder A carried A's data folder in full; restored or copied into B, B read and
// wrote A's tables.
TEST_F(OptionsFileTest, ACopiedWorkingFolderWorksOnItsOwnDataTables) {
  ASSERT_TRUE(QDir().mkpath(Path("Tables")));
  WriteTable(Path("Tables/Area.cds"), DataTable::Fields({"l", "w"}),
             {{{"l", 2.0}, {"w", 5.0}, {"Result", 10.0}}});
  const QString picture = Path("Bmps/item.png");
  StartOnTwoEquations({{Options::FilePath, Path("Tables") + "/"},
                       {Options::IconPath, picture},
                       {Options::StrtEquation, "Area"}});
  TSetOptions1& o = OpenOptions();
  QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
  EXPECT_EQ(StoredOptions()[Options::FilePath].toString(), QStringLiteral("Tables/"));
  EXPECT_EQ(StoredOptions()[Options::IconPath].toString(), QStringLiteral("Bmps/item.png"));
  CloseWindow();

  QTemporaryDir copy;
  ASSERT_TRUE(copy.isValid());
  CopyFolder(Path(""), copy.path());
  ASSERT_TRUE(QDir::setCurrent(copy.path()));
  const QByteArray original = FileBytes(Path("Tables/Area.cds"));
  TQuillfer1& w = Open();
  EXPECT_EQ(Work().FILE_PATH, copy.filePath("Tables") + "/");
  EXPECT_EQ(Work().Values.ICON_PATH, copy.filePath("Bmps/item.png"));
  EXPECT_EQ(Inside(w).OpenTable()->Path(), copy.filePath("Tables/Area.cds"))
      << "the copy's own table is open";
  // A value saved in the copy reaches the copy's table only.
  TypeCell(0, 2, "9");
  Press(EquationsTab(w).SaveBtn());
  CloseWindow();
  EXPECT_EQ(ReadTable(copy.filePath("Tables/Area.cds")).value(0)["l"].toDouble(), 9.0);
  EXPECT_EQ(FileBytes(Path("Tables/Area.cds")), original);
}

// Options files written before folders were kept relative name the other folder's tables in
// full.
TEST_F(OptionsFileTest, AnOlderOptionsFileNamingAnotherWorkingFoldersTablesFallsBackToItsOwn) {
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  ASSERT_TRUE(QDir().mkpath(other.filePath("Files")));
  WriteTable(other.filePath(Header::File), Header::Fields(), {});
  const QString foreign = other.filePath("Files") + "/";
  StartOnTwoEquations({{Options::FilePath, foreign}});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "The options named the data folder \"" + foreign +
                               "\" of another working folder. This folder's own \"" +
                               Path("Files") + "/\" is used instead.");
  EXPECT_EQ(Work().FILE_PATH, Path("Files") + "/");
  EXPECT_TRUE(QDir(other.filePath("Files")).isEmpty()) << "nothing is written there";
}

// A start-up equation of 30 characters (names may have 50) was stored cut to 25, so another
// equation opened at the next start.
TEST_F(OptionsFileTest, ALongStartUpEquationIsStoredWholeAlsoOverAnOlderFile) {
  const QString longName = QStringLiteral("Thermal expansion of a steel");  // 28 characters
  Write({EquationRecord(1, "Area", "l*w"), EquationRecord(2, longName, "a*l*dt"),
         EquationRecord(3, longName.left(25), "x")});
  // An options file of the older layout, whose start-up equation kept 25 characters.
  QVector<TFieldDef> older = Options::Fields();
  for (TFieldDef& d : older)
    if (d.Name == Options::StrtEquation) d.Size = 25;
  WriteTable(Path(Options::File), older, {{{Options::StyleName, "Air.Style"}}});
  Restart();
  TSetOptions1& o = OpenOptions();
  ChooseInList(o.CMBFILE2, longName);
  QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
  EXPECT_EQ(StoredOptions()[Options::StrtEquation].toString(), longName);
  TQuillfer1& again = Restart();
  EXPECT_EQ(EquationsTab(again).Edit2()->text(), longName);
}

// The user name was cut to 25 characters without a word.
TEST_F(OptionsFileTest, AUserNameLongerThanTheFieldIsRefusedWhereItIsTyped) {
  TQuillfer1& w = StartOnTwoEquations();
  TSetOptions1& o = OpenOptions();
  ClickTab(o, o.TabItemShare);
  QLineEdit* user = SharePage(w)->Edit34;
  Retype(user, QString(25, QLatin1Char('u')));
  EXPECT_TRUE(TakeDialogs().empty());
  QTest::keyClicks(user, "v");
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, TextTooLongMessage("The LAN User Name", 25));
  EXPECT_EQ(user->text(), QString(25, QLatin1Char('u'))) << "the key was refused, nothing cut";
  QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
  EXPECT_EQ(StoredOptions()[Options::LocalUser].toString(), QString(25, QLatin1Char('u')));
}

}  // namespace
}  // namespace quillfer

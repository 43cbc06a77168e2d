// Changing the folder of the data tables moves them, with the options file, in one commit.
#include "app/core/workspace/data_folder.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTableView>
#include <QTemporaryDir>

#include "app/gui/options_window/data_folder_move.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "child_process_support.h"
#include "data_tab_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "options_test_support.h"

namespace quillfer {
namespace {

using namespace records;

class DataFolderTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
    WriteTable(Path("Files/Area.cds"), DataTable::Fields({"l"}),
               {{{"l", 1.0}, {"Result", 1.0}},
                {{"l", 2.0}, {"Result", 2.0}},
                {{"l", 3.0}, {"Result", 3.0}}});
    WriteTable(Path("Files/Volume.cds"), DataTable::Fields({"h"}), {{{"h", 9.0}}});
    WriteTable(Path("Files/Old@1.cds"), DataTable::Fields({"x"}), {});
    for (const QString& name : Tables) Before[name] = ReadTable(Path("Files/" + name));
  }
  // Area's data table is open on the Data tab once the window is started.
  TQuillfer1& StartOnAreaAndVolume() {
    return StartOnTwoEquations(
        {{Options::StyleName, "Air.Style"}, {Options::StrtEquation, "Area"}});
  }
  // The tables are in folder, record by record as they were, and nowhere else.
  void ExpectTablesIn(const QString& folder, const QString& elsewhere) {
    for (const QString& name : Tables) {
      EXPECT_EQ(ReadTable(folder + name), Before[name]) << (folder + name).toStdString();
      EXPECT_FALSE(QFile::exists(elsewhere + name)) << (elsewhere + name).toStdString();
    }
  }
  // The Data tab shows Area's rows from the folder.
  void ExpectAreaShownFrom(const QString& folder) {
    EXPECT_EQ(Inside(*Window).OpenTable()->Table().FileName(), folder + "Area.cds");
    EXPECT_EQ(DataTab(*Window).StrGrid2()->model()->rowCount(), 3)
        << "the user's rows, not a fresh table";
  }
  const QStringList Tables = {"Area.cds", "Old@1.cds", "Volume.cds"};
  QMap<QString, QList<QVariantMap>> Before;
};

// Changing "Location for Detail Files" stranded every table: the Data tab showed fresh 1-row
// tables.
TEST_F(DataFolderTest, TheTablesMoveWithTheFolderAndTheDataTabShowsThem) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  // Another disk where there is one: the tables are copied there, then removed here.
  std::unique_ptr<QTemporaryDir> otherDisk;
  if (QStorageInfo("/dev/shm").isValid() &&
      QStorageInfo("/dev/shm").device() != QStorageInfo(Path("")).device())
    otherDisk = std::make_unique<QTemporaryDir>("/dev/shm/quillfer-XXXXXX");
  struct TCase {
    const char* Name;
    QString Folder;  // as typed
    QString Full;
    QString Stored;
  };
  std::vector<TCase> cases = {
      {"inside the working folder", "Tables", Path("Tables") + "/", "Tables/"},
      {"outside it", outside.path(), outside.path() + "/", outside.path() + "/"}};
  if (otherDisk && otherDisk->isValid())
    cases.push_back(
        {"on another disk", otherDisk->path(), otherDisk->path() + "/", otherDisk->path() + "/"});
  QString from = Path("Files") + "/";
  ASSERT_TRUE(QDir().mkpath(Path("Tables")));
  StartOnAreaAndVolume();
  ExpectAreaShownFrom(from);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialogs.Answers.push_back(TModalResult::mrYes);
    SaveWithDataFolder(c.Folder);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, MoveTablesQuestion(3, from, c.Full));
    EXPECT_FALSE(Options().isVisible());
    EXPECT_EQ(Work().FILE_PATH, c.Full);
    EXPECT_EQ(StoredOptions()[Options::FilePath].toString(), c.Stored);
    ExpectTablesIn(c.Full, from);
    ExpectAreaShownFrom(c.Full);
    EXPECT_TRUE(QDir(from).entryList({"*.qftmp"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(c.Full).entryList({"*.qftmp"}, QDir::Files).isEmpty());
    from = c.Full;
  }
  // The next start works on the tables where they went.
  Restart();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(Work().FILE_PATH, from);
  ExpectAreaShownFrom(from);
  CloseWindow();  // while its data folder is there
}

TEST_F(DataFolderTest, DecliningOrAFolderHoldingTablesOfTheSameNamesMovesNothing) {
  ASSERT_TRUE(QDir().mkpath(Path("Taken")));
  WriteTable(Path("Taken/Volume.cds"), DataTable::Fields({"v"}), {});
  ASSERT_TRUE(QDir().mkpath(Path("Tables")));
  StartOnAreaAndVolume();
  const QByteArray options = FileBytes(Path(Options::File));
  struct TCase {
    const char* Name;
    QString Folder;
    std::optional<TModalResult> Answer;
    QString Message;
  };
  for (const TCase& c :
       {TCase{"declined", "Tables", TModalResult::mrNo,
              MoveTablesQuestion(3, Path("Files") + "/", Path("Tables") + "/")},
        TCase{"tables of the same names there", "Taken", std::nullopt,
              "The folder \"" + Path("Taken") +
                  "/\" already holds data tables of the same names (Volume.cds). Nothing was "
                  "moved: please choose another folder, or move those tables away first."}}) {
    SCOPED_TRACE(c.Name);
    if (c.Answer) Dialogs.Answers.push_back(*c.Answer);
    SaveWithDataFolder(c.Folder);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, c.Message);
    EXPECT_TRUE(Options().isVisible()) << "the window stays open";
    EXPECT_EQ(Options().Edit2->text(), Work().FILE_PATH) << "it shows the folder in use again";
    EXPECT_EQ(Work().FILE_PATH, Path("Files") + "/");
    ExpectTablesIn(Path("Files") + "/", Path("Tables") + "/");
    ExpectAreaShownFrom(Path("Files") + "/");
    EXPECT_EQ(FileBytes(Path(Options::File)), options);
  }
}

// A data folder that was the working folder itself (allowed before) holds the record files too;
// moving the tables out of it leaves them where they are.
TEST_F(DataFolderTest, MovingOutOfTheWorkingFolderLeavesTheRecordFilesThere) {
  ASSERT_TRUE(QDir().mkpath(Path("Tables")));
  WriteTable(Path("Old.cds"), DataTable::Fields({"x"}), {{{"x", 4.0}}});
  const QList<QVariantMap> old = ReadTable(Path("Old.cds"));
  StartOnTwoEquations({{Options::FilePath, Path("") + "/"}});
  Dialogs.Answers.push_back(TModalResult::mrYes);
  SaveWithDataFolder("Tables");
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  // Old.cds and the table made for the equation opened first.
  EXPECT_EQ(shown[0].Text, MoveTablesQuestion(2, Path("") + "/", Path("Tables") + "/"));
  EXPECT_EQ(ReadTable(Path("Tables/Old.cds")), old);
  for (const QString name : {Header::File, Variables::File, Options::File})
    EXPECT_TRUE(QFile::exists(Path(name))) << name.toStdString();
  EXPECT_EQ(EquationsTab(Restart()).Edit2()->text(), QStringLiteral("Area"));
}

// A damaged options file forgot a data folder outside the working folder: Files/ was read
// instead, and the user's 3-row table was shown, and written, as a new 1-row table there.
TEST_F(DataFolderTest, ADamagedOptionsFileKeepsTheDataFolderItNamed) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString folder = outside.path() + "/";
  for (const QString& name : Tables)
    ASSERT_TRUE(QFile::rename(Path("Files/" + name), folder + name));
  Write({EquationRecord(1, "Area", "l"), EquationRecord(2, "Volume", "h")},
        {VariableRecord(1, "Area", "l", 2), VariableRecord(2, "Volume", "h", 3)}, {},
        {{Options::StrtEquation, "Area"}, {Options::FilePath, folder}});
  QByteArray bytes = FileBytes(Path(Options::File));
  // Cut within its one record: the settings cannot be kept, the folder's name still reads.
  bytes.truncate(TableFileExtent(Path(Options::File)).BaseEnd - 4);
  {
    QFile cut(Path(Options::File));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(bytes);
  }
  Open();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.contains("kept as \"Options.cds.damaged\""));
  EXPECT_TRUE(shown[0].Text.endsWith(" The data tables are still read from \"" +
                                     QDir::toNativeSeparators(folder) + "\", the folder it named."))
      << shown[0].Text.toStdString();
  EXPECT_EQ(Work().FILE_PATH, folder);
  ExpectAreaShownFrom(folder);
  EXPECT_FALSE(QFile::exists(Path("Files/Area.cds"))) << "no new table in place of the user's";
  CloseWindow();
  Open();
  EXPECT_TRUE(TakeDialogs().empty()) << "the next start is silent";
  EXPECT_EQ(Work().FILE_PATH, folder) << "and reads the same folder";
  ExpectAreaShownFrom(folder);
  CloseWindow();  // while the folder is there
}

const QString kChildTest =
    QStringLiteral("DataFolderTest.ChildOfTheCrashTestsStopsItsMoveWhereItIsTold");
const QString kChildTo = QStringLiteral("QF_CHILD_TO");      // the folder the tables move to
const QString kChildStop = QStringLiteral("QF_CHILD_STOP");  // the table's copy it ends before
const QString kChildStep = QStringLiteral("QF_CHILD_STEP");  // else the move's step it ends at

// The child's part of the crash tests below: the move of the tables of the working folder it is
// given, ended where it is told.
TEST_F(DataFolderTest, ChildOfTheCrashTestsStopsItsMoveWhereItIsTold) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run by the crash tests only";
  const QString stop = qEnvironmentVariable(kChildStop.toLatin1().constData());
  const int crashAt = qEnvironmentVariableIntValue(kChildStep.toLatin1().constData());
  Open();
  if (!stop.isEmpty())
    TFileCommit::WriteHook = [stop](const QString& target) {
      if (target.endsWith(QLatin1Char('/') + stop)) _exit(9);
    };
  else
    TFileCommit::StepHook = [crashAt](int step) {
      if (step == crashAt) _exit(9);
    };
  Dialogs.Answers.push_back(TModalResult::mrYes);
  SaveWithDataFolder(qEnvironmentVariable(kChildTo.toLatin1().constData()));
  _exit(0);
}

// An options file naming a data folder outside the working folder was replaced by bytes that
// tell no folder: Files/ was read instead and a new 1-row Area.cds written and shown there; the
// new options file held no record, so after a start ended without Quit, Options was disabled.
class LostOptionsTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    ASSERT_TRUE(Outside.isValid());
    for (const QString& name : Tables)
      ASSERT_TRUE(QFile::rename(Path("Files/" + name), Folder + name));
    Write({EquationRecord(1, "Area", "l"), EquationRecord(2, "Volume", "h")},
          {VariableRecord(1, "Area", "l", 2), VariableRecord(2, "Volume", "h", 3)}, {},
          {{Options::StrtEquation, "Area"}, {Options::FilePath, Folder}});
    QByteArray junk(static_cast<int>(FileBytes(Path(Options::File)).size()), '\0');
    for (int i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 97 + 13) % 251);
    QFile file(Path(Options::File));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(junk);
  }
  // The start's one message, which asks for the folder in the window that follows.
  void ExpectAskedForTheFolder() {
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Text.startsWith("The file \"" + Path(Options::File) +
                                         "\" cannot be read (it does not hold a table of "
                                         "Quillfer). It was kept as \"Options.cds.damaged\"."))
        << shown[0].Text.toStdString();
    EXPECT_EQ(shown[0].Text.count(QString(Options::File)), 2) << "named once, and once as kept";
    EXPECT_TRUE(shown[0].Text.contains("please choose the folder that holds them"));
    EXPECT_FALSE(Dialogs.LastFolderTitle.isEmpty());
  }
  QTemporaryDir Outside;
  const QString Folder = Outside.path() + "/";
};

TEST_F(LostOptionsTest, TheUserIsAskedForTheDataFolderAndNoTableIsMadeBefore) {
  Dialogs.Folders.push_back(Outside.path());
  Open();
  ExpectAskedForTheFolder();
  EXPECT_EQ(Work().FILE_PATH, Folder);
  ExpectAreaShownFrom(Folder);
  EXPECT_TRUE(QDir(Path("Files")).entryList(QDir::Files).isEmpty())
      << "no new table in place of the user's";
  // Read while the program runs, as a start ended without Quit leaves it.
  EXPECT_EQ(StoredOptions()[Options::FilePath].toString(), Folder);
  CloseWindow();
  TQuillfer1& again = Open();
  EXPECT_TRUE(TakeDialogs().empty()) << "the next start is silent";
  EXPECT_EQ(Work().FILE_PATH, Folder);
  EXPECT_TRUE(EquationsTab(again).OptnBtn()->isEnabled());
  ExpectAreaShownFrom(Folder);
  CloseWindow();
}

// Cancel keeps Files/, where Area is given a new table; choosing the user's folder later in
// Options was refused over that table, which the user had to delete by hand.
TEST_F(LostOptionsTest, AfterCancelTheUsersFolderCanStillBeChosenInOptions) {
  Dialogs.Folders.push_back(QString());
  TQuillfer1& w = Open();
  ExpectAskedForTheFolder();
  EXPECT_EQ(Work().FILE_PATH, Path("Files") + "/");
  EXPECT_TRUE(QFile::exists(Path("Files/Area.cds"))) << "made from the equation's own values";
  ASSERT_TRUE(EquationsTab(w).OptnBtn()->isEnabled())
      << "the new options file holds a record at once";
  EXPECT_EQ(StoredOptions()[Options::FilePath].toString(), QStringLiteral("Files/"));
  SaveWithDataFolder(Outside.path());
  EXPECT_TRUE(TakeDialogs().empty()) << "no refusal, and nothing else to move";
  EXPECT_EQ(Work().FILE_PATH, Folder);
  ExpectAreaShownFrom(Folder);
  EXPECT_TRUE(DataTableFiles(Path("Files")).isEmpty()) << "the table made there gave way";
  EXPECT_EQ(ReadTable(Folder + "Volume.cds"), Before["Volume.cds"]);
  EXPECT_EQ(StoredOptions()[Options::FilePath].toString(), Folder);
}

// A table the user wrote rows into is no table the program made: the move is still refused.
TEST_F(LostOptionsTest, ATableWithTheUsersRowsIsNotGivenUp) {
  Dialogs.Folders.push_back(QString());
  Open();
  TakeDialogs();
  CloseWindow();
  WriteTable(Path("Files/Area.cds"), DataTable::Fields({"l"}),
             {{{"l", 5.0}, {"Result", 5.0}}, {{"l", 6.0}, {"Result", 6.0}}});
  Open();
  SaveWithDataFolder(Outside.path());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.contains("already holds data tables of the same names (Area.cds)"));
  EXPECT_EQ(Work().FILE_PATH, Path("Files") + "/");
  EXPECT_EQ(ReadTable(Path("Files/Area.cds")).size(), 2);
  for (const QString& name : Tables) EXPECT_EQ(ReadTable(Folder + name), Before[name]);
}

// How the run that answered Cancel ended: with Quit, or killed.
class LostOptionsLaterRunTest : public LostOptionsTest,
                                public ::testing::WithParamInterface<bool> {};

const QString kChildAfterCancel =
    QStringLiteral("LostOptionsLaterRunTest.ChildAnswersCancelOpensBothEquationsAndIsKilled");

// The child's part of the test below: the start answered with Cancel, both equations opened (which
// makes their tables in Files/), and the program killed before the folder is chosen.
TEST_F(LostOptionsLaterRunTest, ChildAnswersCancelOpensBothEquationsAndIsKilled) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run by the test of a later run only";
  Dialogs.Folders.push_back(QString());
  Open();
  ClickTreeItem(2);
  Outside.remove();  // this child's own, unused
  _exit(QFile::exists("Files/Area.cds") && QFile::exists("Files/Volume.cds") ? 9 : 1);
}

// The tables made after Cancel gave way to the user's own only in the run that made them: once
// the program was quit or killed, choosing the user's folder in Options was refused ("already
// holds data tables of the same names") in every later run, and the user's tables could not be
// reached at all.
TEST_P(LostOptionsLaterRunTest, TheTablesMadeAfterCancelGiveWayToTheUsersOwn) {
  if (GetParam()) {
    ASSERT_NO_FATAL_FAILURE(RunChildTest(kChildAfterCancel, Path(""), {}));
  } else {
    Dialogs.Folders.push_back(QString());
    Open();
    ExpectAskedForTheFolder();
    ClickTreeItem(2);
    CloseWindow();
  }
  ASSERT_EQ(DataTableFiles(Path("Files")), QStringList({"Area.cds", "Volume.cds"}));
  TQuillfer1& w = Open();
  EXPECT_TRUE(TakeDialogs().empty()) << "the next start is silent";
  ASSERT_EQ(Work().FILE_PATH, Path("Files") + "/");
  EXPECT_EQ(DataTab(w).StrGrid2()->model()->rowCount(), 1)
      << "the table made after Cancel is shown";
  SaveWithDataFolder(Outside.path());
  EXPECT_TRUE(TakeDialogs().empty()) << "no refusal, and nothing else to move";
  EXPECT_EQ(Work().FILE_PATH, Folder);
  EXPECT_EQ(StoredOptions()[Options::FilePath].toString(), Folder);
  ExpectAreaShownFrom(Folder);
  EXPECT_TRUE(DataTableFiles(Path("Files")).isEmpty()) << "the tables made there gave way";
  for (const QString& name : Tables) EXPECT_EQ(ReadTable(Folder + name), Before[name]);
  Restart();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(Work().FILE_PATH, Folder);
  ExpectAreaShownFrom(Folder);
  CloseWindow();  // while the folder is there
}

INSTANTIATE_TEST_SUITE_P(QuitOrKilled, LostOptionsLaterRunTest, ::testing::Bool());

// A value the user typed into the mirror row of the table made after Cancel was lost when the
// user's folder was chosen in the same run: the table gave way for holding one row only.
TEST_F(LostOptionsTest, AMirrorRowTheUserChangedIsNotGivenUp) {
  Dialogs.Folders.push_back(QString());
  TQuillfer1& w = Open();
  ExpectAskedForTheFolder();
  CurrentEquationFixture::ClickTab(1);  // the Data tab
  QAbstractItemModel* grid = DataTab(w).StrGrid2()->model();
  int column = -1;
  for (int c = 0; c < grid->columnCount(); ++c)
    if (grid->headerData(c, Qt::Horizontal).toString() == "l") column = c;
  ASSERT_GE(column, 0);
  grid_input::TypeIntoCell(DataTab(w).StrGrid2(), 0, column, "5");
  SaveWithDataFolder(Outside.path());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.contains("already holds data tables of the same names (Area.cds)"))
      << shown[0].Text.toStdString();
  EXPECT_EQ(Work().FILE_PATH, Path("Files") + "/");
  CloseWindow();
  const QList<QVariantMap> kept = ReadTable(Path("Files/Area.cds"));
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0]["l"], QVariant(5.0)) << "the value typed stays";
  for (const QString& name : Tables) EXPECT_EQ(ReadTable(Folder + name), Before[name]);
}

// In a later run, with the options naming Files/: Files/Area.cds gives way to the user's Area.cds
// only when it holds nothing but what Area's records hold (l = 2, result 0).
TEST_F(LostOptionsTest, OnlyATableHoldingNoMoreThanTheRecordsGivesWay) {
  QVector<TFieldDef> withNotes = DataTable::Fields({"l"});
  withNotes.insert(2, TFieldDef{"Notes", TFieldType::ftString, 40});
  struct TCase {
    const char* Name;
    QVector<TFieldDef> Fields;
    QList<QVariantMap> Rows;
    bool GivesWay;
  };
  const std::vector<TCase> cases{
      {"the row the program makes",
       DataTable::Fields({"l"}),
       {{{"l", 2.0}, {"Result", 0.0}}},
       true},
      {"no row", DataTable::Fields({"l"}), {}, true},
      {"an empty column of no variable",
       DataTable::Fields({"l", "w"}),
       {{{"l", 2.0}, {"Result", 0.0}}},
       true},
      {"another value", DataTable::Fields({"l"}), {{{"l", 5.0}, {"Result", 0.0}}}, false},
      {"another result", DataTable::Fields({"l"}), {{{"l", 2.0}, {"Result", 7.0}}}, false},
      {"an emptied value", DataTable::Fields({"l"}), {{{"Result", 0.0}}}, false},
      {"a value of no variable",
       DataTable::Fields({"l", "w"}),
       {{{"l", 2.0}, {"w", 4.0}, {"Result", 0.0}}},
       false},
      {"a note", withNotes, {{{"l", 2.0}, {"Notes", "measured"}, {"Result", 0.0}}}, false},
      {"a row of the user's",
       DataTable::Fields({"l"}),
       {{{"ID", 2}, {"l", 2.0}, {"Result", 0.0}}},
       false},
      {"a second row",
       DataTable::Fields({"l"}),
       {{{"l", 2.0}, {"Result", 0.0}}, {{"l", 2.0}, {"Result", 0.0}}},
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const QString& name : DataTableFiles(Path("Files")))
      ASSERT_TRUE(QFile::remove(Path("Files/" + name)));
    WriteTable(Path("Files/Area.cds"), c.Fields, c.Rows);
    const QList<QVariantMap> written = ReadTable(Path("Files/Area.cds"));
    // Volume's table is made from its records at the start, and gives way too.
    Write({EquationRecord(1, "Area", "l"), EquationRecord(2, "Volume", "h")},
          {VariableRecord(1, "Area", "l", 2), VariableRecord(2, "Volume", "h", 3)}, {},
          {{Options::StrtEquation, "Volume"}, {Options::FilePath, "Files/"}});
    Open();
    ASSERT_EQ(Work().FILE_PATH, Path("Files") + "/");
    ASSERT_TRUE(QFile::exists(Path("Files/Volume.cds")));
    SaveWithDataFolder(Outside.path());
    const auto shown = TakeDialogs();
    if (c.GivesWay) {
      EXPECT_TRUE(shown.empty()) << shown[0].Text.toStdString();
      EXPECT_EQ(Work().FILE_PATH, Folder);
      EXPECT_TRUE(DataTableFiles(Path("Files")).isEmpty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(shown[0].Text.contains("the same names (Area.cds). Nothing was moved"))
          << shown[0].Text.toStdString();
      EXPECT_EQ(Work().FILE_PATH, Path("Files") + "/");
      EXPECT_EQ(ReadTable(Path("Files/Area.cds")), written) << "nothing overwritten";
    }
    for (const QString& name : Tables) EXPECT_EQ(ReadTable(Folder + name), Before[name]);
    CloseWindow();
  }
}

// A crash at each step of the move, played by ending a child process there: the next start
// finds the tables and the options both in the old folder or both in the new one.
class DataFolderCrashTest : public DataFolderTest, public ::testing::WithParamInterface<int> {};

TEST_P(DataFolderCrashTest, TheNextStartFindsTheTablesWhereTheOptionsSayTheyAre) {
  ASSERT_TRUE(QDir().mkpath(Path("Tables")));
  const int crashAt = GetParam();
  StartOnAreaAndVolume();
  CloseWindow();
  ASSERT_NO_FATAL_FAILURE(
      RunChildTest(kChildTest, Path(""),
                   {{kChildTo, QStringLiteral("Tables")}, {kChildStep, QString::number(crashAt)}}));
  Restart();
  const auto shown = TakeDialogs();
  const bool moved = crashAt >= 0;  // the journal was written: the move is completed
  const QString to = Path("Tables") + "/", from = Path("Files") + "/";
  ASSERT_EQ(shown.size(), 1u) << "the user is told what became of the move";
  const QString action = "the move of the data tables to \"" + to + "\"";
  EXPECT_EQ(shown[0].Text,
            moved ? "Quillfer was stopped during " + action + ". It was completed now."
                  : "Quillfer was stopped during " + action +
                        " before any file was changed: it did not happen, and its temporary "
                        "files were removed.");
  EXPECT_EQ(Work().FILE_PATH, moved ? to : from);
  ExpectTablesIn(moved ? to : from, moved ? from : to);
  ExpectAreaShownFrom(moved ? to : from);
  for (const QString& folder : {Path(""), from, to})
    EXPECT_TRUE(QDir(folder).entryList({"*.qftmp", "*.qfjournal"}, QDir::Files).isEmpty())
        << folder.toStdString();
}

// The same crashes where the new folder already holds Volume's table, and Files/ a table of
// Volume holding only its records' values, which gives way: it is removed with the move, never
// without it.
class DataFolderGivingWayCrashTest : public DataFolderTest,
                                     public ::testing::WithParamInterface<int> {};

TEST_P(DataFolderGivingWayCrashTest, TheTableGivingWayGoesOnlyWithTheMove) {
  ASSERT_TRUE(QDir().mkpath(Path("Tables")));
  ASSERT_TRUE(QFile::rename(Path("Files/Volume.cds"), Path("Tables/Volume.cds")));
  WriteTable(Path("Files/Volume.cds"), DataTable::Fields({"h"}), {{{"h", 3.0}, {"Result", 0.0}}});
  const QList<QVariantMap> mirror = ReadTable(Path("Files/Volume.cds"));
  const int crashAt = GetParam();
  StartOnAreaAndVolume();
  CloseWindow();
  ASSERT_NO_FATAL_FAILURE(
      RunChildTest(kChildTest, Path(""),
                   {{kChildTo, QStringLiteral("Tables")}, {kChildStep, QString::number(crashAt)}}));
  Restart();
  ASSERT_EQ(TakeDialogs().size(), 1u) << "the user is told what became of the move";
  const bool moved = crashAt >= 0;
  const QString to = Path("Tables") + "/", from = Path("Files") + "/";
  EXPECT_EQ(Work().FILE_PATH, moved ? to : from);
  for (const QString& name : Tables)
    EXPECT_EQ(ReadTable((moved || name == "Volume.cds" ? to : from) + name), Before[name])
        << name.toStdString();
  EXPECT_EQ(DataTableFiles(from),
            moved ? QStringList() : QStringList({"Area.cds", "Old@1.cds", "Volume.cds"}));
  if (!moved) {
    EXPECT_EQ(ReadTable(from + "Volume.cds"), mirror);
  }
  ExpectAreaShownFrom(moved ? to : from);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, DataFolderGivingWayCrashTest,
                         ::testing::Values(-1, 0, 1, 2, 3));

// A move to another disk killed while it copied left a copy ("*.qftmp") in the target folder,
// while the next start said that its temporary files were removed.
TEST_F(DataFolderTest, AMoveToAnotherDiskKilledWhileItCopiesLeavesNoCopyThere) {
  if (!QStorageInfo("/dev/shm").isValid() ||
      QStorageInfo("/dev/shm").device() == QStorageInfo(Path("")).device())
    GTEST_SKIP() << "no second file system to move to";
  QTemporaryDir otherDisk("/dev/shm/quillfer-XXXXXX");
  ASSERT_TRUE(otherDisk.isValid());
  const QString to = otherDisk.path() + "/", from = Path("Files") + "/";
  StartOnAreaAndVolume();
  CloseWindow();
  // Stopped before the last table's copy, the others copied.
  ASSERT_NO_FATAL_FAILURE(
      RunChildTest(kChildTest, Path(""),
                   {{kChildTo, otherDisk.path()}, {kChildStop, QStringLiteral("Volume.cds")}}));
  Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "Quillfer was stopped during the move of the data tables to \"" + to +
                               "\" before any file was changed: it did not happen, and its "
                               "temporary files were removed.");
  EXPECT_TRUE(QDir(to).entryList(QDir::Files).isEmpty())
      << QDir(to).entryList(QDir::Files).join(' ').toStdString();
  EXPECT_EQ(Work().FILE_PATH, from);
  ExpectTablesIn(from, to);
}

// The child's part of the test below: the tables of the working folder it is given moved to a
// disk too small for them.
TEST_F(DataFolderTest, ChildOnASmallDiskMovesTablesLargerThanItsRoom) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a small disk only";
  const QString to = qEnvironmentVariable("QF_SMALL_DISK") + "/";
  ASSERT_EQ(QStorageInfo(to).bytesTotal(), 2 << 20) << "the small disk is there";
  Open();
  Dialogs.Answers.push_back(TModalResult::mrYes);
  SaveWithDataFolder(to);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);  // the question, then what became of the move
  EXPECT_EQ(shown[1].Text, "The disk holding \"" + QDir::toNativeSeparators(to + "Big.cds") +
                               "\" is full: nothing was saved. Every file is as it was before the "
                               "action. Please make room on it and try again.");
  EXPECT_TRUE(QDir(to).entryList(QDir::Files).isEmpty()) << "no copy is left there";
  // The window still showed the failed target as the folder of the tables.
  EXPECT_TRUE(Options().isVisible()) << "the window stays open";
  EXPECT_EQ(Options().Edit2->text(), Work().FILE_PATH) << "it shows the folder in use again";
  CloseWindow();
}

// A move of the data tables to a disk without room for them said "Cannot copy ... to ...": no
// word of the disk, nor of what became of the tables.
TEST_F(DataFolderTest, AMoveToADiskWithoutRoomSaysThatTheDiskIsFull) {
  // About 3.5 MiB, more than the disk holds.
  QList<QVariantMap> rows;
  for (int r = 0; r < 150000; ++r) rows << QVariantMap{{"l", r}, {"Result", r * 0.5}};
  WriteTable(Path("Files/Big.cds"), DataTable::Fields({"l"}), rows);
  ASSERT_GT(QFileInfo(Path("Files/Big.cds")).size(), 3 << 20);
  StartOnAreaAndVolume();
  CloseWindow();
  QTemporaryDir disk;
  const QString output = RunChildTestOnSmallDisk(
      "DataFolderTest.ChildOnASmallDiskMovesTablesLargerThanItsRoom", Path(""), disk.path());
  if (output.isEmpty()) GTEST_SKIP() << "no small disk can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  EXPECT_EQ(ReadTable(Path("Files/Big.cds")).size(), 150000) << "the tables stay where they were";
}

// Before the journal, then each of the three tables' moves and the options file.
INSTANTIATE_TEST_SUITE_P(EveryStep, DataFolderCrashTest, ::testing::Values(-1, 0, 1, 2, 3));

}  // namespace
}  // namespace quillfer

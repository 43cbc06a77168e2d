// A record file that cannot be read at start-up is reported by name, kept aside, and replaced by
// a new empty one; the program then works and Quit closes it. A zero-byte EqtnMtch.cds made
// every action fail with "Cannot perform this operation on a closed dataset", and Quit did not
// close the program.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include "app/core/equations/record_layouts.h"
#include "app/gui/groups_window/groups_window.h"
#include "app/platform/file_commit.h"
#include "appended_changes_support.h"
#include "child_process_support.h"
#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/groups_window_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

class DamagedRecordFileTest : public CurrentEquationFixture {
 protected:
  // After the records of lost equations went aside, a new "Area" holds only what was typed: no
  // old variable, link or row comes back with its name or ID.
  void SaveANewAreaOfOnlyWhatIsTyped() {
    AddAndSave("Area", {{"w", "3"}});
    EXPECT_TRUE(TakeDialogs().empty());
    const QList<QVariantMap> saved = ReadTable(Path(records::Variables::File));
    ASSERT_EQ(saved.size(), 1) << "only what was typed";
    EXPECT_EQ(saved[0][records::Variables::VarName].toString(), "w");
    const QString links = Path(records::Links::File);
    EXPECT_TRUE(!QFile::exists(links) || ReadTable(links).isEmpty());
  }

  // Area (x, y) opened at start and Tank (v), with a Files folder for Area's table.
  void WriteAreaAndTank() {
    Write({EquationRecord(1, "Area", "x*y"), EquationRecord(2, "Tank", "v")},
          {VariableRecord(1, "Area", "x", 4), VariableRecord(1, "Area", "y", 5),
           VariableRecord(2, "Tank", "v", 2)},
          {}, {{records::Options::StrtEquation, "Area"}});
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
  }
};

TEST_F(DamagedRecordFileTest, AnUnreadableFileIsKeptAsideAndReplacedAndTheProgramWorks) {
  // A table of another layout in the file's place, as a wrong copy would leave it.
  TTableFileContent groups{Groups::Fields(), 1, {}};
  const QString otherLayout = Path("other.cds");
  WriteTableFile(otherLayout, groups);
  const QByteArray otherTable = FileBytes(otherLayout);
  const struct {
    const char* What;
    QByteArray Bytes;
  } contents[] = {{"empty", QByteArray()},
                  {"cut short", QByteArray("QFTB\x00\x01", 6)},
                  {"another layout", otherTable}};
  for (const QString& file :
       {QString(Header::File), QString(Variables::File), QString(Links::File)})
    for (const auto& c : contents) {
      SCOPED_TRACE((file + " " + c.What).toStdString());
      Write({EquationRecord(1, "Area", "r"), EquationRecord(2, "Circle", "d")},
            {VariableRecord(1, "Area", "r", 1), VariableRecord(2, "Circle", "d", 2)},
            {LinkRecord(1, 2, "r")});
      QFile::remove(Path(file + ".damaged"));
      {
        QFile damaged(Path(file));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.Bytes);
      }
      TQuillfer1& w = Restart();
      const auto shown = TakeDialogs();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("The file \"%1\" cannot be read")
                                               .arg(QDir::toNativeSeparators(Path(file)))))
          << shown[0].Text.toStdString();
      EXPECT_TRUE(shown[0].Text.contains(QStringLiteral("kept as \"%1.damaged\"").arg(file)));
      EXPECT_EQ(FileBytes(Path(file + ".damaged")), c.Bytes) << "kept as it was";
      EXPECT_TRUE(ReadTable(Path(file)).isEmpty()) << "a new, empty file in its place";

      AddAndSave("Tank", {{"v", "2"}});
      EXPECT_TRUE(TakeDialogs().empty());
      QStringList names;
      for (const QVariantMap& r : ReadTable(Path(Header::File)))
        names << r[Header::FileName].toString();
      EXPECT_TRUE(names.contains(QStringLiteral("Tank")));
      EXPECT_EQ(ReadTable(Path(Variables::File)).last()[Variables::VarName].toString(), "v");

      Press(EquationsTab(w).QuitBtn());
      EXPECT_FALSE(w.isVisible()) << "Quit closes";
      // The next start has nothing to report.
      Restart();
      EXPECT_TRUE(TakeDialogs().empty());
      CloseWindow();
    }
}

// Bytes of a table file cut off within its first record, as a copy cut short there leaves it:
// none of its records can be kept.
QByteArray CutShort(const QString& path) {
  QByteArray bytes = FileBytes(path);
  bytes.truncate(TTableFileReader(path).RecordAt() + 1);
  return bytes;
}

void Overwrite(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Flips a bit inside the file's last block of changes; the damaged bytes.
QByteArray DamageLastBlock(const QString& path) {
  QByteArray bytes = FileBytes(path);
  const qsizetype at = bytes.size() - 40;
  bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
  Overwrite(path, bytes);
  return bytes;
}

// What a start says of a file whose last block of changes is damaged and was cut off.
QString LastChangeLostText(const QString& path) {
  return "The file \"" + QDir::toNativeSeparators(path) +
         "\" cannot be read (the changes saved after its records are damaged). It was kept as \"" +
         QFileInfo(path).fileName() +
         ".damaged\". Its records were kept as they stood after the last change that could be "
         "read; the changes of the last save could not be read and are lost (the copy keeps what "
         "is left of them).";
}

// A damaged groups file showed the reader's raw error at every start and kept the groups window
// from opening; it is handled as every record file is.
TEST_F(DamagedRecordFileTest, AnUnreadableGroupsFileIsKeptAsideAndTheDefaultGroupsTakeItsPlace) {
  WriteTable(Path("links.cds"), Links::Fields(), {});
  const struct {
    const char* What;
    QByteArray Bytes;
  } contents[] = {{"empty", QByteArray()},
                  {"another layout", FileBytes(Path("links.cds"))},
                  {"cut short", QByteArray()}};
  for (const auto& c : contents) {
    SCOPED_TRACE(c.What);
    Write({EquationRecord(1, "Area", "r")}, {VariableRecord(1, "Area", "r", 1)});
    QFile::remove(Path(QString(Groups::File) + ".damaged"));
    WriteTable(Path(Groups::File), Groups::Fields(), {{{Groups::Name, "Zoo"}}});
    const QByteArray bytes =
        QByteArray(c.What) == "cut short" ? CutShort(Path(Groups::File)) : c.Bytes;
    Overwrite(Path(Groups::File), bytes);
    TQuillfer1& w = Restart();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("The file \"%1\" cannot be read (")
                                             .arg(QDir::toNativeSeparators(Path(Groups::File)))))
        << shown[0].Text.toStdString();
    EXPECT_TRUE(shown[0].Text.contains("kept as \"Groups.cds.damaged\""));
    EXPECT_EQ(FileBytes(Path(QString(Groups::File) + ".damaged")), bytes);
    EXPECT_TRUE(Entries(EquationsTab(w).CMBGROUP()).contains("Algebra"))
        << "the default groups are offered";
    EXPECT_FALSE(ReadTable(Path(Groups::File)).isEmpty());

    QTest::mouseClick(EquationsTab(w).GrpBtn(), Qt::LeftButton);
    EXPECT_TRUE(GroupsWindow(w)->isVisible()) << "the groups window opens";
    EXPECT_TRUE(TakeDialogs().empty());
    GroupsWindow(w)->close();
    Restart();
    EXPECT_TRUE(TakeDialogs().empty()) << "the next start is silent";
    CloseWindow();
  }
}

// A data table cut short blocked every Save of its equation with the reader's error, and the
// Data tab asked to adjust a grid nobody had changed.
TEST_F(DamagedRecordFileTest, AnUnreadableDataTableIsKeptAsideAndItsEquationWorksAgain) {
  WriteAreaAndTank();
  const QString table = Path("Files/Area.cds");
  WriteTable(table, DataTable::Fields({"x", "y"}),
             {{{"x", 4.0}, {"y", 5.0}, {"Result", 20.0}},
              {{"x", 6.0}, {"y", 7.0}, {"Result", 42.0}},
              {{"x", 1.0}, {"y", 1.0}, {"Result", 1.0}}});
  const QByteArray damaged = CutShort(table);
  Overwrite(table, damaged);

  TQuillfer1& w = Restart();
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.startsWith(
      QStringLiteral("The file \"%1\" cannot be read (").arg(QDir::toNativeSeparators(table))))
      << shown[0].Text.toStdString();
  EXPECT_TRUE(shown[0].Text.endsWith(
      "). It was kept as \"Area.cds.damaged\". A new, empty data table was made for the "
      "equation \"Area\"."))
      << shown[0].Text.toStdString();
  EXPECT_EQ(FileBytes(table + ".damaged"), damaged) << "kept as it was";
  EXPECT_EQ(FieldNames(table), QStringList({"ID", "x", "y", "Result", "Date"}));

  // The equation can be changed and saved, and its Data tab opens without a question.
  TypeCell(0, 2, "9");
  Press(EquationsTab(w).SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(ReadTable(Path(Variables::File))[0][Variables::VarValue].toString(), "9");
  ClickTab(1);
  ClickTab(0);
  EXPECT_TRUE(TakeDialogs().empty());
  Restart();
  EXPECT_TRUE(TakeDialogs().empty()) << "the next start is silent";
  EXPECT_EQ(FileBytes(table + ".damaged"), damaged);
}

// A damaged equation file was replaced, but the variables, links and tables of the equations it
// held stayed: the first new equation took ID 1, an old link pointed at it, and a new "Area"
// was saved with the old variables and the old table.
TEST_F(DamagedRecordFileTest, TheRecordsOfTheLostEquationsAreSetAsideWithTheEquationFile) {
  Write({EquationRecord(1, "Area", "x*y"), EquationRecord(2, "Vol", "a*h")},
        {VariableRecord(1, "Area", "x", 4), VariableRecord(1, "Area", "y", 5),
         VariableRecord(2, "Vol", "a", 20), VariableRecord(2, "Vol", "h", 2)},
        {LinkRecord(2, 1, "a")});
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  WriteTable(
      Path("Files/Area.cds"), DataTable::Fields({"x", "y"}),
      {{{"x", 4.0}, {"y", 5.0}, {"Result", 20.0}}, {{"x", 6.0}, {"y", 7.0}, {"Result", 42.0}}});
  WriteTable(Path("Files/Area@1.cds"), DataTable::Fields({"z"}), {{{"z", 1.0}}});
  const QList<QVariantMap> variables = ReadTable(Path(Variables::File));
  const QList<QVariantMap> links = ReadTable(Path(Links::File));
  const QList<QVariantMap> areaTable = ReadTable(Path("Files/Area.cds"));
  Overwrite(Path(Header::File), QByteArray());

  TQuillfer1& w = Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  const QStringList folders = QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(folders.size(), 1);
  const QString aside = Path("Files/" + folders[0]) + "/";
  // Each list names the folder its files lie in.
  EXPECT_TRUE(shown[0].Text.endsWith(
      QStringLiteral("The variables and links of the equations it held were moved to \"%1\": "
                     "EqtnDtl.cds, EqtnMtch.cds. Their data tables were moved to \"%2\": "
                     "Area.cds, Area@1.cds. New equations start without them.")
          .arg(QDir::toNativeSeparators(aside + "Record files/"), QDir::toNativeSeparators(aside))))
      << shown[0].Text.toStdString();
  EXPECT_EQ(QDir(aside + "Record files").entryList(QDir::Files),
            QStringList({Variables::File, Links::File}));
  EXPECT_EQ(ReadTable(aside + "Record files/" + Variables::File), variables);
  EXPECT_EQ(ReadTable(aside + "Record files/" + Links::File), links);
  EXPECT_EQ(ReadTable(aside + "Area.cds"), areaTable);

  SaveANewAreaOfOnlyWhatIsTyped();
  EXPECT_EQ(FieldNames(Path("Files/Area.cds")), QStringList({"ID", "w", "Result", "Date"}));
  EXPECT_EQ(ReadTable(Path("Files/Area.cds")).size(), 1) << "no old rows";
  EXPECT_FALSE(QFile::exists(Path("Files/Area@1.cds")));
  (void)w;
}

// One damaged block of changes at the end of the equation file set the whole file aside, and
// with it every variable, link and data table; the message gave the raw reason "damaged
// changes". The records stand as after the last block that reads, the rest stays in place.
TEST_F(DamagedRecordFileTest, ADamagedChangeCostsOnlyThatChange) {
  WriteAreaAndTank();
  WriteTable(Path("Files/Area.cds"), DataTable::Fields({"x", "y"}),
             {{{"x", 4.0}, {"y", 5.0}, {"Result", 20.0}}});
  const QString header = Path(Header::File);
  // Two Saves, each a block: Area's description, then Tank's.
  for (const auto& [id, text] : {std::pair{1, "first save"}, std::pair{2, "second save"}}) {
    const TTableFileContent content = ReadTableFile(header);
    QVector<QVariant> row = content.Rows[id - 1];
    row[2] = QString::fromLatin1(text);
    AppendChanges(header, {content.NextAutoInc, {}, {row}});
  }
  const QByteArray bytes = DamageLastBlock(header);
  const QList<QVariantMap> variables = ReadTable(Path(Variables::File));

  Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, LastChangeLostText(header));
  EXPECT_EQ(FileBytes(header + ".damaged"), bytes);
  QStringList descriptions;
  for (const QVariantMap& r : ReadTable(header))
    descriptions << r[Header::FileName].toString() + "=" + r[Header::FileDesc].toString();
  EXPECT_EQ(descriptions, QStringList({"Area=first save", "Tank="}));
  // Nothing else went aside.
  EXPECT_TRUE(QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(ReadTable(Path(Variables::File)), variables);
  EXPECT_EQ(ReadTable(Path("Files/Area.cds")).size(), 1);
  EXPECT_EQ(EquationsTab(*Window).Edit2()->text(), QStringLiteral("Area"));
}

// A data table with one damaged block of changes was set aside whole and replaced by an empty
// one ("A new, empty data table was made"), although its rows and earlier changes read.
TEST_F(DamagedRecordFileTest, ADamagedChangeOfADataTableCostsOnlyThatChange) {
  WriteAreaAndTank();
  const QString table = Path("Files/Area.cds");
  WriteTable(table, DataTable::Fields({"x", "y"}),
             {{{"x", 4.0}, {"y", 5.0}, {"Result", 20.0}},
              {{"x", 6.0}, {"y", 7.0}, {"Result", 42.0}},
              {{"x", 1.0}, {"y", 1.0}, {"Result", 1.0}}});
  // Two Saves, each a block: row 2's x, then row 3's.
  for (const auto& [row, x] : {std::pair{1, 8.0}, std::pair{2, 9.0}}) {
    const TTableFileContent content = ReadTableFile(table);
    QVector<QVariant> values = content.Rows[row];
    values[1] = x;
    AppendChanges(table, {content.NextAutoInc, {}, {values}});
  }
  const QByteArray bytes = DamageLastBlock(table);

  TQuillfer1& w = Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, LastChangeLostText(table));
  EXPECT_EQ(FileBytes(table + ".damaged"), bytes);
  QStringList xs;
  for (const QVariantMap& r : ReadTable(table)) xs << r["x"].toString();
  EXPECT_EQ(xs, QStringList({"4", "8", "1"})) << "the rows as after the first block";

  // The equation is saved again without a question, and the next start is silent.
  TypeCell(0, 2, "3");
  Press(EquationsTab(w).SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  Restart();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_GE(ReadTable(table).size(), 3);
}

// On a full disk the damaged equation file was renamed and no new one could be written: the
// next start found no equation file, began as a first run and gave a new equation the old
// records. Setting aside and replacing is one step: the file goes back and nothing else moves.
TEST_F(DamagedRecordFileTest, ChildStartsOnAFullDiskWithADamagedEquationFile) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a small disk only";
  const QString disk = qEnvironmentVariable("QF_SMALL_DISK");
  ASSERT_TRUE(CopyFolder(QDir::currentPath(), disk));
  ASSERT_TRUE(QDir::setCurrent(disk));
  const QString header = QDir::currentPath() + "/" + Header::File;
  const QMap<QString, QByteArray> before = {{header, FileBytes(header)},
                                            {Variables::File, FileBytes(Variables::File)},
                                            {Links::File, FileBytes(Links::File)},
                                            {"Files/Area.cds", FileBytes("Files/Area.cds")}};
  ASSERT_TRUE(FillDisk(disk));

  Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << shown.back().Text.toStdString();
  EXPECT_EQ(shown[0].Text,
            "The file \"" + QDir::toNativeSeparators(header) +
                "\" cannot be read (it is cut short). The disk holding it is full, so no new "
                "file could be made in its place: it was left as it is, and nothing else was set "
                "aside. Please make room on the disk and start Quillfer again; the file is "
                "repaired then.");
  CloseWindow();
  TakeDialogs();
  for (auto it = before.begin(); it != before.end(); ++it)
    EXPECT_EQ(FileBytes(it.key()), it.value()) << it.key().toStdString() << " stays as it was";
  EXPECT_TRUE(QDir(disk).entryList({"*.damaged*"}).isEmpty());
  EXPECT_TRUE(QDir("Files").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
      << "nothing set aside";

  // With room the whole repair is done: the records go aside with the equation file.
  ASSERT_TRUE(QFile::remove(disk + "/filler"));
  Restart();
  const auto repaired = TakeDialogs();
  ASSERT_EQ(repaired.size(), 1u);
  EXPECT_TRUE(repaired[0].Text.contains("EqtnDtl.cds, EqtnMtch.cds."))
      << repaired[0].Text.toStdString();
  EXPECT_TRUE(repaired[0].Text.contains("Area.cds.")) << repaired[0].Text.toStdString();
  EXPECT_TRUE(ReadTable(Variables::File).isEmpty());
  EXPECT_FALSE(QFile::exists("Files/Area.cds"));
}

TEST_F(DamagedRecordFileTest, ADamagedEquationFileOnAFullDiskIsLeftAsItIs) {
  Write({EquationRecord(1, "Area", "x*y"), EquationRecord(2, "Vol", "a*h")},
        {VariableRecord(1, "Area", "x", 4), VariableRecord(2, "Vol", "a", 20)},
        {LinkRecord(2, 1, "a")});
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  WriteTable(Path("Files/Area.cds"), DataTable::Fields({"x"}), {{{"x", 4.0}, {"Result", 4.0}}});
  // Started once with room, as a folder in use is: every file it makes is there.
  Restart();
  CloseWindow();
  Overwrite(Path(Header::File), CutShort(Path(Header::File)));
  QTemporaryDir disk;
  const QString output = RunChildTestOnSmallDisk(
      "DamagedRecordFileTest.ChildStartsOnAFullDiskWithADamagedEquationFile", Path(""),
      disk.path());
  if (output.isEmpty()) GTEST_SKIP() << "no small disk can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// A start without Groups.cds on a full disk showed the system's raw "Cannot write file"; the
// default groups are offered for this run, said in words, and a start with room writes them.
TEST_F(DamagedRecordFileTest, ChildStartsOnAFullDiskWithoutAGroupsFile) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a small disk only";
  const QString disk = qEnvironmentVariable("QF_SMALL_DISK");
  ASSERT_TRUE(CopyFolder(QDir::currentPath(), disk));
  ASSERT_TRUE(QDir::setCurrent(disk));
  ASSERT_TRUE(QFile::remove(Groups::File));
  ASSERT_TRUE(FillDisk(disk));

  TQuillfer1& w = Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << shown.back().Text.toStdString();
  EXPECT_TRUE(shown[0].Text.startsWith(
      "The disk holding \"" + QDir::toNativeSeparators(QDir::currentPath() + "/" + Groups::File) +
      "\" is full"))
      << shown[0].Text.toStdString();
  EXPECT_TRUE(shown[0].Text.endsWith("The default groups are offered for this run only."))
      << shown[0].Text.toStdString();
  EXPECT_GT(EquationsTab(w).CMBGROUP()->count(), 1) << "the default groups are offered";
  CloseWindow();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_FALSE(QFile::exists(Groups::File));

  ASSERT_TRUE(QFile::remove(disk + "/filler"));
  Restart();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_TRUE(QFile::exists(Groups::File)) << "written once there is room";
}

TEST_F(DamagedRecordFileTest, AMissingGroupsFileOnAFullDiskIsToldInWords) {
  Write({EquationRecord(1, "Area", "x*y")}, {VariableRecord(1, "Area", "x", 4)}, {});
  // Started once with room, as a folder in use is: every file it makes is there.
  Restart();
  CloseWindow();
  QTemporaryDir disk;
  const QString output = RunChildTestOnSmallDisk(
      "DamagedRecordFileTest.ChildStartsOnAFullDiskWithoutAGroupsFile", Path(""), disk.path());
  if (output.isEmpty()) GTEST_SKIP() << "no small disk can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Without its equation file a start was a first run over the old variables, links and tables:
// a new "Area" took ID 1, the old variables and the old table. They go aside as they do when the
// equation file is damaged; record files without records are a first run as any.
TEST_F(DamagedRecordFileTest, RecordsLeftWithoutTheirEquationFileAreSetAside) {
  Write({EquationRecord(1, "Area", "x*y"), EquationRecord(2, "Vol", "a*h")},
        {VariableRecord(1, "Area", "x", 4), VariableRecord(1, "Area", "y", 5),
         VariableRecord(2, "Vol", "a", 20)},
        {LinkRecord(2, 1, "a")});
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  WriteTable(Path("Files/Area.cds"), DataTable::Fields({"x", "y"}),
             {{{"x", 4.0}, {"y", 5.0}, {"Result", 20.0}}});
  const QList<QVariantMap> variables = ReadTable(Path(Variables::File));
  const QList<QVariantMap> areaTable = ReadTable(Path("Files/Area.cds"));
  ASSERT_TRUE(QFile::remove(Path(Header::File)));

  Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  const QStringList folders = QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(folders.size(), 1);
  const QString aside = Path("Files/" + folders[0]) + "/";
  EXPECT_EQ(
      shown[0].Text,
      QStringLiteral("The file \"%1\" is missing, but the variables of the equations it held are "
                     "still there. The variables and links of the equations it held were moved to "
                     "\"%2\": EqtnDtl.cds, EqtnMtch.cds. Their data tables were moved to \"%3\": "
                     "Area.cds. New equations start without them.")
          .arg(QDir::toNativeSeparators(QDir::currentPath() + "/" + Header::File),
               QDir::toNativeSeparators(aside + "Record files/"), QDir::toNativeSeparators(aside)));
  EXPECT_EQ(ReadTable(aside + "Record files/" + Variables::File), variables);
  EXPECT_EQ(ReadTable(aside + "Area.cds"), areaTable);

  SaveANewAreaOfOnlyWhatIsTyped();

  // Record files without records: a first run, nothing said or moved.
  CloseWindow();
  QDir(Path("Files")).removeRecursively();
  ASSERT_TRUE(QFile::remove(Path(Header::File)));
  WriteTableFile(Path(Variables::File), TTableFileContent{Variables::Fields(), 1, {}});
  WriteTableFile(Path(Links::File), TTableFileContent{Links::Fields(), 1, {}});
  Restart();
  const auto firstRun = TakeDialogs();
  EXPECT_TRUE(firstRun.empty()) << firstRun[0].Text.toStdString();
  EXPECT_TRUE(QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
      << QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(",").toStdString();
}

// A library of hundreds of tables: the start-up message names the first few files, counts the
// rest and says the folder that holds them all, so its box fits the screen. It listed every one.
TEST_F(DamagedRecordFileTest, ManyTablesSetAsideAreNamedInShortWithTheirFolder) {
  constexpr int kTables = 300;
  Write({EquationRecord(1, "T0", "x")}, {VariableRecord(1, "T0", "x", 1)}, {LinkRecord(1, 1, "x")});
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  for (int i = 0; i < kTables; ++i)
    WriteTable(Path(QStringLiteral("Files/T%1.cds").arg(i)), DataTable::Fields({"x"}),
               {{{"x", 1.0}, {"Result", 1.0}}});
  Overwrite(Path(Header::File), QByteArray());

  Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  const QString text = shown[0].Text;
  const QStringList folders = QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(folders.size(), 1);
  const QString aside = Path("Files/" + folders[0]) + "/";
  EXPECT_EQ(QDir(aside).entryList({"*.cds"}, QDir::Files).size(), kTables) << "all moved";
  const QString lead = QStringLiteral("Their data tables were moved to \"%1\": ")
                           .arg(QDir::toNativeSeparators(aside));
  const QString tail =
      QStringLiteral(" and %1 more. New equations start without them.").arg(kTables - 10);
  const qsizetype from = text.indexOf(lead);
  ASSERT_GE(from, 0) << text.toStdString();
  ASSERT_TRUE(text.endsWith(tail)) << text.toStdString();
  const QStringList named =
      text.mid(from + lead.size()).chopped(tail.size()).split(QStringLiteral(", "));
  ASSERT_EQ(named.size(), 10) << text.toStdString();
  for (const QString& name : named) EXPECT_TRUE(QFile::exists(aside + name)) << name.toStdString();
}

// After the equation file was replaced and the variable and link files set aside, the next start
// has nothing to say, finds every record file of its layout (the missing ones made anew), and
// new equations link and come back linked.
TEST_F(DamagedRecordFileTest, AfterTheEquationFileIsReplacedEveryRecordFileIsUsableAtTheNextStart) {
  Write({EquationRecord(1, "Area", "x*y"), EquationRecord(2, "Vol", "a*h")},
        {VariableRecord(1, "Area", "x", 4), VariableRecord(2, "Vol", "a", 20)},
        {LinkRecord(2, 1, "a")}, {{Options::StrtEquation, "Vol"}});
  Overwrite(Path(Header::File), QByteArray("QFTB\x00\x01", 6));
  Restart();
  ASSERT_EQ(TakeDialogs().size(), 1u);
  CloseWindow();

  TQuillfer1& w = Restart();
  const TEquationsTabDriver eqTab(w);
  EXPECT_TRUE(TakeDialogs().empty()) << "told once";
  const struct {
    QString File;
    QVector<TFieldDef> Layout;
  } files[] = {{Header::File, Header::Fields()},
               {Variables::File, Variables::Fields()},
               {Links::File, Links::Fields()},
               {Options::File, Options::Fields()}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.File.toStdString());
    QStringList layout;
    for (const TFieldDef& d : f.Layout) layout << d.Name;
    EXPECT_EQ(FieldNames(Path(f.File)), layout);
  }
  EXPECT_TRUE(ReadTable(Path(Variables::File)).isEmpty());
  EXPECT_TRUE(ReadTable(Path(Links::File)).isEmpty());

  AddAndSave("Area", {{"w", "3"}});
  AddAndSave("Vol", {{"b", "2"}, {"h", "5"}});
  ASSERT_EQ(TreeNames(), QStringList({"Area", "Vol"}));
  // Vol's b takes Area's result, as a user links them.
  Click(Top(1));
  for (int r = 0; r < eqTab.StrGrid1()->rowCount(); ++r)
    if (eqTab.StrGrid1()->Text(r, 0) == "b") ClickCell(r, 0);
  ASSERT_EQ(EquationsTab(w).Tab()->CURFIELD, "b");
  ChooseInList(eqTab.CMBFILE(), "Area");
  Press(eqTab.MatchBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  const QList<QVariantMap> links = ReadTable(Path(Links::File));
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links[0][Links::ComFieldNam].toString(), "b");

  Restart();
  EXPECT_TRUE(TakeDialogs().empty());
  ASSERT_EQ(TreeNames(), QStringList({"Area", "Vol"}));
  EXPECT_EQ(ChildNames(Top(1)), QStringList{"Area"});
}

// With the equation file, the variable file was damaged too: the one message said it was moved
// aside, not that it could not be read either.
TEST_F(DamagedRecordFileTest, AVariableFileDamagedTooIsSaidToBeSoWhereItIsSetAside) {
  Write({EquationRecord(1, "Area", "x*y")},
        {VariableRecord(1, "Area", "x", 4), VariableRecord(1, "Area", "y", 5)}, {});
  QByteArray variables = FileBytes(Path(Variables::File));
  variables.chop(6);
  Overwrite(Path(Variables::File), variables);
  Overwrite(Path(Header::File), QByteArray());
  Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(
      shown[0].Text.startsWith(QStringLiteral("The file \"%1\" cannot be read (it is empty).")
                                   .arg(QDir::toNativeSeparators(Path(Header::File)))))
      << shown[0].Text.toStdString();
  EXPECT_TRUE(
      shown[0].Text.contains("\": EqtnDtl.cds (which cannot be read either: it is cut short)"))
      << shown[0].Text.toStdString();
}

// Every table file under folder, or kept aside there, by its path relative to it, with its
// bytes.
QMap<QString, QByteArray> FolderBytes(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = QDir(folder).relativeFilePath(path);
    if (name.endsWith(QStringLiteral(".cds")) || name.contains(QStringLiteral(".damaged")) ||
        name.contains(QStringLiteral("Set aside")))
      files.insert(name, FileBytes(path));
  }
  return files;
}

// A record file written by a newer Quillfer was called damaged by an earlier one, which set the
// whole library aside. It is told as newer, and neither it nor any other file is touched.
TEST_F(DamagedRecordFileTest, ARecordFileOfANewerVersionIsToldSoAndNothingIsSetAside) {
  for (const QString& file :
       {QString(Header::File), QString(Variables::File), QString(Links::File)}) {
    SCOPED_TRACE(file.toStdString());
    Write({EquationRecord(1, "Area", "r"), EquationRecord(2, "Circle", "d")},
          {VariableRecord(1, "Area", "r", 1), VariableRecord(2, "Circle", "d", 2)},
          {LinkRecord(1, 2, "r")});
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
    WriteTable(Path("Files/Area.cds"), DataTable::Fields({"r"}), {{{"r", 4.0}, {"Result", 4.0}}});
    {
      QByteArray bytes = FileBytes(Path(file));
      ASSERT_GE(bytes.size(), 6);
      qToBigEndian<quint16>(TableFileNewestVersion + 1, bytes.data() + 4);
      QFile newer(Path(file));
      ASSERT_TRUE(newer.open(QIODevice::WriteOnly | QIODevice::Truncate));
      newer.write(bytes);
    }
    const QMap<QString, QByteArray> before = FolderBytes(QFileInfo(Path(Header::File)).path());
    TQuillfer1& w = Restart();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(
        shown[0].Text.startsWith(QStringLiteral("The file \"%1\" was written by a newer Quillfer")
                                     .arg(QDir::toNativeSeparators(Path(file)))))
        << shown[0].Text.toStdString();
    EXPECT_FALSE(shown[0].Text.contains(QStringLiteral("damaged"))) << shown[0].Text.toStdString();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible()) << "this copy ends";
    CloseWindow();
    const QMap<QString, QByteArray> after = FolderBytes(QFileInfo(Path(Header::File)).path());
    EXPECT_EQ(after.keys(), before.keys()) << "none made, none set aside";
    EXPECT_TRUE(after == before) << "no file changed";
  }
}

// A data table written by a newer Quillfer is left as it is when its equation opens, and a Save
// of the equation says why its table cannot be written instead of replacing it.
TEST_F(DamagedRecordFileTest, ADataTableOfANewerVersionIsLeftAsItIsAndSaidSo) {
  WriteAreaAndTank();
  const QString table = Path("Files/Area.cds");
  WriteTable(table, DataTable::Fields({"x", "y"}), {{{"x", 4.0}, {"y", 5.0}, {"Result", 20.0}}});
  QByteArray bytes = FileBytes(table);
  qToBigEndian<quint16>(TableFileNewestVersion + 1, bytes.data() + 4);
  Overwrite(table, bytes);
  const QMap<QString, QByteArray> before = FolderBytes(QFileInfo(table).path());

  TQuillfer1& w = Restart();
  const TEquationsTabDriver eqTab(w);
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("The file \"%1\" was written by a newer")
                                           .arg(QDir::toNativeSeparators(table))))
      << shown[0].Text.toStdString();
  // The Save stops whole, said so, the typed value kept; the Data tab asks nothing of a table
  // it cannot show, and Quit writes nothing.
  TypeCell(0, 2, "9");
  Press(eqTab.SaveBtn());
  shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.contains("written by a newer Quillfer")) << shown[0].Text.toStdString();
  EXPECT_TRUE(shown[0].Text.contains("\"Area\" was not saved")) << shown[0].Text.toStdString();
  EXPECT_EQ(eqTab.StrGrid1()->model()->index(0, 2).data().toString(), "9");
  EXPECT_EQ(ReadTable(Path(Variables::File))[0][Variables::VarValue].toString(), "4");
  ClickTab(1);
  ClickTab(0);
  EXPECT_TRUE(TakeDialogs().empty());
  Dialogs.Answers.push_back(TModalResult::mrNo);  // Save the changes first? No.
  Press(eqTab.QuitBtn());
  EXPECT_EQ(TakeDialogs().size(), 1u) << "the question, and nothing more";
  CloseWindow();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_TRUE(FolderBytes(QFileInfo(table).path()) == before) << "the table as it was";
}

// A file that cannot be read is named once, in words: the system's "Cannot open file" text with
// its repeated path is not shown, and the message tells what the user now has.
struct TUnreadableCase {
  const char* Why;   // how the file is spoilt
  QString File;      // which record file
  const char* Said;  // the reason, in words
  const char* Done;  // part of what the message says was done
};

enum class TSpoil { Folder, CutShort, Empty, NoPermission };

class UnreadableFileWordsTest : public DamagedRecordFileTest {
 protected:
  void Check(const TUnreadableCase& c, TSpoil spoil) {
    SCOPED_TRACE((c.File + " " + c.Why).toStdString());
    Write({EquationRecord(1, "Area", "x*y"), EquationRecord(2, "Vol", "a*h")},
          {VariableRecord(1, "Area", "x", 4), VariableRecord(1, "Area", "y", 5),
           VariableRecord(2, "Vol", "a", 20)},
          {LinkRecord(2, 1, "a")}, {{Options::StrtEquation, "Area"}});
    WriteTable(Path(Groups::File), Groups::Fields(), {{{Groups::Name, "Zoo"}}});
    const QString path = Path(c.File);
    const QString native = QDir::toNativeSeparators(path);
    // What an earlier case set aside would take the name this one is kept under.
    QDir(path + ".damaged").removeRecursively();
    QFile::remove(path + ".damaged");
    switch (spoil) {
      case TSpoil::Folder:
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkpath(path + "/inside"));
        break;
      case TSpoil::CutShort:
        Overwrite(path, CutShort(path));
        break;
      case TSpoil::Empty:
        Overwrite(path, QByteArray());
        break;
      case TSpoil::NoPermission:
        ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
        break;
    }
    TQuillfer1& w = Restart();
    const TEquationsTabDriver eqTab(w);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    const QString text = shown[0].Text;
    EXPECT_FALSE(text.contains("Cannot open file")) << text.toStdString();
    EXPECT_EQ(text.count(native), 1) << "the file named once: " << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The file \"%1\" cannot be read (%2). It was kept "
                                               "as \"%3.damaged\". ")
                                    .arg(native, QString::fromLatin1(c.Said), c.File)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(c.Done)) << text.toStdString();
    EXPECT_FALSE(text.contains("new, empty \"Groups.cds\"")) << "it holds the default groups";
    // Set aside as it was, a usable file in its place, as before.
    EXPECT_EQ(QFileInfo(path + ".damaged").isDir(), spoil == TSpoil::Folder);
    EXPECT_TRUE(QFileInfo(path).isFile());
    if (c.File == Variables::File) {
      // The grid of an equation without variables is one empty row to type into.
      EXPECT_EQ(eqTab.StrGrid1()->rowCount(), 1) << "the equation is shown without variables";
      EXPECT_TRUE(eqTab.StrGrid1()->Text(0, 0).isEmpty())
          << "the equation is shown without variables";
      EXPECT_EQ(TreeNames(), QStringList({"Area", "Vol"}));
    }
    if (c.File == Groups::File) {
      EXPECT_TRUE(Entries(eqTab.CMBGROUP()).contains("Algebra"));
    }
    QFile::setPermissions(path + ".damaged", QFile::ReadOwner | QFile::WriteOwner);
    Restart();
    EXPECT_TRUE(TakeDialogs().empty()) << "the next start is silent";
    CloseWindow();
  }
};

const char* const kVariablesDone =
    "the variables of every equation could not be read and are kept only in "
    "\"EqtnDtl.cds.damaged\". The equations are shown without variables.";
const char* const kLinksDone =
    "the links by which variables take the results of other equations could not be read and "
    "are gone";
const char* const kGroupsDone =
    "A new \"Groups.cds\" holding the default groups (Algebra, Linear Algebra and the others)";

TEST_F(UnreadableFileWordsTest, AFolderOrADamagedFileIsToldInWordsWithWhatWasDone) {
  const struct {
    TUnreadableCase Case;
    TSpoil Spoil;
  } cases[] = {
      {{"folder", Groups::File, "it is a folder, not a file", kGroupsDone}, TSpoil::Folder},
      {{"folder", Variables::File, "it is a folder, not a file", kVariablesDone}, TSpoil::Folder},
      {{"folder", Links::File, "it is a folder, not a file", kLinksDone}, TSpoil::Folder},
      {{"cut short", Groups::File, "it is cut short", kGroupsDone}, TSpoil::CutShort},
      {{"cut short", Variables::File, "it is cut short", kVariablesDone}, TSpoil::CutShort},
      {{"empty", Links::File, "it is empty", kLinksDone}, TSpoil::Empty},
  };
  for (const auto& c : cases) Check(c.Case, c.Spoil);
}

// Root reads any file, so as root the test runs again in a user namespace of its own, where it
// is not root.
TEST_F(UnreadableFileWordsTest, AFileQuillferMayNotReadIsToldInWords) {
  if (geteuid() == 0) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--user"), QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=UnreadableFileWordsTest."
                                "AFileQuillferMayNotReadIsToldInWords")});
    if (!child.waitForStarted()) GTEST_SKIP() << "no unshare here";
    ASSERT_TRUE(child.waitForFinished(120000)) << "the child never ended";
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (output.startsWith("unshare:")) GTEST_SKIP() << "no user namespace here";
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return;
  }
  const char* const denied = "Quillfer is not allowed to read it: permission denied";
  for (const TUnreadableCase& c :
       {TUnreadableCase{"denied", Groups::File, denied, kGroupsDone},
        TUnreadableCase{"denied", Variables::File, denied, kVariablesDone}})
    Check(c, TSpoil::NoPermission);
}

// A start stopped while the message of a repair was up (the repair on the disk) left nothing to
// tell: the next start found the files whole and said nothing of what was lost or kept where.
const char* const kShownFile = "QF_SHOWN_FILE";

// Flips a byte inside the record at index n of the table file.
void DamageRecord(const QString& path, int n) {
  QByteArray bytes = FileBytes(path);
  qint64 at = 0;
  {
    TTableFileReader reader(path);
    QVector<QVariant> values;
    for (int i = 0; i < n; ++i) reader.Next(values);
    at = reader.RecordAt() + 5;
  }
  bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
  Overwrite(path, bytes);
}

// The child's part of the test below: a start stopped while its first message (the one on the
// damaged file) is up, once it has written down what the message said.
TEST_F(DamagedRecordFileTest, ChildIsStoppedWhileARepairsMessageIsUp) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run by RepairMessageCrashTest only";
  Dialogs.WhileShown = [](const QString& text) {
    QFile shown(qEnvironmentVariable(kShownFile));
    if (shown.open(QIODevice::WriteOnly)) shown.write(text.toUtf8());
    shown.close();
    _exit(9);
  };
  Restart();
  _exit(0);
}

struct TRepairCase {
  const char* Name;
  std::function<void(const QDir& folder)> Spoil;  // the working folder's files
};

void PrintTo(const TRepairCase& c, std::ostream* os) { *os << c.Name; }

class RepairMessageCrashTest : public DamagedRecordFileTest,
                               public ::testing::WithParamInterface<TRepairCase> {};

TEST_P(RepairMessageCrashTest, TheNextStartTellsTheRepairsOwnWordsOnce) {
  WriteAreaAndTank();
  GetParam().Spoil(QDir(Path("")));
  QTemporaryDir outside;
  const QString shownFile = outside.filePath("shown.txt");
  ASSERT_NO_FATAL_FAILURE(
      RunChildTest(QStringLiteral("DamagedRecordFileTest.ChildIsStoppedWhileARepairsMessageIsUp"),
                   Path(""), {{kShownFile, shownFile}}));
  const QString shown = QString::fromUtf8(FileBytes(shownFile));
  ASSERT_FALSE(shown.isEmpty());
  Restart();
  QStringList said;
  for (const auto& s : TakeDialogs()) said << s.Text;
  EXPECT_EQ(said.join('\n').count(shown), 1)
      << "shown: " << shown.toStdString() << "\nsaid: " << said.join('\n').toStdString();
  CloseWindow();
  TakeDialogs();
  Restart();
  EXPECT_TRUE(TakeDialogs().empty()) << "the next start is silent";
}

INSTANTIATE_TEST_SUITE_P(
    Files, RepairMessageCrashTest,
    ::testing::Values(
        TRepairCase{"DataTableOfWhichSomeRowsRead",
                    [](const QDir& t) {
                      const QString table = t.filePath("Files/Area.cds");
                      WriteTable(table, DataTable::Fields({"x", "y"}),
                                 {{{"x", 4.0}, {"y", 5.0}}, {{"x", 6.0}, {"y", 7.0}}});
                      DamageRecord(table, 1);
                    }},
        TRepairCase{"DataTableOfWhichNothingReads",
                    [](const QDir& t) {
                      const QString table = t.filePath("Files/Area.cds");
                      WriteTable(table, DataTable::Fields({"x", "y"}), {{{"x", 4.0}, {"y", 5.0}}});
                      Overwrite(table, CutShort(table));
                    }},
        TRepairCase{"VariableFileOfWhichSomeRecordsRead",
                    [](const QDir& t) { DamageRecord(t.filePath(Variables::File), 2); }},
        TRepairCase{"LinkFileOfWhichNothingReads",
                    [](const QDir& t) {
                      WriteTable(t.filePath(Links::File), Links::Fields(), {LinkRecord(1, 2, "y")});
                      Overwrite(t.filePath(Links::File), CutShort(t.filePath(Links::File)));
                    }},
        TRepairCase{"MissingEquationFileWithItsVariablesLeft",
                    [](const QDir& t) { QFile::remove(t.filePath(Header::File)); }},
        TRepairCase{"OptionsFileWithADamagedHead",
                    [](const QDir& t) {
                      const QString path = t.filePath(Options::File);
                      WriteSealedTableFile(path, ReadTableFile(path));
                      QByteArray bytes = FileBytes(path);
                      bytes[9] = static_cast<char>(bytes[9] ^ 0x10);  // the count of fields
                      Overwrite(path, bytes);
                    }},
        TRepairCase{
            "EmptyGroupsFile",
            [](const QDir& t) {
              WriteTable(t.filePath(Groups::File), Groups::Fields(), {{{Groups::Name, "Zoo"}}});
              Overwrite(t.filePath(Groups::File), QByteArray());
            }}),
    [](const ::testing::TestParamInfo<TRepairCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quillfer

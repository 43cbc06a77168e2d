// One Save writes every file it changes or none: a write that fails (a full disk) leaves the
// files and the tables as they were, the typed edit still pending, so that the next Save writes
// it all; a crash at any moment of a Save leaves the equation's files all old or all new.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// Area (r = 1, h = 2) saved once, so that its data table exists. The Save under test renames it
// to Tank, gives it a description, changes r to 5 and stores the result of Go: every file of the
// equation changes, and its data table moves to the new name.
class SaveCommitTest : public CurrentEquationFixture {
 protected:
  void SetUp() override {
    CurrentEquationFixture::SetUp();
    WriteAreaAndOther();
    Restart();
    ClickTreeItem(1);
    Press(EquationsTab(*Window).SaveBtn());
    CloseWindow();
    Old = Files();
  }
  void TearDown() override {
    TFileCommit::WriteHook = nullptr;
    TFileCommit::StepHook = nullptr;
    TFileCommit::FreeSpaceHook = nullptr;
    CurrentEquationFixture::TearDown();
  }

  // The user's edit of Area, short of Save.
  void Edit() {
    TQuillfer1& w = *Window;
    const TEquationsTabDriver eqTab(w);
    ClickTreeItem(1);
    TypeInto(eqTab.Edit2(), QStringLiteral("Tank"));
    TypeInto(eqTab.Edit3(), QStringLiteral("filled"));
    TypeCell(1, 2, QStringLiteral("5"));
    Press(eqTab.GoBtn());
  }

  // What the files say, record by record: the equation's header, its variables, its data
  // table's first row (under either name), then the other equation's header and variable.
  QStringList Files() const {
    QStringList equation, other;
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      (r[Header::ID].toLongLong() == 1 ? equation : other)
          << QStringList{r[Header::FileName].toString(), r[Header::FileDesc].toString(),
                         QString::number(r[Header::EqntTotl].toDouble())}
                 .join('|');
    QStringList variables;
    for (const QVariantMap& r : ReadTable(Path(Variables::File)))
      (r[Variables::LinkID].toLongLong() == 1 ? variables : other)
          << r[Variables::FileName].toString() + "/" + r[Variables::VarName].toString() + "=" +
                 QString::number(r[Variables::VarValue].toDouble());
    variables.sort();
    equation << variables;
    for (const char* name : {"Area", "Tank"}) {
      const QString path = Path(QStringLiteral("Files/%1.cds").arg(name));
      if (!QFile::exists(path)) continue;
      const QVariantMap first = ReadTable(path).value(0);
      equation << QStringLiteral("%1.cds: r=%2 Result=%3")
                      .arg(name, first.value("r").toString(), first.value("Result").toString());
    }
    return equation << other;
  }
  static QStringList New() {
    return {"Tank|filled|7",          "Tank/h=2", "Tank/r=5",
            "Tank.cds: r=5 Result=7", "Other||4", "Other/k=4"};
  }

  QStringList Old;
};

TEST_F(SaveCommitTest, TheFilesBeforeAndAfterTheSaveAreThoseTheTestExpects) {
  EXPECT_EQ(Old, QStringList({"Area||3", "Area/h=2", "Area/r=1", "Area.cds: r=1 Result=3",
                              "Other||4", "Other/k=4"}));
  Restart();
  Edit();
  Press(EquationsTab(*Window).SaveBtn());
  EXPECT_EQ(Files(), New());
}

// A disk that fills up while one file of the Save is written: nothing reaches the disk, the
// message says why, the window keeps what the user typed, and the next Save writes every file,
// the header too.
TEST_F(SaveCommitTest, ASaveThatFailsWritesNothingAndTheNextSaveWritesEverything) {
  for (const QString& failing : {QStringLiteral("EqtnHdr.cds"), QStringLiteral("Tank.cds"),
                                 QStringLiteral("EqtnDtl.cds"), QStringLiteral("journal")}) {
    SCOPED_TRACE(failing.toStdString());
    TQuillfer1& w = Restart();
    const TEquationsTabDriver eqTab(w);
    Edit();
    const auto full = [] { throw EInOutError(QStringLiteral("No space left on device.")); };
    if (failing == "journal")
      TFileCommit::StepHook = [full](int step) {
        if (step < 0) full();
      };
    else
      TFileCommit::WriteHook = [failing, full](const QString& target) {
        if (target.endsWith(failing)) full();
      };
    Press(eqTab.SaveBtn());
    TFileCommit::WriteHook = nullptr;
    TFileCommit::StepHook = nullptr;
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    if (failing == "journal")
      EXPECT_TRUE(shown[0].Text.contains(QStringLiteral("No space left on device")));
    else
      EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("The disk holding \"")) &&
                  shown[0].Text.contains(failing + "\" is full: nothing was saved."))
          << shown[0].Text.toStdString();
    EXPECT_EQ(Files(), Old) << "the failed Save wrote something";
    EXPECT_TRUE(QDir(Path(".")).entryList({"*.qftmp", "*.qfjournal"}).isEmpty());
    EXPECT_TRUE(QDir(Path("Files")).entryList({"*.qftmp"}).isEmpty());
    // What the user typed is still there, and still to be saved.
    EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Tank"));
    EXPECT_EQ(eqTab.Edit3()->text(), QStringLiteral("filled"));
    EXPECT_EQ(Cell(eqTab.StrGrid1(), 1, 2), QStringLiteral("5"));
    EXPECT_EQ(Work().Header().State(), TDataSetState::dsEdit);

    Press(eqTab.SaveBtn());
    EXPECT_TRUE(TakeDialogs().empty());
    EXPECT_EQ(Files(), New());
    CloseWindow();
    // Back to the files before the edit for the next case.
    WriteAreaAndOther();
    QFile::remove(Path("Files/Tank.cds"));
    Restart();
    ClickTreeItem(1);
    Press(EquationsTab(*Window).SaveBtn());
    CloseWindow();
    ASSERT_EQ(Files(), Old);
  }
}

// A Save on a full disk said "Cannot write file \".../Files/Tank.cds.<token>.qftmp\". Unknown
// error": the name of a temporary copy, no word of the disk, nothing on what was saved.
TEST_F(SaveCommitTest, ASaveOnAFullDiskSaysSoAndNamesTheUsersFile) {
  TQuillfer1& w = Restart();
  Edit();
  TFileCommit::FreeSpaceHook = [](const QString&) { return qint64(4096); };
  TFileCommit::WriteHook = [](const QString& target) {
    if (target.endsWith(QLatin1String("/Tank.cds")))
      throw EInOutError(
          QStringLiteral("Cannot write file \"%1.x1.qftmp\". Unknown error").arg(target));
  };
  Press(EquationsTab(w).SaveBtn());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "The disk holding \"" +
                               QDir::toNativeSeparators(Path("Files/Tank.cds")) +
                               "\" is full: nothing was saved. Every file is as it was before the "
                               "action. Please make room on it and try again.");
  EXPECT_EQ(Files(), Old);
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Tank")) << "what was typed stays";
}

// A library large enough that a Save appends its changes to the record files: a disk that
// fills up while a block is appended to one of them, then room made and a second Save. The
// first Save left stray bytes and a journal that the next start replayed over the second
// Save's file: the library no longer read, and every equation was set aside.
class FullDiskAppendTest : public CurrentEquationFixture,
                           public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    CurrentEquationFixture::SetUp();
    QList<QVariantMap> equations{EquationRecord(1, "Area", "r+h", 3)};
    QList<QVariantMap> variables{VariableRecord(1, "Area", "h", 2),
                                 VariableRecord(1, "Area", "r", 1)};
    for (int id = 2; id <= 43; ++id) {
      const QString name = QStringLiteral("Equation %1").arg(id, 2, 10, QLatin1Char('0'));
      equations << EquationRecord(id, name, "k", id);
      variables << VariableRecord(id, name, "k", id);
    }
    Write(equations, variables);
  }
  void TearDown() override {
    TFileCommit::AppendRoomHook = nullptr;
    CurrentEquationFixture::TearDown();
  }
  QString Description(qint64 id) const {
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      if (r[Header::ID].toLongLong() == id) return r[Header::FileDesc].toString();
    return QStringLiteral("<missing>");
  }
  QStringList AreaVariables() const {
    QStringList found;
    for (const QVariantMap& r : ReadTable(Path(Variables::File)))
      if (r[Variables::LinkID].toLongLong() == 1)
        found << r[Variables::VarName].toString() + "=" +
                     QString::number(r[Variables::VarValue].toDouble());
    found.sort();
    return found;
  }
};

TEST_P(FullDiskAppendTest, TheSecondSaveIsWhatTheNextStartFinds) {
  const QString failing = QString::fromLatin1(GetParam());
  TQuillfer1& w = Restart();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(1);
  // A first Save writes the files whole; the next appends its changes.
  TypeInto(eqTab.Edit3(), QStringLiteral("before"));
  Press(eqTab.SaveBtn());
  ASSERT_TRUE(TakeDialogs().empty());
  TypeInto(eqTab.Edit3(), QStringLiteral("first try"));
  TypeCell(1, 2, QStringLiteral("5"));
  TFileCommit::AppendRoomHook = [failing](const QString& target) {
    return target.endsWith(failing) ? 2 : -1;
  };
  Press(eqTab.SaveBtn());
  TFileCommit::AppendRoomHook = nullptr;
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("The disk holding \"")) &&
              shown[0].Text.contains(failing + QStringLiteral("\" is full:")))
      << shown[0].Text.toStdString();

  TypeInto(eqTab.Edit3(), QStringLiteral("second try"));
  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  CloseWindow();

  Restart();
  shown = TakeDialogs();
  EXPECT_TRUE(shown.empty()) << shown[0].Text.toStdString();
  EXPECT_EQ(Description(1), QStringLiteral("second try"));
  EXPECT_EQ(AreaVariables(), QStringList({"h=2", "r=5"}));
  EXPECT_EQ(ReadTable(Path(Header::File)).size(), 43);
  EXPECT_EQ(ReadTable(Path(Variables::File)).size(), 44);
  EXPECT_TRUE(QDir(Path(".")).entryList({"*.qftmp", "*.qfjournal", "*.damaged"}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachRecordFile, FullDiskAppendTest,
                         ::testing::Values("EqtnHdr.cds", "EqtnDtl.cds"));

// A crash at each moment of a Save, played by a child process (this test program, running the
// test below) that ends itself there: the next start finds the equation's files all as before
// the Save, or completes them to all as after it.
class SaveCrashTest : public SaveCommitTest, public ::testing::WithParamInterface<int> {};

const char* const kCrashFolder = "QF_SAVE_CRASH_FOLDER";
const char* const kCrashStep = "QF_SAVE_CRASH_STEP";
const char* const kCrashWrite = "QF_SAVE_CRASH_WRITE";  // or while writing this file's temporary

// Runs the child in this fixture's folder, ended at the step, or while it writes the temporary
// file of `writing`; expects it to have ended there.
void RunCrashingChild(const QString& folder, int step, const QString& writing) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kCrashFolder, folder);
  env.insert(kCrashStep, QString::number(step));
  if (!writing.isEmpty()) env.insert(kCrashWrite, writing);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=SaveCommitTest.ChildOfTheCrashTest*")});
  ASSERT_TRUE(child.waitForFinished(60000)) << "the child never ended";
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(child.exitCode(), 9) << child.readAllStandardOutput().toStdString();
}

// The child's part: the edit and the Save in the folder it is given, ended at the step.
TEST_F(SaveCommitTest, ChildOfTheCrashTestStopsItsSaveAtTheStepItIsGiven) {
  if (!qEnvironmentVariableIsSet(kCrashFolder)) GTEST_SKIP() << "run by SaveCrashTest only";
  ASSERT_TRUE(QDir::setCurrent(qEnvironmentVariable(kCrashFolder)));
  Restart();
  Edit();
  const int crashAt = qEnvironmentVariableIntValue(kCrashStep);
  const QString writing = qEnvironmentVariable(kCrashWrite);
  if (!writing.isEmpty()) {
    // Some temporary files may be written already, this one only begun.
    TFileCommit::WriteHook = [writing](const QString& target) {
      if (target.endsWith(QLatin1Char('/') + writing)) {
        QFile part(target + QStringLiteral(".part") + TFileCommit::TemporarySuffix);
        if (part.open(QIODevice::WriteOnly)) part.write("cut");
        _exit(9);
      }
    };
  } else {
    TFileCommit::StepHook = [crashAt](int step) {
      if (step == crashAt) _exit(9);
    };
  }
  Press(EquationsTab(*Window).SaveBtn());
  _exit(0);
}

TEST_P(SaveCrashTest, TheNextStartFindsTheEquationAllOldOrAllNew) {
  const int crashAt = GetParam();
  ASSERT_NO_FATAL_FAILURE(RunCrashingChild(Path("."), crashAt, QString()));

  Restart();
  const auto shown = TakeDialogs();
  if (crashAt < 0) {
    EXPECT_EQ(Files(), Old);
    EXPECT_TRUE(shown.empty());
  } else {
    EXPECT_EQ(Files(), New());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Text.contains(QStringLiteral("completed")));
  }
  EXPECT_TRUE(QDir(Path(".")).entryList({"*.qftmp", "*.qfjournal"}).isEmpty());
  EXPECT_TRUE(QDir(Path("Files")).entryList({"*.qftmp"}).isEmpty());
}

// Before the journal, then before each of its steps: the header, the data table under its new
// name, the old table's removal and the variables; and after them all, the journal not yet
// removed.
INSTANTIATE_TEST_SUITE_P(EveryStep, SaveCrashTest, ::testing::Range(-1, 5));

// A crash while the Save writes its temporary files, before anything is decided: the next start
// finds every file as before the Save, removes the temporary files and has nothing to tell.
class SaveStagingCrashTest : public SaveCommitTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(SaveStagingCrashTest, TheNextStartFindsTheEquationAllOldWithoutTemporaryFiles) {
  ASSERT_NO_FATAL_FAILURE(RunCrashingChild(Path("."), 0, QString::fromLatin1(GetParam())));
  Restart();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(Files(), Old);
  EXPECT_TRUE(QDir(Path(".")).entryList({"*.qftmp", "*.qfjournal"}).isEmpty());
  EXPECT_TRUE(QDir(Path("Files")).entryList({"*.qftmp"}).isEmpty());
  // The user's Save, made again, writes it all.
  Edit();
  Press(EquationsTab(*Window).SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(Files(), New());
}

// In the order the Save writes them: the header, the data table, the variables.
INSTANTIATE_TEST_SUITE_P(EveryFile, SaveStagingCrashTest,
                         ::testing::Values("EqtnHdr.cds", "Tank.cds", "EqtnDtl.cds"));

}  // namespace
}  // namespace quillfer

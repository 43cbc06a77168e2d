// The repair of a damaged equation file and the setting aside of what its lost equations left in
// the other files are one action. A start stopped between them left the lost equation's
// variables and data table in place, pointing at an equation that was gone, and the next start
// said nothing.
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "app/core/equations/record_layouts.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "child_process_support.h"
#include "current_equation_support.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

const char* const kCrashStep = "QF_HEADER_REPAIR_CRASH_STEP";
// The step the child is given to end while the repair's message is up, the repair done.
constexpr int kMessageUp = 100;

// The values of one field of every record of the file.
QStringList Column(const QString& path, QLatin1String field) {
  QStringList values;
  for (const QVariantMap& r : ReadTable(path)) values << r[field].toString();
  return values;
}

// Every file below folder whose name matches one of the patterns.
QStringList FilesBelow(const QString& folder, const QStringList& patterns) {
  QStringList found;
  for (QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    found << QDir(folder).relativeFilePath(it.next());
  return found;
}

class HeaderRepairCrashTest : public CurrentEquationFixture,
                              public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    TFileCommit::StepHook = nullptr;
    CurrentEquationFixture::TearDown();
  }
  // Area stays; the record of Tank is damaged, so Tank is lost with its variable and table.
  // Gives the damaged file's bytes.
  QByteArray WriteDamagedHeader() {
    Write({EquationRecord(1, "Area", "x"), EquationRecord(2, "Tank", "v")},
          {VariableRecord(1, "Area", "x", 4), VariableRecord(2, "Tank", "v", 2)}, {},
          {{Options::StrtEquation, "Area"}});
    EXPECT_TRUE(QDir().mkpath(Path("Files")));
    WriteTable(Path("Files/Tank.cds"), DataTable::Fields({"v"}), {{{"v", 2.0}, {"Result", 2.0}}});
    const QString header = Path(Header::File);
    QByteArray bytes = FileBytes(header);
    {
      TTableFileReader reader(header);
      QVector<QVariant> values;
      reader.Next(values);
      bytes[reader.RecordAt() + 5] = static_cast<char>(bytes[reader.RecordAt() + 5] ^ 0x10);
    }
    QFile file(header);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return bytes;
  }
  // The child stopped at the step it is given, then the next start: what it said.
  QString SaidByTheStartAfterTheChild(int step) {
    RunChildTest(QStringLiteral("HeaderRepairCrashTest.ChildIsStoppedInTheRepairOfTheEquationFile"),
                 Path(""), {{kCrashStep, QString::number(step)}});
    Restart();
    QStringList said;
    for (const auto& shown : TakeDialogs()) said << shown.Text;
    return said.join('\n');
  }
};

// The child's part: a start that repairs the equation file, stopped at the step of the action
// it is given once a copy of the damaged file is on its way.
TEST_F(HeaderRepairCrashTest, ChildIsStoppedInTheRepairOfTheEquationFile) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run by HeaderRepairCrashTest only";
  const int crashAt = qEnvironmentVariableIntValue(kCrashStep);
  TFileCommit::StepHook = [crashAt](int step) {
    if (step == crashAt && !QDir().entryList({"EqtnHdr.cds.damaged*"}).isEmpty()) _exit(9);
  };
  Dialogs.WhileShown = [crashAt](const QString& text) {
    if (crashAt == kMessageUp && text.contains(QLatin1String("cannot be read"))) _exit(9);
  };
  Restart();
  _exit(0);
}

TEST_P(HeaderRepairCrashTest, TheNextStartFindsTheLostEquationWhollyAsideAndSaysSo) {
  const QByteArray bytes = WriteDamagedHeader();
  const QString header = Path(Header::File);

  ASSERT_NO_FATAL_FAILURE(RunChildTest(
      QStringLiteral("HeaderRepairCrashTest.ChildIsStoppedInTheRepairOfTheEquationFile"), Path(""),
      {{kCrashStep, QString::number(GetParam())}}));

  Restart();
  QStringList said;
  for (const auto& shown : TakeDialogs()) said << shown.Text;
  const QString all = said.join('\n');
  EXPECT_TRUE(
      all.contains(
          QStringLiteral("The file \"%1\" cannot be read").arg(QDir::toNativeSeparators(header))) ||
      all.contains(QStringLiteral("Quillfer was stopped during the repair of the damaged "
                                  "file \"%1\". It was completed now.")
                       .arg(QDir::toNativeSeparators(header))))
      << "the repair was not told: " << all.toStdString();
  EXPECT_EQ(TreeNames(), QStringList({"Area"}));
  EXPECT_EQ(Column(Path(Variables::File), Variables::VarName), QStringList({"x"}))
      << "no variable of a lost equation stays";
  const QStringList aside =
      QDir(Path("Files")).entryList({"Set aside *"}, QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(aside.size(), 1) << aside.join(", ").toStdString();
  const QString folder = Path("Files/" + aside[0] + "/");
  EXPECT_EQ(Column(folder + "Record files/" + Variables::File, Variables::VarName),
            QStringList({"v"}));
  EXPECT_FALSE(QFile::exists(Path("Files/Tank.cds")));
  EXPECT_TRUE(QFile::exists(folder + "Tank.cds"));
  EXPECT_EQ(FilesBelow(Path(""), {"EqtnHdr.cds.damaged*"}), QStringList({"EqtnHdr.cds.damaged"}));
  EXPECT_EQ(FileBytes(header + ".damaged"), bytes);
  EXPECT_TRUE(
      FilesBelow(Path(""), {"*" + TFileCommit::TemporarySuffix, "*" + TFileCommit::JournalSuffix})
          .isEmpty())
      << FilesBelow(Path(""), {"*.qf*"}).join(", ").toStdString();
  CloseWindow();
  TakeDialogs();
  Restart();
  EXPECT_TRUE(TakeDialogs().empty()) << "the next start is silent";
}

// Before the action is decided, before its first step, and before its last.
INSTANTIATE_TEST_SUITE_P(Steps, HeaderRepairCrashTest, ::testing::Values(-1, 0, 2));

// A start stopped once the repair was decided said only that it was completed, and one stopped
// while the repair's message was up said nothing: which records were lost and where the lost
// equation's variables and table went was never told.
class HeaderRepairTellTest : public HeaderRepairCrashTest {};

TEST_P(HeaderRepairTellTest, TheNextStartTellsTheRepairsOwnWordsOnce) {
  WriteDamagedHeader();
  const QString said = SaidByTheStartAfterTheChild(GetParam());
  const QString header = QDir::toNativeSeparators(Path(Header::File));
  EXPECT_EQ(said.count(QStringLiteral("The file \"%1\" cannot be read").arg(header)), 1)
      << said.toStdString();
  EXPECT_EQ(said.count("1 of its records could not be read and is lost"), 1) << said.toStdString();
  EXPECT_EQ(said.count("The variables and links of the equations lost with them were moved to"), 1)
      << said.toStdString();
  EXPECT_EQ(said.count("Their data tables were moved to"), 1) << said.toStdString();
  CloseWindow();
  TakeDialogs();
  Restart();
  EXPECT_TRUE(TakeDialogs().empty()) << "the next start is silent";
}

// Before the action is decided, before its first step, in its midst and after its last, the
// journal still there; while its message is up.
INSTANTIATE_TEST_SUITE_P(Steps, HeaderRepairTellTest, ::testing::Values(-1, 0, 3, 6, kMessageUp));

}  // namespace
}  // namespace quillfer

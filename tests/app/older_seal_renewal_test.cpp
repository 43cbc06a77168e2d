// A library written by an earlier build seals its record files with runs of 64 records (or not at
// all): one flipped byte in one record cost every equation whose record lay in that run, and so
// it stayed until the next save. The first start seals them this build's way.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core/equations/record_layouts.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "child_process_support.h"
#include "current_equation_support.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// A library an earlier build wrote: its record files and data tables sealed with runs of 64
// records; the same again with no seal at all, as builds before seals wrote it.
enum class TOlderForm { SealedByRunsOf64, NotSealed };

// Flips one byte in the middle of the record at index `record` of the table file at path.
void FlipByteInRecord(const QString& path, int record) {
  qint64 start = 0, end = 0;
  {
    TTableFileReader reader(path);
    QVector<QVariant> values;
    for (int r = 0; r <= record; ++r) {
      start = reader.RecordAt();
      ASSERT_TRUE(reader.Next(values));
    }
    end = reader.RecordAt();
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek((start + end) / 2));
  char byte = 0;
  ASSERT_TRUE(file.getChar(&byte));
  ASSERT_TRUE(file.seek((start + end) / 2));
  ASSERT_TRUE(file.putChar(static_cast<char>(byte ^ 0x20)));
}

class OlderSealRenewalTest : public CurrentEquationFixture {
 protected:
  void TearDown() override {
    TFileCommit::WriteHook = nullptr;
    TFileCommit::FreeSpaceHook = nullptr;
    CurrentEquationFixture::TearDown();
  }

  void WriteOlderLibrary(TOlderForm form) {
    // What a case before left: the damaged files' copies, the records set aside.
    QDir(Path("Files")).removeRecursively();
    for (const QString& name : QDir(Path(".")).entryList({"*.cds*"}, QDir::Files))
      QFile::remove(Path(name));
    ASSERT_TRUE(
        CopyFolder(QStringLiteral(QF_TEST_SOURCE_DIR "/app/data/older_library"), Path(".")));
    for (const QString& file : OlderFiles()) {
      if (form == TOlderForm::NotSealed) {
        const TTableFileContent content = ReadTableFile(Path(file));
        ASSERT_TRUE(QFile::remove(Path(file)));
        WriteTableFile(Path(file), content);
      }
      ASSERT_FALSE(TableFileExtent(Path(file)).SealedByRuns) << file.toStdString();
    }
  }
  QStringList OlderFiles() const {
    QStringList files{Header::File, Variables::File, Links::File};
    for (const QString& table : QDir(Path("Files")).entryList({"*.cds"}, QDir::Files))
      files << "Files/" + table;
    return files;
  }
  QMap<QString, QByteArray> OlderBytes() const {
    QMap<QString, QByteArray> bytes;
    for (const QString& file : OlderFiles()) bytes[file] = FileBytes(Path(file));
    return bytes;
  }
  QStringList Column(const QString& file, QLatin1String field) const {
    QStringList values;
    for (const QVariantMap& record : ReadTable(Path(file))) values << record[field].toString();
    return values;
  }
};

TEST_F(OlderSealRenewalTest, TheFirstStartSealsTheFilesSoThatAFlippedByteCostsOneRecord) {
  for (const TOlderForm form : {TOlderForm::SealedByRunsOf64, TOlderForm::NotSealed}) {
    SCOPED_TRACE(static_cast<int>(form));
    ASSERT_NO_FATAL_FAILURE(WriteOlderLibrary(form));
    TQuillfer1& w = Restart();
    EXPECT_TRUE(TakeDialogs().empty()) << "nothing changed for the user";
    const QString table =
        QDir(Path(".")).relativeFilePath(Inside(w).OpenTable()->Table().FileName());
    for (const QString& file :
         {QString(Header::File), QString(Variables::File), QString(Links::File), table})
      EXPECT_TRUE(TableFileExtent(Path(file)).SealedByRuns) << file.toStdString();
    const QStringList equations = TreeNames();
    CloseWindow();

    // One byte of the third equation's record costs that equation; one of a variable's record
    // costs that record.
    const QStringList names = Column(Header::File, Header::FileName);
    ASSERT_GE(names.size(), 3);
    ASSERT_NO_FATAL_FAILURE(FlipByteInRecord(Path(Header::File), 2));
    ASSERT_NO_FATAL_FAILURE(FlipByteInRecord(Path(Variables::File), 0));
    EXPECT_EQ(ReadableTablePart(Path(Variables::File)).RecordsLost, 1);
    Restart();
    TakeDialogs();  // the repairs, told
    QStringList kept = equations;
    kept.removeOne(names[2]);
    EXPECT_EQ(TreeNames(), kept) << "only the equation of the damaged record is lost";
    CloseWindow();
  }
}

// The table knows its file as written again: a Save appends its change to it, and what it
// appended reads back.
TEST_F(OlderSealRenewalTest, ASaveAfterTheFirstStartAppendsABlockThatReadsBack) {
  ASSERT_NO_FATAL_FAILURE(WriteOlderLibrary(TOlderForm::SealedByRunsOf64));
  const QStringList names = Column(Header::File, Header::FileName);
  Restart();
  const qint64 sealedSize = QFileInfo(Path(Header::File)).size();
  AddAndSave("Fold", {{"w", "3"}});
  EXPECT_TRUE(TakeDialogs().empty());
  CloseWindow();
  const TTableFileExtent extent = TableFileExtent(Path(Header::File));
  EXPECT_TRUE(extent.SealedByRuns);
  EXPECT_GT(extent.Size, extent.ChangesAt) << "a block follows the seal";
  EXPECT_GT(extent.Size, sealedSize);
  EXPECT_EQ(Column(Header::File, Header::FileName), names + QStringList{"Fold"});
}

// A disk too full for the new files leaves every file as it was, and the start tells nothing.
TEST_F(OlderSealRenewalTest, AFullDiskLeavesTheFilesAsTheyWereAndStartsNormally) {
  ASSERT_NO_FATAL_FAILURE(WriteOlderLibrary(TOlderForm::SealedByRunsOf64));
  const QMap<QString, QByteArray> before = OlderBytes();
  const QStringList names = Column(Header::File, Header::FileName);
  TFileCommit::FreeSpaceHook = [](const QString&) { return qint64(4096); };
  TFileCommit::WriteHook = [](const QString& target) {
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". No space left on device")
                          .arg(QDir::toNativeSeparators(target)));
  };
  Restart();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(TreeNames().size(), names.size());
  EXPECT_EQ(OlderBytes(), before);
  TFileCommit::WriteHook = nullptr;
  CloseWindow();
}

// The child's part of the test below, where QF_READ_ONLY cannot be written.
TEST_F(OlderSealRenewalTest, ChildStartsWhereTheFolderCannotBeWritten) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a read-only folder only";
  const qsizetype equations = ReadTableFile(QString(Header::File)).Rows.size();
  Restart();
  TakeDialogs();  // that the folder cannot be written, as any start there tells it
  EXPECT_EQ(TreeNames().size(), equations);
  CloseWindow();
}

TEST_F(OlderSealRenewalTest, AFolderThatCannotBeWrittenLeavesTheFilesAsTheyWere) {
  for (const QString& readOnly : {Path("."), Path("Files")}) {
    SCOPED_TRACE(readOnly.toStdString());
    ASSERT_NO_FATAL_FAILURE(WriteOlderLibrary(TOlderForm::SealedByRunsOf64));
    const QMap<QString, QByteArray> before = OlderBytes();
    const QString output = RunChildTestOnReadOnlyFolder(
        QStringLiteral("OlderSealRenewalTest.ChildStartsWhereTheFolderCannotBeWritten"), Path("."),
        readOnly);
    if (output.isEmpty()) GTEST_SKIP() << "no folder can be made read-only here";
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_EQ(FileBytesBelow(Path("Files")).size(), before.size() - 3) << "no file added";
    for (auto it = before.begin(); it != before.end(); ++it)
      if (readOnly == Path(".") || it.key().startsWith("Files/")) {
        EXPECT_EQ(FileBytes(Path(it.key())), it.value()) << it.key().toStdString();
      }
  }
}

}  // namespace
}  // namespace quillfer

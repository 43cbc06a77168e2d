// A record file the user may not write (another's, read-only) in a folder the user may write: a
// Save replaced it with the user's own copy, silently. It is refused in words before any file of
// the action changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "file_bytes.h"

namespace quillfer {
namespace {

constexpr const char* kChildFolder = "QF_READ_ONLY_FILE_FOLDER";

QString Detail(const QString& folder) { return folder + QStringLiteral("/EqtnDtl.cds"); }
QString Header(const QString& folder) { return folder + QStringLiteral("/EqtnHdr.cds"); }

// The child's part: run by a user who may write the folder but not the detail file.
TEST(ReadOnlyRecordFileTest, ChildSavesBesideAFileItMayNotWrite) {
  if (!qEnvironmentVariableIsSet(kChildFolder)) GTEST_SKIP() << "run as a child only";
  const QString folder = qEnvironmentVariable(kChildFolder);
  ASSERT_FALSE(QFileInfo(Detail(folder)).isWritable());
  TFileCommit commit(folder);
  commit.WriteBytes(Header(folder), "new header");
  try {
    commit.WriteBytes(Detail(folder), "new detail");
    commit.Commit();
    FAIL() << "the file was replaced";
  } catch (const EInOutError& e) {
    const QString message = MessageOf(e);
    EXPECT_TRUE(message.contains(QStringLiteral("cannot be written")) &&
                message.contains(QStringLiteral("nothing was saved")) &&
                message.contains(Detail(folder)))
        << message.toStdString();
  }
}

TEST(ReadOnlyRecordFileTest, AFileTheUserMayNotWriteIsRefusedBeforeAnythingChanges) {
  if (qEnvironmentVariableIsSet(kChildFolder)) GTEST_SKIP() << "the parent's part";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path();
  QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
  SetBytes(Header(folder), "old header");
  SetBytes(Detail(folder), "old detail");
  QFile::setPermissions(Detail(folder),
                        QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildFolder), folder);
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const QString filter =
      QStringLiteral("--gtest_filter=ReadOnlyRecordFileTest.ChildSavesBesideAFileItMayNotWrite");
  // Root is stopped by no permission: the child then runs in a user namespace of its own, where
  // it is nobody.
  if (geteuid() == 0)
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--user"), QCoreApplication::applicationFilePath(), filter});
  else
    child.start(QCoreApplication::applicationFilePath(), {filter});
  ASSERT_TRUE(child.waitForFinished(120000));
  const QString output = QString::fromLocal8Bit(child.readAll());
  if (output.startsWith(QStringLiteral("unshare:"))) GTEST_SKIP() << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  EXPECT_EQ(Bytes(Detail(folder)), "old detail");
  EXPECT_EQ(Bytes(Header(folder)), "old header") << "nothing of the action was written";
  EXPECT_FALSE(QFileInfo(Detail(folder)).permissions() & QFile::WriteOwner);
  QFile::setPermissions(Detail(folder), QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace
}  // namespace quillfer

// A crash at a given moment is played by a child process that ends itself there: this test
// program started again on one test, which the parent's variables tell what to do. A forked copy
// of a running window is not used: it keeps one of the parent's threads and may stall for good on
// a lock another one held.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace quillfer {

// The variable naming the working folder the child works in; set only in a child.
inline const char* const kChildFolder = "QF_CHILD_FOLDER";

// Runs the test named `test` in a child process, in folder, with the variables added to its
// environment; expects it to end with exitCode (9: stopped where it was told).
inline void RunChildTest(const QString& test, const QString& folder,
                         const QMap<QString, QString>& variables, int exitCode = 9) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildFolder), QDir(folder).absolutePath());
  for (auto it = variables.begin(); it != variables.end(); ++it) env.insert(it.key(), it.value());
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
  ASSERT_TRUE(child.waitForFinished(120000)) << "the child never ended";
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAll().toStdString();
  ASSERT_EQ(child.exitCode(), exitCode) << child.readAll().toStdString();
}

// Runs the test `test` in a child process, in folder, in a mount namespace of its own where a
// file system of 2 MiB covers `disk` (a disk that fills up); the child's output when it ran, empty
// when no such namespace can be made here.
inline QString RunChildTestOnSmallDisk(const QString& test, const QString& folder,
                                       const QString& disk) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildFolder), QDir(folder).absolutePath());
  env.insert(QStringLiteral("QF_SMALL_DISK"), QDir(disk).absolutePath());
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("unshare"),
              {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
               QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral("mount -t tmpfs -o size=2m tmpfs \"$QF_SMALL_DISK\" || exit 77; "
                              "exec \"$0\" --gtest_filter=") +
                   test,
               QCoreApplication::applicationFilePath()});
  if (!child.waitForStarted()) return QString();
  if (!child.waitForFinished(120000)) return QStringLiteral("the child never ended");
  const QString output = QString::fromLocal8Bit(child.readAll());
  if (child.exitCode() == 77 || output.startsWith(QStringLiteral("unshare:"))) return QString();
  return output;
}

// Runs the test `test` in a child process, in folder, where the folder readOnly cannot be
// written: a read-only mount of it in a user and mount namespace of the child's own or, where no
// such namespace can be made and this is not root (whom permission bits do not stop), the folder
// and its subfolders without write permission for the child's run. The child's output; empty
// when neither can be done here.
inline QString RunChildTestOnReadOnlyFolder(const QString& test, const QString& folder,
                                            const QString& readOnly) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildFolder), QDir(folder).absolutePath());
  env.insert(QStringLiteral("QF_READ_ONLY"), QDir(readOnly).absolutePath());
  const QString filter = QStringLiteral("--gtest_filter=") + test;
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("unshare"),
              {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
               QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral("mount --bind \"$QF_READ_ONLY\" \"$QF_READ_ONLY\" && "
                              "mount -o remount,bind,ro \"$QF_READ_ONLY\" || exit 77; "
                              "exec \"$0\" ") +
                   filter,
               QCoreApplication::applicationFilePath()});
  if (child.waitForStarted()) {
    if (!child.waitForFinished(120000)) return QStringLiteral("the child never ended");
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitCode() != 77 && !output.startsWith(QStringLiteral("unshare:"))) return output;
  }
  if (geteuid() == 0) return QString();
  QStringList folders{QDir(readOnly).absolutePath()};
  QDirIterator below(readOnly, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (below.hasNext()) folders << below.next();
  const auto permit = [&folders](bool writable) {
    for (const QString& f : folders)
      QFile::setPermissions(f, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther |
                                   (writable ? QFile::WriteOwner : QFile::Permissions()));
  };
  permit(false);
  QProcess plain;
  plain.setProcessEnvironment(env);
  plain.setProcessChannelMode(QProcess::MergedChannels);
  plain.start(QCoreApplication::applicationFilePath(), {filter});
  const bool ended = plain.waitForFinished(120000);
  permit(true);
  return ended ? QString::fromLocal8Bit(plain.readAll()) : QStringLiteral("the child never ended");
}

// Copies every file below from into to, keeping the subfolders; false when one cannot be copied.
inline bool CopyFolder(const QString& from, const QString& to) {
  const QDir source(from);
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString copy = to + QLatin1Char('/') + source.relativeFilePath(path);
    if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !QFile::copy(path, copy)) return false;
  }
  return true;
}

// Fills the disk holding folder to its last byte with the file "filler" there; false when it
// cannot be made.
inline bool FillDisk(const QString& folder) {
  QFile filler(folder + QStringLiteral("/filler"));
  if (!filler.open(QIODevice::WriteOnly)) return false;
  for (qint64 chunk = 64 * 1024; chunk > 0; chunk /= 2) {
    const QByteArray bytes(static_cast<int>(chunk), '\0');
    while (filler.write(bytes) == chunk && filler.flush()) {
    }
    filler.unsetError();
  }
  return true;
}

// In a child: moves into the parent's working folder and returns true; elsewhere false (the
// child's test is then skipped).
inline bool EnterChildFolder() {
  if (!qEnvironmentVariableIsSet(kChildFolder)) return false;
  return QDir::setCurrent(qEnvironmentVariable(kChildFolder));
}

}  // namespace quillfer

#include "app/core/workspace/folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <csignal>

namespace quillfer {

const QString TFolderLock::FileName = QStringLiteral("Quillfer.lock");

TFolderLock::TFolderLock(const QString& folder)
    : FPath(QDir(folder).filePath(FileName)), FLock(FPath) {
  FLock.setStaleLockTime(StaleMinutes * 60 * 1000);
  FRenewal.setInterval(60 * 1000);
  QObject::connect(&FRenewal, &QTimer::timeout, [this] { Renew(); });
}

TFolderLock::~TFolderLock() { FLock.unlock(); }

namespace {

// Whether a process of this machine still runs (one of another user's counts as running).
bool ProcessRuns(qint64 pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

bool TFolderLock::TryLock() {
  if (FLock.tryLock(0)) {
    FRenewal.start();
    return true;
  }
  if (FLock.error() != QLockFile::LockFailedError) return true;
  // The lock of a copy that stopped without its end cannot be taken over where nothing can be
  // written; nothing done there can overwrite another copy's work either, and the recovery of
  // what that copy left unfinished is to be told.
  qint64 pid = 0;
  QString host, application;
  return !QFileInfo(QFileInfo(FPath).absolutePath()).isWritable() &&
         FLock.getLockInfo(&pid, &host, &application) && host == QSysInfo::machineHostName() &&
         !ProcessRuns(pid);
}

void TFolderLock::Renew() {
  // The file's time tells other machines that this copy still runs.
  QFile file(FPath);
  if (file.open(QIODevice::Append))
    file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

QString SecondCopyMessage(const QString& folder) {
  return QStringLiteral(
             "Quillfer is already running on the folder \"%1\". Only one copy may work on a folder "
             "at a time, so that neither overwrites what the other saves. Please use the copy "
             "that is running.")
      .arg(QDir::toNativeSeparators(folder));
}

}  // namespace quillfer

#include "app/core/workspace/folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace quillfer {

const QString TFolderLock::FileName = QStringLiteral("Quillfer.lock");

TFolderLock::TFolderLock(const QString& folder)
    : FPath(QDir(folder).filePath(FileName)), FLock(FPath) {
  FLock.setStaleLockTime(StaleMinutes * 60 * 1000);
  FRenewal.setInterval(60 * 1000);
  QObject::connect(&FRenewal, &QTimer::timeout, [this] { Renew(); });
}

TFolderLock::~TFolderLock() { FLock.unlock(); }

bool TFolderLock::TryLock() {
  if (FLock.tryLock(0)) {
    FRenewal.start();
    return true;
  }
  return FLock.error() != QLockFile::LockFailedError;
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

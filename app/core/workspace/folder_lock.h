// One running copy per working folder. Two copies on one folder would each number new equations
// from what they read at start-up, and the later Save would drop the other's work. A lock file
// in the folder is held while the program runs. A copy that ended without removing it (a crash,
// a power cut) does not keep the folder locked: on this machine its lock is stale as soon as its
// process is gone; a lock of another machine (a shared folder) once it has not been renewed for
// a while, since a running copy renews its lock regularly.
#pragma once

#include <QLockFile>
#include <QString>
#include <QTimer>

namespace quillfer {

class TFolderLock {
 public:
  explicit TFolderLock(const QString& folder);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  // Takes the lock; false only when another running copy holds it. A folder where no lock file
  // can be made (read-only media) is not refused here: nothing can be saved there anyway; nor is
  // one there whose lock a stopped copy of this machine left behind.
  bool TryLock();

  // The lock file's name in the working folder.
  static const QString FileName;
  // How long a lock that is not renewed counts as held; a running copy renews it far more often.
  static constexpr int StaleMinutes = 10;

 private:
  void Renew();

  QString FPath;
  QLockFile FLock;
  QTimer FRenewal;
};

// The message that refuses a second copy on the folder.
QString SecondCopyMessage(const QString& folder);

}  // namespace quillfer

/*
 * Decides at start-up which folder holds the data tables. A usable FILE_PATH is kept, given a
 * trailing slash. Otherwise the user is warned and the working folder's Files subfolder takes its
 * place.
 */
#include "app/data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "app/main_window.h"
#include "app/platform/dialog_service.h"

namespace quillfer {

bool DataFolderUsable(const QString& folder) {
  if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) return false;
  // The permission bits do not tell everything (read-only mounts, access lists): a file that
  // can be made is the proof.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("quillfer-probe-XXXXXX")));
  // The temporary file is removed when probe leaves scope, so the check leaves nothing behind in
  // the folder.
  return probe.open();
}

QString WithTrailingDelimiter(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString DefaultDataFolder(const TQuillfer1& window) {
  return window.ROOTPATH + window.FILE_DELIM + QStringLiteral("Files") + window.FILE_DELIM;
}

QString DataFolderRefusal(const QString& folder) {
  return QStringLiteral("The folder for data files \"%1\" does not exist or cannot be written to.")
      .arg(folder);
}

void CheckStartUpDataFolder(TQuillfer1& window) {
  if (DataFolderUsable(window.FILE_PATH)) {
    window.FILE_PATH = WithTrailingDelimiter(window.FILE_PATH);
    return;
  }
  const QString fallback = DefaultDataFolder(window);
  Dialogs().MessageDlg(DataFolderRefusal(window.FILE_PATH) +
                           QStringLiteral(" The folder \"%1\" is used instead.").arg(fallback),
                       TMsgDlgType::mtWarning, mbOK);
  // The fallback already ends in FILE_DELIM, so it needs no WithTrailingDelimiter.
  window.FILE_PATH = fallback;
}

}  // namespace quillfer

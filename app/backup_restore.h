// Backup and restore of the record files and the data tables: copied table by table into a
// folder the user chooses and back. Each file is read and written as a table, never copied byte
// by byte. The groups file is not part of the set. The record files lie in the chosen folder,
// the data tables in its subfolder "Tables", so that no equation's table can take the place of a
// record file there, whatever letter case the file system keeps; backups made before the
// subfolder, with everything side by side, are still restored.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "app/platform/table_file_format.h"

namespace quillfer {

class TFileCommit;
class TQuillfer1;
class TTableStore;

// The text of the question asked before a file is replaced.
QString ReplaceQuestion(const QString& path);

// Path of the file in folder named exactly name, else of one whose name equals it in another
// letter case; folder/name when there is none. The record files are spelt in more than one way
// ("Options.cds", "Options.CDS").
QString FindFileAnyCase(const QString& folder, const QString& name);

// The subfolder of a backup that holds the data tables.
QString BackupTablesFolder();

class TBackupRestore {
 public:
  explicit TBackupRestore(TQuillfer1& window) : W(window) {}

  // The four record files into folder, then every data table (BackupDataTables). An existing
  // copy is replaced only when the user answers Yes.
  void BackupFiles(const QString& folder);
  // Every file of the data folder whose name ends in "cds", in any layout, into the subfolder
  // of folder that holds the data tables.
  void BackupDataTables(const QString& folder);

  // The record files and data tables of folder back into place. A folder without any record
  // file is refused with a message. Every file of the set is read and checked as a table of its
  // layout first; one that fails stops the restore with a message before anything is replaced.
  // Existing files are replaced only when the user answers Yes. The data folder then holds what
  // the backup held: the tables of equations that the backup does not know are moved into a
  // folder of their own inside it. Everything is put in place in one commit, which a start after
  // a crash completes. The restored options name this folder's data folder and take effect at
  // the next start. The lists and the tree are refreshed from the restored files, and a closing
  // message names what was restored, what the backup did not hold, what was kept at the user's
  // answer and what was moved aside.
  void RestoreFiles(const QString& folder);

  // Why a backup may not go into folder (inside the working folder or the data folder); empty
  // when it may.
  QString BackupTargetRefusal(const QString& folder) const;

 private:
  struct TRecordFile {
    QString WorkingName;  // name in the working folder
    QString BackupName;   // name written into the backup folder
    TTableStore* Live;    // the main window's table on that file
  };
  struct TRestoreItem {
    QString Source, Target;
    TTableFileContent Content;
    bool RecordFile = false;   // the equation, variable or link file
    bool OptionsFile = false;  // the options file
  };
  struct TRestoreSet {
    std::vector<TRestoreItem> Items;
    QStringList Missing;  // record files the backup does not hold
  };

  std::vector<TRecordFile> RecordFiles() const;
  // Reads and checks every file of the set; empty text when all are sound, else the message.
  QString CollectRestoreSet(const QString& folder, TRestoreSet& set) const;
  // The options of a backup name this folder's data folder, where the restore puts the tables.
  void PointAtThisDataFolder(TTableFileContent& options) const;
  // The data tables of the data folder that neither come from the backup nor belong to an
  // equation the folder holds after the restore.
  QStringList StaleTables(const QStringList& backupTables,
                          const std::vector<TRestoreItem>& chosen) const;
  // Stages one restored file into the restore's commit.
  void StageRestoredFile(TFileCommit& commit, const TRestoreItem& item) const;
  // Closes the main window's record tables, writes the restored files and moves the stale tables
  // into the folder aside in one commit, and reopens the tables, refilling the lists and the
  // tree.
  void PutInPlace(const std::vector<TRestoreItem>& items, const QStringList& stale,
                  const QString& aside, const QString& folder);

  TQuillfer1& W;
};

}  // namespace quillfer

// Backup and restore of the record files and the data tables: copied table by table into a
// folder the user chooses and back. Each file is read and written as a table, never copied byte
// by byte. The groups file is not part of the set.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "app/platform/table_file_format.h"

namespace quillfer {

class TQuillfer1;
class TTableStore;

// The text of the question asked before a file is replaced.
QString ReplaceQuestion(const QString& path);

// Path of the file in folder whose name equals name in any letter case; folder/name when there
// is none. The record files are spelt in more than one way ("Options.cds", "Options.CDS").
QString FindFileAnyCase(const QString& folder, const QString& name);

class TBackupRestore {
 public:
  explicit TBackupRestore(TQuillfer1& window) : W(window) {}

  // The four record files into folder, then every data table (BackupDataTables). An existing
  // copy is replaced only when the user answers Yes.
  void BackupFiles(const QString& folder);
  // Every file of the data folder whose name ends in "cds", in any layout.
  void BackupDataTables(const QString& folder);

  // The record files and data tables of folder back into place. Every file of the set is read
  // and checked as a table of its layout first; one that fails stops the restore with a message
  // before anything is replaced. Existing files are replaced only when the user answers Yes;
  // the replacements are written beside their targets and moved into place together. The lists
  // and the tree are refreshed from the restored files.
  void RestoreFiles(const QString& folder);

 private:
  struct TRecordFile {
    QString WorkingName;  // name in the working folder
    QString BackupName;   // name written into the backup folder
    TTableStore* Live;    // the main window's table on that file
  };
  struct TRestoreItem {
    QString Source, Target;
    TTableFileContent Content;
    bool RecordFile = false;
  };

  std::vector<TRecordFile> RecordFiles() const;
  // The data tables of folder: names ending in "cds", in name order, however long their paths;
  // record files and the groups file left out when `leaveOutRecords`.
  QStringList DataTableNames(const QString& folder, bool leaveOutRecords) const;
  // Reads and checks every file of the set; empty text when all are sound, else the message.
  QString CollectRestoreSet(const QString& folder, std::vector<TRestoreItem>& items) const;
  // Closes the main window's record tables, moves the replacements into place and reopens them,
  // refilling the lists and the tree.
  void PutInPlace(std::vector<TRestoreItem>& items);

  TQuillfer1& W;
};

}  // namespace quillfer

// Backup and restore of the record files and the data tables: copied table by table into a
// folder the user chooses and back. Each file is read and written as a table, never copied byte
// by byte. The groups file is not part of the set. The record files lie in the chosen folder,
// the data tables in its subfolder "Tables", so that no equation's table can take the place of a
// record file there, whatever letter case the file system keeps; backups made before the
// subfolder, with everything side by side, are still restored. Beside its copies a backup keeps
// a list of them with their sizes and hashes (backup_list.h), by which a restore tells a copy
// damaged since.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/platform/table_file_format.h"

namespace quillfer {

class TEquationDocument;
class TFileCommit;
class TTableStore;
class TWorkHost;
class TWorkspace;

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
  // dataTable: the open data table of the current equation. host: the progress, and the views
  // that follow restored record files.
  TBackupRestore(TWorkspace& workspace, TEquationDocument& document, TTableStore& dataTable,
                 TWorkHost& host)
      : FWork(workspace), FDocument(document), FDataTable(dataTable), FHost(host) {}

  // The four record files into folder, then every data table (BackupDataTables). An existing
  // copy is replaced only when the user answers Yes. Every question is asked first; the copies
  // are then written record by record and put in place together, so that Cancel leaves the
  // backup folder as it was. A file that cannot be read is left out, and named in a message.
  void BackupFiles(const QString& folder);
  // Every file of the data folder whose name ends in "cds", in any layout, into the subfolder
  // of folder that holds the data tables.
  void BackupDataTables(const QString& folder);

  // The record files and data tables of folder back into place. A folder without any record
  // file is refused with a message. Every file of the set is read and checked as a table of its
  // layout first, record by record into a copy beside its target, after its size and hash are
  // checked against the backup's list; a record or options file that fails stops the restore
  // with a message before anything is replaced, and damaged data tables are named in a question
  // whose No restores nothing. Existing files are replaced only when
  // the user answers Yes. The equation, variable and link files belong together: when the
  // answers would replace some of them and keep others, the user is asked once more, and No
  // keeps all three. The data folder then holds what the backup held, the tables set aside
  // by deleted equations (<name>@<k>) included: the tables of equations that the backup does not
  // know are moved into a folder of their own inside it, and every file the restore replaces is
  // moved there first, so that any answer can be undone by hand.
  // Everything is put in place in one commit, which a start after a crash completes. The
  // restored options name this folder's data folder and take effect at the next start. The
  // lists and the tree are refreshed from the restored files, and a closing message names what
  // was restored, what the backup did not hold, what was kept at the user's answer and what was
  // moved aside, where, and how much that folder keeps. Cancel while the backup is read leaves
  // every file as it was.
  void RestoreFiles(const QString& folder);

  // Why a backup may not go into folder (inside the working folder or the data folder); empty
  // when it may.
  QString BackupTargetRefusal(const QString& folder) const;

 private:
  struct TRecordFile {
    QString WorkingName;  // name in the working folder
    QString BackupName;   // name written into the backup folder
    TTableStore* Live;    // the workspace's table on that file
  };
  // One file of a backup: copied from a table in memory (Live) or from a file (Source).
  struct TBackupCopy {
    QString Target;
    QString Source;
    const TTableStore* Live = nullptr;
  };
  // One file of a restore and the layout it must have.
  struct TRestoreItem {
    QString Source, Target;
    TLayoutCheck Check;
    bool RecordFile = false;   // the equation, variable or link file
    bool OptionsFile = false;  // the options file
    QString Aside;             // where the file it replaces is kept; empty when there is none
    QString Fault;             // why the copy is not the one the backup's list describes
    bool Same = false;         // the file in place holds what the backup has: nothing is written
  };
  struct TRestoreSet {
    std::vector<TRestoreItem> Items;
    QStringList Missing;  // record files the backup does not hold
    // Data tables of the backup that cannot be read: each named with why and where its copy lies.
    QStringList Damaged;
    QStringList DamagedCopies;  // the same, each as a sentence naming the copy
    bool Unlisted = false;      // made before backups listed their files: nothing to check against
  };
  std::vector<TRecordFile> RecordFiles() const;
  // The data tables of the data folder as copies into folder's table subfolder.
  std::vector<TBackupCopy> DataTableCopies(const QString& folder) const;
  // Asks about every copy that would replace a file and writes the others and those the user
  // allowed, as one long work and one commit.
  void WriteBackup(const QString& folder, const std::vector<TBackupCopy>& copies);
  // The files of the set, each with the layout it must have; empty text when the folder holds a
  // backup, else the message.
  QString CollectRestoreSet(const QString& folder, TRestoreSet& set) const;
  // Checks every file of the set against the backup's list of what it wrote, when it has one,
  // setting the fault of each that fails; empty text unless a record or options file fails (or
  // the list itself), else the message naming every file that fails.
  QString CheckAgainstList(const QString& folder, TRestoreSet& set) const;
  static QString DamagedCopyMessage(const QString& source, const QString& why);
  // Whether the files of the set that are sound are restored without the damaged data tables.
  bool RestoreWithoutDamaged(const QStringList& damaged) const;
  // Reads and checks every file of the set into a copy that the commit stages beside its
  // target, each existing target to be moved into the folder aside first; empty text when all
  // are sound, else the message.
  QString StageRestoreSet(TRestoreSet& set, const QString& aside, TFileCommit& commit);
  // Whether the open data table is on the file at path and holds changes that closing it writes
  // there (the restore closes it before it puts its files in place).
  bool HoldsUnwritten(const QString& path) const;
  // A new folder inside the data folder, named by the time, that keeps what a restore replaces
  // or moves aside (path ending in a delimiter).
  QString AsideFolder() const;
  // Whether the equation, variable and link files may be put in place as decided: asks once
  // more when some would be replaced and others kept (same: those already as in the backup,
  // which match either way).
  bool RecordFilesMayMix(const QStringList& replaced, const QStringList& same) const;
  // The options of a backup name this folder's data folder, where the restore puts the tables.
  void PointAtThisDataFolder(TTableFileContent& options) const;
  // The data tables of the data folder that neither come from the backup nor belong to an
  // equation the folder holds after the restore.
  QStringList StaleTables(const QStringList& backupTables, const QSet<QString>& equations) const;
  // The names of the equations the folder holds after the restore: the restored equation file's,
  // or this folder's when it stays.
  QSet<QString> EquationsAfterRestore(const std::vector<const TRestoreItem*>& chosen) const;
  // The equation a data table's file name belongs to.
  static QString TableEquation(const QString& table);
  // Stages one restored file into the restore's commit, read and checked record by record.
  void StageRestoredFile(TFileCommit& commit, const TRestoreItem& item) const;
  // Closes the workspace's tables on the files, puts the staged copies in place and moves the
  // stale tables into the folder aside in one commit, and reopens the tables (records: the
  // record files are among them), the views following. tell runs once the tables are closed,
  // just before the commit: where the restore says what it does, as a step of it.
  void PutInPlace(TFileCommit& commit, bool records, const std::function<void()>& tell);
  // What a restore did with each file of the backup, by name.
  struct TRestoreOutcome {
    QStringList Restored;  // by the backup's names
    QStringList Same;      // already as in the backup: left as they were
    QStringList Kept, Orphans, KeptRecords, KeptTables, Stale;
  };
  // What a restore tells once done: what it restored, kept and left, and where the files it
  // replaced or moved aside are kept (asideSize: how many and how large, in words).
  static QString RestoreReport(const QString& folder, const TRestoreSet& set,
                               const TRestoreOutcome& done, const QString& aside,
                               const QString& asideSize, bool options);

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TTableStore& FDataTable;
  TWorkHost& FHost;
};

}  // namespace quillfer

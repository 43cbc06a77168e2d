#include "app/backup_restore.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTreeWidget>
#include <functional>

#include "app/current_equation.h"
#include "app/data_folder.h"
#include "app/data_table_file.h"
#include "app/main_window.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"

namespace quillfer {

using namespace records;

namespace {

// The options file as the backup folder spells it.
const QString kOptionsBackupName = QStringLiteral("Options.CDS");
// The most file names a line of the closing message lists.
constexpr qsizetype kNamesListed = 12;

bool SameLayout(const QVector<TFieldDef>& a, const QVector<TFieldDef>& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i)
    if (a[i].Name != b[i].Name || a[i].DataType != b[i].DataType) return false;
  return true;
}

// ID, a number column per variable, Result, Date.
bool DataTableLayout(const QVector<TFieldDef>& f) {
  const auto n = f.size();
  if (n < 3 || f[0].Name != DataTable::ID || f[0].DataType != TFieldType::ftAutoInc) return false;
  if (f[n - 2].Name != DataTable::Result || f[n - 1].Name != DataTable::Date ||
      f[n - 1].DataType != TFieldType::ftDateTime)
    return false;
  for (qsizetype i = 1; i < n - 1; ++i)
    if (f[i].DataType != TFieldType::ftFloat) return false;
  return true;
}

bool AskReplace(const QString& path) {
  // Only Yes replaces: closing the question leaves the file as it is.
  return Dialogs().MessageDlg(ReplaceQuestion(path), TMsgDlgType::mtWarning, mbYes | mbNo) ==
         TModalResult::mrYes;
}

QString NotRestored(const QString& reason) {
  return reason + QStringLiteral(" No file was restored.");
}

QString NameList(const QStringList& names) {
  if (names.size() <= kNamesListed) return names.join(QStringLiteral(", "));
  return names.first(kNamesListed).join(QStringLiteral(", ")) +
         QStringLiteral(" and %1 more").arg(names.size() - kNamesListed);
}

}  // namespace

QString ReplaceQuestion(const QString& path) {
  return QStringLiteral("File: ") + path +
         QStringLiteral(" AlreadyExists. Do you want to Replace the File ?");
}

QString BackupTablesFolder() { return QStringLiteral("Tables"); }

QString FindFileAnyCase(const QString& folder, const QString& name) {
  const QDir dir(folder);
  // The exact spelling first: where the file system keeps case, a file of another spelling may
  // be something else (an equation's table in an old backup).
  if (QFileInfo(dir.filePath(name)).isFile()) return dir.filePath(name);
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return dir.filePath(name);
}

std::vector<TBackupRestore::TRecordFile> TBackupRestore::RecordFiles() const {
  return {{Header::File, Header::File, W.ClientDataSet1},
          {Variables::File, Variables::File, W.ClientDataSet2},
          {Links::File, Links::File, W.ClientDataSet3},
          {Options::File, kOptionsBackupName, W.ClientDataSet4}};
}

void TBackupRestore::BackupFiles(const QString& folder) {
  for (const TRecordFile& f : RecordFiles()) {
    const QString target = FindFileAnyCase(folder, f.BackupName);
    if (QFile::exists(target) && !AskReplace(target)) continue;
    TTableFileContent content;
    if (f.Live->Active()) {
      // What is posted; a record being typed is not part of the backup.
      content = f.Live->PostedContent();
    } else {
      const QString source = FindFileAnyCase(W.ROOTPATH, f.WorkingName);
      if (!QFile::exists(source)) continue;
      content = ReadTableFile(source);
    }
    WriteTableFile(target, content);
  }
  BackupDataTables(folder);
}

void TBackupRestore::BackupDataTables(const QString& folder) {
  const QDir target(QDir(folder).filePath(BackupTablesFolder()));
  const QStringList names = DataTableFiles(W.FILE_PATH);
  if (!names.isEmpty() && !QDir().mkpath(target.path()))
    throw EInOutError(QStringLiteral("Unable to create directory \"%1\".").arg(target.path()));
  for (const QString& name : names) {
    // Read first: a table of any layout is copied as it is.
    // The Data tab's open table gives what is posted in it; any other table its file.
    const QString source = W.FILE_PATH + name;
    const TTableStore& open = *W.ClientDataSet5;
    const TTableFileContent content =
        open.Active() && QFileInfo(open.FileName()) == QFileInfo(source) ? open.PostedContent()
                                                                         : ReadTableFile(source);
    const QString copy = target.filePath(name);
    if (QFile::exists(copy) && !AskReplace(copy)) continue;
    WriteTableFile(copy, content);
  }
}

QString TBackupRestore::CollectRestoreSet(const QString& folder, TRestoreSet& set) const {
  std::vector<TRestoreItem>& items = set.Items;
  const auto read = [&items](const QString& source, const QString& target, bool record,
                             const std::function<bool(const QVector<TFieldDef>&)>& layoutFits) {
    TRestoreItem item{source, target, {}, record};
    try {
      item.Content = ReadTableFile(source);
    } catch (const EDatabaseError& e) {
      return MessageOf(e);
    }
    if (!layoutFits(item.Content.FieldDefs))
      return QStringLiteral("The file \"%1\" is not a table of the expected layout.").arg(source);
    items.push_back(std::move(item));
    return QString();
  };

  const std::vector<TRecordFile> records = RecordFiles();
  const std::vector<QVector<TFieldDef>> layouts = {Header::Fields(), Variables::Fields(),
                                                   Links::Fields(), Options::Fields()};
  QStringList recordSources;
  for (size_t i = 0; i < records.size(); ++i) {
    const QString source = FindFileAnyCase(folder, records[i].BackupName);
    if (!QFile::exists(source)) {
      set.Missing << records[i].BackupName;  // a file missing from the backup is not restored
      continue;
    }
    recordSources << QFileInfo(source).fileName();
    const QString target = FindFileAnyCase(W.ROOTPATH, records[i].WorkingName);
    // The options are restored only over an options file of this folder.
    if (records[i].Live == W.ClientDataSet4 && !QFile::exists(target)) continue;
    const QVector<TFieldDef>& layout = layouts[i];
    const QString fault =
        read(source, target, records[i].Live != W.ClientDataSet4,
             [&layout](const QVector<TFieldDef>& f) { return SameLayout(f, layout); });
    if (!fault.isEmpty()) return fault;
    items.back().OptionsFile = records[i].Live == W.ClientDataSet4;
  }
  if (recordSources.isEmpty()) {
    QStringList names;
    for (const TRecordFile& f : records) names << f.BackupName;
    return QStringLiteral("The folder \"%1\" holds no backup: none of %2 is there.")
        .arg(folder, names.join(QStringLiteral(", ")));
  }

  const QDir tables(QDir(folder).filePath(BackupTablesFolder()));
  if (tables.exists()) {
    for (const QString& name : DataTableFiles(tables.path())) {
      const QString fault = read(tables.filePath(name), W.FILE_PATH + name, false, DataTableLayout);
      if (!fault.isEmpty()) return fault;
    }
    return QString();
  }
  // A backup of everything side by side. Its data tables are the files that are not the record
  // files taken above; one named like a record or groups file in another letter case is an
  // equation's table when it has a table's layout, and otherwise left where it is.
  QStringList ownNames;
  for (const TRecordFile& f : records) ownNames << f.WorkingName << f.BackupName;
  ownNames << Groups::File;
  const QDir dir(folder);
  for (const QString& name : DataTableFiles(folder)) {
    if (recordSources.contains(name)) continue;
    if (ownNames.contains(name, Qt::CaseInsensitive)) {
      try {
        if (!DataTableLayout(ReadTableFile(dir.filePath(name)).FieldDefs)) continue;
      } catch (const EDatabaseError&) {
        continue;
      }
    }
    const QString fault = read(dir.filePath(name), W.FILE_PATH + name, false, DataTableLayout);
    if (!fault.isEmpty()) return fault;
  }
  return QString();
}

QString TBackupRestore::BackupTargetRefusal(const QString& folder) const {
  // Copies among the working files would be taken for them: record files among the data tables,
  // or a backup that a later backup copies into itself.
  if (!PathInside(folder, W.ROOTPATH) && !PathInside(folder, W.FILE_PATH)) return QString();
  return QStringLiteral(
             "A backup cannot be kept in \"%1\": it lies inside the working folder \"%2\" or its "
             "folder of data tables, whose files it would be mistaken for. Please choose a folder "
             "elsewhere, best on another drive.")
      .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(W.ROOTPATH));
}

void TBackupRestore::RestoreFiles(const QString& folder) {
  TRestoreSet set;
  const QString fault = CollectRestoreSet(folder, set);
  if (!fault.isEmpty()) {
    Dialogs().MessageDlg(NotRestored(fault), TMsgDlgType::mtWarning, mbOK);
    return;
  }
  QStringList backupTables;
  for (const TRestoreItem& item : set.Items)
    if (!item.RecordFile && !item.OptionsFile) backupTables << QFileInfo(item.Target).fileName();
  std::vector<TRestoreItem> chosen;
  QStringList kept;
  for (TRestoreItem& item : set.Items) {
    if (!QFile::exists(item.Target) || AskReplace(item.Target))
      chosen.push_back(std::move(item));
    else
      kept << QFileInfo(item.Target).fileName();
  }
  QStringList restored;
  bool options = false;
  for (TRestoreItem& item : chosen) {
    restored << QFileInfo(item.Source).fileName();
    if (item.OptionsFile) {
      // The data tables come back into this folder's data folder, whatever folder the options
      // of the backup named.
      PointAtThisDataFolder(item.Content);
      options = true;
    }
  }
  const QStringList stale = StaleTables(backupTables, chosen);
  const QString aside =
      W.FILE_PATH + QStringLiteral("Before restore ") +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")) +
      QLatin1Char('/');
  if (!chosen.empty() || !stale.isEmpty()) PutInPlace(chosen, stale, aside, folder);
  if (options) W.OPTNSRESTORED_FLG = true;
  QString report = QStringLiteral("Restore from \"%1\": ").arg(folder);
  report += restored.isEmpty() ? QStringLiteral("no file was restored.")
                               : QStringLiteral("restored %1.").arg(NameList(restored));
  if (!set.Missing.isEmpty())
    report +=
        QStringLiteral("\nNot in the backup, left as they were: %1.").arg(NameList(set.Missing));
  if (!kept.isEmpty()) report += QStringLiteral("\nKept, not replaced: %1.").arg(NameList(kept));
  if (!stale.isEmpty())
    report += QStringLiteral(
                  "\nData tables of equations the backup does not hold were moved to \"%1\": %2.")
                  .arg(QDir::toNativeSeparators(aside), NameList(stale));
  if (options)
    report += QStringLiteral("\nThe restored settings take effect when Quillfer starts again.");
  Dialogs().MessageDlg(report, TMsgDlgType::mtInformation, mbOK);
}

void TBackupRestore::PointAtThisDataFolder(TTableFileContent& options) const {
  int field = -1;
  for (int f = 0; f < options.FieldDefs.size(); ++f)
    if (options.FieldDefs[f].Name.compare(Options::FilePath, Qt::CaseInsensitive) == 0) field = f;
  if (field < 0) return;
  for (QVector<QVariant>& row : options.Rows) row[field] = StoredPath(W.FILE_PATH, W.ROOTPATH);
}

QStringList TBackupRestore::StaleTables(const QStringList& backupTables,
                                        const std::vector<TRestoreItem>& chosen) const {
  // The equations there will be: the restored ones, or those of this folder when the equation
  // file stays.
  TTableFileContent header =
      W.ClientDataSet1->Active() ? W.ClientDataSet1->PostedContent() : TTableFileContent{};
  for (const TRestoreItem& item : chosen)
    if (item.RecordFile && QFileInfo(item.Target).fileName() == Header::File) header = item.Content;
  QSet<QString> equations;
  int name = -1;
  for (int f = 0; f < header.FieldDefs.size(); ++f)
    if (header.FieldDefs[f].Name == Header::FileName) name = f;
  for (const QVector<QVariant>& row : header.Rows)
    if (name >= 0) equations << row[name].toString();
  // A table neither in the backup nor of an equation there will be would be taken over by the
  // next equation of its name.
  QStringList stale;
  for (const QString& table : DataTableFiles(W.FILE_PATH)) {
    const QString base = table.left(table.size() - DataTable::Extension.size());
    if (!backupTables.contains(table) && !equations.contains(base)) stale << table;
  }
  return stale;
}

void TBackupRestore::StageRestoredFile(TFileCommit& commit, const TRestoreItem& item) const {
  commit.WriteContent(item.Target, item.Content);
}

void TBackupRestore::PutInPlace(const std::vector<TRestoreItem>& items, const QStringList& stale,
                                const QString& aside, const QString& folder) {
  // One commit: a restore cut short at any moment is completed at the next start, or did not
  // happen at all.
  TFileCommit commit(W.ROOTPATH,
                     QStringLiteral("a restore from \"%1\"").arg(QDir::toNativeSeparators(folder)));
  bool records = false;
  for (const TRestoreItem& item : items) {
    StageRestoredFile(commit, item);
    records = records || item.RecordFile;
  }
  for (const QString& table : stale) commit.Move(W.FILE_PATH + table, aside + table);
  // Closing writes what the tables hold; the restored files replace it next. The Data tab's open
  // table is closed too: closing writes its pending edits, which must not land on a restored
  // file afterwards.
  if (records)
    for (TTableStore* t : {W.ClientDataSet1, W.ClientDataSet1b, W.ClientDataSet2, W.ClientDataSet2b,
                           W.ClientDataSet3})
      t->Close();
  PostAndClose(*W.ClientDataSet5);
  const auto reopen = [this, records] {
    if (records) {
      W.SKIP_FLG = true;
      W.TreeView1->clear();
      for (QComboBox* list : {W.CMBFILE, W.CMBXAXIS, W.CMBYAXIS}) list->clear();
      W.OpenHeaderFile();
      W.OpenVariableFile();
      W.OpenMatchFile();
      W.NEEDSAVE_FLG = false;
    }
    // The restored files' current equation is shown everywhere, its data table included.
    W.Current->Moved();
  };
  try {
    commit.Commit();
  } catch (...) {
    reopen();
    throw;
  }
  reopen();
}

}  // namespace quillfer

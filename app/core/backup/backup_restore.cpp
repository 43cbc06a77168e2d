#include "app/core/backup/backup_restore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>

#include "app/core/backup/backup_list.h"
#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/equation_document.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/work_host.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/name_list.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

// The options file as the backup folder spells it.
const QString kOptionsBackupName = QStringLiteral("Options.CDS");
// The subfolder of a restore's folder aside that keeps the record files it replaced, apart from
// the data tables, whose names may equal theirs in another letter case.
const QString kRecordFilesAside = QStringLiteral("Record files/");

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

// Raises when a file's layout is not the one its place needs.
TLayoutCheck LayoutCheck(std::function<bool(const QVector<TFieldDef>&)> fits) {
  return [fits = std::move(fits)](const QVector<TFieldDef>& fields) {
    if (!fits(fields))
      throw EDatabaseError(
          QStringLiteral("its columns are not those of the file it would replace"));
  };
}

bool AskReplace(const QString& path) {
  // Only Yes replaces: closing the question leaves the file as it is.
  return Dialogs().MessageDlg(ReplaceQuestion(path), TMsgDlgType::mtWarning, mbYes | mbNo) ==
         TModalResult::mrYes;
}

// A table set aside under <name>@<k>.cds (a deleted equation's, or the values of variables its
// equation no longer has) is taken over by no equation: it comes back as the backup holds it,
// whether its equation does or not.
bool SetAsideTable(const QString& table) {
  QString name = table;
  if (name.endsWith(QStringLiteral(".cds"), Qt::CaseInsensitive)) name.chop(4);
  return quillfer::TableEquation(table) != name;
}

// How many of the files moving into the folder aside are there and how much they take, in
// words; empty when there are none (nothing is replaced or moved). Said before they move: the
// restore's message is part of it. The folder stays until the user removes it.
QString AsideSize(const QStringList& moving) {
  qint64 files = 0, bytes = 0;
  for (const QString& path : moving) {
    const QFileInfo file(path);
    if (!file.isFile()) continue;
    ++files;
    bytes += file.size();
  }
  if (files == 0) return QString();
  return (files == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(files)) +
         QStringLiteral(", ") + QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString NotRestored(const QString& reason) {
  return reason + QStringLiteral(" No file was restored.");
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
  return {{Header::File, Header::File, &FWork.Header()},
          {Variables::File, Variables::File, &FWork.Variables()},
          {Links::File, Links::File, &FWork.Links()},
          {Options::File, kOptionsBackupName, &FWork.Options()}};
}

void TBackupRestore::BackupFiles(const QString& folder) {
  // Listing the files and looking for earlier copies of them is long in a folder of thousands
  // of tables: the work shows from its start.
  TWorkScope work(FHost, QStringLiteral("Backing up"));
  std::vector<TBackupCopy> copies;
  for (const TRecordFile& f : RecordFiles()) {
    TBackupCopy copy{FindFileAnyCase(folder, f.BackupName), QString(), nullptr};
    if (f.Live->Active()) {
      // What is posted; a record being typed is not part of the backup.
      copy.Live = f.Live;
    } else {
      copy.Source = FindFileAnyCase(FWork.ROOTPATH, f.WorkingName);
      if (!QFile::exists(copy.Source)) continue;
    }
    copies.push_back(copy);
  }
  for (TBackupCopy& copy : DataTableCopies(folder)) copies.push_back(std::move(copy));
  WriteBackup(folder, copies);
}

void TBackupRestore::BackupDataTables(const QString& folder) {
  TWorkScope work(FHost, QStringLiteral("Backing up"));
  WriteBackup(folder, DataTableCopies(folder));
}

std::vector<TBackupRestore::TBackupCopy> TBackupRestore::DataTableCopies(
    const QString& folder) const {
  const QDir target(QDir(folder).filePath(BackupTablesFolder()));
  const TTableStore& open = FDataTable;
  std::vector<TBackupCopy> copies;
  const QStringList names = DataTableFiles(FWork.FILE_PATH);
  const QFileInfo openFile(open.FileName());
  for (qsizetype k = 0; k < names.size(); ++k) {
    FHost.Step(k, names.size());
    // A table of any layout is copied as it is. The Data tab's open table gives what is posted
    // in it; any other table its file.
    TBackupCopy copy{target.filePath(names[k]), FWork.FILE_PATH + names[k], nullptr};
    if (open.Active() && openFile == QFileInfo(copy.Source)) copy.Live = &open;
    copies.push_back(copy);
  }
  return copies;
}

void TBackupRestore::WriteBackup(const QString& folder, const std::vector<TBackupCopy>& copies) {
  // A backup kept its journal here when the library's folder could not be written: one cut
  // short is completed or undone before its copies are asked about, and said as a start says it.
  const QDir here(folder);
  if (!here.entryList({QLatin1Char('*') + TFileCommit::JournalSuffix,
                       QLatin1Char('*') + TFileCommit::NoteSuffix,
                       QLatin1Char('*') + TFileCommit::ToldSuffix},
                      QDir::Files | QDir::Hidden)
           .isEmpty())
    RecoverFileCommits(folder).Tell();
  std::vector<const TBackupCopy*> chosen;
  for (size_t k = 0; k < copies.size(); ++k) {
    FHost.Step(static_cast<qint64>(k), static_cast<qint64>(copies.size()));
    const TBackupCopy& copy = copies[k];
    if (!QFile::exists(copy.Target) || AskReplace(copy.Target)) chosen.push_back(&copy);
  }
  if (chosen.empty()) return;
  const QString tables = QDir(folder).filePath(BackupTablesFolder());
  TWorkScope work(FHost, QStringLiteral("Backing up"));
  // Described, so that a backup cut short is told about at the next start (or the next backup
  // into the same folder) and its copies removed from the backup folder, with the folder of
  // tables it made. A backup that does not happen leaves no folder of its own behind. A backup
  // only reads the library: one on a read-only disk keeps its journal in the backup folder.
  TFileCommit commit(DataFolderUsable(FWork.ROOTPATH) ? FWork.ROOTPATH : folder,
                     QStringLiteral("a backup into \"%1\"").arg(QDir::toNativeSeparators(folder)));
  if (std::any_of(chosen.begin(), chosen.end(),
                  [&](const TBackupCopy* c) { return c->Target.startsWith(tables); }))
    commit.MakeFolder(tables);
  QStringList unreadable;
  // Each copy is listed with the size and hash of the bytes written, taken before they are put
  // in place; copies this backup does not write keep what an earlier backup listed for them.
  const QDir backup(folder);
  const QString listPath = backup.filePath(QLatin1String(BackupListName));
  TBackupList list;
  if (QFile listFile(listPath); listFile.open(QIODevice::ReadOnly))
    DecodeBackupList(listFile.readAll(), list);
  for (size_t k = 0; k < chosen.size(); ++k) {
    const TBackupCopy& copy = *chosen[k];
    work.Part(static_cast<int>(k), static_cast<int>(chosen.size()),
              QStringLiteral("Backing up ") + QFileInfo(copy.Target).fileName());
    const QString listed = backup.relativeFilePath(copy.Target);
    try {
      commit.WriteWith(copy.Target, [&copy, &list, &listed](const QString& temporary) {
        if (copy.Live)
          copy.Live->WritePosted(temporary);
        else
          CopyTableFile(copy.Source, temporary);
        list[listed] = FileCheckOf(temporary);
      });
    } catch (const EDatabaseError& e) {
      if (copy.Live) throw;
      // One damaged file costs the backup only that file; it stays as it is, and is named.
      unreadable << QStringLiteral("The file \"%1\" cannot be read (%2).")
                        .arg(QDir::toNativeSeparators(copy.Source),
                             UnreadableReason(copy.Source, MessageOf(e)));
    }
  }
  for (auto it = list.begin(); it != list.end();)
    it = QFile::exists(backup.filePath(it.key())) || commit.Writes(backup.filePath(it.key()))
             ? std::next(it)
             : list.erase(it);
  commit.WriteBytes(listPath, EncodeBackupList(list));
  const TWorkHold decided(FHost);
  commit.Commit();
  if (!unreadable.isEmpty())
    Dialogs().MessageDlg(unreadable.join(QLatin1Char('\n')) +
                             (unreadable.size() == 1
                                  ? QStringLiteral("\nIt was left out of the backup and left as "
                                                   "it is; every other file was backed up.")
                                  : QStringLiteral("\nThey were left out of the backup and left "
                                                   "as they are; every other file was backed up.")),
                         TMsgDlgType::mtWarning, mbOK);
}

QString TBackupRestore::CollectRestoreSet(const QString& folder, TRestoreSet& set) const {
  std::vector<TRestoreItem>& items = set.Items;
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
    const QString target = FindFileAnyCase(FWork.ROOTPATH, records[i].WorkingName);
    // The options are restored only over an options file of this folder.
    if (records[i].Live == &FWork.Options() && !QFile::exists(target)) continue;
    const QVector<TFieldDef> layout = layouts[i];
    items.push_back({source, target, LayoutCheck([layout](const QVector<TFieldDef>& f) {
                       return SameLayout(f, layout);
                     }),
                     records[i].Live != &FWork.Options(), records[i].Live == &FWork.Options(),
                     QString(), QString()});
  }
  if (recordSources.isEmpty()) {
    QStringList names;
    for (const TRecordFile& f : records) names << f.BackupName;
    return QStringLiteral("The folder \"%1\" holds no backup: none of %2 is there.")
        .arg(folder, names.join(QStringLiteral(", ")));
  }
  // A data table may have any columns the program reads (one made by hand or by an older
  // version): only a file that cannot be read as a table is refused.
  const auto table = [&](const QString& source, const QString& name) {
    items.push_back(
        {source, FWork.FILE_PATH + name, TLayoutCheck{}, false, false, QString(), QString()});
  };

  const QDir tables(QDir(folder).filePath(BackupTablesFolder()));
  if (tables.exists()) {
    for (const QString& name : DataTableFiles(tables.path())) table(tables.filePath(name), name);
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
        // The head of the file tells its layout.
        if (!DataTableLayout(TTableFileReader(dir.filePath(name)).FieldDefs())) continue;
      } catch (const EDatabaseError&) {
        continue;
      }
    }
    table(dir.filePath(name), name);
  }
  return QString();
}

QString TBackupRestore::CheckAgainstList(const QString& folder, TRestoreSet& set) const {
  const QDir backup(folder);
  const QString listPath = backup.filePath(QLatin1String(BackupListName));
  QFile listFile(listPath);
  if (!listFile.exists()) {
    set.Unlisted = true;  // a backup made before the list
    return QString();
  }
  TBackupList list;
  if (!listFile.open(QIODevice::ReadOnly) || !DecodeBackupList(listFile.readAll(), list))
    return QStringLiteral(
               "The list \"%1\" of the backup's files is damaged, so its copies cannot be told "
               "from damaged ones. To restore them unchecked all the same, remove the list first.")
        .arg(QDir::toNativeSeparators(listPath));
  TWorkScope work(FHost, QStringLiteral("Checking the backup"));
  const int count = static_cast<int>(set.Items.size());
  QStringList faults;
  bool recordFault = false;
  for (int k = 0; k < count; ++k) {
    TRestoreItem& item = set.Items[static_cast<size_t>(k)];
    work.Part(k, count, QStringLiteral("Checking ") + QFileInfo(item.Source).fileName());
    // A copy that an earlier backup wrote before the list and a later one kept is not listed;
    // it is read and checked as a table like any copy.
    const auto listed = list.constFind(backup.relativeFilePath(item.Source));
    if (listed == list.cend()) continue;
    item.Fault = BackupCopyFault(item.Source, *listed);
    if (item.Fault.isEmpty()) continue;
    recordFault = recordFault || item.RecordFile || item.OptionsFile;
    faults << DamagedCopyMessage(item.Source, item.Fault);
  }
  // Damaged data tables alone leave the choice to restore the rest; a damaged record or options
  // file restores nothing.
  return recordFault ? faults.join(QLatin1Char('\n')) : QString();
}

QString TBackupRestore::DamagedCopyMessage(const QString& source, const QString& why) {
  return QStringLiteral("The backup's file \"%1\" is damaged: %2.")
      .arg(QDir::toNativeSeparators(source), why);
}

QString TBackupRestore::StageRestoreSet(TRestoreSet& set, const QString& aside,
                                        TFileCommit& commit) {
  TWorkScope work(FHost, QStringLiteral("Reading the backup"));
  const int count = static_cast<int>(set.Items.size());
  std::vector<TRestoreItem> readable;
  for (int k = 0; k < count; ++k) {
    TRestoreItem& item = set.Items[static_cast<size_t>(k)];
    work.Part(k, count, QStringLiteral("Reading ") + QFileInfo(item.Source).fileName());
    const bool table = !item.RecordFile && !item.OptionsFile;
    QString why = item.Fault;
    if (why.isEmpty()) {
      try {
        if (QFile::exists(item.Target)) {
          // The file replaced is moved aside in the same commit, just before its replacement.
          item.Aside = aside +
                       (item.RecordFile || item.OptionsFile ? kRecordFilesAside : QString()) +
                       QFileInfo(item.Target).fileName();
          commit.Move(item.Target, item.Aside);
        }
        StageRestoredFile(commit, item);
        // A file already as the backup has it (a restore made twice) is neither asked about nor
        // moved aside, unless an open table holds changes that closing it writes there.
        if (!item.Aside.isEmpty() && !HoldsUnwritten(item.Target) &&
            commit.WritesWhatIsThere(item.Target)) {
          commit.Drop(item.Target);
          commit.Drop(item.Aside);
          item.Aside.clear();
          item.Same = true;
        }
        readable.push_back(std::move(item));
        continue;
      } catch (const EDatabaseError& e) {
        why = UnreadableReason(item.Source, MessageOf(e));
        if (!table)
          return QStringLiteral("The backup's file \"%1\" cannot be read: %2.")
              .arg(QDir::toNativeSeparators(item.Source), why);
      }
    }
    // A damaged table does not take the place of this folder's one, which stays.
    if (!item.Aside.isEmpty()) commit.Drop(item.Aside);
    item.Aside.clear();
    // The rest is restored; the damaged copy comes back beside this folder's table as it is,
    // for whoever wants to look into it, and the equation keeps (or is given) a usable one.
    QString damaged = item.Target + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(damaged) || commit.Writes(damaged); ++n)
      damaged = item.Target + QStringLiteral(".damaged") + QString::number(n);
    commit.WriteWith(damaged, [&item](const QString& temporary) {
      if (!QFile::copy(item.Source, temporary))
        throw EInOutError(
            QStringLiteral("Cannot copy \"%1\".").arg(QDir::toNativeSeparators(item.Source)));
    });
    set.Damaged << QStringLiteral("%1 (%2; kept as \"%3\")")
                       .arg(QFileInfo(item.Source).fileName(), why,
                            QDir::toNativeSeparators(damaged));
    set.DamagedCopies << DamagedCopyMessage(item.Source, why);
  }
  set.Items = std::move(readable);
  return QString();
}

bool TBackupRestore::RestoreWithoutDamaged(const QStringList& damaged) const {
  const QString question =
      damaged.join(QLatin1Char('\n')) +
      QStringLiteral(
          "\nDo you want to Restore the other files without them ? Their equations keep the "
          "tables they have here, or get new, empty ones. No restores nothing.");
  // Only Yes goes on: closing the question leaves every file as it was.
  return Dialogs().MessageDlg(question, TMsgDlgType::mtWarning, mbYes | mbNo) ==
         TModalResult::mrYes;
}

QString TBackupRestore::BackupTargetRefusal(const QString& folder) const {
  // Copies among the working files would be taken for them: record files among the data tables,
  // or a backup that a later backup copies into itself.
  if (!PathInside(folder, FWork.ROOTPATH) && !PathInside(folder, FWork.FILE_PATH)) return QString();
  return QStringLiteral(
             "A backup cannot be kept in \"%1\": it lies inside the working folder \"%2\" or its "
             "folder of data tables, whose files it would be mistaken for. Please choose a folder "
             "elsewhere, best on another drive.")
      .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(FWork.ROOTPATH));
}

QString TBackupRestore::AsideFolder() const {
  const QString stamp =
      QStringLiteral("Before restore ") +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
  // A folder aside is never shared: a move into it never replaces a file there.
  QString name = stamp;
  for (int n = 2; QFileInfo::exists(FWork.FILE_PATH + name); ++n)
    name = QStringLiteral("%1 (%2)").arg(stamp).arg(n);
  return FWork.FILE_PATH + name + QLatin1Char('/');
}

bool TBackupRestore::RecordFilesMayMix(const QStringList& replaced, const QStringList& same) const {
  const QStringList together = {Header::File, Variables::File, Links::File};
  QStringList keptHere;
  for (const QString& name : together)
    if (!replaced.contains(name, Qt::CaseInsensitive) &&
        !same.contains(name, Qt::CaseInsensitive) &&
        QFile::exists(FindFileAnyCase(FWork.ROOTPATH, name)))
      keptHere << name;
  if (replaced.isEmpty() || keptHere.isEmpty()) return true;
  const QString question =
      QStringLiteral(
          "The files %1, %2 and %3 belong together: the equations, their variables and their "
          "links. This restore would replace %4 with the backup's and keep this folder's %5, so "
          "equations and their variables or links would no longer match. Do you want to Replace "
          "them all the same ? No restores none of the three.")
          .arg(together[0], together[1], together[2], replaced.join(QStringLiteral(", ")),
               keptHere.join(QStringLiteral(", ")));
  // Only Yes mixes them: closing the question keeps the three as they are.
  return Dialogs().MessageDlg(question, TMsgDlgType::mtWarning, mbYes | mbNo) ==
         TModalResult::mrYes;
}

void TBackupRestore::RestoreFiles(const QString& folder) {
  // The restored files replace the equation shown: its changes are saved or dropped first, as
  // the user says, or nothing is restored.
  if (!FDocument.Pass(TOutsideAction::Restore)) return;
  TRestoreSet set;
  // Every file of the set is checked into a copy beside its target before any question. One
  // commit: a restore cut short at any moment is completed at the next start, or did not happen
  // at all.
  TFileCommit commit(FWork.ROOTPATH,
                     QStringLiteral("a restore from \"%1\"").arg(QDir::toNativeSeparators(folder)));
  const QString aside = AsideFolder();
  QString fault = CollectRestoreSet(folder, set);
  if (fault.isEmpty()) fault = CheckAgainstList(folder, set);
  if (fault.isEmpty()) fault = StageRestoreSet(set, aside, commit);
  if (!fault.isEmpty()) {
    Dialogs().MessageDlg(NotRestored(fault), TMsgDlgType::mtWarning, mbOK);
    return;
  }
  if (!set.DamagedCopies.isEmpty() && !RestoreWithoutDamaged(set.DamagedCopies)) return;
  enum class TChoice { Restore, Keep, Orphan };
  std::vector<TChoice> choices(set.Items.size(), TChoice::Keep);
  const auto chosenSoFar = [&] {
    std::vector<const TRestoreItem*> chosen;
    for (size_t i = 0; i < choices.size(); ++i)
      if (choices[i] == TChoice::Restore) chosen.push_back(&set.Items[i]);
    return chosen;
  };
  // Once the equation, variable and link files are decided, they are either put in place as a
  // set the user agreed to, or all kept.
  bool recordsDecided = false;
  const auto decideRecords = [&] {
    recordsDecided = true;
    QStringList replaced, same;
    for (const TRestoreItem* item : chosenSoFar())
      if (item->RecordFile) (item->Same ? same : replaced) << QFileInfo(item->Target).fileName();
    if (RecordFilesMayMix(replaced, same)) return;
    for (size_t i = 0; i < choices.size(); ++i)
      if (set.Items[i].RecordFile) choices[i] = TChoice::Keep;
  };
  std::optional<QSet<QString>> equations;
  for (size_t i = 0; i < set.Items.size(); ++i) {
    const TRestoreItem& item = set.Items[i];
    if (!item.RecordFile && !recordsDecided) decideRecords();
    const bool table = !item.RecordFile && !item.OptionsFile;
    // The record files come first: once they are decided, the equations there will be are known.
    if (table && !equations) equations = EquationsAfterRestore(chosenSoFar());
    const QString name = QFileInfo(item.Target).fileName();
    if (table && !SetAsideTable(name) && !equations->contains(TableEquation(name))) {
      // A table of no equation there will be (a backup folder used again keeps an older
      // backup's tables) would be taken over by the next equation of its name. It stays in the
      // backup.
      choices[i] = TChoice::Orphan;
      continue;
    }
    choices[i] = item.Same || !QFile::exists(item.Target) || AskReplace(item.Target)
                     ? TChoice::Restore
                     : TChoice::Keep;
  }
  if (!recordsDecided) decideRecords();
  const std::vector<const TRestoreItem*> chosen = chosenSoFar();
  if (!equations) equations = EquationsAfterRestore(chosen);

  bool records = false, options = false;
  TRestoreOutcome done;
  QStringList backupTables, moving;
  for (size_t i = 0; i < set.Items.size(); ++i) {
    const TRestoreItem& item = set.Items[i];
    const QString name = QFileInfo(item.Target).fileName();
    const bool table = !item.RecordFile && !item.OptionsFile;
    if (choices[i] != TChoice::Restore) {
      (choices[i] == TChoice::Orphan ? done.Orphans : done.Kept) << name;
      commit.Drop(item.Target);
      if (!item.Aside.isEmpty()) commit.Drop(item.Aside);
    } else {
      (item.Same ? done.Same : done.Restored) << QFileInfo(item.Source).fileName();
      records = records || item.RecordFile;
      options = options || (item.OptionsFile && !item.Same);
      if (!item.Aside.isEmpty()) (table ? done.KeptTables : done.KeptRecords) << name;
      if (!item.Aside.isEmpty()) moving << item.Target;
    }
    if (table && choices[i] != TChoice::Orphan) backupTables << name;
  }
  done.Stale = StaleTables(backupTables, *equations);
  for (const QString& table : done.Stale) {
    commit.Move(FWork.FILE_PATH + table, aside + table);
    moving << FWork.FILE_PATH + table;
  }
  const auto report = [&] {
    return RestoreReport(folder, set, done, aside, AsideSize(moving), options);
  };
  // Said as it will be done, a step of the restore: a start that completes it, or finds it done
  // but its report never answered, tells it.
  QString said, note;
  if (commit.IsEmpty())
    said = report();
  else
    PutInPlace(commit, records, [&] {
      said = report();
      note = commit.Tell(said);
    });
  if (options) FWork.OPTNSRESTORED_FLG = true;
  Dialogs().MessageDlg(said, TMsgDlgType::mtInformation, mbOK);
  if (!note.isEmpty()) QFile::remove(note);
}

QString TBackupRestore::RestoreReport(const QString& folder, const TRestoreSet& set,
                                      const TRestoreOutcome& done, const QString& aside,
                                      const QString& asideSize, bool options) {
  const auto& [restored, same, kept, orphans, keptRecords, keptTables, stale] = done;
  QString report = QStringLiteral("Restore from \"%1\": ").arg(folder);
  report += restored.isEmpty() ? QStringLiteral("no file was restored.")
                               : QStringLiteral("restored %1.").arg(NameList(restored));
  if (!same.isEmpty())
    report +=
        QStringLiteral("\nAlready as in the backup, left as they were: %1.").arg(NameList(same));
  if (!set.Missing.isEmpty())
    report +=
        QStringLiteral("\nNot in the backup, left as they were: %1.").arg(NameList(set.Missing));
  if (!set.Damaged.isEmpty())
    report += QStringLiteral(
                  "\nData tables of the backup that cannot be read, not restored: %1. Their "
                  "equations keep the tables they had, or get new, empty ones.")
                  .arg(NameList(set.Damaged, QStringLiteral("; ")));
  if (!kept.isEmpty()) report += QStringLiteral("\nKept, not replaced: %1.").arg(NameList(kept));
  if (set.Unlisted && !restored.isEmpty())
    report += QStringLiteral(
        "\nThe backup holds no list of the files it wrote (an older Quillfer made it), so its "
        "copies could not be checked against one: each was only read as a table before it was "
        "restored.");
  if (!keptRecords.isEmpty())
    report += QStringLiteral("\nThe record files it replaced were kept in \"%1\": %2.")
                  .arg(QDir::toNativeSeparators(aside + kRecordFilesAside), NameList(keptRecords));
  if (!keptTables.isEmpty())
    report += QStringLiteral("\nThe data tables it replaced were kept in \"%1\": %2.")
                  .arg(QDir::toNativeSeparators(aside), NameList(keptTables));
  if (!stale.isEmpty())
    report += QStringLiteral(
                  "\nData tables of equations not in the equation list after this restore were "
                  "moved to \"%1\": %2.")
                  .arg(QDir::toNativeSeparators(aside), NameList(stale));
  if (!asideSize.isEmpty())
    report += QStringLiteral("\nThe files it replaced or moved aside are kept in \"%1\" (%2).")
                  .arg(QDir::toNativeSeparators(aside), asideSize);
  if (!orphans.isEmpty())
    report += QStringLiteral(
                  "\nData tables of the backup that belong to none of the equations were left in "
                  "the backup: %1.")
                  .arg(NameList(orphans));
  if (options)
    report += QStringLiteral("\nThe restored settings take effect when Quillfer starts again.");
  return report;
}

bool TBackupRestore::HoldsUnwritten(const QString& path) const {
  // The record files hold what their tables do once the equation shown was saved or dropped.
  const TTableStore& t = FDataTable;
  return t.Active() && QFileInfo(t.FileName()) == QFileInfo(path) &&
         (t.Modified() || t.State() != TDataSetState::dsBrowse);
}

void TBackupRestore::PointAtThisDataFolder(TTableFileContent& options) const {
  int field = -1;
  for (int f = 0; f < options.FieldDefs.size(); ++f)
    if (options.FieldDefs[f].Name.compare(Options::FilePath, Qt::CaseInsensitive) == 0) field = f;
  if (field < 0) return;
  for (QVector<QVariant>& row : options.Rows)
    row[field] = StoredPath(FWork.FILE_PATH, FWork.ROOTPATH);
}

QSet<QString> TBackupRestore::EquationsAfterRestore(
    const std::vector<const TRestoreItem*>& chosen) const {
  // The restored equation file, or this folder's when it stays. The equation file is small; it is
  // read again from the backup.
  TTableFileContent header =
      FWork.Header().Active() ? FWork.Header().PostedContent() : TTableFileContent{};
  for (const TRestoreItem* item : chosen)
    if (item->RecordFile && QFileInfo(item->Target).fileName() == Header::File)
      header = ReadTableFile(item->Source);
  QSet<QString> equations;
  int name = -1;
  for (int f = 0; f < header.FieldDefs.size(); ++f)
    if (header.FieldDefs[f].Name == Header::FileName) name = f;
  for (const QVector<QVariant>& row : header.Rows)
    if (name >= 0) equations << row[name].toString();
  return equations;
}

QString TBackupRestore::TableEquation(const QString& table) {
  // <name>@<k> keeps the values of variables its equation no longer has, and goes with it.
  return quillfer::TableEquation(table);
}

QStringList TBackupRestore::StaleTables(const QStringList& backupTables,
                                        const QSet<QString>& equations) const {
  // A table neither in the backup nor of an equation there will be would be taken over by the
  // next equation of its name. A deleted equation's table, which no equation takes over, stays
  // as the user left it.
  QStringList stale;
  for (const QString& table : DataTableFiles(FWork.FILE_PATH))
    if (!backupTables.contains(table) && !SetAsideTable(table) &&
        !equations.contains(TableEquation(table)))
      stale << table;
  return stale;
}

void TBackupRestore::StageRestoredFile(TFileCommit& commit, const TRestoreItem& item) const {
  if (item.OptionsFile) {
    // The data tables come back into this folder's data folder, whatever folder the options of
    // the backup named. The options are one record.
    TTableFileContent options = ReadTableFile(item.Source, item.Check);
    PointAtThisDataFolder(options);
    commit.WriteContent(item.Target, options);
    return;
  }
  commit.WriteSealed(item.Target, [&item](TSealedTarget& temporary) {
    CopyTableFile(item.Source, temporary, item.Check);
  });
}

void TBackupRestore::PutInPlace(TFileCommit& commit, bool records,
                                const std::function<void()>& tell) {
  TWorkScope work(FHost, QStringLiteral("Restoring"));
  // The open data table is closed first: closing writes its pending edits, which must not land
  // on a restored file afterwards. A Cancel meanwhile leaves every file as it was.
  PostAndClose(FDataTable);
  const auto reopen = [this, records] {
    if (!records) return;
    FWork.OpenHeaderTables();
    FWork.OpenVariableTables();
    FWork.OpenLinkTable();
    FHost.RecordFilesReplaced();
  };
  {
    const TWorkHold decided(FHost);
    // Closing writes what the tables hold; the restored files replace it next.
    if (records)
      for (TTableStore* t : {&FWork.Header(), &FWork.Variables(), &FWork.Links()}) t->Close();
    try {
      tell();
      commit.Commit();
    } catch (...) {
      reopen();
      throw;
    }
    reopen();
  }
}

}  // namespace quillfer

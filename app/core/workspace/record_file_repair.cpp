#include "app/core/workspace/record_file_repair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>

#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/data_folder.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

namespace {

void CheckLayout(const QVector<TFieldDef>& expected, const QVector<TFieldDef>& found) {
  bool same = expected.size() == found.size();
  for (int i = 0; same && i < found.size(); ++i)
    same = found[i].Name == expected[i].Name && found[i].DataType == expected[i].DataType;
  if (!same) throw EDatabaseError(QStringLiteral("it holds a table of another layout"));
}

// Keeps text in the repair's note, when it has one, until it is answered.
void KeepTold(const TRecordFileRepair& repair, const QString& text) {
  if (!repair.ToldNote.isEmpty()) KeepToldText(repair.ToldNote, text);
}

// The file's readable part, as ReadableTablePart read it from damaged; empty when it cannot be
// read again.
QByteArray ReadablePartOf(const QString& damaged, const TReadableTablePart& part) {
  if (!part.Bytes.isEmpty()) return part.Bytes;
  QFile file(damaged);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.read(part.Length);
  return bytes.size() == part.Length ? bytes : QByteArray();
}

// Says in repair what of the file was kept: stored in its place, the copy keeping the damaged
// file, or (the file left as it is) shown from memory for this run. The damage and what it cost
// are said alike either way.
void TellWhatWasKept(TRecordFileRepair& repair, const TReadableTablePart& part) {
  repair.ChangesLost = part.BlocksLost;
  repair.RecordsLost = part.RecordsLost;
  const bool stored = !repair.LeftAsItIs();
  const QString copy = QFileInfo(repair.KeptAs).fileName();
  const QString shown = QStringLiteral("shown, for this run only: the repair could not be stored.");
  const QString saves = part.SavesCut ? QStringLiteral("the last saves from the cut on")
                        : part.BlocksLost == 1
                            ? QStringLiteral("the last save")
                            : QStringLiteral("the %1 last saves").arg(part.BlocksLost);
  // The reader takes a file whose last save lost the marks that close it for one cut short;
  // at its full length, that save is what was damaged.
  if (part.ChangesDamaged) repair.Reason = QString::fromLatin1(DamagedChangesReason);
  if (part.Bytes.isEmpty()) {
    repair.Instead = stored ? QStringLiteral(
                                  "Its records were kept as they stood after the last change that "
                                  "could be read; the changes of %1 could not be read and are lost "
                                  "(the copy keeps what is left of them).")
                                  .arg(saves)
                            : QStringLiteral(
                                  "Its records as they stood after the last change that could be "
                                  "read are %1 The changes of %2 could not be read.")
                                  .arg(shown, saves);
    return;
  }
  // Whatever the reader first stumbled on (a seal cut in its trailer reads as a file cut short),
  // the head or the seal is what was damaged.
  if (part.HeadRebuilt) repair.Reason = QString::fromLatin1(DamagedHeadReason);
  if (part.SealDamaged) repair.Reason = QString::fromLatin1(DamagedCheckReason);
  if (!stored)
    repair.Instead =
        (part.RecordsLost == 0
             ? QStringLiteral("Every one of its records was found whole")
             : QStringLiteral("%1 of its records could not be read; every other record was found")
                   .arg(part.RecordsLost)) +
        QStringLiteral(" and is ") + shown;
  else if (part.RecordsLost == 0)
    repair.Instead = QStringLiteral(
                         "Every one of its records was found whole and kept (the copy \"%1\" "
                         "keeps the damaged file as it was).")
                         .arg(copy);
  else
    repair.Instead =
        QStringLiteral(
            "%1 of its records could not be read and %2 lost; every other record "
            "was kept (the copy \"%3\" keeps the damaged ones as they were).")
            .arg(part.RecordsLost)
            .arg(part.RecordsLost == 1 ? QStringLiteral("is") : QStringLiteral("are"), copy);
  if (part.HeadRebuilt && stored)
    repair.Instead = QStringLiteral("Its head was rebuilt. ") + repair.Instead;
  if (part.BlocksLost > 0)
    repair.Instead += QStringLiteral(" The changes of %1 after them are lost too.").arg(saves);
  else if (part.ChangesCut)
    repair.Instead += QStringLiteral(
        " Changes saved after its records, if there were any, were cut off with them and are "
        "lost too.");
}

// The readable part of a file left as it is (its folder cannot be written) opened in memory:
// what it keeps is shown for this run, and the file is not touched.
void KeepReadablePartInMemory(TRecordFileRepair& repair, const TReadableTablePart& part,
                              TTableStore& table, const TLayoutCheck& check) {
  const QByteArray bytes = ReadablePartOf(repair.File, part);
  QTemporaryDir folder;
  if (bytes.isEmpty() || !folder.isValid()) return;
  const QString kept = folder.filePath(QFileInfo(repair.File).fileName());
  QFile out(kept);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return;
  out.close();
  table.SetFileName(kept);
  try {
    table.Open(check);
  } catch (const EDatabaseError&) {
    table.Close();
  }
  table.SetFileName(repair.File);
  if (!table.Active()) return;
  // Its file is the damaged one: a save that can write there writes the table whole.
  table.ForgetFile();
  TellWhatWasKept(repair, part);
}

}  // namespace

bool KeepReadablePart(TRecordFileRepair& repair, const TReadableTablePart& part, TTableStore& table,
                      const TLayoutCheck& check) {
  // The part is read from a plain copy beside the file, which a crash leaves for the next start
  // to remove; the file itself is replaced only by its finished repair, in one step.
  const QByteArray bytes = ReadablePartOf(repair.KeptAs, part);
  QTemporaryFile plain(repair.File + QStringLiteral(".XXXXXX") + TFileCommit::TemporarySuffix);
  if (bytes.isEmpty() || !plain.open() || plain.write(bytes) != bytes.size() || !SyncFile(plain))
    return false;
  if (RepairStepHook) RepairStepHook(1);
  // Written whole and sealed, as every write of a table's own file is: the records kept are
  // checked again at each read, so that later damage among them is found, not read as data. On a
  // disk too full for that the plain copy takes the file's place, every record kept: its next
  // save seals it.
  try {
    WriteSealedTableFile(repair.File, [&plain, &check](TSealedTarget& target) {
      CopyTableFile(plain.fileName(), target, check);
    });
  } catch (const EDatabaseError&) {
    return false;
  } catch (const EInOutError&) {
    plain.close();
    if (std::rename(QFile::encodeName(plain.fileName()).constData(),
                    QFile::encodeName(repair.File).constData()) != 0)
      return false;
    plain.setAutoRemove(false);
  }
  // Said as soon as it is on the disk, and kept for the caller once the table opens on it.
  TRecordFileRepair told = repair;
  TellWhatWasKept(told, part);
  KeepTold(told, told.Message());
  try {
    table.Open(check);
  } catch (const EDatabaseError&) {
    table.Close();
    QFile::remove(told.ToldNote);
    return false;
  }
  repair = told;
  return true;
}

void TRecordFileRepair::TellAlongside(const QString& moved) {
  if (moved.isEmpty()) return;
  if (!KeptReadablePart())
    Instead = QStringLiteral("A new, empty \"%1\" was made in its place. %2")
                  .arg(QFileInfo(File).fileName(), moved);
  else
    Instead += QLatin1Char(' ') + moved;
}

QString TRecordFileRepair::Message() const {
  if (LeftAsItIs())
    return DamagedFileLeftMessage(
        File, Reason,
        Instead.isEmpty()
            ? QStringLiteral("Quillfer goes on without what it holds, with an empty table in its "
                             "place for this run only.")
            : Instead);
  const QString instead = Instead.isEmpty()
                              ? QStringLiteral("A new, empty \"%1\" was made in its place.")
                                    .arg(QFileInfo(File).fileName())
                              : Instead;
  return DamagedFileMessage(File, Reason, KeptAs, instead);
}

QString UnreplacedFileMessage(const TRecordFileRepair& repair, const QString& writeError) {
  const QString folder = QFileInfo(repair.File).absolutePath();
  const bool full = WriteErrorReason(folder, writeError)
                        .contains(QLatin1String("No space left on device"), Qt::CaseInsensitive);
  QString reason = repair.Reason;
  while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
  const QString start = QStringLiteral("The file \"%1\" cannot be read (%2). ")
                            .arg(QDir::toNativeSeparators(repair.File), reason);
  if (full)
    return start + QStringLiteral(
                       "The disk holding it is full, so no new file could be made in its place: "
                       "it was left as it is, and nothing else was set aside. Please make room "
                       "on the disk and start Quillfer again; the file is repaired then.");
  // The writer's text repeats the path: only the system's reason is said.
  static const QRegularExpression named(QStringLiteral("^Cannot \\w+ file \".*\"\\. *"));
  QString why = writeError;
  why.remove(named);
  while (why.endsWith(QLatin1Char('.'))) why.chop(1);
  return start + QStringLiteral(
                     "No new file could be made in its place (%1): it was left as it is, and "
                     "nothing else was set aside.")
                     .arg(why);
}

namespace {

// Opens the table from its file; when it cannot be read, gives what was found (the file not
// touched yet) and the part of it that reads, the table closed. Raises ENewerTableFile for a file
// of a newer Quillfer.
std::optional<std::pair<TRecordFileRepair, TReadableTablePart>> OpenOrExamine(
    TTableStore& table, const TLayoutCheck& check, const QVector<TFieldDef>& layout) {
  const QString path = table.FileName();
  try {
    table.Open(check);
    return std::nullopt;
  } catch (const ENewerTableFile&) {
    // Not damaged: a newer Quillfer reads it. It stays as it is, and nothing of it is opened.
    table.Close();
    throw ENewerTableFile(NewerFileMessage(path));
  } catch (const EDatabaseError& e) {
    // The reader names the file; the message names it once, in front.
    TRecordFileRepair repair{path, QString(), UnreadableReason(path, MessageOf(e)), QString()};
    table.Close();
    return std::pair{repair, ReadableTablePart(path, layout)};
  }
}

// The repair of a file whose folder can be written: the damaged file keeps its place and gets a
// second name (repair.KeptAs); what reads of it is put in its place, sealed, and the table opened
// on that. When nothing of it is kept, the damaged file stays where it is until the caller's new
// file replaces it in one step: a crash before that leaves it to be repaired, and told, again.
void RepairInPlace(TRecordFileRepair& repair, const TReadableTablePart& part, TTableStore& table,
                   const TLayoutCheck& check) {
  if (RepairStepHook) RepairStepHook(0);
  if (part.Length > 0) KeepReadablePart(repair, part, table, check);
}

// An empty table of layout, its IDs starting at firstId's.
TTableFileContent EmptyTable(const QVector<TFieldDef>& layout,
                             const std::function<qint32()>& firstId) {
  return TTableFileContent{layout, firstId ? firstId() : 1, {}};
}

// The repair's action, as a start that finds it cut short tells it.
QString RepairDescription(const QString& path) {
  return QStringLiteral("the repair of the damaged file \"%1\"")
      .arg(QDir::toNativeSeparators(path));
}

// Copies the file at from, byte for byte, into to, synced.
void CopyBytes(const QString& from, const QString& to) {
  QFile source(from);
  QFile target(to);
  if (!source.open(QIODevice::ReadOnly))
    throw EInOutError(
        QStringLiteral("Cannot read file \"%1\". %2").arg(from, source.errorString()));
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(to, target.errorString()));
  constexpr qint64 chunk = 1 << 20;
  while (!source.atEnd()) {
    const QByteArray bytes = source.read(chunk);
    if (bytes.isEmpty() && source.error() != QFileDevice::NoError)
      throw EInOutError(
          QStringLiteral("Cannot read file \"%1\". %2").arg(from, source.errorString()));
    if (target.write(bytes) != bytes.size())
      throw EInOutError(
          QStringLiteral("Cannot write file \"%1\". %2").arg(to, target.errorString()));
  }
  if (!SyncFile(target))
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(to, target.errorString()));
}

// The repair of a file whose loss reaches other files, as one described action: the copy of the
// damaged file, what reads of it in its place (or an empty table) and what alongside stages
// reach the disk together or not at all. A crash before leaves the damaged file in its place to
// be repaired again; a crash after leaves the action for the next start to complete and tell.
// Raises EInOutError (the damaged file left as it is, nothing else set aside) when the action
// cannot be written.
void RepairInOneStep(TRecordFileRepair& repair, const TReadableTablePart& part, TTableStore& table,
                     const QVector<TFieldDef>& layout, const TLayoutCheck& check,
                     const std::function<qint32()>& firstId, const TRepairAlongside& alongside) {
  const QString path = repair.File;
  // The part that reads, in a plain copy beside the file that a crash leaves for the next start
  // to remove.
  QTemporaryFile plain(path + QStringLiteral(".XXXXXX") + TFileCommit::TemporarySuffix);
  TTableFileContent kept;
  bool keeps = false;
  if (part.Length > 0) {
    const QByteArray bytes = ReadablePartOf(path, part);
    // Records that read are not given up for a disk that cannot take them now.
    if (!bytes.isEmpty() && (!plain.open() || plain.write(bytes) != bytes.size() || !plain.flush()))
      throw EInOutError(UnreplacedFileMessage(repair, plain.errorString()));
    if (!bytes.isEmpty()) {
      try {
        kept = ReadTableFile(plain.fileName(), check);
        keeps = true;
      } catch (const EDatabaseError&) {
      }
    }
  }
  if (!keeps) kept = EmptyTable(layout, firstId);
  repair.KeptAs = FreeDamagedName(path);
  TFileCommit commit(QFileInfo(path).absolutePath(), RepairDescription(path));
  try {
    commit.WriteWith(repair.KeptAs,
                     [&path](const QString& temporary) { CopyBytes(path, temporary); });
    if (keeps)
      commit.WriteSealed(path, [&plain, &check](TSealedTarget& target) {
        CopyTableFile(plain.fileName(), target, check);
      });
    else
      commit.WriteContent(path, kept);
    const QString moved = alongside(commit, keeps ? &kept : nullptr);
    // Said as it will be done: a start that completes the action tells it.
    TRecordFileRepair told = repair;
    if (keeps) TellWhatWasKept(told, part);
    told.TellAlongside(moved);
    told.ToldNote = commit.Tell(told.Message());
    commit.Commit();
    repair = told;
  } catch (const EInOutError& e) {
    throw EInOutError(UnreplacedFileMessage(repair, MessageOf(e)));
  }
  table.Open(check);
}

}  // namespace

std::optional<TRecordFileRepair> OpenOrSetAside(TTableStore& table, const TLayoutCheck& check,
                                                const QVector<TFieldDef>& layout,
                                                const QString& toldFolder) {
  auto found = OpenOrExamine(table, check, layout);
  if (!found) return std::nullopt;
  auto& [repair, part] = *found;
  repair.KeptAs = KeepDamagedCopyIfWritable(repair.File);
  if (!repair.LeftAsItIs())
    repair.ToldNote =
        NewToldNote(toldFolder.isEmpty() ? QFileInfo(repair.File).absolutePath() : toldFolder);
  // Only what is damaged is lost when the rest reads: stored in its place where the folder can
  // be written, else shown from memory for this run. Either way the part kept, and so the
  // words for it, are the same.
  if (repair.LeftAsItIs()) {
    if (part.Length > 0) KeepReadablePartInMemory(repair, part, table, check);
  } else {
    RepairInPlace(repair, part, table, check);
  }
  return repair;
}

std::optional<TRecordFileRepair> OpenRecordFile(TTableStore& table,
                                                const QVector<TFieldDef>& layout,
                                                const std::function<qint32()>& firstId,
                                                const TRepairAlongside& alongside) {
  const TLayoutCheck check = [&layout](const QVector<TFieldDef>& found) {
    CheckLayout(layout, found);
  };
  auto found = OpenOrExamine(table, check, layout);
  if (!found) return std::nullopt;
  auto& [repair, part] = *found;
  const QString path = repair.File;
  const QFileInfo file(path);
  if (alongside && file.isFile() && file.isReadable() && DataFolderUsable(file.absolutePath())) {
    RepairInOneStep(repair, part, table, layout, check, firstId, alongside);
    return repair;
  }
  repair.KeptAs = KeepDamagedCopyIfWritable(path);
  if (repair.LeftAsItIs()) {
    if (part.Length > 0) KeepReadablePartInMemory(repair, part, table, check);
    if (repair.KeptReadablePart()) return repair;
    // Nothing of it reads and nothing can be written there: the table starts empty, as a missing
    // file's does on a read-only folder; closing it unchanged writes nothing.
    table.SetFieldDefs(layout);
    table.CreateDataSet();
    return repair;
  }
  repair.ToldNote = NewToldNote(file.absolutePath());
  RepairInPlace(repair, part, table, check);
  if (!repair.KeptReadablePart()) {
    table.SetFieldDefs(layout);
    try {
      WriteSealedTableFile(path, EmptyTable(layout, firstId));
    } catch (const EInOutError& e) {
      // Keeping a copy and replacing is one step: without a new file the damaged one stays as
      // it is (a folder moved back), to be repaired whole (with whatever goes aside with it) at
      // a start that can write.
      if (QFileInfo::exists(path))
        QFile::remove(repair.KeptAs);
      else
        QFile::rename(repair.KeptAs, path);
      throw EInOutError(UnreplacedFileMessage(repair, MessageOf(e)));
    }
    KeepTold(repair, repair.Message());
    table.Open();
  }
  // What no file of records held (a folder, a file that may not be read) went aside whole; what
  // follows from that is an action of its own.
  if (alongside) {
    TFileCommit commit(file.absolutePath(), RepairDescription(path));
    const TTableFileContent kept = table.PostedContent();
    const QString moved = alongside(commit, repair.KeptReadablePart() ? &kept : nullptr);
    if (moved.isEmpty()) {
      commit.Commit();
      return repair;
    }
    // The action tells the whole of it from now on.
    TRecordFileRepair told = repair;
    told.TellAlongside(moved);
    told.ToldNote = commit.Tell(told.Message());
    commit.Commit();
    QFile::remove(repair.ToldNote);
    repair = told;
  }
  return repair;
}

void ReportRepair(const std::optional<TRecordFileRepair>& repair) {
  if (!repair) return;
  // Its caller may have said more since the repair: what is kept is what is shown.
  const QString text = repair->Message();
  if (!repair->ToldNote.isEmpty() && QFile::exists(repair->ToldNote))
    KeepToldText(repair->ToldNote, text);
  Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
  if (!repair->ToldNote.isEmpty()) QFile::remove(repair->ToldNote);
}

}  // namespace quillfer

#include "app/gui/options_window/data_folder_move.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/options/options_file.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

// Copies a file byte for byte. A write that fails is told while the copy still takes its room,
// so that a full disk is told as one.
void CopyFileBytes(const QString& from, const QString& to) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("Cannot read \"%1\". %2")
                          .arg(QDir::toNativeSeparators(from), in.errorString()));
  QSaveFile out(to);
  const auto failed = [&out, &to] {
    return EInOutError(
        QStringLiteral("Cannot write file \"%1\". %2")
            .arg(to, WriteErrorReason(QFileInfo(to).absolutePath(), out.errorString())));
  };
  if (!out.open(QIODevice::WriteOnly)) throw failed();
  constexpr qint64 kChunk = 1 << 20;
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(kChunk);
    if (chunk.isEmpty())  // not at its end, yet nothing more to read
      throw EInOutError(QStringLiteral("Cannot read \"%1\". %2")
                            .arg(QDir::toNativeSeparators(from), in.errorString()));
    if (out.write(chunk) != chunk.size()) throw failed();
  }
  if (!out.flush() || !out.commit()) throw failed();
}

}  // namespace

QString MoveTablesQuestion(int count, const QString& from, const QString& to) {
  return QStringLiteral("Move the %1 data tables from \"%2\" to \"%3\" ?")
      .arg(count)
      .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
}

bool TDataFolderMove::OnlyMirrorRow(const QString& path) const {
  // Rows posted in the open table and not yet written count as the user's.
  if (FOpen.Active() && QFileInfo(FOpen.FileName()) == QFileInfo(path) && FOpen.Modified())
    return false;
  try {
    // Read, not counted from the head: a record changed since the table was written counts
    // twice there. The first record not the mirror row ends the reading.
    TTableFileReader reader(path);
    int id = -1;
    for (int f = 0; f < reader.FieldDefs().size(); ++f)
      if (reader.FieldDefs()[f].Name == DataTable::ID) id = f;
    QVector<QVariant> row;
    while (reader.Next(row))
      if (id < 0 || row[id].toLongLong() != MirrorRowID) return false;
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

bool TDataFolderMove::MoveTo(const QString& folder) {
  const QString from = FWork.FILE_PATH, to = WithTrailingDelimiter(folder);
  QStringList names = DataTableFiles(from);
  // A data folder that was the working folder itself (allowed before) holds the record files
  // too: they stay where they are.
  if (SamePath(from, FWork.ROOTPATH))
    names.removeIf([](const QString& name) {
      for (const QLatin1String own :
           {Header::File, Variables::File, Links::File, Options::File, Groups::File})
        if (name.compare(own, Qt::CaseInsensitive) == 0) return true;
      return false;
    });
  // A table the program made, while the data folder was not known, for an equation whose table
  // was missing, and that still holds no row but the one mirroring the equation's own values:
  // where the new folder holds that equation's table, that one is the user's, and the one made
  // here gives way to it.
  QStringList taken, madeHere;
  for (const QString& name : names)
    if (QFileInfo::exists(to + name))
      (FWork.MadeWhileUnknown.contains(from + name) && OnlyMirrorRow(from + name) ? madeHere
                                                                                  : taken)
          << name;
  for (const QString& name : madeHere) names.removeAll(name);
  if (!taken.isEmpty()) {
    Dialogs().MessageDlg(
        QStringLiteral("The folder \"%1\" already holds data tables of the same names (%2). "
                       "Nothing was moved: please choose another folder, or move those tables "
                       "away first.")
            .arg(QDir::toNativeSeparators(to), taken.join(QStringLiteral(", "))),
        TMsgDlgType::mtWarning, mbOK);
    return false;
  }
  if (!names.isEmpty() &&
      Dialogs().MessageDlg(MoveTablesQuestion(static_cast<int>(names.size()), from, to),
                           TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes)
    return false;

  // The open data table writes what it holds into its file, which then moves; it is opened
  // again from the new place.
  TTableStore& open = FOpen;
  const QString openName =
      open.Active() ? QFileInfo(open.FileName()).completeBaseName() : QString();
  PostAndClose(open);
  const auto reopen = [this, &openName] {
    if (!openName.isEmpty() &&
        QFileInfo::exists(FWork.FILE_PATH + openName + DataTable::Extension) && FOpenDataTable)
      FOpenDataTable(openName);
  };
  // On one disk a table is renamed; to another it is copied beside its new place first.
  const bool oneDisk = QStorageInfo(from).device() == QStorageInfo(to).device();
  try {
    TFileCommit commit(
        FWork.ROOTPATH,
        QStringLiteral("the move of the data tables to \"%1\"").arg(QDir::toNativeSeparators(to)));
    for (const QString& name : madeHere) commit.Remove(from + name);
    for (const QString& name : names) {
      if (oneDisk) {
        commit.Move(from + name, to + name);
        continue;
      }
      commit.WriteWith(to + name,
                       [&](const QString& temporary) { CopyFileBytes(from + name, temporary); });
      commit.Remove(from + name);
    }
    FWork.FILE_PATH = to;
    FOptions.StageOptions(commit);
    commit.Commit();
    FWork.FOLDERUNKNOWN_FLG = false;
    FWork.MadeWhileUnknown.clear();
  } catch (...) {
    FWork.FILE_PATH = from;
    reopen();
    throw;
  }
  reopen();
  return true;
}

}  // namespace quillfer

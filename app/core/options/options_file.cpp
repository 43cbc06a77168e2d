#include "app/core/options/options_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/record_file_repair.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/older_seal_renewal.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

// The options file's fields, by name and type; their sizes may be those of an older layout.
void CheckOptionsLayout(const QVector<TFieldDef>& defs) {
  const QVector<TFieldDef> expected = Options::Fields();
  bool same = defs.size() == expected.size();
  for (int i = 0; same && i < defs.size(); ++i)
    same = defs[i].Name.compare(expected[i].Name, Qt::CaseInsensitive) == 0 &&
           defs[i].DataType == expected[i].DataType;
  if (!same) throw EDatabaseError(QStringLiteral("it is not an options file"));
}

// The data folder a damaged options file still names: a folder path stored as text (its length
// in bytes, then UTF-16) anywhere in the bytes that is left, ending in a delimiter, which holds
// data tables. Empty when none is found.
QString DataFolderIn(const QByteArray& bytes, const QString& root) {
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  constexpr qsizetype kLongestPath = 4096;
  for (qsizetype at = 0; at + 4 <= bytes.size(); ++at) {
    const quint32 length = qFromBigEndian<quint32>(data + at);
    if (length < 4 || length % 2 != 0 || length > kLongestPath * 2 ||
        at + 4 + static_cast<qsizetype>(length) > bytes.size())
      continue;
    QString text(static_cast<qsizetype>(length / 2), Qt::Uninitialized);
    qFromBigEndian<quint16>(data + at + 4, text.size(), text.data());
    if (!text.endsWith(QLatin1Char('/')) && !text.endsWith(QLatin1Char('\\'))) continue;
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isPrint(); })) continue;
    const QString folder = ResolvedPath(text, root);
    if (QFileInfo(folder).isDir() && !SamePath(folder, root) && !DataTableFiles(folder).isEmpty())
      return folder;
  }
  return QString();
}

}  // namespace

QString TOptionsFile::Path() const { return FWork.RecordFilePath(Options::File); }

bool TOptionsFile::TablesMissing(const QString& folder) const {
  // The equation file is opened later; its names are enough here. One that cannot be read tells
  // nothing: its repair sets the tables aside anyway.
  TTableFileContent header;
  try {
    if (!QFile::exists(FWork.RecordFilePath(Header::File))) return false;
    header = ReadTableFile(FWork.RecordFilePath(Header::File));
  } catch (const EDatabaseError&) {
    return false;
  }
  int name = -1;
  for (int f = 0; f < header.FieldDefs.size(); ++f)
    if (header.FieldDefs[f].Name == Header::FileName) name = f;
  if (name < 0) return false;
  return std::any_of(header.Rows.cbegin(), header.Rows.cend(), [&](const QVector<QVariant>& row) {
    return !QFileInfo::exists(folder + row[name].toString() + DataTable::Extension);
  });
}

QString TOptionsFile::AskDataFolder() const {
  for (;;) {
    const QString chosen =
        Dialogs().GetExistingDirectory(QStringLiteral("The folder of your data tables"));
    if (chosen.isEmpty()) return QString();
    const QString folder = WithTrailingDelimiter(chosen);
    QString refusal;
    if (!DataFolderUsable(folder))
      refusal = DataFolderRefusal(QDir::toNativeSeparators(chosen));
    else if (SamePath(folder, FWork.ROOTPATH))
      refusal = WorkingFolderRefusal(FWork.ROOTPATH);
    if (refusal.isEmpty()) return folder;
    Dialogs().MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
  }
}

void TOptionsFile::LoadOptions() {
  TTableStore& t = FWork.Options();
  t.SetFileName(Path());
  bool damaged = false;
  QString salvaged;
  if (QFile::exists(t.FileName())) {
    try {
      t.Open(CheckOptionsLayout);
      if (!FWork.READONLY_FLG) RenewOlderSeal(t, FWork.ROOTPATH);
    } catch (const EDatabaseError& e) {
      // The damaged file is kept for whoever wants to look into it.
      const QString why = UnreadableReason(t.FileName(), MessageOf(e));
      const TReadableTablePart part = ReadableTablePart(t.FileName(), Options::Fields());
      // On a read-only folder the file stays where it is, and nothing is written in its place.
      // Elsewhere it keeps its place until a new file replaces it: a start stopped meanwhile
      // leaves it to be repaired, and told, again.
      const QString aside = KeepDamagedCopyIfWritable(t.FileName());
      if (RepairStepHook) RepairStepHook(0);
      // Settings that still read whole (its head rebuilt, or only later changes lost) are kept.
      TRecordFileRepair repair{t.FileName(), aside, why, QString()};
      if (!aside.isEmpty()) repair.ToldNote = NewToldNote(FWork.ROOTPATH);
      if (!aside.isEmpty() && part.Length > 0 && part.RecordsLost == 0 &&
          KeepReadablePart(repair, part, t, CheckOptionsLayout)) {
        ReportRepair(repair);
      } else {
        // The settings are lost, not the work: the program starts with the defaults.
        QFile kept(aside.isEmpty() ? t.FileName() : aside);
        // The data tables are the user's work: the folder they lie in is kept when the damaged
        // file still tells it, so that none is taken for missing and made anew elsewhere.
        salvaged = kept.open(QIODevice::ReadOnly) ? DataFolderIn(kept.readAll(), FWork.ROOTPATH)
                                                  : QString();
        const bool ask = salvaged.isEmpty() && TablesMissing(FWork.DefaultDataFolder());
        QString instead =
            aside.isEmpty()
                ? QStringLiteral("Quillfer starts with the default settings for this run.")
                : QStringLiteral(
                      "Quillfer starts with the default settings; the Options window changes "
                      "them.");
        if (!salvaged.isEmpty())
          instead += QStringLiteral(
                         " The data tables are still read from \"%1\", the folder it "
                         "named.")
                         .arg(QDir::toNativeSeparators(salvaged));
        else if (ask)
          instead += QStringLiteral(
                         " The data tables of your equations are not in \"%1\": please choose "
                         "the folder that holds them in the next window. Cancel keeps \"%1\".")
                         .arg(QDir::toNativeSeparators(FWork.DefaultDataFolder()));
        Dialogs().MessageDlg(aside.isEmpty()
                                 ? DamagedFileLeftMessage(t.FileName(), why, instead)
                                 : DamagedFileMessage(t.FileName(), why, aside, instead),
                             TMsgDlgType::mtWarning, mbOK);
        if (ask) salvaged = AskDataFolder();
        damaged = !aside.isEmpty();
        if (!damaged && !salvaged.isEmpty()) FWork.FILE_PATH = salvaged;
      }
    }
  }
  if (!t.Active()) {
    t.SetFieldDefs(Options::Fields());
    t.CreateDataSet();
    if (damaged) {
      // Written into the new options file at once with every default, so that a start cut
      // short still leaves a record the Options window can change, and the next start reads the
      // same data folder.
      if (!salvaged.isEmpty()) FWork.FILE_PATH = salvaged;
      t.Append();
      WriteEverySetting(t);
      t.Post();
    }
  }
  QString dataFolder;
  if (!t.IsEmpty()) {
    FOptionsAvailable();
    t.First();
    // A null field keeps the default.
    FWork.ReadOptions(t);
    if (!t.IsNull(Options::IconPath))
      FWork.Values.ICON_PATH = ResolvedPath(t.AsString(Options::IconPath), FWork.ROOTPATH);
    if (!t.IsNull(Options::FilePath)) dataFolder = t.AsString(Options::FilePath);
  }
  // A start without an options file writes an empty one, unless nothing can be written there.
  if (FWork.READONLY_FLG && !QFile::exists(t.FileName())) t.SetFileName(QString());
  t.Close();
  // A data folder restored from a backup or brought from another machine may not exist here.
  if (!dataFolder.isEmpty()) {
    FWork.FILE_PATH = ResolvedPath(dataFolder, FWork.ROOTPATH);
    CheckStartUpDataFolder(FWork, dataFolder);
  }
  // An empty name is the built-in look.
  const QString style = FWork.STYLE_PATH + FWork.Values.STYLE_NAME;
  if (FApplyStyle && !FWork.Values.STYLE_NAME.isEmpty() && QFileInfo(style).isFile())
    FApplyStyle(style);
}

bool TOptionsFile::Changed(const std::function<void(TTableStore&)>& fill,
                           TTableFileContent& content) const {
  TTableStore t;  // no file of its own: it is written by the caller, whole
  TTableFileContent stored{Options::Fields(), 1, {}};
  if (QFile::exists(Path())) {
    TTableFileContent read = ReadTableFile(Path(), CheckOptionsLayout);
    // Written in this program's layout: an older file's shorter fields grow.
    stored.Rows = std::move(read.Rows);
    stored.NextAutoInc = read.NextAutoInc;
  }
  t.Restore(TTableStore::SnapshotOf(stored));
  t.SetIndexFieldNames(Options::Index);
  if (t.IsEmpty()) {
    t.Append();
  } else {
    t.First();
    t.Edit();
  }
  fill(t);
  t.Post();
  content = t.PostedContent();
  return t.Modified();
}

void TOptionsFile::SaveWindowBounds() {
  TTableFileContent content;
  const bool changed = Changed(
      [this](TTableStore& t) {
        t.SetValue(Options::Left, FWork.Values.WINLEFT);
        t.SetValue(Options::Top, FWork.Values.WINTOP);
        t.SetValue(Options::Height, FWork.Values.WINHEIGHT);
        t.SetValue(Options::Width, FWork.Values.WINWIDTH);
      },
      content);
  if (changed) WriteSealedTableFile(Path(), content);
}

void TOptionsFile::WriteEverySetting(TTableStore& t) const {
  FWork.WriteOptions(t);
  t.SetValue(Options::IconPath, StoredPath(FWork.Values.ICON_PATH, FWork.ROOTPATH));
  t.SetValue(Options::FilePath, StoredPath(FWork.FILE_PATH, FWork.ROOTPATH));
}

void TOptionsFile::StageOptions(TFileCommit& commit) {
  TTableFileContent content;
  Changed([this](TTableStore& t) { WriteEverySetting(t); }, content);
  commit.WriteContent(Path(), content);
}

void TOptionsFile::UpDateOptionsFile() {
  TFileCommit commit(FWork.ROOTPATH);
  StageOptions(commit);
  commit.Commit();
}

}  // namespace quillfer

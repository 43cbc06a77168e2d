/*
 * Decides which data folder is used and how paths are written into the options file. Canonical
 * underlies SamePath and PathInside. StoredPath uses them to write a path relative to the working
 * folder, and ResolvedPath turns that relative form back into a full path. DataTableFiles,
 * TableEquation and KeptValueTables map table file names to their equations.
 * CheckStartUpDataFolder reads and rewrites workspace.FILE_PATH, falling back to
 * DefaultDataFolder. The remaining functions only build message texts.
 */
#include "app/core/workspace/data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>

#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/dialog_service.h"

namespace quillfer {

bool DataFolderUsable(const QString& folder) {
  // Blank or whitespace-only names are refused before anything on the disk is touched.
  if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) return false;
  // The permission bits do not tell everything (read-only mounts, access lists): a file that
  // can be made is the proof.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("quillfer-probe-XXXXXX")));
  // open() creates a file whose XXXXXX is replaced by a unique suffix. The probe is removed when
  // it goes out of scope, which leaves the folder as it was.
  return probe.open();
}

QString WithTrailingDelimiter(const QString& folder) {
  // "/d/Files" becomes "/d/Files/", while "/d/Files/" is returned unchanged.
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString DataFolderRefusal(const QString& folder) {
  return QStringLiteral("The folder for data files \"%1\" does not exist or cannot be written to.")
      .arg(folder);
}

QString WorkingFolderRefusal(const QString& folder) {
  return QStringLiteral(
             "The data files cannot be kept in the working folder \"%1\" itself, among the record "
             "files. Please choose another folder, such as its folder Files.")
      .arg(QDir::toNativeSeparators(folder));
}

namespace {

QString Canonical(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  // canonicalFilePath is empty for a path that does not exist. The cleaned absolute path takes its
  // place, so "/a/b/../c" gives "/a/c", but links are resolved only for paths that exist.
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Written on another system: a drive letter or a backslash.
bool ForeignPath(const QString& path) {
  // "C:x" counts as foreign because its second character is ':', and so does any path that
  // contains a backslash.
  return path.contains(QLatin1Char('\\')) || (path.size() > 1 && path[1] == QLatin1Char(':'));
}

}  // namespace

QStringList DataTableFiles(const QString& folder) {
  QStringList names;
  // Only plain files are listed, sorted by name. The test is for "cds" without a dot, so a file
  // such as "notecds" is listed too.
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
    if (name.endsWith(QStringLiteral("cds"), Qt::CaseInsensitive)) names << name;
  return names;
}

QString TableEquation(const QString& fileName) {
  QString name = fileName;
  if (name.endsWith(QStringLiteral(".cds"), Qt::CaseInsensitive)) name.chop(4);
  const qsizetype at = name.lastIndexOf(QLatin1Char('@'));
  if (at > 0 && at + 1 < name.size() &&
      std::all_of(name.cbegin() + at + 1, name.cend(), [](QChar c) { return c.isDigit(); }))
    name.truncate(at);
  return name;
}

QStringList KeptValueTables(const QString& folder, const QString& equation) {
  QStringList kept;
  for (const QString& name : DataTableFiles(folder))
    if (TableEquation(name) == equation &&
        name.compare(equation + QStringLiteral(".cds"), Qt::CaseInsensitive) != 0)
      kept << name;
  return kept;
}

bool SamePath(const QString& a, const QString& b) { return Canonical(a) == Canonical(b); }

bool PathInside(const QString& path, const QString& folder) {
  const QString inner = Canonical(path), outer = Canonical(folder);
  // The added delimiter keeps "/a/bc" from counting as inside "/a/b".
  return inner == outer || inner.startsWith(WithTrailingDelimiter(outer));
}

QString StoredPath(const QString& path, const QString& root) {
  if (path.isEmpty() || ForeignPath(path) || !PathInside(path, root)) return path;
  // The trailing "/" is read before canonicalizing, which drops it, and is restored on the
  // relative result.
  const bool folder = path.endsWith(QLatin1Char('/'));
  QString relative = QDir(Canonical(root)).relativeFilePath(Canonical(path));
  // An empty relative path is written as ".".
  if (relative.isEmpty()) relative = QStringLiteral(".");
  return folder ? WithTrailingDelimiter(relative) : relative;
}

QString ResolvedPath(const QString& stored, const QString& root) {
  // Trace with root "/w": "Files/" resolves to "/w/Files/", while absolute and foreign paths are
  // returned as they are.
  if (stored.isEmpty() || ForeignPath(stored) || !QDir::isRelativePath(stored)) return stored;
  const QString resolved = QDir::cleanPath(QDir(root).absoluteFilePath(stored));
  return stored.endsWith(QLatin1Char('/')) ? WithTrailingDelimiter(resolved) : resolved;
}

void CheckStartUpDataFolder(TWorkspace& workspace, const QString& stored) {
  const QString fallback = workspace.DefaultDataFolder();
  const QString folder = workspace.FILE_PATH;
  // The refusal shows the path as it is stored, that is, as the options name it.
  if (!QFileInfo(folder).isDir()) {
    Dialogs().MessageDlg(DataFolderRefusal(stored) +
                             QStringLiteral(" The folder \"%1\" is used instead.").arg(fallback),
                         TMsgDlgType::mtWarning, mbOK);
    workspace.FILE_PATH = fallback;
    return;
  }
  // An options file copied with a working folder, or restored from one, before folders were kept
  // relative: it names the other folder's own data tables, which this one must not take over.
  const QDir named(folder);
  QDir parent = named;
  // Trace: with FILE_PATH "/old/Files", a records header file in "/old" and ROOTPATH "/new", the
  // folder is treated as the other working folder's default one.
  const bool otherDefault = parent.cdUp() && named.dirName() == QStringLiteral("Files") &&
                            QFileInfo::exists(parent.filePath(records::Header::File)) &&
                            !SamePath(parent.path(), workspace.ROOTPATH);
  if (otherDefault) {
    Dialogs().MessageDlg(
        QStringLiteral("The options named the data folder \"%1\" of another working folder. This "
                       "folder's own \"%2\" is used instead.")
            .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(fallback)),
        TMsgDlgType::mtWarning, mbOK);
    workspace.FILE_PATH = fallback;
    return;
  }
  // A folder that exists but is not the other default is kept even when it cannot be written, and
  // it is stored with a trailing "/".
  workspace.FILE_PATH = WithTrailingDelimiter(folder);
}

QString UnwritableFoldersMessage(const QString& workingFolder, const QString& dataFolder) {
  const QString outcome = QStringLiteral(
      "nothing can be saved there until it can be written: Save, Delete, the Groups and the "
      "data tables say so and change no file.");
  // The working folder comes first, and the data folder is appended to the same message.
  if (!workingFolder.isEmpty()) {
    QString text =
        QStringLiteral(
            "The working folder \"%1\" cannot be written to (a read-only disk or folder). Your "
            "equations and data tables can be read and calculated, but %2")
            .arg(QDir::toNativeSeparators(workingFolder), outcome);
    if (!dataFolder.isEmpty())
      text += QStringLiteral(" The data folder \"%1\" cannot be written to either.")
                  .arg(QDir::toNativeSeparators(dataFolder));
    return text + QStringLiteral(
                      " Please make the folder writable, or start Quillfer in a folder that can "
                      "be written.");
  }
  // When neither folder is named, the empty result means no message is shown.
  if (dataFolder.isEmpty()) return QString();
  return QStringLiteral(
             "The data folder \"%1\" cannot be written to (a read-only disk or folder). The data "
             "tables can be read and calculated, but no change to them can be saved until it can "
             "be written: Save and the Data tab say so and change no file. Please make the folder "
             "writable, or choose another data folder in Options.")
      .arg(QDir::toNativeSeparators(dataFolder));
}

}  // namespace quillfer

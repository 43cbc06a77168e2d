/*
 * Keeps record files that cannot be read under a spare name beside them and explains why they
 * failed. DamagedName builds the series ".damaged", ".damaged2", and so on. FreeDamagedName and
 * KeepDamagedCopy search that series. KeepDamagedCopy leaves the file in its place and gives it a
 * second name, by a hard link or else by a synced copy. SetDamagedFileAside moves the file itself.
 * KeepDamagedCopyIfWritable turns a failure on a folder that cannot be written into an empty path.
 * UnreadableReason turns the reader's text into plain words, and the message functions put those
 * words into the sentences the user sees.
 */
#include "app/core/workspace/damaged_file.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/core/workspace/data_folder.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/file_state.h"

namespace quillfer {

namespace {

// The number is added only for k above 1: DamagedName("a.cds", 1) is "a.cds.damaged" and k = 3
// gives "a.cds.damaged3", so ".damaged1" never occurs.
QString DamagedName(const QString& path, int k) {
  return path + QStringLiteral(".damaged") + (k > 1 ? QString::number(k) : QString());
}

}  // namespace

QString FreeDamagedName(const QString& path) {
  QString aside = DamagedName(path, 1);
  // With ".damaged" and ".damaged2" both present, the loop stops at ".damaged3". Only existence is
  // tested, so any kind of entry, a folder included, takes up a name.
  for (int k = 2; QFileInfo::exists(aside); ++k) aside = DamagedName(path, k);
  return aside;
}

QString KeepDamagedCopy(const QString& path) {
  // Something else in the file's place (a folder), or a file that may not be read, holds no
  // records that a repair could keep: it goes aside whole.
  if (const QFileInfo file(path); !file.isFile() || !file.isReadable())
    return SetDamagedFileAside(path);
  QString aside;
  // Walks the same series as FreeDamagedName, but stops early when a taken name is already the
  // same file. A rerun after an interrupted repair then gives back that name instead of adding
  // another.
  for (int k = 1;; ++k) {
    aside = DamagedName(path, k);
    if (!QFileInfo::exists(aside)) break;
    if (SameFile(path, aside)) return aside;
  }
  // link() adds a name without copying any bytes; when it fails for any reason, the code falls
  // back to copying.
  if (::link(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
    return aside;
  // No second name on this disk: a copy, synced before it takes its name, so that a name never
  // stands for half a copy.
  const QString temporary = aside + TFileCommit::TemporarySuffix;
  // A temporary file left by an earlier crash is removed first, because QFile::copy does not
  // overwrite an existing target.
  QFile::remove(temporary);
  bool copied = QFile::copy(path, temporary);
  if (copied) {
    QFile copy(temporary);
    // The copy is reopened only so that it can be synced; a failed open or a failed sync counts as
    // a failed copy.
    copied = copy.open(QIODevice::ReadWrite) && SyncFile(copy);
  }
  // The rename is the single step that makes the name appear. On any failure the temporary file is
  // removed and EInOutError is raised.
  if (copied && QFile::rename(temporary, aside)) return aside;
  QFile::remove(temporary);
  throw EInOutError(QStringLiteral("Cannot copy \"%1\" to \"%2\".")
                        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside)));
}

QString KeepDamagedCopyIfWritable(const QString& path) {
  try {
    return KeepDamagedCopy(path);
  } catch (const EInOutError&) {
    // The error is passed on only when the folder can be written. On a folder that cannot be
    // written it is swallowed, and the empty path tells the caller that nothing was kept.
    if (DataFolderUsable(QFileInfo(path).absolutePath())) throw;
    return QString();
  }
}

QString SetDamagedFileAside(const QString& path) {
  // Unlike KeepDamagedCopy, this moves the file, so nothing is left at path afterwards.
  const QString aside = FreeDamagedName(path);
  if (!QFile::rename(path, aside))
    throw EInOutError(QStringLiteral("Cannot rename \"%1\" to \"%2\".")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside)));
  return aside;
}

QString UnreadableReason(const QString& path, const QString& readerText) {
  const QFileInfo file(path);
  // What the system says of a file it cannot open repeats the path; these are said in words.
  if (file.isDir()) return QStringLiteral("it is a folder, not a file");
  // An existing file counts as unreadable for permission either when it is not readable or when
  // the reader's text ends in "denied".
  if (file.exists() && (!file.isReadable() || readerText.endsWith(QLatin1String("denied"))))
    return QStringLiteral("Quillfer is not allowed to read it: permission denied");
  if (file.exists() && file.size() == 0) return QStringLiteral("it is empty");
  // For 'Cannot open file "/d/a.cds". Device busy.' the match ends after the spaces that follow
  // the first full stop. That leaves "Device busy", which ends as "it cannot be opened: Device
  // busy".
  static const QRegularExpression notOpened(QStringLiteral("^Cannot open file \".*\"\\. *"));
  if (const QRegularExpressionMatch m = notOpened.match(readerText); m.hasMatch()) {
    QString system = readerText.mid(m.capturedEnd());
    while (system.endsWith(QLatin1Char('.'))) system.chop(1);
    return system.isEmpty() ? QStringLiteral("it cannot be opened")
                            : QStringLiteral("it cannot be opened: ") + system;
  }
  // Text that does not start with this prefix is left whole.
  static const QRegularExpression named(QStringLiteral("^File \".*\" is not a table file: "));
  QString why = readerText;
  why.remove(named);
  while (why.endsWith(QLatin1Char('.'))) why.chop(1);
  struct TWords {
    const char* Reader;
    const char* Plain;
  };
  // Each entry is matched against the start of the text, in table order, and the first match wins.
  // Any text beginning "a value of " becomes one fixed sentence.
  static const TWords words[] = {
      {"unknown format", "it does not hold a table of Quillfer"},
      {"unsupported version", "it was written in a format this version of Quillfer does not know"},
      {"written by a newer version", "it was written by a newer Quillfer"},
      {"bad field count", DamagedHeadReason},
      {"bad field definition", DamagedHeadReason},
      {"bad header", DamagedHeadReason},
      {"truncated record", "it is cut short"},
      {"truncated changes", "it is cut short"},
      {"it declares more records than it holds", "it is cut short"},
      {"it holds more than its records", "it holds bytes of something else after its rows"},
      {"a value of ", "a value in it is damaged"},
      {"damaged records", "its records do not match the check saved with them"},
      {"damaged changes", DamagedChangesReason},
  };
  for (const TWords& w : words)
    if (why.startsWith(QLatin1String(w.Reader))) return QString::fromLatin1(w.Plain);
  // Text that matches no entry is returned as it stands, without the file prefix and without
  // trailing full stops.
  return why;
}

QString DamagedFileMessage(const QString& path, const QString& why, const QString& aside,
                           const QString& instead) {
  // The reason goes in brackets inside a sentence: its own full stop would close the sentence.
  QString reason = why;
  while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
  // For example, a why of "it is empty." appears as "(it is empty)". Only the file name of aside
  // is shown, because it lies in the same folder as path.
  return QStringLiteral("The file \"%1\" cannot be read (%2). It was kept as \"%3\". %4")
      .arg(QDir::toNativeSeparators(path), reason, QFileInfo(aside).fileName(), instead);
}

QString DamagedFileLeftMessage(const QString& path, const QString& why, const QString& instead) {
  QString reason = why;
  while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
  return QStringLiteral(
             "The file \"%1\" cannot be read (%2). It could not be set aside or replaced, "
             "because its folder cannot be written: it was left as it is. %3")
      .arg(QDir::toNativeSeparators(path), reason, instead);
}

QString NewerFileMessage(const QString& path) {
  return QStringLiteral(
             "The file \"%1\" was written by a newer Quillfer and cannot be read by this one. "
             "Nothing of it was opened and it was left as it is; open it with the newer Quillfer.")
      .arg(QDir::toNativeSeparators(path));
}

}  // namespace quillfer

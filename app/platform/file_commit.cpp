#include "app/platform/file_commit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_state.h"
#include "app/platform/folder_listing.h"
#include "app/platform/name_list.h"
#include "app/platform/row_progress.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

const QString TFileCommit::TemporarySuffix = QStringLiteral(".qftmp");
const QString TFileCommit::JournalSuffix = QStringLiteral(".qfjournal");
const QString TFileCommit::NoteSuffix = QStringLiteral(".qfnote");
const QString TFileCommit::ToldSuffix = QStringLiteral(".qftold");

namespace {

QStringList Quoted(const QStringList& names) {
  QStringList quoted;
  for (const QString& name : names) quoted << QLatin1Char('"') + name + QLatin1Char('"');
  return quoted;
}

// The first journals name the steps only; the second adds the state of each step's target.
const QString kJournalHead = QStringLiteral("QUILLFER COMMIT 1");
const QString kJournalStateHead = QStringLiteral("QUILLFER COMMIT 2");
const QString kJournalEnd = QStringLiteral("END");
// Marks a line of a note naming a folder the action made (the others name folders by their
// absolute paths, which never begin so).
const QString kMadeMark = QStringLiteral("made\t");
// Marks a line of a note of what a start found naming a journal or a note whose outcome it
// holds (its other lines are the message's, which never begin so).
const QString kCoversMark = QStringLiteral("covers\t");

QString Token() {
  return QString::number(QDateTime::currentMSecsSinceEpoch(), 36) + QLatin1Char('-') +
         QString::number(QRandomGenerator::global()->generate64(), 36);
}

// Renames, replacing an existing target in one step (QFile::rename never replaces).
bool ReplaceFile(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

struct TJournalStep {
  QChar Kind;
  QString From;
  QString To;
  qint64 Length = 0;
  // The target as it stood when the action was decided (FileState); empty: not checked.
  QString State;
};

// A temporary file beside target, named after it. The token and suffix make a name longer than
// its target's; a long name is shortened first, so that the temporary file's name stays within
// what file systems allow (255 bytes).
QString TemporaryBeside(const QString& target) {
  const QFileInfo info(target);
  QString name = info.fileName();
  if (name.toUtf8().size() > 200) name = name.left(40);
  return QDir(info.path())
      .filePath(name + QLatin1Char('.') + Token() + TFileCommit::TemporarySuffix);
}

// Runs writer on temporary. What it raises is told of path, the file the user knows, rather than
// of its temporary copy (written: how much of it was on the disk then); nothing of it is left.
void FillTemporary(const QString& path, const QString& temporary,
                   const std::function<void(const QString& temporary)>& writer,
                   const std::function<QString(const QString& reason, qint64 written)>& told) {
  try {
    writer(temporary);
  } catch (const EInOutError& e) {
    QString reason = MessageOf(e);
    reason.replace(QDir::toNativeSeparators(temporary), QDir::toNativeSeparators(path))
        .replace(temporary, path);
    const qint64 written = QFileInfo(temporary).size();
    QFile::remove(temporary);
    throw EInOutError(told(reason, written));
  } catch (...) {
    QFile::remove(temporary);
    throw;
  }
}

// Cuts the target back to its length before the append and appends the block: run again after
// a crash, it gives the same file. The temporary file goes once the block is on the disk. A
// block that does not fit is cut off again at once: the file is left as it stood before, with
// no stray bytes of it. why: the system's reason when it fails.
bool RunAppend(const TJournalStep& s, QString& why) {
  QFile block(s.From);
  if (!block.exists()) return true;
  if (!block.open(QIODevice::ReadOnly)) {
    why = block.errorString();
    return false;
  }
  const QByteArray bytes = block.readAll();
  if (bytes.size() != block.size()) {
    why = block.errorString();
    return false;
  }
  block.close();
  QFile target(s.To);
  if (!target.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || target.size() < s.Length ||
      !target.resize(s.Length)) {
    why = target.errorString();
    return false;
  }
  if (TFileCommit::AppendHook) TFileCommit::AppendHook(0);
  const qint64 room = TFileCommit::AppendRoomHook ? TFileCommit::AppendRoomHook(s.To) : -1;
  const bool fits = room < 0 || room >= bytes.size();
  const QByteArray written = fits ? bytes : bytes.left(room);
  // The block first, then the version that says the file has blocks: a file cut short between
  // the two still reads (this reader takes blocks in a file of any version).
  if (!fits || !target.seek(s.Length) || target.write(written) != written.size() ||
      !target.flush() || !MarkTableFileChanged(target) || !target.flush()) {
    why = fits ? target.errorString() : QStringLiteral("No space left on device");
    target.resize(s.Length);
    return false;
  }
  if (TFileCommit::AppendHook) TFileCommit::AppendHook(1);
  if (!SyncFile(target)) {
    why = target.errorString();
    target.resize(s.Length);
    return false;
  }
  target.close();
  if (TFileCommit::AppendHook) TFileCommit::AppendHook(2);
  return QFile::remove(s.From);
}

// Fills temporary with a table file of the library's own, sealed: a table writer made on the
// target seals it as it writes, with one sync for records and seal. What another writer wrote is
// sealed after it (SealTableFile), aside: reading it through for its hash and syncing it take
// long on a large table, and the window keeps answering meanwhile. A stop asked meanwhile raises
// once the seal has ended.
void FillSealed(const QString& temporary,
                const std::function<void(TSealedTarget& temporary)>& writer) {
  TSealedTarget target(temporary);
  writer(target);
  if (!target.Sealed()) RunAside(0, [&temporary](TAside&) { SealTableFile(temporary); });
}

// Runs one step; each can run again after a crash without harm. False when it failed, with the
// system's reason in why.
bool RunStep(const TJournalStep& s, QString& why) {
  if (s.Kind == QLatin1Char('A')) return RunAppend(s, why);
  why = QStringLiteral("Cannot put the file in place");
  if (s.Kind == QLatin1Char('W')) {
    // A write whose temporary file is gone has been done.
    return !QFile::exists(s.From) || ReplaceFile(s.From, s.To);
  }
  if (s.Kind == QLatin1Char('M')) {
    // A move whose source is gone has been done; an existing target is never replaced (when
    // the source exists too, a later step of the same action made it again).
    if (!QFile::exists(s.From) || QFile::exists(s.To)) return true;
    QDir().mkpath(QFileInfo(s.To).path());
    return QFile::rename(s.From, s.To);
  }
  return !QFile::exists(s.To) || QFile::remove(s.To);
}

// Whether a step still waits to run: a write or an append whose temporary file is there.
bool Pending(const TJournalStep& s) {
  return (s.Kind == QLatin1Char('W') || s.Kind == QLatin1Char('A')) && QFile::exists(s.From);
}

// Whether a journal was written for other files than those on the disk now: a step still to
// run whose target no longer stands as it did when the action was decided (saved again since,
// or changed by something else). Such a journal is never applied, not even in part.
bool Stale(const std::vector<TJournalStep>& steps) {
  return std::any_of(steps.begin(), steps.end(), [](const TJournalStep& s) {
    return Pending(s) && !FileStillIs(s.To, s.State, s.Kind == QLatin1Char('A'));
  });
}

QString Describe(const TJournalStep& s) { return QFileInfo(s.To).fileName(); }

// The steps of a journal; false when it is not a whole journal (then it was never decided:
// QSaveFile puts a journal in place only once written whole, so this means a damaged file).
bool ReadJournal(const QString& path, const QDir& folder, std::vector<TJournalStep>& steps,
                 QString* description = nullptr) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  // The head, with the action's description after a tab when it has one.
  const QString head = in.readLine();
  const auto isHead = [&head](const QString& h) {
    return head == h || head.startsWith(h + QLatin1Char('\t'));
  };
  const bool states = isHead(kJournalStateHead);
  if (!states && !isHead(kJournalHead)) return false;
  if (description) *description = head.mid(kJournalHead.size() + 1);
  const auto absolute = [&folder](const QString& rel) {
    return rel.isEmpty() ? QString() : QDir::cleanPath(folder.absoluteFilePath(rel));
  };
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line == kJournalEnd) return true;
    QStringList parts = line.split(QLatin1Char('\t'));
    const QString state = states && !parts.isEmpty() ? parts.takeLast() : QString();
    if (parts.size() < 3 || parts[0].size() != 1 || !QStringLiteral("WMDA").contains(parts[0]))
      return false;
    // An append names the length of its target before it.
    const bool append = parts[0] == QLatin1String("A");
    bool lengthOk = !append;
    const qint64 length = append && parts.size() == 4 ? parts[3].toLongLong(&lengthOk) : 0;
    if (parts.size() != (append ? 4 : 3) || !lengthOk || length < 0) return false;
    steps.push_back({parts[0][0], absolute(parts[1]), absolute(parts[2]), length, state});
  }
  return false;
}

// Writes a journal whole (QSaveFile: a journal is there whole or not at all); false when it
// cannot, with the system's reason in why.
bool WriteJournal(const QString& path, const QDir& folder, const QString& description,
                  const std::vector<TJournalStep>& steps, QString& why) {
  const auto relative = [&folder](const QString& p) {
    return p.isEmpty() ? QString() : folder.relativeFilePath(p);
  };
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Text);
  if (ok) {
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << kJournalStateHead;
    if (!description.isEmpty()) out << '\t' << description;
    out << '\n';
    for (const TJournalStep& s : steps) {
      out << s.Kind << '\t' << relative(s.From) << '\t' << relative(s.To);
      if (s.Kind == QLatin1Char('A')) out << '\t' << s.Length;
      out << '\t' << s.State << '\n';
    }
    out << kJournalEnd << '\n';
    out.flush();
    ok = out.status() == QTextStream::Ok && file.commit();
  }
  if (!ok) why = file.errorString();
  return ok;
}

QString NoteOf(const QString& journal) {
  return journal.chopped(TFileCommit::JournalSuffix.size()) + TFileCommit::NoteSuffix;
}

enum class TReplay { Completed, Stale, Failed };

// Carries out a journal's steps in order unless it is stale; a journal completed goes with its
// note (unless kept to go once its outcome is noted), and a stale one with its temporary files
// too. Failed: a step could not run, and the journal stays for another try.
TReplay Replay(const QString& journal, const std::vector<TJournalStep>& steps, QString& why,
               bool keep = false) {
  const bool stale = Stale(steps);
  if (stale) {
    for (const TJournalStep& s : steps)
      if (s.Kind == QLatin1Char('W') || s.Kind == QLatin1Char('A')) QFile::remove(s.From);
  } else {
    for (const TJournalStep& s : steps)
      if (!RunStep(s, why)) return TReplay::Failed;
  }
  if (!keep) {
    QFile::remove(journal);
    QFile::remove(NoteOf(journal));
  }
  return stale ? TReplay::Stale : TReplay::Completed;
}

}  // namespace

bool SyncFile(QFile& file) {
  if (!file.flush()) return false;
#ifdef Q_OS_WIN
  return _commit(file.handle()) == 0;
#else
  return ::fdatasync(file.handle()) == 0;
#endif
}

void WriteSealedTableFile(const QString& path,
                          const std::function<void(TSealedTarget& temporary)>& writer) {
  const QString temporary = TemporaryBeside(path);
  FillTemporary(
      path, temporary, [&writer](const QString& t) { FillSealed(t, writer); },
      [](const QString& reason, qint64) { return reason; });
  QString why;  // the system's reason, taken on the thread that renamed
  RunHeldAside([&] {
    if (!ReplaceFile(temporary, path)) why = QString::fromLocal8Bit(std::strerror(errno));
  });
  if (!why.isNull()) {
    QFile::remove(temporary);
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, why));
  }
}

void WriteSealedTableFile(const QString& path, const TTableFileContent& content) {
  WriteSealedTableFile(
      path, [&content](TSealedTarget& temporary) { WriteTableFile(temporary, content); });
}

TFileCommit::TFileCommit(QString journalFolder, QString description)
    : FFolder(std::move(journalFolder)), FDescription(std::move(description)), FToken(Token()) {
  // The description is one line of the journal.
  FDescription.replace(QLatin1Char('\n'), QLatin1Char(' '))
      .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

TFileCommit::~TFileCommit() {
  if (FCommitted) return;
  Discard();
  for (const auto& undone : FUndone) {
    try {
      undone();
    } catch (...) {
      // Left as the action left it: the error on the way out is the one to tell.
    }
  }
}

void TFileCommit::Discard() {
  for (const TStep& s : FSteps)
    if (s.Kind == TKind::Write || s.Kind == TKind::Append) QFile::remove(s.From);
  if (FNoted) QFile::remove(QDir(FFolder).filePath(FToken + NoteSuffix));
  FNoted = false;
  // Deepest first; only those left empty go.
  for (const QString& f : FMadeFolders) QDir().rmdir(f);
}

void TFileCommit::Settle(const QString& path) {
  const QDir folder(FFolder);
  if (!FPendingRead) {
    FPendingRead = true;
    for (const QString& name : FileNamesEndingWith(folder.path(), JournalSuffix))
      if (!name.startsWith(FToken)) FPending << folder.filePath(name);
  }
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  const auto names = [&clean](const TJournalStep& s) { return s.To == clean || s.From == clean; };
  for (auto it = FPending.begin(); it != FPending.end();) {
    std::vector<TJournalStep> steps;
    if (!ReadJournal(*it, folder, steps) || std::none_of(steps.begin(), steps.end(), names)) {
      ++it;
      continue;
    }
    QString why;
    if (Replay(*it, steps, why) != TReplay::Failed) {
      it = FPending.erase(it);
      continue;
    }
    // Still not to be completed (a disk still full): nothing is written over what it has still
    // to put in place, and it stays, to be completed by the next action or start.
    throw EInOutError(
        WriteFailureMessage(path, WriteErrorReason(QFileInfo(path).absolutePath(), why), 0));
  }
}

void TFileCommit::WriteNote(const QString& target, const QString& temporaryFolder,
                            const QStringList& made) {
  if (FDescription.isEmpty()) return;
  // The note names every folder the action writes temporary files into: a start after a crash
  // finds them there, wherever they lie (a backup folder, the target of a move); and the folders
  // it made, to be removed when they are left empty.
  QStringList folders = FTemporaryFolders;
  if (!temporaryFolder.isEmpty()) {
    const QString folder = QDir::cleanPath(QDir(temporaryFolder).absolutePath());
    if (FNoted && made.isEmpty() && FTemporaryFolders.contains(folder)) return;
    if (!folders.contains(folder)) folders << folder;
  }
  QStringList lines = QStringList{FDescription} + folders;
  for (const QString& f : made + FMadeFolders) lines << kMadeMark + f;
  QSaveFile note(QDir(FFolder).filePath(FToken + NoteSuffix));
  const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
  // The note is this program's own; the user knows the file the action was writing.
  if (!note.open(QIODevice::WriteOnly) || note.write(text) < 0 || !note.commit())
    throw EInOutError(
        WriteFailureMessage(target,
                            QStringLiteral("Cannot write \"%1\". %2")
                                .arg(QDir::toNativeSeparators(note.fileName()), note.errorString()),
                            0, FFolder));
  FTemporaryFolders = folders;
  FNoted = true;
}

char TFileCommit::KindLetter(TKind kind) {
  switch (kind) {
    case TKind::Write:
      return 'W';
    case TKind::Move:
      return 'M';
    case TKind::Remove:
      return 'D';
    case TKind::Append:
      return 'A';
  }
  return 'W';
}

void TFileCommit::CheckTarget(TKind kind, const QString& path) const {
  // A removal and a write of the same file in one action could not be told apart when the
  // journal runs again after a crash.
  const QString clean = QDir::cleanPath(path);
  for (const TStep& s : FSteps) {
    const bool same = QDir::cleanPath(s.To) == clean;
    // An append takes the file's length when staged: nothing else may change it in the action.
    if (same && (s.Kind == TKind::Append || kind == TKind::Append))
      throw EInOutError(QStringLiteral("The file \"%1\" is changed twice by one action.")
                            .arg(QDir::toNativeSeparators(path)));
    if (same && (kind == TKind::Remove) != (s.Kind == TKind::Remove))
      throw EInOutError(QStringLiteral("The file \"%1\" is both written and removed by one action.")
                            .arg(QDir::toNativeSeparators(path)));
  }
}

bool TFileCommit::Writes(const QString& path) const {
  const QString clean = QDir::cleanPath(path);
  return std::any_of(FSteps.begin(), FSteps.end(), [&](const TStep& s) {
    return (s.Kind == TKind::Write || s.Kind == TKind::Append) && QDir::cleanPath(s.To) == clean;
  });
}

bool TFileCommit::WritesWhatIsThere(const QString& path) const {
  const QString clean = QDir::cleanPath(path);
  return std::any_of(FSteps.begin(), FSteps.end(), [&](const TStep& s) {
    return s.Kind == TKind::Write && QDir::cleanPath(s.To) == clean && SameFile(s.From, path);
  });
}

void TFileCommit::WriteWith(const QString& path,
                            const std::function<void(const QString& temporary)>& writer) {
  if (FCommitted) throw EInOutError(QStringLiteral("The action was committed already."));
  CheckTarget(TKind::Write, path);
  // A file the user may not write is not replaced behind the back of whoever protected it,
  // though its folder would allow it.
  if (const QFileInfo target(path); target.exists() && !target.isWritable())
    throw EInOutError(WriteFailureMessage(path, QString(), 0));
  Settle(path);
  const QString temporary = TemporaryBeside(path);
  WriteNote(path, QFileInfo(temporary).path());
  FillTemporary(
      path, temporary,
      [&path, &writer](const QString& t) {
        if (WriteHook) WriteHook(path);
        writer(t);
      },
      [&path](const QString& reason, qint64 written) {
        return WriteFailureMessage(path, reason, written);
      });
  if (!QFile::exists(temporary))
    throw EInOutError(QStringLiteral("Cannot write \"%1\".").arg(QDir::toNativeSeparators(path)));
  FSteps.push_back({TKind::Write, temporary, path});
}

void TFileCommit::WriteContent(const QString& path, const TTableFileContent& content) {
  WriteSealed(path, [&content](TSealedTarget& temporary) { WriteTableFile(temporary, content); });
}

void TFileCommit::WriteSealed(const QString& path,
                              const std::function<void(TSealedTarget& temporary)>& writer) {
  WriteWith(path, [&writer](const QString& temporary) { FillSealed(temporary, writer); });
}

void TFileCommit::WriteSealed(const QString& path,
                              const std::function<void(const QString& temporary)>& writer) {
  WriteSealed(path, [&writer](TSealedTarget& temporary) { writer(temporary.Path()); });
}

void TFileCommit::WriteTable(TTableStore& table, const QString& path) {
  const QString target = path.isEmpty() ? table.FileName() : path;
  if (target.isEmpty()) throw EDatabaseError(QStringLiteral("Missing file name"));
  // Before the file's length is taken for an append.
  Settle(target);
  const bool own = QDir::cleanPath(target) == QDir::cleanPath(table.FileName());
  const TTableStore::TFileChanges changed =
      own && !Writes(target) ? table.ChangesSinceFile() : TTableStore::TFileChanges{};
  bool appended = false;
  if (!changed.Whole) {
    const TTableFileExtent extent = TableFileExtent(target);
    // A table that did not change since it read or wrote its file leaves the file as it is.
    if (changed.Changes.Put.empty() && changed.Changes.Removed.empty()) {
      appended = true;
    } else {
      const QByteArray block =
          EncodeChangeBlock(table.FieldDefs(), changed.Changes, extent.BaseEnd, extent.Size);
      // Past the share the file is compacted: written whole. So is a file written before its
      // records had a hash per run, to have them from this save on.
      appended = extent.SealedByRuns &&
                 (extent.Size - extent.ChangesAt + block.size()) * BlocksShare <= extent.BaseEnd;
      if (appended) AppendBlock(target, block, extent.Size);
    }
  }
  if (!appended) {
    // Its own file is sealed: a copy for elsewhere goes as a plain file that any reader takes.
    if (own)
      WriteSealed(target, [&table](TSealedTarget& temporary) { table.WritePosted(temporary); });
    else
      WriteWith(target, [&table](const QString& temporary) { table.WritePosted(temporary); });
  }
  if (own) {
    TTableStore* written = &table;
    const int changes = table.ChangeCount();
    const quint64 serial = table.ChangeSerial();
    // Only the changes this commit wrote count as saved: a post made meanwhile still is not.
    OnCommitted([this, written, changes, serial] {
      written->MarkSaved(changes);
      // A file not yet put in place is completed at the next start, and written whole until.
      if (FAllRan)
        written->MarkFileWritten(serial);
      else
        written->ForgetFile();
    });
  }
}

void TFileCommit::WriteBytes(const QString& path, const QByteArray& bytes) {
  WriteWith(path, [&bytes, &path](const QString& temporary) {
    QSaveFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
      throw EInOutError(QStringLiteral("Cannot write \"%1\". %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
  });
}

void TFileCommit::AppendChanges(const QString& path, const QVector<TFieldDef>& defs,
                                const TTableChanges& changes) {
  Settle(path);
  const TTableFileExtent extent = TableFileExtent(path);
  AppendBlock(path, EncodeChangeBlock(defs, changes, extent.BaseEnd, extent.Size), extent.Size);
}

void TFileCommit::AppendBlock(const QString& path, const QByteArray& block, qint64 length) {
  if (FCommitted) throw EInOutError(QStringLiteral("The action was committed already."));
  // One append per file and commit, on a file not written whole by it: its length is taken now.
  if (Writes(path))
    throw EInOutError(QStringLiteral("The file \"%1\" is changed twice by one action.")
                          .arg(QDir::toNativeSeparators(path)));
  WriteBytes(path, block);
  // Staged as a write of the block's temporary file: made an append of it.
  TStep& step = FSteps.back();
  step.Kind = TKind::Append;
  step.Length = length;
}

void TFileCommit::Move(const QString& from, const QString& to) {
  if (FCommitted) throw EInOutError(QStringLiteral("The action was committed already."));
  CheckTarget(TKind::Move, to);
  Settle(from);
  Settle(to);
  FSteps.push_back({TKind::Move, from, to});
}

void TFileCommit::Remove(const QString& path) {
  if (FCommitted) throw EInOutError(QStringLiteral("The action was committed already."));
  CheckTarget(TKind::Remove, path);
  Settle(path);
  FSteps.push_back({TKind::Remove, QString(), path});
}

void TFileCommit::Drop(const QString& path) {
  if (FCommitted) throw EInOutError(QStringLiteral("The action was committed already."));
  const QString clean = QDir::cleanPath(path);
  std::erase_if(FSteps, [&clean](const TStep& s) {
    if (QDir::cleanPath(s.To) != clean) return false;
    if (s.Kind == TKind::Write || s.Kind == TKind::Append) QFile::remove(s.From);
    return true;
  });
}

void TFileCommit::MakeFolder(const QString& folder) {
  if (FCommitted) throw EInOutError(QStringLiteral("The action was committed already."));
  QStringList missing;  // the deepest first
  QString existing = QDir::cleanPath(QDir(folder).absolutePath());
  while (!QFileInfo::exists(existing)) {
    missing << existing;
    const QString up = QFileInfo(existing).path();
    if (up == existing) break;
    existing = up;
  }
  if (missing.isEmpty()) return;
  // Noted before they are made, so that a crash in between leaves none unnoted.
  WriteNote(folder, QString(), missing);
  FMadeFolders = missing + FMadeFolders;
  // Told by the folder the user chose (the one that exists), not by the one that could not be
  // made in it.
  if (!QDir().mkpath(folder))
    throw EInOutError(WriteFailureMessage(
        folder,
        QStringLiteral("Unable to create directory \"%1\".").arg(QDir::toNativeSeparators(folder)),
        0, existing));
}

QString TFileCommit::Tell(const QString& text) {
  const QString note = QDir(FFolder).filePath(FToken + ToldSuffix);
  if (!FToldNote.isEmpty()) Drop(FToldNote);
  WriteBytes(note, text.toUtf8());
  FToldNote = note;
  return note;
}

void TFileCommit::OnCommitted(std::function<void()> done) { FDone.push_back(std::move(done)); }

void TFileCommit::OnAbandoned(std::function<void()> undone) {
  FUndone.push_back(std::move(undone));
}

void TFileCommit::Commit() {
  if (FCommitted) return;
  const QDir folder(FFolder);
  const QString journal = folder.filePath(FToken + JournalSuffix);
  // Told only once everything it tells is in place.
  std::stable_partition(FSteps.begin(), FSteps.end(), [this](const TStep& s) {
    return FToldNote.isEmpty() || QDir::cleanPath(s.To) != QDir::cleanPath(FToldNote);
  });
  if (StepHook) StepHook(-1);
  // Each target's state as it stands now, by the first step that changes it: a later step on
  // the same file finds it as that step left it.
  std::vector<TJournalStep> steps;
  QStringList touched;
  for (const TStep& s : FSteps) {
    const QString to = QDir::cleanPath(QFileInfo(s.To).absoluteFilePath());
    const QString from =
        s.From.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(s.From).absoluteFilePath());
    QString state;
    if ((s.Kind == TKind::Write || s.Kind == TKind::Append) && !touched.contains(to))
      state = FileState(to, s.Kind == TKind::Append ? s.Length : -1);
    touched << to;
    if (s.Kind == TKind::Move) touched << from;
    steps.push_back({QLatin1Char(KindLetter(s.Kind)), from, to, s.Length, state});
  }
  // The journal, the syncs and the renames run aside: on a busy disk they take long, and the
  // window keeps answering meanwhile; once the journal is begun they run to their end.
  std::vector<QByteArray> heads;
  QString failed, why;
  size_t failedAt = 0;
  bool journalWritten = true;
  RunHeldAside([&] {
    if (!FSteps.empty()) journalWritten = WriteJournal(journal, folder, FDescription, steps, why);
    if (!journalWritten) return;
    // The action is decided: from here on it is carried out, now or at the next start.
    FCommitted = true;
    // The head of each file appended to, as it was: what an append undone puts back.
    for (const TJournalStep& s : steps) {
      QFile target(s.To);
      heads.push_back(s.Kind == QLatin1Char('A') && target.open(QIODevice::ReadOnly)
                          ? target.read(6)
                          : QByteArray());
    }
    for (size_t i = 0; i < steps.size(); ++i) {
      if (StepHook) StepHook(static_cast<int>(i));
      if (!RunStep(steps[i], why) && !RunStep(steps[i], why)) {
        failed = Describe(steps[i]);
        failedAt = i;
        break;  // the order matters: the rest waits for the next start
      }
    }
  });
  if (!journalWritten) {
    Discard();
    const QString first = FSteps.front().To;
    FSteps.clear();
    // The journal is this program's own; the user knows the files the action writes.
    throw EInOutError(WriteFailureMessage(
        first,
        QStringLiteral("Cannot write \"%1\". %2").arg(QDir::toNativeSeparators(journal), why), 0,
        FFolder));
  }
  const QString reason =
      failed.isEmpty() ? QString() : WriteErrorReason(QFileInfo(steps[failedAt].To).path(), why);
  if (!failed.isEmpty() && Undo(failedAt, heads)) {
    // Nothing changed after all: the action did not happen, and is told as a write that failed.
    QFile::remove(journal);
    FCommitted = false;
    Discard();
    FSteps.clear();
    throw EInOutError(WriteFailureMessage(steps[failedAt].To, reason, 0));
  }
  FAllRan = failed.isEmpty();
  if (failed.isEmpty() && StepHook) StepHook(static_cast<int>(FSteps.size()));
  // The note goes with the journal, and first: a note left alone tells of an action that did not
  // happen, a journal left alone of one completed. An action still to be completed keeps both.
  if (FNoted && failed.isEmpty()) QFile::remove(folder.filePath(FToken + NoteSuffix));
  if (failed.isEmpty() && StepHook) StepHook(static_cast<int>(FSteps.size()) + 1);
  if (failed.isEmpty() && !FSteps.empty()) QFile::remove(journal);
  for (const auto& done : FDone) done();
  if (failed.isEmpty()) return;
  const QString later =
      QStringLiteral("Your changes are kept and will be completed when Quillfer starts again.");
  if (reason.contains(QStringLiteral("No space left on device"), Qt::CaseInsensitive))
    Dialogs().MessageDlg(
        QStringLiteral("The disk holding \"%1\" is full: it could not be put in place yet. %2 "
                       "Please make room on it.")
            .arg(QDir::toNativeSeparators(steps[failedAt].To), later),
        TMsgDlgType::mtWarning, mbOK);
  else
    Dialogs().MessageDlg(QStringLiteral("The file %1 could not be put in place yet. %2")
                             .arg(NameList(Quoted({failed})), later),
                         TMsgDlgType::mtWarning, mbOK);
}

bool TFileCommit::Undo(size_t failed, const std::vector<QByteArray>& heads) {
  for (size_t i = 0; i < failed; ++i)
    if (FSteps[i].Kind != TKind::Append || heads[i].size() != 6) return false;
  // The failed step left its file as it stood (an append cuts off what it wrote); the others
  // are cut back, the last first.
  for (size_t i = failed; i-- > 0;) {
    QFile target(FSteps[i].To);
    if (!target.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) ||
        !target.resize(FSteps[i].Length) || !target.seek(0) || target.write(heads[i]) != 6 ||
        !SyncFile(target))
      return false;
  }
  return true;
}

namespace {

const QString kNoSpace = QStringLiteral("No space left on device");
// Room that counts as none: a disk is never filled to its last byte.
constexpr qint64 kSlack = 1 << 20;

qint64 BytesFree(const QString& folder) {
  return TFileCommit::FreeSpaceHook ? TFileCommit::FreeSpaceHook(folder)
                                    : QStorageInfo(folder).bytesAvailable();
}

}  // namespace

QString WriteErrorReason(const QString& folder, const QString& systemReason) {
  if (systemReason.contains(kNoSpace, Qt::CaseInsensitive)) return systemReason;
  const qint64 free = BytesFree(folder);
  return free >= 0 && free <= kSlack ? kNoSpace : systemReason;
}

QString FailedWriteMessage(const QString& file, const QString& systemReason) {
  return WriteFailureMessage(file, WriteErrorReason(QFileInfo(file).absolutePath(), systemReason),
                             0);
}

QString WriteFailureMessage(const QString& file, const QString& reason, qint64 written,
                            const QString& folder) {
  const QString where = folder.isEmpty() ? QFileInfo(file).absolutePath() : folder;
  const QString name = QDir::toNativeSeparators(file);
  const QString outcome =
      QStringLiteral("nothing was saved. Every file is as it was before the action.");
  const QFileInfo folderInfo(where);
  if (!folderInfo.isDir() || !folderInfo.isWritable())
    return QStringLiteral(
               "The folder \"%1\" cannot be written to, so \"%2\" could not be "
               "written: %3")
        .arg(QDir::toNativeSeparators(where), name, outcome);
  if (const QFileInfo target(file); target.exists() && !target.isWritable())
    return QStringLiteral("The file \"%1\" is read-only and cannot be written: %2")
        .arg(name, outcome);
  // A write that ran out of room filled what was free: little more is free once its copy is
  // gone.
  const qint64 free = BytesFree(where);
  // The system's own words for a full disk count too: a large file may fail with more free
  // than the slack once its copy is gone.
  if ((free >= 0 && free <= written + kSlack) || reason.contains(kNoSpace, Qt::CaseInsensitive))
    return QStringLiteral(
               "The disk holding \"%1\" is full: %2 Please make room on it and try "
               "again.")
        .arg(name, outcome);
  QString why = reason;
  while (why.endsWith(QLatin1Char('.'))) why.chop(1);
  return QStringLiteral("\"%1\" could not be written (%2): %3").arg(name, why, outcome);
}

TTableRollback::~TTableRollback() { RollBack(); }

void TTableRollback::Keep(TTableStore& table) {
  for (const auto& kept : FKept)
    if (kept.first == &table) return;
  FKept.emplace_back(&table, table.Snapshot());
}

void TTableRollback::RollBack() {
  // Last kept first, as changes are undone.
  for (auto it = FKept.rbegin(); it != FKept.rend(); ++it) it->first->Restore(it->second);
  FKept.clear();
}

namespace {

// The lines telling what a start found itself.
QStringList FoundLines(const TCommitRecovery& r) {
  QStringList lines;
  for (const QString& action : r.CompletedActions)
    lines << QStringLiteral("Quillfer was stopped during %1. It was completed now.").arg(action);
  lines << r.ActionsTold;
  for (const QString& action : r.UndoneActions)
    lines << QStringLiteral(
                 "Quillfer was stopped during %1 before any file was changed: it did not happen, "
                 "and its temporary files were removed.")
                 .arg(action);
  if (!r.Completed.isEmpty())
    lines << QStringLiteral("Quillfer was stopped while saving. The save was completed now (%1).")
                 .arg(NameList(r.Completed));
  for (const QString& what : r.Stale)
    lines << QStringLiteral(
                 "Quillfer was stopped while saving (%1), but those files were changed after it: "
                 "what was left unfinished was not applied, and the files are kept as they are.")
                 .arg(what);
  for (const auto& [action, files] : r.FailedActions)
    lines << QStringLiteral(
                 "Quillfer was stopped during %1. It could not be completed now (%2), and will be "
                 "tried again at the next start.")
                 .arg(action, files);
  if (!r.Failed.isEmpty())
    lines << QStringLiteral(
                 "Quillfer was stopped while saving, and the save could not be completed now "
                 "(%1). It will be tried again at the next start.")
                 .arg(NameList(r.Failed));
  return lines;
}

}  // namespace

QString TCommitRecovery::Message() const {
  // A start stopped after its note was written but before the journals went finds them again.
  QStringList lines = Told + FoundLines(*this);
  lines.removeDuplicates();
  return lines.join(QLatin1Char('\n'));
}

void TCommitRecovery::Answered() const {
  for (const QString& note : ToldNotes) QFile::remove(note);
}

void TCommitRecovery::Tell() const {
  if (!ToTell()) return;
  Dialogs().MessageDlg(Message(), TMsgDlgType::mtWarning, mbOK);
  Answered();
}

namespace {

// A note: the action's description on its first line, then the folders it wrote temporary
// files into and those it made.
struct TNote {
  QString Description;
  QStringList Folders;
  QStringList Made;  // the deepest first
};

TNote ReadNote(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QStringList lines =
      QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  TNote note;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i == 0)
      note.Description = lines[i];
    else if (lines[i].startsWith(kMadeMark))
      note.Made << lines[i].mid(kMadeMark.size());
    else
      note.Folders << lines[i];
  }
  return note;
}

// A note of what a start found: the lines of its message, and the journals and notes whose
// outcome it holds.
struct TToldNote {
  QStringList Lines;
  QStringList Covers;
};

TToldNote ReadToldNote(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  TToldNote note;
  for (const QString& line :
       QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (line.startsWith(kCoversMark))
      note.Covers << line.mid(kCoversMark.size());
    else
      note.Lines << line;
  }
  return note;
}

// Written whole or not at all; false when it cannot be written.
bool WriteToldNote(const QString& path, const TToldNote& note) {
  QStringList lines = note.Lines;
  for (const QString& name : note.Covers) lines << kCoversMark + name;
  QSaveFile file(path);
  const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

}  // namespace

QString NewToldNote(const QString& folder) {
  return QDir(folder).filePath(Token() + TFileCommit::ToldSuffix);
}

bool KeepToldText(const QString& note, const QString& text) {
  return WriteToldNote(note, {text.split(QLatin1Char('\n'), Qt::SkipEmptyParts), {}});
}

TCommitRecovery RecoverFileCommits(const QString& journalFolder, const QStringList& otherFolders) {
  TCommitRecovery result;
  const QDir folder(journalFolder);
  // What earlier starts found and never got told, the oldest first: their names begin with the
  // time they were made. The journals and notes they hold the outcome of are not told again.
  QStringList covered;
  QStringList toldNames = FileNamesEndingWith(folder.path(), TFileCommit::ToldSuffix);
  std::sort(toldNames.begin(), toldNames.end());
  // What an action still in its journal tells is told after its outcome, below.
  QStringList toldByActions;
  for (const QString& name : FileNamesEndingWith(folder.path(), TFileCommit::JournalSuffix)) {
    std::vector<TJournalStep> steps;
    if (ReadJournal(folder.filePath(name), folder, steps))
      for (const TJournalStep& s : steps) toldByActions << QFileInfo(s.To).fileName();
  }
  std::vector<TToldNote> toldNotes;
  for (const QString& name : toldNames) {
    toldNotes.push_back(ReadToldNote(folder.filePath(name)));
    covered << toldNotes.back().Covers;
  }
  for (size_t i = 0; i < toldNotes.size(); ++i) {
    const QString& name = toldNames[static_cast<qsizetype>(i)];
    if (toldByActions.contains(name)) continue;
    result.ToldNotes << folder.filePath(name);
    // What an action told, held by the note of the start that completed it, is told there.
    if (!covered.contains(name)) result.Told << toldNotes[i].Lines;
  }
  // The journals and notes done with: they go once what was found is noted.
  QStringList done;
  // The folders the notes name are searched for temporary files too, whatever became of the
  // action.
  QStringList noted;
  for (const QString& name : FileNamesEndingWith(folder.path(), TFileCommit::NoteSuffix))
    noted << ReadNote(folder.filePath(name)).Folders;
  QStringList journals = FileNamesEndingWith(folder.path(), TFileCommit::JournalSuffix);
  // Older actions first: their names begin with the time they were made.
  std::sort(journals.begin(), journals.end());
  for (const QString& name : journals) {
    const QString path = folder.filePath(name);
    std::vector<TJournalStep> steps;
    QString description;
    if (!ReadJournal(path, folder, steps, &description)) {
      // Never decided: its temporary files go with the others below.
      QFile::remove(path);
      continue;
    }
    QStringList files;
    for (const TJournalStep& s : steps) files << Describe(s);
    files.removeDuplicates();
    QString why;
    const TReplay replay = Replay(path, steps, why, true);
    if (replay != TReplay::Failed) done << name << NoteOf(name);
    const QString what = description.isEmpty() ? NameList(files) : description;
    // What the action tells reached the disk with its last step: told after its outcome, and
    // held by this start's note from now on.
    if (replay == TReplay::Completed)
      for (const TJournalStep& s : steps)
        if (s.Kind == QLatin1Char('W') && s.To.endsWith(TFileCommit::ToldSuffix) &&
            QFileInfo(s.To).dir() == folder && !result.ToldNotes.contains(s.To)) {
          if (!covered.contains(name)) result.ActionsTold << ReadToldNote(s.To).Lines;
          done << QFileInfo(s.To).fileName();
        }
    if (replay != TReplay::Failed && covered.contains(name)) continue;  // told already
    if (replay == TReplay::Stale)
      result.Stale << what;
    else if (replay == TReplay::Failed && description.isEmpty())
      result.Failed << NameList(files);
    else if (replay == TReplay::Failed)
      result.FailedActions.emplace_back(description, NameList(files));
    else if (description.isEmpty())
      result.Completed << what;
    else
      result.CompletedActions << what;
  }
  // A note without its journal: the action was cut short before it was decided, and did not
  // happen. The folders it made go once its temporary files are removed from them.
  QStringList made;
  for (const QString& name : FileNamesEndingWith(folder.path(), TFileCommit::NoteSuffix)) {
    const QString token = name.chopped(TFileCommit::NoteSuffix.size());
    if (QFile::exists(folder.filePath(token + TFileCommit::JournalSuffix))) continue;
    const TNote note = ReadNote(folder.filePath(name));
    if (!note.Description.isEmpty() && !covered.contains(name))
      result.UndoneActions << note.Description;
    made << note.Made;
    done << name;
  }
  if (result.FoundAny()) {
    const QString told = folder.filePath(Token() + TFileCommit::ToldSuffix);
    // Told now all the same when it cannot be kept.
    if (WriteToldNote(told, {FoundLines(result), done})) result.ToldNotes << told;
  }
  // The notes go last: a start stopped before its temporary files are removed finds the folders
  // to look in again.
  for (const QString& name : done)
    if (name.endsWith(TFileCommit::JournalSuffix)) QFile::remove(folder.filePath(name));
  if (TFileCommit::RecoveryHook) TFileCommit::RecoveryHook();
  // Temporary files that no remaining journal names belong to actions that never happened.
  QStringList kept;
  for (const QString& name : FileNamesEndingWith(folder.path(), TFileCommit::JournalSuffix)) {
    std::vector<TJournalStep> steps;
    if (ReadJournal(folder.filePath(name), folder, steps))
      for (const TJournalStep& s : steps)
        if (s.Kind == QLatin1Char('W') || s.Kind == QLatin1Char('A')) kept << s.From;
  }
  QStringList folders{journalFolder};
  folders << otherFolders << noted;
  folders.removeDuplicates();
  for (const QString& f : folders) {
    const QDir dir(f);
    for (const QString& name : FileNamesEndingWith(dir.path(), TFileCommit::TemporarySuffix)) {
      const QString path = QDir::cleanPath(dir.absoluteFilePath(name));
      if (kept.contains(path)) continue;
      if (QFile::remove(path)) ++result.TemporariesRemoved;
    }
  }
  // A note, journal or told note cut short while it was written is a file of its name and a
  // suffix of the writer's: nothing reads it.
  const QStringList halfWritten = {
      QLatin1Char('*') + TFileCommit::NoteSuffix + QStringLiteral(".*"),
      QLatin1Char('*') + TFileCommit::JournalSuffix + QStringLiteral(".*"),
      QLatin1Char('*') + TFileCommit::ToldSuffix + QStringLiteral(".*")};
  for (const QString& name : folder.entryList(halfWritten, QDir::Files | QDir::Hidden))
    if (!kept.contains(QDir::cleanPath(folder.absoluteFilePath(name))) &&
        QFile::remove(folder.filePath(name)))
      ++result.TemporariesRemoved;
  for (const QString& name : done)
    if (!name.endsWith(TFileCommit::JournalSuffix)) QFile::remove(folder.filePath(name));
  // Only those left empty: a user may have put a file of their own there meanwhile.
  for (const QString& f : made) QDir().rmdir(f);
  return result;
}

}  // namespace quillfer

// One user action, one commit: the files an action changes (record files, data tables, the
// options file) reach the disk all together or not at all.
//
// Each new file is written whole to a temporary file beside its target. Once every one is
// written, a journal naming every step is written (itself atomically) into the working folder;
// from that moment the action is decided. The steps then run in the order they were staged and
// the journal is removed. A crash before the journal leaves only temporary files, which the
// next start removes (the action did not happen); a crash after it leaves the journal, which
// the next start carries out to the end (the action happened). Every step can be run again
// after a crash without harm, so a start that is itself interrupted is completed by the next.
// The journal keeps the state of each file as it stood when the action was decided, and is
// carried out only onto that state: never over a file saved again since. A journal left by an
// action that could not be completed is completed before a later action writes any file it
// names; while it cannot be, that action fails as a write that saved nothing.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

class TFileCommit {
 public:
  // The journal is written into journalFolder (the working folder); paths inside it are kept
  // relative to it, so that a data folder moved or copied whole still recovers. An action named
  // by a description ("a restore from ...") leaves a note of itself from its first staged file
  // on, so that the next start can tell the user that it was cut short, whether it was then
  // completed or did not happen.
  explicit TFileCommit(QString journalFolder, QString description = QString());
  // Removes what was staged but never committed.
  ~TFileCommit();
  TFileCommit(const TFileCommit&) = delete;
  TFileCommit& operator=(const TFileCommit&) = delete;

  // -- staging; each raises EInOutError when its temporary file cannot be written, and leaves
  // the target untouched.
  // The table's posted records (a record being edited is left out) replace path. Once
  // committed, the table counts as saved when path is its own file. Its own file takes only
  // what changed since the table last read or wrote it, as a block appended, while the file's
  // blocks stay small beside its records; else it is written whole (compacted).
  void WriteTable(TTableStore& table, const QString& path = QString());
  // Written sealed (SealTableFile): the files an action writes whole are the library's own.
  void WriteContent(const QString& path, const TTableFileContent& content);
  void WriteBytes(const QString& path, const QByteArray& bytes);
  // The writer fills the temporary file whose path it receives (for files written in a stream,
  // such as a large table); what it raises leaves the target untouched.
  void WriteWith(const QString& path, const std::function<void(const QString& temporary)>& writer);
  // The same for a table file of the library's own, sealed: the writer makes its table writer on
  // the target it receives (TSealedTarget), which seals the file as it writes it; a file it
  // writes otherwise is sealed once the writer has filled it.
  void WriteSealed(const QString& path,
                   const std::function<void(TSealedTarget& temporary)>& writer);
  // For a writer that takes only the temporary file's path: sealed once it has filled it.
  void WriteSealed(const QString& path,
                   const std::function<void(const QString& temporary)>& writer);
  // Appends a block of the changes to the table file at path (whose records have the layout
  // defs) when the commit runs: the journal keeps the file's length now and the block in a
  // temporary file; running the step cuts the file back to that length, appends the block and
  // syncs it, so that it can run again after a crash. Raises EInOutError when path is also
  // written whole by this commit or its block cannot be written, EDatabaseError when the file
  // cannot be read.
  void AppendChanges(const QString& path, const QVector<TFieldDef>& defs,
                     const TTableChanges& changes);
  // Blocks are appended while they take at most this share of the records' bytes.
  static constexpr qint64 BlocksShare = 4;  // a quarter
  // Renames from to to when the commit runs, making the folder of `to` when it is missing;
  // nothing happens when from is missing then, and an existing `to` is never replaced.
  void Move(const QString& from, const QString& to);
  // Deletes path when the commit runs.
  void Remove(const QString& path);
  // Makes folder (and the folders above it that are missing) for the action's copies. A start
  // after a crash that finds the action did not happen removes the folders it made once they
  // are empty again, as does an action that is not committed.
  void MakeFolder(const QString& folder);
  // What the action tells the user, kept as a note (as a start keeps what it found) that reaches
  // the disk with the action's last step: a start that completes the action, or finds it done
  // but the message never answered, tells it. Gives the note's path, for the caller to remove
  // once its message is answered.
  QString Tell(const QString& text);
  // Called once the commit has run, in the order they were added.
  void OnCommitted(std::function<void()> done);
  // Called when the commit ends without its action (refused, failed and undone, or never run),
  // once what it staged is removed: what an action let go of to stage its steps is taken up
  // again. What the call raises is not passed on; the action's own error is what the user hears.
  void OnAbandoned(std::function<void()> undone);
  // Forgets every step staged for path, removing what a write wrote for it (a file the user
  // decided to keep after all).
  void Drop(const QString& path);

  bool IsEmpty() const { return FSteps.empty(); }
  // Whether path is already the target of a write of this commit.
  bool Writes(const QString& path) const;
  // Whether the write staged for path would leave it as it is: its temporary file holds the very
  // bytes the file there holds now.
  bool WritesWhatIsThere(const QString& path) const;

  // Writes the journal and runs every step. Raises EInOutError when the journal cannot be
  // written (nothing changed then, the temporary files are removed), and when a step fails
  // (a full disk) while the steps run so far can all be undone: they are, and nothing changed.
  // A step that fails after others that cannot be undone leaves the journal, and the action is
  // completed before a later action writes the files it names, or at the next start.
  void Commit();

  // Called with -1 once every temporary file is written and before the journal, then with the
  // index of each step before it runs, with the number of steps once all have run and the
  // journal is still there, and with one more once its note is gone and before its journal goes:
  // where tests stop a process to play a crash.
  static inline std::function<void(int step)> StepHook;
  // Called by RecoverFileCommits once the journals it is done with are removed and before the
  // temporary files are: where tests stop a start in the midst of its recovery.
  static inline std::function<void()> RecoveryHook;
  // Called while a block is appended: 0 once the file is cut back to its length, 1 once the
  // block is written and before it is synced, 2 once synced and before its temporary file is
  // removed. Where tests stop a process in the middle of an append.
  static inline std::function<void(int phase)> AppendHook;
  // Called with the target's path before its temporary file is written: where tests play a full
  // disk by raising EInOutError.
  static inline std::function<void(const QString& target)> WriteHook;
  // Gives how many bytes of a block fit on the disk of the target it is appended to (negative:
  // all of them): where tests play a disk that fills up while a commit runs.
  static inline std::function<qint64(const QString& target)> AppendRoomHook;
  // Gives the bytes free in a folder in place of the file system's answer: where tests play a
  // full disk.
  static inline std::function<qint64(const QString& folder)> FreeSpaceHook;

  // The suffix of the temporary files and of the journals; start-up looks for them.
  static const QString TemporarySuffix;
  static const QString JournalSuffix;
  static const QString NoteSuffix;
  // What a start found, kept until the user has answered its message.
  static const QString ToldSuffix;

 private:
  enum class TKind { Write, Move, Remove, Append };
  struct TStep {
    TKind Kind;
    QString From;       // the temporary file of a write or an append, the source of a move
    QString To;         // the target of a write, an append or a move, the file a removal deletes
    qint64 Length = 0;  // an append: the target's length before it
  };
  static char KindLetter(TKind kind);
  // Completes, before this action writes path, a journal left by an earlier action that could
  // not be completed and names it; raises EInOutError when it still cannot be (nothing of this
  // action is written over it).
  void Settle(const QString& path);
  // Undoes the steps run before the one at failed, when all of them are appends (each cut
  // back to its length, with the head it had); false when they cannot be undone.
  bool Undo(size_t failed, const std::vector<QByteArray>& heads);
  void AppendBlock(const QString& path, const QByteArray& block, qint64 length);
  void CheckTarget(TKind kind, const QString& path) const;
  void Discard();
  // Writes the note of a described action before its first temporary file, and again before
  // the first one in each other folder, and before each folder it makes. target: the file or
  // folder being written, which a note that cannot be written is told by.
  void WriteNote(const QString& target, const QString& temporaryFolder,
                 const QStringList& made = {});

  QString FFolder;
  QString FDescription;
  QString FToken;  // names the journal and the note of this action
  bool FNoted = false;
  QStringList FTemporaryFolders;  // named in the note
  QStringList FMadeFolders;       // named in the note too; the deepest first
  std::vector<TStep> FSteps;
  std::vector<std::function<void()>> FDone;
  std::vector<std::function<void()>> FUndone;
  bool FCommitted = false;
  bool FAllRan = false;  // every step ran at the commit
  QString FToldNote;     // the note Tell staged; its step runs last
  // Journals left by earlier actions, listed at the first file this action writes.
  QStringList FPending;
  bool FPendingRead = false;
};

// Writes a table file of the library's own whole outside any action: the writer fills the
// temporary file it is given, sealed as WriteSealed seals it, which is synced and then takes the
// place of path in one step. A crash before leaves path as it was and a temporary file that the
// next start removes. Raises what the writer raises, told of path rather than of its temporary
// file, and EInOutError when the file cannot be sealed or put in place; nothing is left behind
// then.
void WriteSealedTableFile(const QString& path,
                          const std::function<void(TSealedTarget& temporary)>& writer);
void WriteSealedTableFile(const QString& path, const TTableFileContent& content);

// Flushes the file and has the system put it on the disk; false when it cannot.
bool SyncFile(QFile& file);

// The message on a file that could not be written, in words and naming the user's file: a full
// disk, a folder that cannot be written to, or else the system's reason; each says that nothing
// was saved. written: what the write had written when it failed; folder: where the file that
// failed lay, when not beside `file`.
QString WriteFailureMessage(const QString& file, const QString& reason, qint64 written,
                            const QString& folder = QString());

// The reason a write into folder failed, told while what it wrote still takes its room there:
// the system's words, or its words for a full disk when almost nothing is left free (a write
// that fails as it empties its buffer is told only as "Unknown error").
QString WriteErrorReason(const QString& folder, const QString& systemReason);

// The message on a write of the user's file that failed just now, with the system's reason: in
// words, a full disk told as one while the partial copy still takes its room.
QString FailedWriteMessage(const QString& file, const QString& systemReason);

// The memory side of one action: the tables it changes are put back as they were when the
// action fails before its commit, so that a later try writes everything again.
class TTableRollback {
 public:
  TTableRollback() = default;
  ~TTableRollback();
  TTableRollback(const TTableRollback&) = delete;
  TTableRollback& operator=(const TTableRollback&) = delete;

  // Remembers the table as it stands now; a table kept twice keeps its first state.
  void Keep(TTableStore& table);
  // The action succeeded: nothing is put back.
  void Release() { FKept.clear(); }
  // Puts every kept table back now.
  void RollBack();

 private:
  std::vector<std::pair<TTableStore*, TTableStore::TSnapshot>> FKept;
};

// What start-up did with interrupted commits; empty texts when it found none.
struct TCommitRecovery {
  QStringList Completed;  // actions carried out to their end (the files they named)
  QStringList Failed;     // journals that could not be completed, kept for another try
  // Described actions carried out to their end, and those cut short before their journal, which
  // therefore did not happen; by their descriptions.
  QStringList CompletedActions;
  QStringList UndoneActions;
  // What the completed actions told, told after them.
  QStringList ActionsTold;
  // Described actions whose journal could not be completed, kept for another try: each by its
  // description and the files it names.
  std::vector<std::pair<QString, QString>> FailedActions;
  // Journals written for files that changed after them (saved again since): never applied.
  QStringList Stale;
  int TemporariesRemoved = 0;
  // The lines of what earlier starts found and never got told (each was stopped before its
  // message was answered), and the notes keeping them and what this start found.
  QStringList Told;
  QStringList ToldNotes;
  // Whether this start found anything itself.
  bool FoundAny() const {
    return !Completed.isEmpty() || !Failed.isEmpty() || !CompletedActions.isEmpty() ||
           !UndoneActions.isEmpty() || !FailedActions.empty() || !Stale.isEmpty();
  }
  // Whether there is anything to tell the user, found now or kept from earlier starts.
  bool ToTell() const { return FoundAny() || !Told.isEmpty(); }
  // A message for the user, or empty when there is nothing to say: what earlier starts kept to
  // tell first, then what this one found, each line once.
  QString Message() const;
  // Once the user has answered the message: nothing of it is told again.
  void Answered() const;
  // Shows the message, when there is one, and then counts it answered.
  void Tell() const;
};

// What is told outside any action (a repair of one file) is kept the same way, in a note in the
// working folder, from the moment what it tells is on the disk until the user has answered it:
// a start after a crash meanwhile tells it. The path of a new note in folder; no file yet.
QString NewToldNote(const QString& folder);
// Puts text in the note at path, whole or not at all; false when it cannot be written (the text
// is told all the same).
bool KeepToldText(const QString& note, const QString& text);

// Completes every journal left in journalFolder and removes the temporary files of commits that
// were never decided, there and in the other folders named (the data-table folder). What it
// found is kept in a note there before the journals go, so that a start stopped before its
// message is answered leaves it to the next start to tell.
TCommitRecovery RecoverFileCommits(const QString& journalFolder,
                                   const QStringList& otherFolders = {});

}  // namespace quillfer

// One action's files reach the disk all together or not at all, across failures and crashes.
#include "app/platform/file_commit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/record_layouts.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {
namespace {

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QVector<TFieldDef> Fields() {
  return {{"ID", TFieldType::ftAutoInc}, {"Name", TFieldType::ftString, 20}};
}

class FileCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    QDir(FDir.path()).mkdir(QStringLiteral("Files"));
    Write(Path("a.txt"), "old a");
    Write(Path("b.txt"), "old b");
    Write(Path("Files/t.cds"), "old table");
    Write(Path("gone.txt"), "to remove");
  }
  void TearDown() override {
    TFileCommit::StepHook = nullptr;
    TFileCommit::WriteHook = nullptr;
    TFileCommit::FreeSpaceHook = nullptr;
  }
  QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
  // The files of the folder, temporary ones and journals included.
  QStringList Leftovers() const {
    QStringList found;
    for (const QString& folder : {FDir.path(), FDir.filePath(QStringLiteral("Files"))})
      for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (name.endsWith(TFileCommit::TemporarySuffix) ||
            name.endsWith(TFileCommit::JournalSuffix))
          found << name;
    return found;
  }
  // One action: two writes, a move of the table and a removal.
  void Stage(TFileCommit& commit) {
    commit.WriteBytes(Path("a.txt"), "new a");
    commit.WriteBytes(Path("b.txt"), "new b");
    commit.Move(Path("Files/t.cds"), Path("Files/u.cds"));
    commit.Remove(Path("gone.txt"));
  }
  void ExpectOld() {
    EXPECT_EQ(Read(Path("a.txt")), "old a");
    EXPECT_EQ(Read(Path("b.txt")), "old b");
    EXPECT_EQ(Read(Path("Files/t.cds")), "old table");
    EXPECT_FALSE(QFile::exists(Path("Files/u.cds")));
    EXPECT_EQ(Read(Path("gone.txt")), "to remove");
  }
  void ExpectNew() {
    EXPECT_EQ(Read(Path("a.txt")), "new a");
    EXPECT_EQ(Read(Path("b.txt")), "new b");
    EXPECT_FALSE(QFile::exists(Path("Files/t.cds")));
    EXPECT_EQ(Read(Path("Files/u.cds")), "old table");
    EXPECT_FALSE(QFile::exists(Path("gone.txt")));
  }
  QTemporaryDir FDir;
};

TEST_F(FileCommitTest, CommitCarriesOutEveryStepAndLeavesNoJournal) {
  {
    TFileCommit commit(FDir.path());
    Stage(commit);
    ExpectOld();  // nothing is in place before the commit
    commit.Commit();
  }
  ExpectNew();
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

TEST_F(FileCommitTest, AnActionNeverCommittedChangesNothing) {
  {
    TFileCommit commit(FDir.path());
    Stage(commit);
    // A later step of the action fails before the commit: the whole action is dropped.
    EXPECT_THROW(
        commit.WriteWith(Path("c.txt"), [](const QString&) { throw EInOutError("disk full"); }),
        EInOutError);
  }
  ExpectOld();
  EXPECT_FALSE(QFile::exists(Path("c.txt")));
  EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(FileCommitTest, AJournalThatCannotBeWrittenChangesNothing) {
  TFileCommit commit(FDir.filePath(QStringLiteral("no such folder")));
  Stage(commit);
  EXPECT_THROW(commit.Commit(), EInOutError);
  ExpectOld();
  EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(FileCommitTest, ADroppedFileIsLeftAsItWasAndTheRestCommitted) {
  {
    TFileCommit commit(FDir.path());
    Stage(commit);
    commit.Drop(Path("b.txt"));
    commit.Drop(Path("gone.txt"));
    commit.Commit();
  }
  EXPECT_EQ(Read(Path("a.txt")), "new a");
  EXPECT_EQ(Read(Path("b.txt")), "old b");
  EXPECT_EQ(Read(Path("Files/u.cds")), "old table");
  EXPECT_EQ(Read(Path("gone.txt")), "to remove");
  EXPECT_TRUE(Leftovers().isEmpty()) << "the dropped write's temporary file is removed";
}

TEST_F(FileCommitTest, ARemovalOfAFileTheActionWritesIsRefused) {
  TFileCommit commit(FDir.path());
  commit.WriteBytes(Path("a.txt"), "new a");
  EXPECT_THROW(commit.Remove(Path("a.txt")), EInOutError);
}

TEST_F(FileCommitTest, ACommittedTableCountsAsSavedUnlessPostedAgain) {
  TTableStore table;
  table.SetFieldDefs(Fields());
  table.SetFileName(Path("Files/people.cds"));
  table.CreateDataSet();
  table.Append();
  table.SetValue("Name", "Ann");
  table.Post();
  {
    TFileCommit commit(FDir.path());
    commit.WriteTable(table);
    table.Append();  // a record still being typed is not part of the commit
    table.SetValue("Name", "Bob");
    commit.Commit();
  }
  const TTableFileContent stored = ReadTableFile(Path("Files/people.cds"));
  ASSERT_EQ(stored.Rows.size(), 1u);
  EXPECT_EQ(stored.Rows[0][1].toString(), "Ann");
  table.Post();
  EXPECT_TRUE(table.Modified());  // Bob was posted after the commit wrote the file
}

TEST_F(FileCommitTest, ASnapshotPutsBackRowsCursorAndLayout) {
  TTableStore table;
  table.SetFieldDefs(Fields());
  table.SetFileName(Path("Files/people.cds"));
  table.CreateDataSet();
  for (const char* name : {"Ann", "Bob", "Cy"}) {
    table.Append();
    table.SetValue("Name", name);
    table.Post();
  }
  table.MoveTo(2);
  const TTableStore::TSnapshot before = table.Snapshot();
  table.Delete();
  table.Append();
  table.SetValue("Name", "Dee");
  table.Restore(before);
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(table.AsString("Name"), "Bob");
  // Numbering goes on where it stood: the restored rows keep their identities.
  table.Append();
  table.Post();
  EXPECT_EQ(table.AsInteger("ID"), 4);
}

// A Save that failed put the tables back without the record the user was editing, so that what
// was typed was lost and the next Save stored the old record.
TEST_F(FileCommitTest, ASnapshotPutsBackARecordBeingEditedOrInsertedWithItsValues) {
  TTableStore table;
  table.SetFieldDefs(Fields());
  table.CreateDataSet();
  for (const char* name : {"Ann", "Bob"}) {
    table.Append();
    table.SetValue("Name", name);
    table.Post();
  }
  table.SetIndexFieldNames("Name");
  table.SetFiltered(true);
  table.SetFilter("[Name] <> 'Zed'");
  table.MoveTo(2);
  table.Edit();
  table.SetValue("Name", "Bobby");
  const TTableStore::TSnapshot editing = table.Snapshot();
  table.Post();
  table.SetFilter("[Name] = 'Ann'");
  table.SetIndexFieldNames("ID");
  table.Restore(editing);
  EXPECT_EQ(table.State(), TDataSetState::dsEdit);
  EXPECT_EQ(table.AsString("Name"), "Bobby");
  EXPECT_EQ(table.Filter(), "[Name] <> 'Zed'");
  EXPECT_EQ(table.IndexFieldNames(), "Name");
  table.Post();
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.AsString("Name"), "Bobby") << "the edit posted on its own record";
  EXPECT_EQ(table.AsInteger("ID"), 2);

  table.Append();
  table.SetValue("Name", "Cy");
  const TTableStore::TSnapshot inserting = table.Snapshot();
  table.Post();
  table.Restore(inserting);
  EXPECT_EQ(table.State(), TDataSetState::dsInsert);
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.AsString("Name"), "Cy");
  table.Post();
  EXPECT_EQ(table.AsInteger("ID"), 3) << "numbered as it would have been";
}

TEST_F(FileCommitTest, ARollbackPutsBackEveryTableAnActionChanged) {
  TTableStore people, others;
  for (TTableStore* t : {&people, &others}) {
    t->SetFieldDefs(Fields());
    t->CreateDataSet();
    t->Append();
    t->SetValue("Name", "Ann");
    t->Post();
  }
  {
    TTableRollback rollback;
    rollback.Keep(people);
    rollback.Keep(others);
    people.Edit();
    people.SetValue("Name", "Changed");
    people.Post();
    others.Delete();
    rollback.Keep(people);  // kept twice: the first state counts
  }                         // the action failed: nothing was released
  EXPECT_EQ(people.AsString("Name"), "Ann");
  EXPECT_EQ(others.RecordCount(), 1);
  {
    TTableRollback rollback;
    rollback.Keep(people);
    people.Delete();
    rollback.Release();
  }
  EXPECT_EQ(people.RecordCount(), 0);
}

// A crash at each moment of a commit, played by ending a child process there: the next start
// finds the files all old (before the journal) or completes them all (after it).
class FileCommitCrashTest : public FileCommitTest, public ::testing::WithParamInterface<int> {};

TEST_P(FileCommitCrashTest, TheNextStartFindsTheActionWholeOrNotAtAll) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the folder
  const int crashAt = GetParam();
  EXPECT_EXIT(
      {
        TFileCommit::StepHook = [crashAt](int step) {
          if (step == crashAt) _exit(9);
        };
        TFileCommit commit(FDir.path());
        Stage(commit);
        commit.Commit();
        _exit(0);
      },
      ::testing::ExitedWithCode(9), "");
  const TCommitRecovery recovery =
      RecoverFileCommits(FDir.path(), {FDir.filePath(QStringLiteral("Files"))});
  if (crashAt < 0) {
    ExpectOld();
    EXPECT_FALSE(recovery.FoundAny());
    EXPECT_GT(recovery.TemporariesRemoved, 0);
  } else {
    ExpectNew();
    ASSERT_EQ(recovery.Completed.size(), 1);
    EXPECT_TRUE(recovery.Message().contains(QStringLiteral("completed")));
  }
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
  // A second start has nothing left to do.
  EXPECT_FALSE(RecoverFileCommits(FDir.path()).FoundAny());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FileCommitCrashTest, ::testing::Values(-1, 0, 1, 2, 3));

// A described action killed while it wrote its copies into a folder of its own (a backup
// folder, the target of a move) left them there for good: the next start looked only in the
// working and data folders.
TEST_F(FileCommitTest, CopiesOfAnActionCutShortAreRemovedWhereverTheyLie) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the folder
  QTemporaryDir outside;
  const QString target = outside.filePath(QStringLiteral("Backup"));
  ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/Tables")));
  EXPECT_EXIT(
      {
        TFileCommit::WriteHook = [](const QString& path) {
          if (path.endsWith(QLatin1String("/Tables/b.cds"))) _exit(9);
        };
        TFileCommit commit(FDir.path(), QStringLiteral("a backup"));
        commit.WriteBytes(target + QStringLiteral("/a.cds"), "a");
        commit.WriteBytes(target + QStringLiteral("/Tables/a.cds"), "a");
        commit.WriteBytes(target + QStringLiteral("/Tables/b.cds"), "b");
        _exit(0);
      },
      ::testing::ExitedWithCode(9), "");
  const auto copies = [&] {
    return QDir(target).entryList({QStringLiteral("*.qftmp")}, QDir::Files) +
           QDir(target + QStringLiteral("/Tables"))
               .entryList({QStringLiteral("*.qftmp")}, QDir::Files);
  };
  ASSERT_EQ(copies().size(), 2) << "the child stopped with two copies written";
  const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
  EXPECT_EQ(recovery.UndoneActions, QStringList{QStringLiteral("a backup")});
  EXPECT_EQ(recovery.TemporariesRemoved, 2);
  EXPECT_TRUE(copies().isEmpty()) << copies().join(' ').toStdString();
  EXPECT_FALSE(RecoverFileCommits(FDir.path()).FoundAny());
}

// A full disk was told as "Cannot write file \".../t.cds.<token>.qftmp\". Unknown error": the
// name of a temporary copy and no word of the disk or of what was saved.
TEST_F(FileCommitTest, AFailedWriteNamesTheUsersFileAndAFullDiskInWords) {
  const QString table = Path("Files/t.cds");
  const auto failing = [](const QString& temporary) {
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". Unknown error").arg(temporary));
  };
  const struct {
    qint64 Free;
    QString Expected;
  } cases[] = {
      {0, QStringLiteral("The disk holding \"%1\" is full: nothing was saved. Every file is as it "
                         "was before the action. Please make room on it and try again.")
              .arg(QDir::toNativeSeparators(table))},
      {qint64(1) << 40,
       QStringLiteral("\"%1\" could not be written (Cannot write file \"%1\". Unknown error): "
                      "nothing was saved. Every file is as it was before the action.")
           .arg(QDir::toNativeSeparators(table))},
  };
  for (const auto& c : cases) {
    TFileCommit::FreeSpaceHook = [free = c.Free](const QString&) { return free; };
    TFileCommit commit(FDir.path());
    commit.WriteBytes(Path("a.txt"), "new a");
    try {
      commit.WriteWith(table, failing);
      ADD_FAILURE() << "the write did not fail";
    } catch (const EInOutError& e) {
      EXPECT_EQ(MessageOf(e), c.Expected);
    }
  }
  ExpectOld();
  EXPECT_TRUE(Leftovers().isEmpty());
}

// A data table written straight to its file (leaving the Data tab, a new equation's table) told a
// full disk as "Cannot write file ... No space left on device": now in words, naming the user's
// file and saying that it was left as it was.
TEST_F(FileCommitTest, ADataTableThatCannotBeWrittenIsToldInWords) {
  TTableStore table;
  table.SetFieldDefs(records::DataTable::Fields({QStringLiteral("a")}));
  table.CreateDataSet();
  const QString outcome =
      QStringLiteral("nothing was saved. Every file is as it was before the action.");
  const QString gone = FDir.filePath(QStringLiteral("gone"));
  table.SetFileName(gone + QStringLiteral("/T.cds"));
  try {
    SaveDataTableFile(table);
    ADD_FAILURE() << "the write did not fail";
  } catch (const EInOutError& e) {
    EXPECT_EQ(MessageOf(e),
              QStringLiteral("The folder \"%1\" cannot be written to, so \"%2\" could not be "
                             "written: %3")
                  .arg(QDir::toNativeSeparators(gone),
                       QDir::toNativeSeparators(gone + QStringLiteral("/T.cds")), outcome));
  }
  // A name the file cannot take in a folder that can be written to: the disk is full.
  TFileCommit::FreeSpaceHook = [](const QString&) { return qint64(0); };
  const QString taken = Path("Files");
  table.SetFileName(taken);
  try {
    SaveDataTableFile(table);
    ADD_FAILURE() << "the write did not fail";
  } catch (const EInOutError& e) {
    EXPECT_EQ(MessageOf(e), QStringLiteral("The disk holding \"%1\" is full: %2 Please make room "
                                           "on it and try again.")
                                .arg(QDir::toNativeSeparators(taken), outcome));
  }
}

TEST_F(FileCommitTest, ACompletedJournalRunAgainChangesNothingMore) {
  // A start interrupted while completing a journal is completed by the next: every step run a
  // second time after the whole action leaves the action's result.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the folder
  EXPECT_EXIT(
      {
        const QString folder = FDir.path();
        TFileCommit::StepHook = [folder](int step) {
          if (step == 0) {
            // Keep a copy of the journal to play it again once the action is done.
            const QDir dir(folder);
            for (const QString& name :
                 dir.entryList({QStringLiteral("*") + TFileCommit::JournalSuffix}, QDir::Files))
              QFile::copy(dir.filePath(name), dir.filePath(QStringLiteral("again") + name));
          }
        };
        TFileCommit commit(FDir.path());
        Stage(commit);
        commit.Commit();
        _exit(9);
      },
      ::testing::ExitedWithCode(9), "");
  ExpectNew();
  const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
  EXPECT_EQ(recovery.Completed.size(), 1);
  ExpectNew();
  EXPECT_TRUE(Leftovers().isEmpty());
}

}  // namespace
}  // namespace quillfer

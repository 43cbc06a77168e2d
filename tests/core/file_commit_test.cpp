// One action's files reach the disk all together or not at all, across failures and crashes.
#include "app/platform/file_commit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <functional>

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

// A start stopped before the user had answered its message left no word of what it had found:
// the next start found the files right and told nothing. Here the first start is stopped also
// before its journals went, and another action is cut short after it.
TEST_F(FileCommitTest, WhatStartsStoppedAtTheirMessageFoundIsToldTogetherOnceUntilAnswered) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the folder
  const auto cutShort = [this](const QString& description, int crashAt) {
    EXPECT_EXIT(
        {
          TFileCommit::StepHook = [crashAt](int step) {
            if (step == crashAt) _exit(9);
          };
          TFileCommit commit(FDir.path(), description);
          commit.WriteBytes(Path("a.txt"), description.toUtf8());
          commit.Commit();
          _exit(0);
        },
        ::testing::ExitedWithCode(9), "");
  };
  cutShort(QStringLiteral("a save"), 0);
  const QDir folder(FDir.path());
  std::vector<std::pair<QString, QByteArray>> journals;
  for (const QString& name :
       folder.entryList({QStringLiteral("*.qfjournal"), QStringLiteral("*.qfnote")}, QDir::Files))
    journals.emplace_back(folder.filePath(name), Read(folder.filePath(name)));
  ASSERT_EQ(journals.size(), 2u);
  EXPECT_TRUE(RecoverFileCommits(FDir.path()).ToTell());
  for (const auto& [path, bytes] : journals) Write(path, bytes);
  cutShort(QStringLiteral("a restore"), -1);

  const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
  EXPECT_EQ(recovery.Message(),
            QStringLiteral("Quillfer was stopped during a save. It was completed now.\n"
                           "Quillfer was stopped during a restore before any file was changed: "
                           "it did not happen, and its temporary files were removed."));
  EXPECT_EQ(Read(Path("a.txt")), "a save");
  EXPECT_TRUE(RecoverFileCommits(FDir.path()).ToTell()) << "told until answered";
  recovery.Answered();
  EXPECT_FALSE(RecoverFileCommits(FDir.path()).ToTell());
}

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
        commit.MakeFolder(target + QStringLiteral("/New/Tables"));
        commit.WriteBytes(target + QStringLiteral("/New/Tables/a.cds"), "a");
        commit.WriteBytes(target + QStringLiteral("/Tables/a.cds"), "a");
        commit.WriteBytes(target + QStringLiteral("/Tables/b.cds"), "b");
        _exit(0);
      },
      ::testing::ExitedWithCode(9), "");
  const auto copies = [&] {
    QStringList found;
    for (const char* folder : {"", "/Tables", "/New/Tables"})
      found << QDir(target + QLatin1String(folder))
                   .entryList({QStringLiteral("*.qftmp")}, QDir::Files);
    return found;
  };
  ASSERT_EQ(copies().size(), 3) << "the child stopped with three copies written";
  // A start stopped in its recovery, before it removed them, left them for good once it had
  // removed the note that names their folder.
  EXPECT_EXIT(
      {
        TFileCommit::RecoveryHook = [] { _exit(9); };
        RecoverFileCommits(FDir.path());
        _exit(0);
      },
      ::testing::ExitedWithCode(9), "");
  // A note cut short while it was written, under the name its writer gives it meanwhile.
  const QString halfNote = FDir.filePath(QStringLiteral("mx1-a2.qfnote.akvlSp"));
  {
    QFile note(halfNote);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("the repair of");
  }
  const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
  ASSERT_EQ(recovery.Told.size(), 1) << "told as the start that was stopped found it, once";
  EXPECT_TRUE(recovery.Told[0].contains("a backup")) << recovery.Told[0].toStdString();
  EXPECT_TRUE(recovery.UndoneActions.isEmpty());
  EXPECT_EQ(recovery.TemporariesRemoved, 4);
  EXPECT_TRUE(copies().isEmpty()) << copies().join(' ').toStdString();
  EXPECT_FALSE(QFile::exists(halfNote));
  for (const QString& told : recovery.ToldNotes) QFile::remove(told);
  // The folders the action made go with their copies; the one that was there stays.
  EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/New")));
  EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Tables")));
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

// A disk of 2 MiB of its own: a child process of this test program, in a mount namespace of its
// own where a small file system covers the folder the variable names.
const char* const kSmallDisk = "QF_SMALL_DISK";
const char* const kBigTable = "QF_BIG_TABLE";  // a table larger than the small disk

// The child's part of the test below.
TEST_F(FileCommitTest, ChildOnASmallDiskCopiesATableLargerThanItsRoom) {
  if (!qEnvironmentVariableIsSet(kSmallDisk)) GTEST_SKIP() << "run on a small disk only";
  const QString disk = qEnvironmentVariable(kSmallDisk);
  ASSERT_EQ(QStorageInfo(disk).bytesTotal(), 2 << 20) << "the small disk is there";
  ASSERT_TRUE(QDir().mkpath(disk + QStringLiteral("/Backup")));
  const QString source = qEnvironmentVariable(kBigTable);
  const QString outcome =
      QStringLiteral("nothing was saved. Every file is as it was before the action.");
  // A copy as a backup makes it, and the table written from memory as a Save writes it.
  TTableStore table;
  table.SetFileName(source);
  table.Open();
  const std::function<void(TFileCommit&, const QString&)> writes[] = {
      [&source](TFileCommit& commit, const QString& target) {
        commit.WriteWith(target,
                         [&source](const QString& temporary) { CopyTableFile(source, temporary); });
      },
      [&table](TFileCommit& commit, const QString& target) { commit.WriteTable(table, target); }};
  for (const auto& write : writes) {
    const QString target = disk + QStringLiteral("/Backup/Big.cds");
    TFileCommit commit(FDir.path(), QStringLiteral("a backup"));
    commit.WriteBytes(disk + QStringLiteral("/Backup/Small.cds"), "small");
    try {
      write(commit, target);
      ADD_FAILURE() << "the write did not fail";
    } catch (const EInOutError& e) {
      EXPECT_EQ(MessageOf(e).toStdString(),
                QStringLiteral("The disk holding \"%1\" is full: %2 Please make room on it and "
                               "try again.")
                    .arg(QDir::toNativeSeparators(target), outcome)
                    .toStdString());
    }
  }
  EXPECT_TRUE(QDir(disk + QStringLiteral("/Backup")).entryList(QDir::Files).isEmpty())
      << "nothing is left on the disk";
}

// A backup of a table larger than the free space said "Cannot write ... Unknown error": the
// copy cut short was discarded before the free space was measured, which then looked roomy.
TEST_F(FileCommitTest, ACopyLargerThanTheFreeSpaceSaysThatTheDiskIsFull) {
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  if (unshare.isEmpty()) GTEST_SKIP() << "no unshare to make a small disk with";
  // About 3.5 MiB.
  const QString source = Path("Files/Big.cds");
  {
    TTableFileWriter writer(source, records::DataTable::Fields({QStringLiteral("a")}));
    for (int r = 1; r <= 100000; ++r)
      writer.Append({r, r * 0.5, r * 1.5, QDateTime::currentDateTime()});
    writer.Commit(100001);
  }
  ASSERT_GT(QFileInfo(source).size(), 3 << 20);
  const QString disk = Path("Files/Disk");
  ASSERT_TRUE(QDir().mkpath(disk));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kSmallDisk), disk);
  env.insert(QString::fromLatin1(kBigTable), source);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(unshare,
              {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
               QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral("mount -t tmpfs -o size=2m tmpfs \"$%1\" || exit 77; exec \"$0\" "
                              "--gtest_filter=FileCommitTest.ChildOnASmallDisk*")
                   .arg(QString::fromLatin1(kSmallDisk)),
               QCoreApplication::applicationFilePath()});
  ASSERT_TRUE(child.waitForFinished(120000)) << "the child never ended";
  const QString output = QString::fromLocal8Bit(child.readAll());
  if (child.exitCode() == 77 || output.startsWith(QStringLiteral("unshare:")))
    GTEST_SKIP() << "no small disk can be made here: " << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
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

// What an action tells (a repair's own words) was lost when a crash cut it short after it was
// decided, or came while its message was up: the next start said only that it was completed.
TEST_F(FileCommitTest, WhatAnActionTellsIsToldByTheStartAfterACrashUntilAnswered) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the folder
  const QString told = QStringLiteral("The repair kept 3 records.\nTank went aside.");
  const QString completed =
      QStringLiteral("Quillfer was stopped during a repair. It was completed now.\n");
  struct TCase {
    int CrashAt;  // the step the child stops at; 9: once committed, its message up
    QString Said;
    bool RecoveryStopped = false;  // a start is stopped in its recovery first
  };
  const TCase cases[] = {
      {-1,
       QStringLiteral("Quillfer was stopped during a repair before any file was changed: it did "
                      "not happen, and its temporary files were removed.")},
      {0, completed + told},
      {1, completed + told},
      {2, completed + told},
      {9, told},
      {0, completed + told, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.CrashAt);
    Write(Path("a.txt"), "old a");
    EXPECT_EXIT(
        {
          TFileCommit::StepHook = [&c](int step) {
            if (step == c.CrashAt) _exit(9);
          };
          TFileCommit commit(FDir.path(), QStringLiteral("a repair"));
          commit.Tell(told);
          commit.WriteBytes(Path("a.txt"), "new a");
          commit.Commit();
          _exit(9);
        },
        ::testing::ExitedWithCode(9), "");
    if (c.RecoveryStopped) {
      EXPECT_EXIT(
          {
            TFileCommit::RecoveryHook = [] { _exit(9); };
            RecoverFileCommits(FDir.path());
            _exit(0);
          },
          ::testing::ExitedWithCode(9), "");
    }
    const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
    EXPECT_EQ(recovery.Message().toStdString(), c.Said.toStdString());
    EXPECT_EQ(Read(Path("a.txt")), c.CrashAt < 0 ? "old a" : "new a");
    EXPECT_EQ(RecoverFileCommits(FDir.path()).Message().toStdString(), c.Said.toStdString())
        << "told again, once, until answered";
    recovery.Answered();
    EXPECT_FALSE(RecoverFileCommits(FDir.path()).ToTell());
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
  }
}

// An action done but stopped while its journal and note went was told at the next start as one
// that did not happen, when only its note was left.
TEST_F(FileCommitTest, AnActionStoppedAsItsTracesGoIsToldAsDone) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the folder
  Write(Path("a.txt"), "old a");
  EXPECT_EXIT(
      {
        TFileCommit::StepHook = [](int step) {
          if (step == 2) _exit(9);  // one step, run: its journal and note go
        };
        TFileCommit commit(FDir.path(), QStringLiteral("an import"));
        commit.WriteBytes(Path("a.txt"), "new a");
        commit.Commit();
        _exit(0);
      },
      ::testing::ExitedWithCode(9), "");
  const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
  EXPECT_EQ(Read(Path("a.txt")), "new a");
  EXPECT_EQ(recovery.Message().toStdString(),
            "Quillfer was stopped during an import. It was completed now.");
  recovery.Answered();
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

}  // namespace
}  // namespace quillfer

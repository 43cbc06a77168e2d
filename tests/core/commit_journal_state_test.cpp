// A journal is carried out only onto the files it was written for: never over a file saved
// again since, and a commit that runs out of room while its steps run leaves no stray bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "yes_dialogs.h"

namespace quillfer {
namespace {

QVector<TFieldDef> Fields() {
  return {{"ID", TFieldType::ftAutoInc}, {"Name", TFieldType::ftString, 40}};
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The records of a table file as "id:name", or the reader's complaint.
QStringList Names(const QString& path) {
  QStringList names;
  try {
    for (const auto& r : ReadTableFile(path).Rows)
      names << r[0].toString() + QLatin1Char(':') + r[1].toString();
  } catch (const EDatabaseError& e) {
    names << QStringLiteral("damaged: ") + MessageOf(e);
  }
  return names;
}

class CommitJournalStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // Large enough that a block of one record is appended, not the file written whole.
    TTableFileContent content{Fields(), 41, {}};
    for (int id = 1; id <= 40; ++id) content.Rows.push_back({id, QStringLiteral("row %1").arg(id)});
    WriteTableFile(Path("t.cds"), content);
    WriteTableFile(Path("u.cds"), content);
    SetDialogService(&FDialogs);
  }
  void TearDown() override {
    SetDialogService(nullptr);
    TFileCommit::StepHook = nullptr;
    TFileCommit::AppendRoomHook = nullptr;
  }
  QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
  QStringList Leftovers() const {
    return QDir(FDir.path())
        .entryList({QStringLiteral("*.qftmp"), QStringLiteral("*.qfjournal")}, QDir::Files);
  }
  // A newer state of a file, as a later Save writes it whole.
  void SaveNewer(const char* name) {
    TFileCommit commit(FDir.path());
    commit.WriteContent(Path(name), {Fields(), 100, {{99, QStringLiteral("newer")}}});
    commit.Commit();
  }
  static TTableChanges PutRow(qint64 id, const char* name) {
    return {static_cast<qint32>(id + 1), {}, {{id, QString::fromLatin1(name)}}};
  }
  QTemporaryDir FDir;
  TYesDialogs FDialogs;
};

// How the file a journal names was changed after the crash that left the journal.
struct TLaterChange {
  const char* What;
  bool Append;  // the journal appends a block; else it writes the file whole
  bool Remove;  // the file is removed, not written again
};

class StaleJournalTest : public CommitJournalStateTest,
                         public ::testing::WithParamInterface<TLaterChange> {};

// A journal left by a crash was replayed over whatever the file held by then: a file saved
// again since lost its newer records and no longer read.
TEST_P(StaleJournalTest, AJournalIsNeverAppliedOverAFileChangedSince) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the folder
  const TLaterChange c = GetParam();
  EXPECT_EXIT(
      {
        TFileCommit::StepHook = [](int step) {
          if (step == 0) _exit(9);
        };
        TFileCommit commit(FDir.path());
        if (c.Append)
          commit.AppendChanges(Path("t.cds"), Fields(), PutRow(41, "from the journal"));
        else
          commit.WriteContent(Path("t.cds"), {Fields(), 2, {{1, QStringLiteral("journal")}}});
        commit.WriteBytes(Path("other.txt"), "from the journal");
        commit.Commit();
        _exit(0);
      },
      ::testing::ExitedWithCode(9), "")
      << c.What;
  if (c.Remove)
    ASSERT_TRUE(QFile::remove(Path("t.cds")));
  else
    WriteTableFile(Path("t.cds"), {Fields(), 100, {{99, QStringLiteral("newer")}}});
  const QByteArray later = Bytes(Path("t.cds"));

  const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
  EXPECT_EQ(Bytes(Path("t.cds")), later) << c.What;
  EXPECT_FALSE(QFile::exists(Path("other.txt"))) << c.What << ": applied in part";
  EXPECT_EQ(recovery.Stale.size(), 1) << c.What;
  EXPECT_TRUE(recovery.Completed.isEmpty()) << c.What;
  EXPECT_FALSE(recovery.Message().contains(QStringLiteral("completed"))) << c.What;
  EXPECT_TRUE(recovery.Message().contains(QStringLiteral("not applied"))) << c.What;
  EXPECT_TRUE(Leftovers().isEmpty()) << c.What << ": " << Leftovers().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleJournalTest,
    ::testing::Values(TLaterChange{"an append, the file saved whole since", true, false},
                      TLaterChange{"a whole write, the file saved whole since", false, false},
                      TLaterChange{"an append, the file removed since", true, true},
                      TLaterChange{"a whole write, the file removed since", false, true}));

// Journals of the first kind name no states: they are still carried out.
TEST_F(CommitJournalStateTest, AJournalOfTheFirstKindIsStillCarriedOut) {
  QFile temporary(Path("a.txt.x.qftmp"));
  ASSERT_TRUE(temporary.open(QIODevice::WriteOnly));
  temporary.write("new a");
  temporary.close();
  QFile journal(Path("0-x.qfjournal"));
  ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
  journal.write("QUILLFER COMMIT 1\nW\ta.txt.x.qftmp\ta.txt\nEND\n");
  journal.close();
  const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
  EXPECT_EQ(recovery.Completed, QStringList{QStringLiteral("a.txt")});
  EXPECT_EQ(Bytes(Path("a.txt")), "new a");
  EXPECT_TRUE(Leftovers().isEmpty());
}

// A disk that filled while the block of the second file was appended left two stray bytes at
// its end, the first file's block in place and the journal behind, told only as a file that
// "could not be put in place yet".
TEST_F(CommitJournalStateTest, AnAppendOutOfRoomIsUndoneWithTheAppendsBeforeIt) {
  const QByteArray t = Bytes(Path("t.cds")), u = Bytes(Path("u.cds"));
  TFileCommit::AppendRoomHook = [](const QString& target) {
    return target.endsWith(QLatin1String("u.cds")) ? 2 : -1;
  };
  TFileCommit commit(FDir.path());
  commit.AppendChanges(Path("t.cds"), Fields(), PutRow(41, "new t"));
  commit.AppendChanges(Path("u.cds"), Fields(), PutRow(41, "new u"));
  try {
    commit.Commit();
    ADD_FAILURE() << "the commit that ran out of room succeeded";
  } catch (const EInOutError& e) {
    EXPECT_TRUE(MessageOf(e).startsWith(QStringLiteral("The disk holding \"")) &&
                MessageOf(e).contains(QStringLiteral("u.cds\" is full: nothing was saved.")))
        << MessageOf(e).toStdString();
  }
  EXPECT_EQ(Bytes(Path("t.cds")), t);
  EXPECT_EQ(Bytes(Path("u.cds")), u);
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
  EXPECT_FALSE(RecoverFileCommits(FDir.path()).FoundAny());
}

// An action that cannot be undone (a file already put in place) and then runs out of room is
// completed later: by a later Save of one of its files once there is room, else at the next
// start; a later Save while the disk is still full saves nothing. The journal it left was
// replayed over the later Save's file at the next start.
class UnfinishedActionTest : public CommitJournalStateTest,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(UnfinishedActionTest, ALaterSaveOfItsFileIsNeverUndoneByIt) {
  const bool roomAgain = GetParam();
  const QByteArray before = Bytes(Path("t.cds"));
  TFileCommit::AppendRoomHook = [](const QString& target) {
    return target.endsWith(QLatin1String("t.cds")) ? 2 : -1;
  };
  {
    TFileCommit commit(FDir.path());
    commit.WriteBytes(Path("a.txt"), "new a");
    commit.AppendChanges(Path("u.cds"), Fields(), PutRow(41, "new u"));
    commit.AppendChanges(Path("t.cds"), Fields(), PutRow(41, "new t"));
    commit.Commit();
  }
  ASSERT_EQ(FDialogs.Shown.size(), 1u);
  EXPECT_TRUE(FDialogs.Shown[0].startsWith(QStringLiteral("The disk holding \"")) &&
              FDialogs.Shown[0].contains(QStringLiteral("t.cds\" is full:")))
      << FDialogs.Shown[0].toStdString();
  EXPECT_EQ(Bytes(Path("t.cds")), before) << "stray bytes of the block";
  EXPECT_EQ(Bytes(Path("a.txt")), "new a");

  if (roomAgain) {
    TFileCommit::AppendRoomHook = nullptr;
    SaveNewer("t.cds");
    EXPECT_EQ(Names(Path("t.cds")), QStringList{QStringLiteral("99:newer")});
  } else {
    try {
      SaveNewer("t.cds");
      ADD_FAILURE() << "a Save over an unfinished one on a full disk succeeded";
    } catch (const EInOutError& e) {
      EXPECT_TRUE(MessageOf(e).contains(QStringLiteral("t.cds\" is full: nothing was saved.")))
          << MessageOf(e).toStdString();
    }
    EXPECT_EQ(Bytes(Path("t.cds")), before);
    TFileCommit::AppendRoomHook = nullptr;
  }
  // The next start completes what is left, and never over the later Save.
  const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
  EXPECT_EQ(recovery.Message().isEmpty(), roomAgain) << recovery.Message().toStdString();
  EXPECT_TRUE(recovery.Stale.isEmpty());
  EXPECT_EQ(Names(Path("t.cds")).value(roomAgain ? 0 : 40),
            roomAgain ? QStringLiteral("99:newer") : QStringLiteral("41:new t"));
  EXPECT_EQ(Names(Path("u.cds")).value(40), QStringLiteral("41:new u"));
  EXPECT_EQ(Bytes(Path("a.txt")), "new a");
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(RoomOrNot, UnfinishedActionTest, ::testing::Values(false, true));

}  // namespace
}  // namespace quillfer

// Thousands of short seeded sequences of Saves and Deletes over two record files, each from a
// library of its own, with disks that fill up at each write and kills at each step of a commit:
// every start finds in the files exactly what the last Save that was decided wrote, never less
// and never what a Save that did not happen would have. A failure names the sequence's seed; the
// environment variable QF_CRASH_MODEL_SEED runs that sequence alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "yes_dialogs.h"

namespace quillfer {
namespace {

QVector<TFieldDef> Fields() {
  return {{"ID", TFieldType::ftAutoInc}, {"Name", TFieldType::ftString, 40}};
}

// "id:name" in the order of the IDs.
using TRecords = QStringList;

// A kill, played by leaving the commit where it stands: nothing of it is cleaned up.
struct TKill {};

TRecords Sorted(const std::map<qint64, QString>& byId) {
  TRecords records;
  for (const auto& [id, name] : byId) records << QString::number(id) + ':' + name;
  return records;
}

TRecords RecordsOf(TTableStore& table) {
  std::map<qint64, QString> byId;
  for (table.First(); !table.Eof(); table.Next())
    byId[table.AsInteger("ID")] = table.AsString("Name");
  return Sorted(byId);
}

TRecords FileRecords(const QString& path) {
  std::map<qint64, QString> byId;
  for (const auto& r : ReadTableFile(path).Rows) byId[r[0].toLongLong()] = r[1].toString();
  return Sorted(byId);
}

// What the sequences met: each kind of fault must happen often enough to count.
struct TMet {
  int Kills = 0, FullDisks = 0, LeftForLater = 0, Saved = 0, Rounds = 0;
};

void ClearHooks() {
  TFileCommit::StepHook = nullptr;
  TFileCommit::AppendHook = nullptr;
  TFileCommit::AppendRoomHook = nullptr;
  TFileCommit::WriteHook = nullptr;
}

// Sequences of each shard; the shards run as tests of their own, side by side.
constexpr int kShards = 16;
constexpr int kSequencesPerShard = 200;

// A folder in memory where the system has one: the model checks what the files hold after each
// kill, which a disk's speed at syncing them would only slow down thousands of times over.
QString FolderTemplate() {
  const QString memory = QStringLiteral("/dev/shm");
  return QDir(QFileInfo(memory).isWritable() ? memory : QDir::tempPath())
      .filePath(QStringLiteral("quillfer-crash-XXXXXX"));
}

class CommitCrashModelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    SetDialogService(&FDialogs);
  }
  void TearDown() override {
    ClearHooks();
    SetDialogService(nullptr);
  }
  QString Path(int file) const {
    return QDir(FFolder).filePath(file == 0 ? QStringLiteral("a.cds") : QStringLiteral("b.cds"));
  }
  // A library of its own for each sequence: two record files of 30 records each.
  void MakeLibrary(quint32 seed) {
    FFolder = FDir.filePath(QString::number(seed));
    ASSERT_TRUE(QDir().mkpath(FFolder));
    for (int f = 0; f < 2; ++f) {
      TTableFileContent content{Fields(), 31, {}};
      for (int id = 1; id <= 30; ++id)
        content.Rows.push_back({id, QStringLiteral("%1 %2").arg(f).arg(id)});
      WriteTableFile(Path(f), content);
    }
  }
  // A start: what was left unfinished is completed, and the tables read their files.
  void Start() {
    ClearHooks();
    RecoverFileCommits(FFolder);
    for (int f = 0; f < 2; ++f) {
      FTables[f] = std::make_unique<TTableStore>();
      FTables[f]->SetFileName(Path(f));
      FTables[f]->Open();
    }
  }
  // A start, and the files checked against the model.
  void StartAndCheck(const TRecords (&model)[2], const QByteArray& noteModel, int round) {
    for (auto& t : FTables) t.reset();
    Start();
    for (int f = 0; f < 2; ++f)
      ASSERT_EQ(RecordsOf(*FTables[f]).join(' ').toStdString(), model[f].join(' ').toStdString())
          << "round " << round << ", file " << f;
    QFile written(QDir(FFolder).filePath(QStringLiteral("note.txt")));
    ASSERT_EQ(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), noteModel)
        << "round " << round;
    ASSERT_TRUE(QDir(FFolder).entryList({"*.qftmp", "*.qfjournal"}).isEmpty()) << "round " << round;
  }
  void RunSequence(quint32 seed, TMet& met);

  QTemporaryDir FDir{FolderTemplate()};
  QString FFolder;
  TYesDialogs FDialogs;
  std::unique_ptr<TTableStore> FTables[2];
};

void CommitCrashModelTest::RunSequence(quint32 seed, TMet& met) {
  QRandomGenerator random(seed);
  MakeLibrary(seed);
  if (HasFatalFailure()) return;
  Start();
  TRecords model[2] = {FileRecords(Path(0)), FileRecords(Path(1))};
  QByteArray noteModel;
  const int rounds = 3 + static_cast<int>(random.bounded(8));
  for (int round = 0; round < rounds; ++round) {
    ++met.Rounds;
    // The user's changes: a record added or renamed in one file, or removed from both (an
    // equation deleted with its variables).
    const quint32 what = random.bounded(4);
    TTableRollback rollback;
    for (auto& t : FTables) rollback.Keep(*t);
    if (what == 3) {
      const qint64 id = 1 + random.bounded(40);
      for (auto& t : FTables)
        if (t->Locate(QStringLiteral("ID"), {id})) t->Delete();
    } else {
      TTableStore& t = *FTables[random.bounded(2)];
      if (what == 0 || t.IsEmpty()) {
        t.Append();
      } else {
        t.MoveTo(1 + static_cast<int>(random.bounded(t.RecordCount())));
        t.Edit();
      }
      t.SetValue("Name", QStringLiteral("round %1").arg(round));
      t.Post();
    }
    const TRecords now[2] = {RecordsOf(*FTables[0]), RecordsOf(*FTables[1])};

    // What goes wrong: nothing, a full disk while a file is staged or appended to, or a kill
    // before the journal, before a step or in the middle of an append.
    const quint32 fault = random.bounded(6);
    const int at = static_cast<int>(random.bounded(4)) - 1;
    const QString target = Path(static_cast<int>(random.bounded(2)));
    if (fault == 1)
      TFileCommit::WriteHook = [target](const QString& path) {
        if (path == target) throw EInOutError(QStringLiteral("No space left on device"));
      };
    if (fault == 2)
      TFileCommit::AppendRoomHook = [target, room = random.bounded(8)](const QString& path) {
        return path == target ? qint64(room) : qint64(-1);
      };
    if (fault == 3)
      TFileCommit::StepHook = [at](int step) {
        if (step == at) throw TKill{};
      };
    if (fault == 4)
      TFileCommit::AppendHook = [at](int phase) {
        if (phase == at) throw TKill{};
      };
    const qsizetype shownBefore = FDialogs.Shown.size();
    const QStringList journals = QDir(FFolder).entryList({"*.qfjournal"});
    // Left as it stands by a kill, as a process that ends there leaves it.
    auto* commit = new TFileCommit(FFolder);
    bool killed = false, decided = true;
    // Now and then a file written whole comes first (the options file, a picture): a step
    // that cannot be undone when a later one fails.
    const bool note = random.bounded(2) == 0;
    try {
      if (note)
        commit->WriteBytes(QDir(FFolder).filePath(QStringLiteral("note.txt")),
                           QByteArray::number(round));
      for (auto& t : FTables) commit->WriteTable(*t);
      commit->Commit();
      rollback.Release();
      delete commit;
    } catch (const TKill&) {
      killed = true;
      // Decided once its journal is there (one left unfinished before may be there too).
      decided = false;
      for (const QString& name : QDir(FFolder).entryList({"*.qfjournal"}))
        decided = decided || !journals.contains(name);
    } catch (const EInOutError&) {
      decided = false;
      delete commit;
      rollback.RollBack();
      ++met.FullDisks;
    }
    ClearHooks();
    if (FDialogs.Shown.size() > shownBefore) ++met.LeftForLater;
    if (decided) {
      for (int f = 0; f < 2; ++f) model[f] = now[f];
      if (note) noteModel = QByteArray::number(round);
    }
    met.Saved += decided ? 1 : 0;
    // A kill, and now and then a start without one, checks the files against the model.
    if (killed || random.bounded(5) == 0) {
      met.Kills += killed ? 1 : 0;
      rollback.Release();
      StartAndCheck(model, noteModel, round);
      if (HasFatalFailure()) return;
    }
  }
  // The last start of the sequence finds what its last decided Save wrote.
  StartAndCheck(model, noteModel, rounds);
  for (auto& t : FTables) t.reset();
}

TEST_P(CommitCrashModelTest, EveryStartFindsWhatTheLastDecidedSaveWrote) {
  TMet met;
  bool ok = false;
  const quint32 only = qEnvironmentVariableIntValue("QF_CRASH_MODEL_SEED", &ok);
  if (ok && (only - 1) / kSequencesPerShard != static_cast<quint32>(GetParam()))
    GTEST_SKIP() << "runs seed " << only << " alone";
  const quint32 first = static_cast<quint32>(GetParam()) * kSequencesPerShard + 1;
  for (quint32 seed = first; seed < first + kSequencesPerShard; ++seed) {
    if (ok && seed != only) continue;
    SCOPED_TRACE(testing::Message()
                 << "seed " << seed << " (QF_CRASH_MODEL_SEED=" << seed << " runs it alone)");
    RunSequence(seed, met);
    if (HasFatalFailure()) return;
    // What the sequence left goes: a shard's folder stays small.
    QDir(FFolder).removeRecursively();
  }
  if (ok) return;
  // Each kind of fault happened often enough to count in every shard.
  EXPECT_GT(met.Kills, kSequencesPerShard / 4);
  EXPECT_GT(met.FullDisks, kSequencesPerShard / 4);
  EXPECT_GT(met.LeftForLater, kSequencesPerShard / 40);
  EXPECT_GT(met.Saved, met.Rounds / 3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CommitCrashModelTest, ::testing::Range(0, kShards));

}  // namespace
}  // namespace quillfer

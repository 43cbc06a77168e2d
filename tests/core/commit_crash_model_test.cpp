// Seeded sequences of Saves and Deletes over two record files, with disks that fill up at each
// write and kills at each step of a commit: every start finds in the files exactly what the last
// Save that was decided wrote, never less and never what a Save that did not happen would have.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

class CommitCrashModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    SetDialogService(&FDialogs);
    for (const char* name : {"a.cds", "b.cds"}) {
      TTableFileContent content{Fields(), 31, {}};
      for (int id = 1; id <= 30; ++id)
        content.Rows.push_back({id, QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(id)});
      WriteTableFile(FDir.filePath(QLatin1String(name)), content);
    }
  }
  void TearDown() override {
    TFileCommit::StepHook = nullptr;
    TFileCommit::AppendHook = nullptr;
    TFileCommit::AppendRoomHook = nullptr;
    TFileCommit::WriteHook = nullptr;
    SetDialogService(nullptr);
  }
  QString Path(int file) const {
    return FDir.filePath(file == 0 ? QStringLiteral("a.cds") : QStringLiteral("b.cds"));
  }
  // A start: what was left unfinished is completed, and the tables read their files.
  void Start() {
    TFileCommit::StepHook = nullptr;
    TFileCommit::AppendHook = nullptr;
    TFileCommit::AppendRoomHook = nullptr;
    TFileCommit::WriteHook = nullptr;
    RecoverFileCommits(FDir.path());
    for (int f = 0; f < 2; ++f) {
      FTables[f] = std::make_unique<TTableStore>();
      FTables[f]->SetFileName(Path(f));
      FTables[f]->Open();
    }
  }
  QTemporaryDir FDir;
  TYesDialogs FDialogs;
  std::unique_ptr<TTableStore> FTables[2];
};

TEST_F(CommitCrashModelTest, EveryStartFindsWhatTheLastDecidedSaveWrote) {
  QRandomGenerator random(65);
  Start();
  TRecords model[2] = {FileRecords(Path(0)), FileRecords(Path(1))};
  QByteArray noteModel;
  int kills = 0, fullDisks = 0, leftForLater = 0, saved = 0;
  for (int round = 0; round < 1500; ++round) {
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
    const int file = static_cast<int>(random.bounded(2));
    const QString target = Path(file);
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
    const QStringList journals = QDir(FDir.path()).entryList({"*.qfjournal"});
    // Left as it stands by a kill, as a process that ends there leaves it.
    auto* commit = new TFileCommit(FDir.path());
    bool killed = false, decided = true;
    // Now and then a file written whole comes first (the options file, a picture): a step
    // that cannot be undone when a later one fails.
    const bool note = random.bounded(2) == 0;
    try {
      if (note)
        commit->WriteBytes(FDir.filePath(QStringLiteral("note.txt")), QByteArray::number(round));
      for (auto& t : FTables) commit->WriteTable(*t);
      commit->Commit();
      rollback.Release();
      delete commit;
    } catch (const TKill&) {
      killed = true;
      // Decided once its journal is there (one left unfinished before may be there too).
      decided = false;
      for (const QString& name : QDir(FDir.path()).entryList({"*.qfjournal"}))
        decided = decided || !journals.contains(name);
    } catch (const EInOutError&) {
      decided = false;
      delete commit;
      rollback.RollBack();
      ++fullDisks;
    }
    TFileCommit::StepHook = nullptr;
    TFileCommit::AppendHook = nullptr;
    TFileCommit::AppendRoomHook = nullptr;
    TFileCommit::WriteHook = nullptr;
    if (FDialogs.Shown.size() > shownBefore) ++leftForLater;
    if (decided) {
      for (int f = 0; f < 2; ++f) model[f] = now[f];
      if (note) noteModel = QByteArray::number(round);
    }
    saved += decided ? 1 : 0;
    // A kill, and now and then a start without one, checks the files against the model.
    if (killed || random.bounded(5) == 0) {
      kills += killed ? 1 : 0;
      rollback.Release();
      for (auto& t : FTables) t.reset();
      Start();
      for (int f = 0; f < 2; ++f)
        ASSERT_EQ(RecordsOf(*FTables[f]).join(' ').toStdString(), model[f].join(' ').toStdString())
            << "round " << round << ", file " << f << ", fault " << fault << " at " << at;
      QFile written(FDir.filePath(QStringLiteral("note.txt")));
      ASSERT_EQ(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), noteModel)
          << "round " << round;
      ASSERT_TRUE(QDir(FDir.path()).entryList({"*.qftmp", "*.qfjournal"}).isEmpty())
          << "round " << round;
    }
  }
  // Each kind of fault happened often enough to count.
  EXPECT_GT(kills, 100);
  EXPECT_GT(fullDisks, 100);
  EXPECT_GT(leftForLater, 10);
  EXPECT_GT(saved, 500);
}

}  // namespace
}  // namespace quillfer

// Blocks of changes appended to a record file: read as the records they leave, checked whole
// before any is applied, appended by a commit that a crash leaves whole or not at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include "app/core/sharing/transfer_tables.h"
#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/record_file_repair.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "app/platform/zip_archive.h"
#include "file_bytes.h"

namespace quillfer {
namespace {

QVector<TFieldDef> Fields() {
  return {{"ID", TFieldType::ftAutoInc},
          {"Name", TFieldType::ftString, 40},
          {"Value", TFieldType::ftFloat},
          {"Note", TFieldType::ftMemo},
          {"Done", TFieldType::ftBoolean}};
}

QVector<QVariant> Row(qint64 id, const QString& name, const QVariant& value = 1.5,
                      const QVariant& note = QVariant(), const QVariant& done = true) {
  return {id, name, value, note, done};
}

// The records of a file as "id:name" texts in the order read, by both readers.
QStringList Names(const std::vector<QVector<QVariant>>& rows) {
  QStringList names;
  for (const auto& r : rows) names << r[0].toString() + QLatin1Char(':') + r[1].toString();
  return names;
}

QStringList StoreNames(const QString& path) {
  TTableStore store;
  store.SetFileName(path);
  store.Open();
  QStringList names;
  for (store.First(); !store.Eof(); store.Next())
    names << store.AsString("ID") + QLatin1Char(':') + store.AsString("Name");
  return names;
}

// Appends a block as a commit would, without one.
void AppendBlock(const QString& path, const TTableChanges& changes) {
  const TTableFileExtent extent = TableFileExtent(path);
  SetBytes(path, Bytes(path) + EncodeChangeBlock(Fields(), changes, extent.BaseEnd, extent.Size));
}

class TableChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    WriteTableFile(Path(), {Fields(), 4, {Row(1, "one"), Row(2, "two"), Row(3, "three")}});
  }
  void TearDown() override {
    TFileCommit::StepHook = nullptr;
    TFileCommit::AppendHook = nullptr;
  }
  QString Path() const { return FDir.filePath(QStringLiteral("t.cds")); }
  QStringList Leftovers() const {
    QStringList found;
    for (const QString& name : QDir(FDir.path()).entryList(QDir::Files))
      if (name != QStringLiteral("t.cds")) found << name;
    return found;
  }
  QTemporaryDir FDir;
};

struct TBlocksCase {
  const char* What;
  std::vector<TTableChanges> Blocks;
  QStringList Expected;
  qint32 NextAutoInc;
};

class TableChangesCaseTest : public TableChangesTest,
                             public ::testing::WithParamInterface<TBlocksCase> {};

TEST_P(TableChangesCaseTest, BothReadersGiveTheRecordsTheBlocksLeave) {
  const TBlocksCase& c = GetParam();
  for (const TTableChanges& block : c.Blocks) AppendBlock(Path(), block);
  const TTableFileContent content = ReadTableFile(Path());
  EXPECT_EQ(Names(content.Rows), c.Expected) << c.What;
  EXPECT_EQ(content.NextAutoInc, c.NextAutoInc) << c.What;
  EXPECT_EQ(StoreNames(Path()), c.Expected) << c.What;
  EXPECT_NO_THROW(CheckTableFile(Path())) << c.What;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableChangesCaseTest,
    ::testing::Values(
        TBlocksCase{"no block: a file as written whole", {}, {"1:one", "2:two", "3:three"}, 4},
        TBlocksCase{"a record replaced in its place",
                    {{4, {}, {Row(2, "TWO")}}},
                    {"1:one", "2:TWO", "3:three"},
                    4},
        TBlocksCase{"a record removed, one added",
                    {{5, {1}, {Row(4, "four")}}},
                    {"2:two", "3:three", "4:four"},
                    5},
        TBlocksCase{"later blocks win: put, changed, removed, put again",
                    {{5, {}, {Row(4, "four"), Row(1, "ONE")}},
                     {6, {4}, {Row(5, "five"), Row(1, "uno")}},
                     {6, {3}, {Row(4, "four again")}}},
                    {"1:uno", "2:two", "5:five", "4:four again"},
                    6},
        TBlocksCase{"every record removed", {{4, {1, 2}, {}}, {4, {3}, {}}}, {}, 4},
        TBlocksCase{"a removal of a key never stored changes nothing",
                    {{4, {99}, {}}},
                    {"1:one", "2:two", "3:three"},
                    4}));

TEST_F(TableChangesTest, AValueOfEachKindComesBackAsPut) {
  const QVector<QVariant> put =
      Row(2, QStringLiteral("Zoë"), -0.125, QStringLiteral("a\nnote"), false);
  AppendBlock(Path(), {4, {}, {put, Row(9, QString(), QVariant(), QVariant(), QVariant())}});
  const TTableFileContent content = ReadTableFile(Path());
  ASSERT_EQ(content.Rows.size(), 4u);
  EXPECT_EQ(content.Rows[1], put);
  EXPECT_TRUE(content.Rows[3][2].isNull());
  TTableStore store;
  store.SetFileName(Path());
  store.Open();
  ASSERT_TRUE(store.Locate("ID", {2}));
  EXPECT_EQ(store.AsFloat("Value"), -0.125);
  EXPECT_EQ(store.AsString("Note"), "a\nnote");
  EXPECT_FALSE(store.Value("Done").toBool());
  ASSERT_TRUE(store.Locate("ID", {9}));
  EXPECT_TRUE(store.IsNull("Value"));
  EXPECT_TRUE(store.IsNull("Done"));
}

// A block cut short anywhere, or one whose bytes changed, is damage: the reader raises rather
// than give the records without it or with part of it.
TEST_F(TableChangesTest, ABlockCutShortOrChangedIsDamageNeverReadInPart) {
  AppendBlock(Path(), {5, {1}, {Row(4, "four")}});
  const QByteArray once = Bytes(Path());
  AppendBlock(Path(), {6, {2}, {Row(5, "five"), Row(3, "THREE")}});
  const QByteArray twice = Bytes(Path());
  for (qsizetype cut = once.size() + 1; cut < twice.size(); ++cut) {
    SetBytes(Path(), twice.left(cut));
    EXPECT_THROW(ReadTableFile(Path()), EDatabaseError) << "cut at " << cut;
    EXPECT_THROW(StoreNames(Path()), EDatabaseError) << "cut at " << cut;
  }
  for (qsizetype at = once.size(); at < twice.size(); ++at) {
    QByteArray changed = twice;
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    SetBytes(Path(), changed);
    EXPECT_THROW(ReadTableFile(Path()), EDatabaseError) << "changed at " << at;
  }
  SetBytes(Path(), twice);
  EXPECT_EQ(Names(ReadTableFile(Path()).Rows), QStringList({"3:THREE", "4:four", "5:five"}));
}

// A copy (a backup's, a compaction's) is the table written whole without blocks.
TEST_F(TableChangesTest, ACopyIsTheTableWrittenWholeWithoutBlocks) {
  AppendBlock(Path(), {5, {2}, {Row(4, "four"), Row(1, "ONE")}});
  const QString copy = FDir.filePath(QStringLiteral("copy.cds"));
  CopyTableFile(Path(), copy);
  const TTableFileExtent extent = TableFileExtent(copy);
  EXPECT_EQ(extent.BaseEnd, extent.Size);
  const TTableFileContent content = ReadTableFile(copy);
  EXPECT_EQ(Names(content.Rows), QStringList({"1:ONE", "3:three", "4:four"}));
  EXPECT_EQ(content.NextAutoInc, 5);
  // Blocks appended to the copy read as they do on the original.
  AppendBlock(copy, {6, {}, {Row(5, "five")}});
  AppendBlock(Path(), {6, {}, {Row(5, "five")}});
  EXPECT_EQ(Names(ReadTableFile(copy).Rows), Names(ReadTableFile(Path()).Rows));
}

TEST_F(TableChangesTest, ACommittedAppendIsReadAndLeavesNothingBehind) {
  TFileCommit commit(FDir.path());
  commit.AppendChanges(Path(), Fields(), {5, {3}, {Row(4, "four")}});
  EXPECT_TRUE(commit.Writes(Path()));
  // A file is changed once per action.
  EXPECT_THROW(commit.WriteBytes(Path(), "whole"), EInOutError);
  EXPECT_THROW(commit.AppendChanges(Path(), Fields(), {5, {}, {}}), EInOutError);
  EXPECT_EQ(Names(ReadTableFile(Path()).Rows), QStringList({"1:one", "2:two", "3:three"}));
  commit.Commit();
  EXPECT_EQ(Names(ReadTableFile(Path()).Rows), QStringList({"1:one", "2:two", "4:four"}));
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

TEST_F(TableChangesTest, AnAppendNeverCommittedChangesNothing) {
  const QByteArray before = Bytes(Path());
  {
    TFileCommit commit(FDir.path());
    commit.AppendChanges(Path(), Fields(), {5, {3}, {Row(4, "four")}});
  }
  EXPECT_EQ(Bytes(Path()), before);
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

// A crash at each moment of an append, played by ending a child process there: the next start
// finds the file as it was (before the journal) or with the whole block (after it), and a start
// that runs the journal again changes nothing more.
struct TCrash {
  int Step;   // a commit step (-1: before the journal), or -2 with an append phase
  int Phase;  // 0 cut back, 1 written, 2 synced
};

class TableAppendCrashTest : public TableChangesTest,
                             public ::testing::WithParamInterface<TCrash> {};

TEST_P(TableAppendCrashTest, TheNextStartFindsTheFileWithTheWholeBlockOrWithout) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the folder
  // A block already there: the append cuts back to the end of it, not of the records.
  AppendBlock(Path(), {4, {}, {Row(2, "TWO")}});
  const QByteArray before = Bytes(Path());
  const TCrash crash = GetParam();
  EXPECT_EXIT(
      {
        TFileCommit::StepHook = [crash](int step) {
          if (step == crash.Step) _exit(9);
        };
        TFileCommit::AppendHook = [crash](int phase) {
          if (crash.Step == -2 && phase == crash.Phase) _exit(9);
        };
        TFileCommit commit(FDir.path());
        commit.AppendChanges(Path(), Fields(), {5, {1}, {Row(4, "four")}});
        commit.Commit();
        _exit(0);
      },
      ::testing::ExitedWithCode(9), "");
  const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
  if (crash.Step == -1) {
    EXPECT_EQ(Bytes(Path()), before);
    EXPECT_FALSE(recovery.FoundAny());
  } else {
    EXPECT_EQ(recovery.Completed.size(), 1);
    EXPECT_EQ(Names(ReadTableFile(Path()).Rows), QStringList({"2:TWO", "3:three", "4:four"}));
    EXPECT_EQ(ReadTableFile(Path()).NextAutoInc, 5);
  }
  recovery.Answered();  // what it found is kept until then
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
  EXPECT_FALSE(RecoverFileCommits(FDir.path()).FoundAny());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TableAppendCrashTest,
                         ::testing::Values(TCrash{-1, 0}, TCrash{0, 0}, TCrash{-2, 0},
                                           TCrash{-2, 1}, TCrash{-2, 2}, TCrash{1, 0}));

// A start cut short while it completed an append, after the block was written, runs the
// journal again: the file ends with the block once, not twice.
TEST_F(TableChangesTest, AnAppendRunTwiceGivesTheFileOnce) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        TFileCommit::StepHook = [](int step) {
          if (step == 0) _exit(9);
        };
        TFileCommit commit(FDir.path());
        commit.AppendChanges(Path(), Fields(), {5, {}, {Row(4, "four")}});
        commit.Commit();
        _exit(0);
      },
      ::testing::ExitedWithCode(9), "");
  EXPECT_EXIT(
      {
        TFileCommit::AppendHook = [](int phase) {
          if (phase == 2) _exit(9);
        };
        RecoverFileCommits(FDir.path());
        _exit(0);
      },
      ::testing::ExitedWithCode(9), "");
  const QByteArray once = Bytes(Path());
  const TCommitRecovery recovery = RecoverFileCommits(FDir.path());
  EXPECT_EQ(recovery.Completed.size(), 1);
  recovery.Answered();  // what it found is kept until then
  EXPECT_EQ(Bytes(Path()), once);
  EXPECT_EQ(Names(ReadTableFile(Path()).Rows),
            QStringList({"1:one", "2:two", "3:three", "4:four"}));
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

// A table saved by commits after each round of changes: every file read back holds what the
// table holds, in its order, whether the commit appended the changes or wrote the file whole.
TEST_F(TableChangesTest, EachCommitLeavesTheFileHoldingTheTable) {
  TTableStore table;
  table.SetFileName(Path());
  table.Open();
  QRandomGenerator random(52);
  int appended = 0, compacted = 0;
  for (int round = 0; round < 60; ++round) {
    const int changes = 1 + static_cast<int>(random.bounded(4));
    for (int i = 0; i < changes; ++i) {
      const quint32 what = random.bounded(3);
      if (what == 0 || table.IsEmpty()) {
        table.Append();
        table.SetValue("Name", QStringLiteral("new %1.%2").arg(round).arg(i));
        table.SetValue("Value", round * 0.5);
        table.Post();
      } else {
        table.MoveTo(1 + static_cast<int>(random.bounded(table.RecordCount())));
        if (what == 1) {
          table.Edit();
          table.SetValue("Name", QStringLiteral("edited %1.%2").arg(round).arg(i));
          table.Post();
        } else {
          table.Delete();
        }
      }
    }
    const TTableFileExtent before = TableFileExtent(Path());
    TFileCommit commit(FDir.path());
    commit.WriteTable(table);
    commit.Commit();
    EXPECT_FALSE(table.Modified());
    const TTableFileExtent after = TableFileExtent(Path());
    if (after.BaseEnd == before.BaseEnd && after.Size > before.Size)
      ++appended;
    else if (after.ChangesAt == after.Size)
      ++compacted;
    const TTableFileContent stored = ReadTableFile(Path());
    const TTableFileContent held = table.PostedContent();
    ASSERT_EQ(Names(stored.Rows), Names(held.Rows)) << "round " << round;
    ASSERT_EQ(stored.Rows, held.Rows) << "round " << round;
    ASSERT_EQ(stored.NextAutoInc, held.NextAutoInc) << "round " << round;
    // The blocks stay a small share of the records.
    EXPECT_LE((after.Size - after.ChangesAt), after.BaseEnd / TFileCommit::BlocksShare + 4096);
  }
  EXPECT_GT(appended, 20);
  EXPECT_GT(compacted, 2);
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

// What the keys cannot tell goes whole: a new layout, a file changed by someone else, and
// records put back by a rollback.
TEST_F(TableChangesTest, ChangesTheKeysCannotTellWriteTheFileWhole) {
  TTableStore table;
  table.SetFileName(Path());
  table.Open();
  const auto save = [&] {
    TFileCommit commit(FDir.path());
    commit.WriteTable(table);
    commit.Commit();
    const TTableFileExtent extent = TableFileExtent(Path());
    return extent.ChangesAt == extent.Size;
  };
  const auto edit = [&](const char* name) {
    table.First();
    table.Edit();
    table.SetValue("Name", QString::fromLatin1(name));
    table.Post();
  };
  // Several posts make a block big beside three records; a larger table keeps them apart.
  for (int i = 0; i < 200; ++i) {
    table.Append();
    table.SetValue("Name", QStringLiteral("record %1").arg(i));
    table.Post();
  }
  EXPECT_TRUE(save());
  edit("a");
  EXPECT_FALSE(save());
  table.SetFieldOwner(1, 7);
  edit("b");
  EXPECT_TRUE(save());
  EXPECT_EQ(ReadTableFile(Path()).FieldDefs[1].Owner, 7);
  edit("c, and written by someone else");
  WriteTableFile(Path(), table.PostedContent());
  edit("d");
  EXPECT_TRUE(save());
  {
    TTableRollback rollback;
    rollback.Keep(table);
    edit("e");
  }
  EXPECT_TRUE(save());
  EXPECT_EQ(ReadTableFile(Path()).Rows, table.PostedContent().Rows);
}

// A file from someone else with blocks is read under the limits its reader is given: a value,
// the blocks' bytes and what their changes hold once read. Past one it is damage, before the
// change is held; within them it reads as without limits.
struct TLimitCase {
  const char* What;
  TTableChanges Block;
  TTableReadLimits Limits;
  bool Refused;
};

class TableReadLimitsTest : public TableChangesTest,
                            public ::testing::WithParamInterface<TLimitCase> {};

TEST_P(TableReadLimitsTest, ABlockPastALimitIsDamage) {
  const TLimitCase& c = GetParam();
  AppendBlock(Path(), c.Block);
  const QStringList unlimited = Names(ReadTableFile(Path()).Rows);
  if (c.Refused) {
    EXPECT_THROW(TTableFileReader(Path(), {}, c.Limits), EDatabaseError) << c.What;
    EXPECT_THROW(CheckTableFile(Path(), {}, c.Limits), EDatabaseError) << c.What;
  } else {
    EXPECT_EQ(Names(ReadTableFile(Path(), {}, c.Limits).Rows), unlimited) << c.What;
  }
}

TTableReadLimits Limits(qint64 value, qint64 changes) {
  TTableReadLimits limits;
  limits.MaxValueBytes = value;
  limits.MaxChangeBytes = changes;
  return limits;
}

std::vector<qint64> ManyKeys(qint64 count) {
  std::vector<qint64> keys;
  for (qint64 k = 100; k < 100 + count; ++k) keys.push_back(k);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableReadLimitsTest,
    ::testing::Values(
        TLimitCase{"a note longer than the value limit",
                   {4, {}, {Row(2, "two", 1.5, QString(600, QLatin1Char('n')))}},
                   Limits(1000, 0),
                   true},
        TLimitCase{"a name longer than the value limit",
                   {4, {}, {Row(4, QString(501, QLatin1Char('n')))}},
                   Limits(1000, 0),
                   true},
        TLimitCase{"a note as long as the value limit",
                   {4, {}, {Row(2, "two", 1.5, QString(500, QLatin1Char('n')))}},
                   Limits(1000, 0),
                   false},
        TLimitCase{"blocks of more bytes than the change limit",
                   {4, {}, {Row(2, "two", 1.5, QString(3000, QLatin1Char('n')))}},
                   Limits(0, 4096),
                   true},
        TLimitCase{"removals of many keys: few bytes, more held than the change limit",
                   {4, ManyKeys(2000), {}},
                   Limits(0, 64 * 1024),
                   true},
        TLimitCase{"records put with empty fields: more held than the change limit",
                   {4,
                    {},
                    [] {
                      std::vector<QVector<QVariant>> rows;
                      for (qint64 k = 10; k < 1010; ++k)
                        rows.push_back({k, QVariant(), QVariant(), QVariant(), QVariant()});
                      return rows;
                    }()},
                   Limits(0, 64 * 1024),
                   true},
        TLimitCase{"a small block within both limits",
                   {5, {1}, {Row(4, "four"), Row(2, "TWO")}},
                   Limits(1000, 64 * 1024),
                   false}));

// The head's count of records is a bound once blocks exist: a record put again or removed
// still counts there, and never fewer are counted than are read.
TEST_F(TableChangesTest, TheCountOfRecordsIsABoundOnWhatIsRead) {
  AppendBlock(Path(), {5, {1}, {Row(2, "TWO"), Row(4, "four")}});
  AppendBlock(Path(), {5, {}, {Row(2, "Two")}});
  TTableFileReader reader(Path());
  EXPECT_EQ(reader.RowCount(), 6);
  qint32 read = 0;
  QVector<QVariant> values;
  while (reader.Next(values)) ++read;
  EXPECT_EQ(read, 3);
}

quint16 VersionOf(const QString& path) {
  const QByteArray bytes = Bytes(path);
  return bytes.size() < 6 ? 0 : qFromBigEndian<quint16>(bytes.constData() + 4);
}

void SetVersion(const QString& path, quint16 version) {
  QByteArray bytes = Bytes(path);
  ASSERT_GE(bytes.size(), 6);
  qToBigEndian(version, bytes.data() + 4);
  SetBytes(path, bytes);
}

// A file with blocks carries a version of its own, which a reader that knows no blocks refuses
// as newer; written whole it gets the version every reader takes again.
class TableChangesVersionTest : public TableChangesTest,
                                public ::testing::WithParamInterface<bool> {};

TEST_P(TableChangesVersionTest, AFileWithBlocksCarriesAVersionOfItsOwn) {
  const bool owned = GetParam();
  QVector<TFieldDef> fields = Fields();
  if (owned) fields[2].Owner = 7;
  WriteTableFile(Path(), {fields, 4, {Row(1, "one"), Row(2, "two"), Row(3, "three")}});
  const quint16 whole = owned ? TableFileOwnerVersion : TableFileVersion;
  const quint16 withBlocks = owned ? TableFileOwnerChangesVersion : TableFileChangesVersion;
  EXPECT_EQ(VersionOf(Path()), whole);
  for (const TTableChanges& changes :
       {TTableChanges{5, {2}, {Row(4, "four")}}, TTableChanges{6, {}, {Row(5, "five")}}}) {
    TFileCommit commit(FDir.path());
    commit.AppendChanges(Path(), fields, changes);
    commit.Commit();
    EXPECT_EQ(VersionOf(Path()), withBlocks);
  }
  const TTableFileContent read = ReadTableFile(Path());
  EXPECT_EQ(Names(read.Rows), QStringList({"1:one", "3:three", "4:four", "5:five"}));
  EXPECT_EQ(read.FieldDefs[2].Owner, owned ? 7 : 0);
  EXPECT_EQ(StoreNames(Path()), Names(read.Rows));
  // A copy is written whole, in the version without blocks.
  const QString copy = FDir.filePath(QStringLiteral("copy.cds"));
  CopyTableFile(Path(), copy);
  EXPECT_EQ(VersionOf(copy), whole);
  EXPECT_EQ(TableFileExtent(copy).BaseEnd, TableFileExtent(copy).Size);
  EXPECT_EQ(Names(ReadTableFile(copy).Rows), Names(read.Rows));
  // The owners of a file with blocks are cleared as those of one without.
  ClearFieldOwners(Path());
  EXPECT_EQ(ReadTableFile(Path()).FieldDefs[2].Owner, 0);
  EXPECT_EQ(Names(ReadTableFile(Path()).Rows), Names(read.Rows));
  // Compacted, the file is whole again (its owners cleared, in the first version).
  WriteTableFile(Path(), ReadTableFile(Path()));
  EXPECT_EQ(VersionOf(Path()), TableFileVersion);
}

INSTANTIATE_TEST_SUITE_P(PlainAndOwned, TableChangesVersionTest, ::testing::Bool());

class TableNewerVersionTest : public TableChangesTest,
                              public ::testing::WithParamInterface<quint16> {};

TEST_P(TableNewerVersionTest, AFileOfANewerVersionIsToldSoAndLeftAsItIs) {
  AppendBlock(Path(), {5, {1}, {Row(4, "four")}});
  SetVersion(Path(), GetParam());
  const QByteArray before = Bytes(Path());
  EXPECT_TRUE(TableFileIsNewer(Path()));
  EXPECT_THROW(ReadTableFile(Path()), ENewerTableFile);
  EXPECT_THROW(CheckTableFile(Path()), ENewerTableFile);
  try {
    ReadTableFile(Path());
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(UnreadableReason(Path(), MessageOf(e)),
              QStringLiteral("it was written by a newer Quillfer"));
  }
  TTableStore table;
  table.SetFileName(Path());
  try {
    OpenOrSetAside(table, {});
    ADD_FAILURE() << "a newer file was opened";
  } catch (const ENewerTableFile& e) {
    EXPECT_TRUE(MessageOf(e).contains(QStringLiteral("was written by a newer Quillfer")))
        << MessageOf(e).toStdString();
  }
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(Bytes(Path()), before);
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

// The first and the last version still taken for a newer program's.
INSTANTIATE_TEST_SUITE_P(NextAndFarthest, TableNewerVersionTest,
                         ::testing::Values(quint16{TableFileNewestVersion + 1},
                                           quint16{TableFileNewestVersion +
                                                   TableFileNewerVersionSpan}));

// Every version this reader knows is read; one below them, or one too far past the newest to be
// a version at all (a damaged head that still starts with the magic number, such as text after
// it), is damage, set aside as before.
class TableUnknownVersionTest : public TableChangesTest,
                                public ::testing::WithParamInterface<quint16> {};

TEST_P(TableUnknownVersionTest, AFileOfNoKnownOrNewerVersionIsDamaged) {
  SetVersion(Path(), GetParam());
  EXPECT_FALSE(TableFileIsNewer(Path()));
  TTableStore table;
  table.SetFileName(Path());
  const std::optional<TRecordFileRepair> repair = OpenOrSetAside(table, {});
  ASSERT_TRUE(repair.has_value());
  // Set aside; a version a bit away from a known one keeps the records, read with that one.
  // Otherwise the file stays in its place for the new table that replaces it.
  EXPECT_TRUE(QFile::exists(repair->KeptAs));
  EXPECT_TRUE(QFile::exists(Path()));
  EXPECT_EQ(repair->Reason,
            QStringLiteral("it was written in a format this version of Quillfer does not know"));
}

INSTANTIATE_TEST_SUITE_P(
    BelowAndFarPast, TableUnknownVersionTest,
    ::testing::Values(quint16{0}, quint16{TableFileNewestVersion + TableFileNewerVersionSpan + 1},
                      // "QFTB h..." as text: the version reads as the bytes " h".
                      quint16{0x2068}, quint16{0xFFFF}));

// A table sent to a peer goes whole, whatever blocks it has here: a peer of an earlier version
// reads it as the records the blocks leave.
TEST_F(TableChangesTest, ATableSentToAPeerGoesWholeWithoutBlocks) {
  const QString plain = FDir.filePath(QStringLiteral("plain.cds"));
  WriteTableFile(plain, {Fields(), 3, {Row(1, "one"), Row(2, "two")}});
  AppendBlock(Path(), {6, {2}, {Row(4, "four"), Row(1, "first"), Row(5, "five")}});
  const QString work = FDir.filePath(QStringLiteral("send"));
  ASSERT_TRUE(QDir().mkpath(work));
  const QString archive = FDir.filePath(QStringLiteral("sent.zip"));
  {
    TZipWriter zip(archive);
    transfer::AddTableWhole(zip, Path(), QStringLiteral("Volume.cds"), work);
    transfer::AddTableWhole(zip, plain, QStringLiteral("Plain.cds"), work);
    zip.Close();
  }
  // Nothing is left of the copy; the table here keeps its blocks.
  EXPECT_TRUE(QDir(work).entryList(QDir::Files).isEmpty());
  EXPECT_LT(TableFileExtent(Path()).BaseEnd, TableFileExtent(Path()).Size);
  const QList<TExtractedEntry> entries =
      ExtractZip(archive, FDir.filePath(QStringLiteral("received")), {10, 1 << 20, {}});
  ASSERT_EQ(entries.size(), 2);
  const struct {
    QString Name;
    QStringList Rows;
    QByteArray Bytes;  // when the file goes as it is
  } expected[] = {{"Volume.cds", {"1:first", "3:three", "4:four", "5:five"}, {}},
                  {"Plain.cds", {"1:one", "2:two"}, Bytes(plain)}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].Name.toStdString());
    ASSERT_EQ(entries[i].Name, expected[i].Name);
    const QString got = entries[i].Path;
    ASSERT_FALSE(got.isEmpty()) << entries[i].Refusal.toStdString();
    EXPECT_EQ(TableFileExtent(got).BaseEnd, TableFileExtent(got).Size);
    EXPECT_EQ(VersionOf(got), TableFileVersion);
    EXPECT_EQ(Names(ReadTableFile(got).Rows), expected[i].Rows);
    if (!expected[i].Bytes.isEmpty()) {
      EXPECT_EQ(Bytes(got), expected[i].Bytes);
    }
  }
}

}  // namespace
}  // namespace quillfer

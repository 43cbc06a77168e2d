// A record file written whole carries a check of its records: damage anywhere in it is named
// as damage when it is read, never read as data.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/row_progress.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "file_bytes.h"

namespace quillfer {
namespace {

QVector<TFieldDef> Fields() {
  return {{"ID", TFieldType::ftAutoInc},
          {"FileName", TFieldType::ftString, 50},
          {"VarValue", TFieldType::ftFloat},
          {"LastUpDated", TFieldType::ftDateTime}};
}

QStringList Rows(const QString& path) {
  QStringList rows;
  for (const auto& r : ReadTableFile(path).Rows)
    rows << r[0].toString() + ':' + r[1].toString() + '=' + r[2].toString();
  return rows;
}

class SealedTableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FTable.SetFieldDefs(Fields());
    FTable.SetFileName(Path());
    FTable.CreateDataSet();
    for (int i = 1; i <= 40; ++i) {
      FTable.Append();
      FTable.SetValue("FileName", QStringLiteral("Area %1").arg(i));
      FTable.SetValue("VarValue", 2.0);
      FTable.SetValue("LastUpDated", QDateTime::fromMSecsSinceEpoch(1700000000000 + i, Qt::UTC));
      FTable.Post();
    }
    Save();
  }
  void Save() {
    TFileCommit commit(FDir.path());
    commit.WriteTable(FTable);
    commit.Commit();
  }
  QString Path() const { return FDir.filePath(QStringLiteral("EqtnDtl.cds")); }
  QTemporaryDir FDir;
  TTableStore FTable;
};

// A bit of a value flipped in the records part (x = 2 read as 4) was read as data without a
// word: only the blocks appended after the records carried a checksum.
TEST_F(SealedTableFileTest, AFlippedBitAnywhereIsDamageNeverData) {
  // One change appended after the records written whole.
  FTable.MoveTo(2);
  FTable.Edit();
  FTable.SetValue("VarValue", 6.0);
  FTable.Post();
  Save();
  ASSERT_LT(TableFileExtent(Path()).BaseEnd, TableFileExtent(Path()).Size) << "not appended";
  const QByteArray good = Bytes(Path());
  ASSERT_EQ(Rows(Path()).value(1), QStringLiteral("2:Area 2=6"));
  for (qsizetype at = 0; at < good.size(); ++at) {
    QByteArray bad = good;
    bad[at] = static_cast<char>(bad[at] ^ (1 << (at % 8)));
    SetBytes(Path(), bad);
    EXPECT_THROW(ReadTableFile(Path()), EDatabaseError) << "byte " << at << " of " << good.size();
    if (at % 16 == 0) {
      TTableStore table;
      table.SetFileName(Path());
      EXPECT_THROW(table.Open(), EDatabaseError) << "byte " << at;
    }
  }
}

TEST_F(SealedTableFileTest, ASealedFileStillReadsOnceItsOwnersAreCleared) {
  QVector<TFieldDef> owned = Fields();
  owned[2].Owner = 7;
  TTableStore table;
  table.SetFieldDefs(owned);
  table.SetFileName(FDir.filePath(QStringLiteral("owned.cds")));
  table.CreateDataSet();
  table.Append();
  table.SetValue("FileName", QStringLiteral("Area"));
  table.SetValue("VarValue", 2.0);
  table.Post();
  {
    TFileCommit commit(FDir.path());
    commit.WriteTable(table);
    commit.Commit();
  }
  ClearFieldOwners(table.FileName());
  const TTableFileContent read = ReadTableFile(table.FileName());
  EXPECT_EQ(read.FieldDefs[2].Owner, 0);
  ASSERT_EQ(read.Rows.size(), 1u);
  EXPECT_EQ(read.Rows[0][1].toString(), QStringLiteral("Area"));
}

// A file written before records had a hash per run reads as it did; its next Save writes it
// whole with the hashes, so that damage among its records from then on costs only its run (a
// change appended to it left its records without any check).
TEST_F(SealedTableFileTest, AFileWrittenBeforeRunHashesReadsAsBeforeAndGetsThemAtItsNextSave) {
  for (int i = 41; i <= 100; ++i) {
    FTable.Append();
    FTable.SetValue("FileName", QStringLiteral("Area %1").arg(i));
    FTable.Post();
  }
  WriteTableFile(Path(), FTable.PostedContent());
  ASSERT_FALSE(TableFileExtent(Path()).SealedByRuns);
  TTableStore older;
  older.SetFileName(Path());
  older.Open();
  ASSERT_EQ(older.RecordCount(), 100);
  EXPECT_EQ(Rows(Path()).value(1), QStringLiteral("2:Area 2=2"));
  older.MoveTo(2);
  older.Edit();
  older.SetValue("VarValue", 6.0);
  older.Post();
  {
    TFileCommit commit(FDir.path());
    commit.WriteTable(older);
    commit.Commit();
  }
  EXPECT_TRUE(TableFileExtent(Path()).SealedByRuns);
  EXPECT_EQ(Rows(Path()).value(1), QStringLiteral("2:Area 2=6"));
  // A bit flipped in the first record costs its run, not the file.
  QByteArray bytes = Bytes(Path());
  const qint64 first = TTableFileReader(Path()).RecordAt();
  bytes[first + 3] = static_cast<char>(bytes[first + 3] ^ 0x20);
  SetBytes(Path(), bytes);
  const TReadableTablePart part = ReadableTablePart(Path());
  EXPECT_EQ(part.RecordsLost, SealRunRecords(100));
  EXPECT_FALSE(part.Bytes.isEmpty()) << "the other runs kept";
}

// Where each record of a table file begins, and (last) where they end.
QList<qint64> RecordStarts(const QString& path) {
  TTableFileReader reader(path);
  QList<qint64> starts;
  QVector<QVariant> values;
  for (starts << reader.RecordAt(); reader.Next(values);) starts << reader.RecordAt();
  return starts;
}

// A library of fewer equations than a run held lost every record on one flipped bit: its whole
// file was one run. A small table's runs are single records.
TEST(SmallSealedTableTest, AFlippedBitCostsOnlyTheRecordItFallsIn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TTableStore table;
  table.SetFieldDefs(Fields());
  table.SetFileName(dir.filePath(QStringLiteral("EqtnHdr.cds")));
  table.CreateDataSet();
  constexpr int kRows = 24;
  for (int i = 1; i <= kRows; ++i) {
    table.Append();
    table.SetValue("FileName", QStringLiteral("Eq%1").arg(i));
    table.Post();
  }
  TFileCommit commit(dir.path());
  commit.WriteTable(table);
  commit.Commit();
  const QByteArray good = Bytes(table.FileName());
  const QList<qint64> starts = RecordStarts(table.FileName());
  ASSERT_EQ(starts.size(), kRows + 1);
  for (const int damaged : {1, 12, kRows}) {
    QByteArray bytes = good;
    const qint64 at = (starts[damaged - 1] + starts[damaged]) / 2;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
    SetBytes(table.FileName(), bytes);
    const TReadableTablePart part = ReadableTablePart(table.FileName());
    EXPECT_EQ(part.RecordsLost, 1) << "record " << damaged;
    const QString kept = dir.filePath(QStringLiteral("kept.cds"));
    SetBytes(kept, part.Bytes);
    QStringList expected;
    for (int i = 1; i <= kRows; ++i)
      if (i != damaged) expected << QStringLiteral("%1:Eq%1=").arg(i);
    EXPECT_EQ(Rows(kept), expected) << "record " << damaged;
  }
}

// Files sealed with runs of 64 records read and repair as they did; their next save writes them
// whole with the runs this build gives them. Builds before the run's length was kept in the seal
// wrote such runs (200 records "row 1" to "row 200"); so did an import of a small table that
// did not know its count yet (10 records), whose file then kept them at every save after.
TEST(OlderSealedTableTest, ReadsAndRepairsAsBeforeAndGetsShorterRunsAtItsNextSave) {
  struct TCase {
    const char* Fixture;
    qint64 Rows;
    int Damaged;        // the record a bit is flipped in
    qint64 KeptBefore;  // the records that still read then
    const char* Field;  // a field of record 2 changed and saved
    QVariant Value;
  };
  for (const TCase& c :
       {TCase{"sealed_by_runs_of_64.cds", 200, 97, 200 - OlderSealRunRecords, "Name", "two"},
        TCase{"imported_sealed_by_runs_of_64.cds", 10, 5, 0, "x", 42.0}}) {
    SCOPED_TRACE(c.Fixture);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("EqtnHdr.cds"));
    // What of the damaged file still reads.
    const auto kept = [&dir, &path]() -> qint64 {
      const TReadableTablePart part = ReadableTablePart(path);
      if (part.Bytes.isEmpty()) return 0;
      const QString keptPath = dir.filePath(QStringLiteral("kept.cds"));
      SetBytes(keptPath, part.Bytes);
      return qint64(ReadTableFile(keptPath).Rows.size());
    };
    const QByteArray older =
        Bytes(QStringLiteral(QF_TEST_SOURCE_DIR "/core/fixtures/") + QLatin1String(c.Fixture));
    SetBytes(path, older);
    ASSERT_EQ(qint64(ReadTableFile(path).Rows.size()), c.Rows);
    EXPECT_FALSE(TableFileExtent(path).SealedByRuns) << "its runs are not this build's";
    const QList<qint64> starts = RecordStarts(path);
    QByteArray bytes = older;
    const qint64 before = starts[c.Damaged - 1] + 5;
    bytes[before] = static_cast<char>(bytes[before] ^ 0x04);
    SetBytes(path, bytes);
    EXPECT_EQ(kept(), c.KeptBefore);
    SetBytes(path, older);
    TTableStore table;
    table.SetFileName(path);
    table.Open();
    table.MoveTo(2);
    table.Edit();
    table.SetValue(c.Field, c.Value);
    table.Post();
    TFileCommit commit(dir.path());
    commit.WriteTable(table);
    commit.Commit();
    EXPECT_TRUE(TableFileExtent(path).SealedByRuns);
    const TTableFileContent saved = ReadTableFile(path);
    ASSERT_EQ(qint64(saved.Rows.size()), c.Rows);
    int field = 0;
    while (field < saved.FieldDefs.size() && saved.FieldDefs[field].Name != c.Field) ++field;
    ASSERT_LT(field, saved.FieldDefs.size());
    EXPECT_EQ(saved.Rows[1][field], c.Value) << "the change was saved";
    bytes = Bytes(path);
    const qint64 at = RecordStarts(path)[c.Damaged - 1] + 5;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
    SetBytes(path, bytes);
    EXPECT_EQ(kept(), c.Rows - SealRunRecords(c.Rows));
  }
}

// Sealed by its writer as it writes (one sync, no reading back), a file must be byte for byte the
// one sealed after it was written, which every build reads: with a run cut short or not, and
// with its records kept in memory or read back for the whole file's hash.
TEST(SealWhileWritingTest, GivesTheFileTheSealGivenAfterWriting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct TCase {
    int Rows;
    qsizetype Held;
    bool SizeKnown = true;  // else written as an import writes, its row count told by the end
  };
  const qsizetype held = TTableFileWriter::SealHeldBytes;
  // Runs of one record, then (past SealRunsWanted records) of several, the last one cut short.
  constexpr int kLong = 2 * SealRunsWanted + 5;
  ASSERT_GT(SealRunRecords(kLong), 1);
  for (const TCase c :
       {TCase{0, held}, TCase{1, held}, TCase{65, held}, TCase{kLong, held}, TCase{kLong, 100},
        TCase{10, held, false}, TCase{kLong, held, false}, TCase{kLong, 100, false}}) {
    // Into a path (plain) or a target sealed as it is written.
    const auto write = [&c](auto& target) {
      TTableFileWriter writer(target, Fields(), c.SizeKnown ? c.Rows : -1);
      for (int i = 1; i <= c.Rows; ++i)
        writer.Append({qint64(i), QStringLiteral("Area %1").arg(i), i * 0.5,
                       QDateTime::fromMSecsSinceEpoch(1700000000000 + i, Qt::UTC)});
      writer.Commit(c.Rows + 7);
    };
    const QString name =
        QStringLiteral("%1-%2%3").arg(c.Rows).arg(c.Held).arg(c.SizeKnown ? "" : "-unknown");
    const QString after = dir.filePath(name + QStringLiteral("-after.cds"));
    write(after);
    SealTableFile(after);
    const QString whileWriting = dir.filePath(name + QStringLiteral("-while.cds"));
    TTableFileWriter::SealHeldBytes = c.Held;
    {
      TSealedTarget target(whileWriting);
      write(target);
      EXPECT_TRUE(target.Sealed()) << name.toStdString();
    }
    TTableFileWriter::SealHeldBytes = held;
    EXPECT_EQ(Bytes(whileWriting), Bytes(after)) << name.toStdString();
    EXPECT_EQ(ReadTableFile(whileWriting).Rows.size(), c.Rows);
  }
}

// Records held for the seal's hash leave memory in pieces, the work told how far it is between
// them: the window that runs it answers while tens of megabytes reach the disk, and the file is
// the one sealed after writing.
TEST(SealWhileWritingTest, ReportsWhileHeldRecordsLeaveForTheDisk) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const qsizetype held = TTableFileWriter::SealHeldBytes;
  constexpr qsizetype kHeld = 4 << 20;
  constexpr int kRows = 200000;  // about 8 MB of records
  const auto fill = [](TTableFileWriter& writer) {
    for (int i = 1; i <= kRows; ++i)
      writer.Append({qint64(i), QStringLiteral("Area %1").arg(i), i * 0.5,
                     QDateTime::fromMSecsSinceEpoch(1700000000000 + i, Qt::UTC)});
    writer.Commit(kRows + 1);
  };
  const auto write = [&fill](const QString& path) {
    TTableFileWriter writer(path, Fields(), kRows);
    fill(writer);
  };
  const QString after = dir.filePath(QStringLiteral("after.cds"));
  write(after);
  SealTableFile(after);
  const QString path = dir.filePath(QStringLiteral("while.cds"));
  qint64 lastSize = 0, longestGrowth = 0;
  const TRowListener before = SetRowListener([&](qint64, qint64) {
    const qint64 size = QFileInfo(path).size();
    longestGrowth = std::max(longestGrowth, size - lastSize);
    lastSize = size;
  });
  TTableFileWriter::SealHeldBytes = kHeld;
  {
    TSealedTarget sealing(path);
    TTableFileWriter writer(sealing, Fields(), kRows);
    fill(writer);
    EXPECT_TRUE(sealing.Sealed());
  }
  TTableFileWriter::SealHeldBytes = held;
  SetRowListener(before);
  EXPECT_GT(lastSize, kHeld) << "records left memory before the end";
  EXPECT_LE(longestGrowth, kHeld / 8) << "written between two reports";
  EXPECT_EQ(Bytes(path), Bytes(after));
}

}  // namespace
}  // namespace quillfer

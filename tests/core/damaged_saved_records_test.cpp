// A record file the program saved a few times holds its records, sealed, then a block of changes
// per later save. Damage among the records or in the head costs only the records it falls
// among: the saves after them are whole and are kept too.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "app/core/workspace/record_file_repair.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "file_bytes.h"
#include "yes_dialogs.h"

namespace quillfer {
namespace {

// A small library: each record written whole is a run of its own.
constexpr int kWritten = 22;
constexpr int kSaves = 2;  // each appends one record after the first save

QVector<TFieldDef> Fields() {
  return {{"ID", TFieldType::ftAutoInc}, {"Name", TFieldType::ftString, 40}};
}

enum class TWhere {
  FirstRecord,
  LastRecord,
  FieldName,
  LastSave,
  // Nothing of the head is left, not even the mark of a table file: the seal from the file's end
  // still tells what it was.
  HeadZeroed,
  // Cut among the records: the saves after them go with the cut, and the user is told so.
  CutInRecords
};

struct TCase {
  TWhere Where;
  QList<int> Kept;
  int RecordsLost;
  int SavesLost;
  bool ToldOfLostSaves = false;
};

class DamagedSavedRecordsTest : public ::testing::TestWithParam<TCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    SetDialogService(&FDialogs);
    TTableStore table;
    table.SetFieldDefs(Fields());
    table.SetFileName(Path());
    table.CreateDataSet();
    for (int n = 1; n <= kWritten + kSaves; ++n) {
      table.Append();
      table.SetValue("Name", QStringLiteral("equation number %1").arg(n));
      table.Post();
      if (n < kWritten) continue;
      TFileCommit commit(FDir.path());
      commit.WriteTable(table);
      commit.Commit();
    }
    const TTableFileExtent extent = TableFileExtent(Path());
    ASSERT_TRUE(extent.SealedByRuns);
    ASSERT_LT(extent.ChangesAt, extent.Size) << "the later saves were not appended";
    TTableFileReader reader(Path());
    QVector<QVariant> values;
    for (FStarts << reader.RecordAt(); reader.Next(values);) FStarts << reader.RecordAt();
    FFirstRecord = FStarts[0];
    FBaseEnd = extent.BaseEnd;
  }
  void TearDown() override { SetDialogService(nullptr); }
  QString Path() const { return FDir.filePath(QStringLiteral("EqtnHdr.cds")); }
  QTemporaryDir FDir;
  TYesDialogs FDialogs;
  qint64 FFirstRecord = 0;
  QList<qint64> FStarts;  // where record n + 1 begins
  qint64 FBaseEnd = 0;
};

TEST_P(DamagedSavedRecordsTest, TheSavesAfterTheRecordsAreKept) {
  const TCase c = GetParam();
  QByteArray bytes = Bytes(Path());
  const qint64 name = bytes.indexOf(QByteArray("\0N\0a\0m\0e", 8));
  const qint64 at = c.Where == TWhere::FirstRecord  ? FFirstRecord + 12
                    : c.Where == TWhere::LastRecord ? FBaseEnd - 3
                    : c.Where == TWhere::FieldName  ? name + 1
                                                    : bytes.size() - 40;
  if (c.Where == TWhere::CutInRecords)
    bytes.truncate((FStarts[10] + FStarts[11]) / 2);
  else if (c.Where == TWhere::HeadZeroed)
    bytes.replace(0, FFirstRecord, QByteArray(FFirstRecord, '\0'));
  else
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
  SetBytes(Path(), bytes);
  TTableStore table;
  table.SetFileName(Path());
  const std::optional<TRecordFileRepair> repair = OpenRecordFile(table, Fields());
  ASSERT_TRUE(repair.has_value());
  ASSERT_TRUE(repair->KeptReadablePart()) << repair->Message().toStdString();
  QList<int> ids;
  for (table.First(); !table.Eof(); table.Next()) {
    ids << static_cast<int>(table.AsInteger("ID"));
    EXPECT_EQ(table.AsString("Name"), QStringLiteral("equation number %1").arg(ids.back()));
  }
  EXPECT_EQ(ids, c.Kept);
  EXPECT_EQ(repair->RecordsLost, c.RecordsLost);
  EXPECT_EQ(repair->ChangesLost, c.SavesLost);
  const QString message = repair->Message();
  EXPECT_EQ(message.contains("last save"), c.SavesLost > 0) << message.toStdString();
  EXPECT_EQ(message.contains("lost too"), c.ToldOfLostSaves) << message.toStdString();
  EXPECT_EQ(Bytes(repair->KeptAs), bytes) << "the damaged copy is kept as it was";
  // What was kept reads again at the next start, and takes a save of its own.
  table.Append();
  table.SetValue("Name", QStringLiteral("equation number %1").arg(kWritten + kSaves + 1));
  table.Post();
  {
    TFileCommit commit(FDir.path());
    commit.WriteTable(table);
    commit.Commit();
  }
  table.Close();
  TTableStore again;
  again.SetFileName(Path());
  EXPECT_FALSE(OpenRecordFile(again, Fields()).has_value());
  EXPECT_EQ(again.RecordCount(), c.Kept.size() + 1);
}

QList<int> Range(int first, int last) {
  QList<int> ids;
  for (int id = first; id <= last; ++id) ids << id;
  return ids;
}

INSTANTIATE_TEST_SUITE_P(
    EachDamage, DamagedSavedRecordsTest,
    ::testing::Values(TCase{TWhere::FirstRecord, Range(2, kWritten + kSaves), 1, 0},
                      TCase{TWhere::LastRecord,
                            Range(1, kWritten - 1) + Range(kWritten + 1, kWritten + kSaves), 1, 0},
                      TCase{TWhere::FieldName, Range(1, kWritten + kSaves), 0, 0},
                      TCase{TWhere::LastSave, Range(1, kWritten + 1), 0, 1},
                      TCase{TWhere::HeadZeroed, Range(1, kWritten + kSaves), 0, 0},
                      TCase{TWhere::CutInRecords, Range(1, 10), kWritten - 10, 0, true}));

}  // namespace
}  // namespace quillfer

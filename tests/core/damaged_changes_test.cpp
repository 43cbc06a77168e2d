// A record file whose appended changes are damaged loses only those: its records come back as
// they stood after the last change that reads, and the damaged file is kept aside as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

QVector<TFieldDef> Fields() {
  return {{"ID", TFieldType::ftAutoInc}, {"Name", TFieldType::ftString, 40}};
}

// Where in a block a byte is changed.
enum class TWhere { Start, Middle, Checksum, Trailer, End };

struct TDamage {
  int Block;  // 0, 1 or 2: the first, second or third Save's block
  TWhere Where;
};

class DamagedChangesTest : public ::testing::TestWithParam<TDamage> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    SetDialogService(&FDialogs);
    WriteWithThreeSaves(false);
  }
  // The 40 records, written plain or sealed as the library writes its own, then three Saves.
  void WriteWithThreeSaves(bool sealed) {
    TTableFileContent content{Fields(), 41, {}};
    for (int id = 1; id <= 40; ++id) content.Rows.push_back({id, QStringLiteral("row %1").arg(id)});
    QFile::remove(Path());
    if (sealed)
      WriteSealedTableFile(Path(), content);
    else
      WriteTableFile(Path(), content);
    Ends = {QFileInfo(Path()).size()};
    // Three Saves, each a block: one record added, one changed, one removed.
    const std::vector<TTableChanges> saves{{42, {}, {{41, QStringLiteral("added")}}},
                                           {42, {}, {{2, QStringLiteral("changed")}}},
                                           {42, {3}, {}}};
    for (const TTableChanges& changes : saves) {
      TFileCommit commit(FDir.path());
      commit.AppendChanges(Path(), Fields(), changes);
      commit.Commit();
      Ends << QFileInfo(Path()).size();
    }
  }
  void TearDown() override { SetDialogService(nullptr); }
  QString Path() const { return FDir.filePath(QStringLiteral("EqtnHdr.cds")); }
  // The records as they stand after the first `saves` Saves.
  static QStringList After(int saves) {
    QStringList names;
    for (int id = 1; id <= 40; ++id)
      if (!(saves >= 3 && id == 3))
        names << QStringLiteral("%1:%2").arg(id).arg(
            saves >= 2 && id == 2 ? QStringLiteral("changed") : QStringLiteral("row %1").arg(id));
    if (saves >= 1) names << QStringLiteral("41:added");
    return names;
  }
  static QStringList Names(TTableStore& table) {
    QStringList names;
    for (table.First(); !table.Eof(); table.Next())
      names << table.AsString("ID") + QLatin1Char(':') + table.AsString("Name");
    return names;
  }
  QTemporaryDir FDir;
  TYesDialogs FDialogs;
  QList<qint64> Ends;  // where the records end, then each block
};

// One bad block of the header file set the whole file aside, and with it every variable, link
// and data table of the library: the records before the block and every earlier block were lost
// to the user although intact.
TEST_P(DamagedChangesTest, TheRecordsBeforeTheDamagedBlockAreKept) {
  const TDamage d = GetParam();
  const qint64 start = Ends[d.Block], end = Ends[d.Block + 1];
  const qint64 at = d.Where == TWhere::Start      ? start
                    : d.Where == TWhere::Middle   ? (start + end) / 2
                    : d.Where == TWhere::Checksum ? end - 28
                    : d.Where == TWhere::Trailer  ? end - 12
                                                  : end - 1;
  QByteArray bytes = Bytes(Path());
  bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
  {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  TTableStore table;
  table.SetFileName(Path());
  const std::optional<TRecordFileRepair> repair = OpenRecordFile(table, Fields());
  ASSERT_TRUE(repair.has_value());
  ASSERT_TRUE(repair->KeptReadablePart()) << repair->Message().toStdString();
  EXPECT_EQ(repair->ChangesLost, 3 - d.Block);
  EXPECT_EQ(Names(table), After(d.Block));
  EXPECT_EQ(Bytes(repair->KeptAs), bytes) << "the damaged copy is kept as it was";
  const QString message = repair->Message();
  EXPECT_TRUE(message.contains(QFileInfo(repair->KeptAs).fileName()) &&
              message.contains(d.Block == 2 ? QStringLiteral("the last save")
                                            : QStringLiteral("the %1 last saves").arg(3 - d.Block)))
      << message.toStdString();
  // The file left in place reads again at the next start, with nothing more to repair.
  table.Close();
  TTableStore again;
  again.SetFileName(Path());
  EXPECT_FALSE(OpenRecordFile(again, Fields()).has_value());
  EXPECT_EQ(Names(again), After(d.Block));
}

// A file cut short inside its changes lost the saves from the cut on, however many there were:
// the message said "the last save" although two saves went with the cut.
TEST_F(DamagedChangesTest, ACutInsideTheChangesIsToldAsTheSavesFromTheCutOn) {
  QByteArray bytes = Bytes(Path());
  bytes.truncate((Ends[1] + Ends[2]) / 2);
  {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  TTableStore table;
  table.SetFileName(Path());
  const std::optional<TRecordFileRepair> repair = OpenRecordFile(table, Fields());
  ASSERT_TRUE(repair.has_value());
  ASSERT_TRUE(repair->KeptReadablePart()) << repair->Message().toStdString();
  EXPECT_EQ(Names(table), After(1));
  const QString message = repair->Message();
  EXPECT_TRUE(message.contains(QStringLiteral(
      "the changes of the last saves from the cut on could not be read and are lost")))
      << message.toStdString();
}

// A byte flipped in the trailer that closes the last save of a sealed file at its full length was
// told "it is cut short". The last save is lost, as a damaged one is, and told so.
TEST_F(DamagedChangesTest, ADamagedTrailerOfTheLastSaveIsToldAsDamagedNotAsACut) {
  WriteWithThreeSaves(true);
  const QByteArray sound = Bytes(Path());
  // Bytes from the end: in the end mark, where the last block begins, where the blocks begin,
  // and in the last block's checksum.
  for (const qint64 fromEnd : {2, 10, 14, 22}) {
    SCOPED_TRACE(fromEnd);
    QByteArray bytes = sound;
    const qint64 at = bytes.size() - fromEnd;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    SetBytes(Path(), bytes);
    TTableStore table;
    table.SetFileName(Path());
    const std::optional<TRecordFileRepair> repair = OpenRecordFile(table, Fields());
    ASSERT_TRUE(repair.has_value());
    ASSERT_TRUE(repair->KeptReadablePart()) << repair->Message().toStdString();
    EXPECT_EQ(repair->ChangesLost, 1);
    EXPECT_EQ(Names(table), After(2));
    const QString message = repair->Message();
    EXPECT_TRUE(message.contains("(the changes saved after its records are damaged)") &&
                message.contains("the last save"))
        << message.toStdString();
    EXPECT_FALSE(message.contains("cut short")) << message.toStdString();
    table.Close();
    QFile::remove(repair->KeptAs);
  }
}

INSTANTIATE_TEST_SUITE_P(EachBlockEachPlace, DamagedChangesTest,
                         ::testing::Values(TDamage{0, TWhere::Start}, TDamage{0, TWhere::Middle},
                                           TDamage{0, TWhere::Checksum}, TDamage{1, TWhere::Start},
                                           TDamage{1, TWhere::Middle}, TDamage{1, TWhere::Trailer},
                                           TDamage{2, TWhere::Middle}, TDamage{2, TWhere::Checksum},
                                           TDamage{2, TWhere::Trailer}, TDamage{2, TWhere::End}));

}  // namespace
}  // namespace quillfer

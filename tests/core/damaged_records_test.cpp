// A record file written whole (each Save writes it so) whose records are damaged loses only the
// records the damage falls among: the runs of records whose hash still checks are kept, the user
// is told how many were lost and where the damaged copy lies. Damage in its head (the fields and
// counts) costs no record: the head is rebuilt.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include "app/core/workspace/record_file_repair.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "file_bytes.h"
#include "yes_dialogs.h"

namespace quillfer {
namespace {

constexpr int kRows = 200;

QVector<TFieldDef> Fields() {
  return {{"ID", TFieldType::ftAutoInc}, {"Name", TFieldType::ftString, 40}};
}

// How the file is damaged: a bit flipped or the file cut, at a place given from its records.
enum class THow {
  FlipInRecord97,
  // The seal itself, the check after the records: every record is whole and kept.
  FlipInSealEnd,
  FlipInSealStart,
  FlipInSealLength,
  FlipInSealMark,
  FlipInSealKey,
  CutThreeFromEnd,
  CutInRecords,
  FlipInVersion,  // a version no Quillfer wrote: damage, not a newer program's file
  // The head, which lists the fields and counts the records: mended, the records kept.
  FlipInFieldCount,
  FlipInFieldName,
  FlipInFieldType,
  FlipInFieldSize,
  FlipInRecordCount,
  FlipInHeadAndRecord97,
  // More than a bit of the head gone: made anew from the layout the file should have.
  HeadWiped,
  HeadWipedAndRecord97,
  HeadWipedUnderAnOlderSeal  // whose seal keeps no copy of the head
};

struct TCase {
  THow How;
  QList<int> Lost;  // the IDs of the records lost; for a cut, the first of them (the rest follow)
  bool LayoutKnown = true;  // as for a record file; a data table's is not
  // The same records sealed in runs of 64, as builds before the run's length was kept in the
  // seal wrote them.
  bool OlderSeal = false;
};

// The seal as a build before the seal kept a copy of the head wrote it: the keys after the runs
// left out.
QByteArray WithOlderSeal(const QByteArray& bytes, const QString& path) {
  const qint64 baseEnd = TableFileExtent(path).BaseEnd;
  const char* payload = bytes.constData() + baseEnd + 4 + 8;  // past the block's mark and length
  std::vector<qint64> keys;
  const qint64 runs = (kRows + SealRunRecords(kRows) - 1) / SealRunRecords(kRows);
  for (qint64 i = 0; i < 7 + 2 * runs; ++i)
    keys.push_back(qFromBigEndian<qint64>(payload + 8 + 8 * i));
  return bytes.left(baseEnd) +
         EncodeChangeBlock(Fields(), {qFromBigEndian<qint32>(payload), keys, {}}, baseEnd, baseEnd);
}

class DamagedRecordsTest : public ::testing::TestWithParam<TCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    SetDialogService(&FDialogs);
    TTableFileContent content{Fields(), kRows + 1, {}};
    for (int id = 1; id <= kRows; ++id)
      content.Rows.push_back({id, QStringLiteral("row %1").arg(id)});
    if (GetParam().OlderSeal)
      SetBytes(Path(),
               Bytes(QStringLiteral(QF_TEST_SOURCE_DIR "/core/fixtures/sealed_by_runs_of_64.cds")));
    else
      WriteSealedTableFile(Path(), content);
    // Where each record begins.
    TTableFileReader reader(Path());
    QVector<QVariant> values;
    for (FStarts << reader.RecordAt(); reader.Next(values);) FStarts << reader.RecordAt();
  }
  void TearDown() override { SetDialogService(nullptr); }
  QString Path() const { return FDir.filePath(QStringLiteral("EqtnHdr.cds")); }
  // Damages the file as the case says; gives its bytes as damaged.
  QByteArray Damage(THow how) {
    QByteArray bytes = Bytes(Path());
    const auto flip = [&bytes](qint64 at) { bytes[at] = static_cast<char>(bytes[at] ^ 0x10); };
    // The second field's name, as the head holds it (UTF-16), and its type and size after it.
    const qint64 name = bytes.indexOf(QByteArray("\0N\0a\0m\0e", 8));
    const qint64 headEnd = FStarts[0];
    const auto wipe = [&] { bytes.replace(6, headEnd - 6, QByteArray(headEnd - 6, '\0')); };
    switch (how) {
      case THow::FlipInRecord97:
        flip(FStarts[96] + 5);
        break;
      case THow::FlipInSealEnd:
        flip(bytes.size() - 6);
        break;
      case THow::FlipInSealStart:
        flip(FStarts.back() + 1);
        break;
      case THow::FlipInSealLength:
        flip(FStarts.back() + 4 + 7);
        break;
      case THow::FlipInSealMark:
        flip(FStarts.back() + 4 + 8 + 4 + 4 + 2);
        break;
      case THow::FlipInSealKey:  // the eighth: a run's end or hash
        flip(FStarts.back() + 4 + 8 + 4 + 4 + 8 * 7 + 3);
        break;
      case THow::CutThreeFromEnd:
        bytes.chop(3);
        break;
      case THow::CutInRecords:
        bytes.truncate((FStarts[150] + FStarts[151]) / 2);
        break;
      case THow::FlipInVersion:
        flip(5);
        break;
      case THow::FlipInFieldCount:
        flip(9);
        break;
      case THow::FlipInFieldName:
        flip(name + 1);
        break;
      case THow::FlipInFieldType:
        flip(name + 8 + 3);
        break;
      case THow::FlipInFieldSize:
        flip(name + 8 + 4 + 3);
        break;
      case THow::FlipInRecordCount:
        flip(headEnd - 1);
        break;
      case THow::FlipInHeadAndRecord97:
        flip(headEnd - 1);
        flip(FStarts[96] + 5);
        break;
      case THow::HeadWiped:
        wipe();
        break;
      case THow::HeadWipedAndRecord97:
        wipe();
        flip(FStarts[96] + 5);
        break;
      case THow::HeadWipedUnderAnOlderSeal:
        bytes = WithOlderSeal(bytes, Path());
        wipe();
        break;
    }
    SetBytes(Path(), bytes);
    return bytes;
  }
  static QList<int> Ids(TTableStore& table) {
    QList<int> ids;
    for (table.First(); !table.Eof(); table.Next()) {
      ids << static_cast<int>(table.AsInteger("ID"));
      EXPECT_EQ(table.AsString("Name"), QStringLiteral("row %1").arg(ids.back()));
    }
    return ids;
  }
  QTemporaryDir FDir;
  TYesDialogs FDialogs;
  QList<qint64> FStarts;  // where record n + 1 begins; the last: where the records end
};

TEST_P(DamagedRecordsTest, OnlyTheDamagedRecordsAreLost) {
  const TCase c = GetParam();
  const QByteArray bytes = Damage(c.How);
  QList<int> expected;
  for (int id = 1; id <= kRows; ++id)
    if (!c.Lost.contains(id)) expected << id;
  TTableStore table;
  table.SetFileName(Path());
  const std::optional<TRecordFileRepair> repair =
      c.LayoutKnown ? OpenRecordFile(table, Fields()) : OpenOrSetAside(table, {});
  ASSERT_TRUE(repair.has_value());
  ASSERT_TRUE(repair->KeptReadablePart()) << repair->Message().toStdString();
  EXPECT_EQ(repair->RecordsLost, c.Lost.size());
  EXPECT_EQ(Ids(table), expected);
  EXPECT_EQ(Bytes(repair->KeptAs), bytes) << "the damaged copy is kept as it was";
  const QString message = repair->Message();
  EXPECT_TRUE(message.contains(QFileInfo(repair->KeptAs).fileName()) &&
              message.contains(QFileInfo(Path()).fileName()) &&
              (c.Lost.isEmpty() || message.contains(QString::number(c.Lost.size()))))
      << message.toStdString();
  const bool head = c.How >= THow::FlipInFieldCount;
  EXPECT_EQ(message.contains("head of the file") && message.contains("head was rebuilt"), head)
      << message.toStdString();
  const bool seal = c.How >= THow::FlipInSealEnd && c.How <= THow::FlipInSealKey;
  EXPECT_EQ(message.contains("(the check saved after its records is damaged, though its records "
                             "are whole)") &&
                message.contains("Every one of its records was found whole and kept"),
            seal)
      << message.toStdString();
  EXPECT_FALSE(seal && message.contains("cut short")) << message.toStdString();
  // The kept records read again at the next start, with nothing more to repair.
  table.Close();
  TTableStore again;
  again.SetFileName(Path());
  EXPECT_FALSE(OpenRecordFile(again, Fields()).has_value());
  EXPECT_EQ(Ids(again), expected);
}

// The file a repair keeps is sealed as every written file is: a byte damaged later in one of the
// records it kept is found at the next open and costs that record, never read as data. The kept
// part was written without its check, so such damage went unseen.
TEST_P(DamagedRecordsTest, LaterDamageInTheRepairedFileIsFound) {
  const TCase c = GetParam();
  Damage(c.How);
  QList<int> kept;
  for (int id = 1; id <= kRows; ++id)
    if (!c.Lost.contains(id)) kept << id;
  const auto open = [&c](TTableStore& table) {
    return c.LayoutKnown ? OpenRecordFile(table, Fields()) : OpenOrSetAside(table, {});
  };
  {
    TTableStore table;
    table.SetFileName(Path());
    const std::optional<TRecordFileRepair> repair = open(table);
    ASSERT_TRUE(repair.has_value() && repair->KeptReadablePart());
    ASSERT_EQ(Ids(table), kept);
  }
  QFile::remove(Path() + QStringLiteral(".damaged"));
  // The last byte of the 50th record kept: the last character of its name.
  qint64 end = 0;
  {
    TTableFileReader reader(Path());
    QVector<QVariant> values;
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(reader.Next(values));
    end = reader.RecordAt();
  }
  QByteArray bytes = Bytes(Path());
  bytes[end - 1] = static_cast<char>(bytes[end - 1] ^ 0x10);
  SetBytes(Path(), bytes);
  TTableStore again;
  again.SetFileName(Path());
  const std::optional<TRecordFileRepair> repair = open(again);
  ASSERT_TRUE(repair.has_value()) << "the damage was read as data";
  ASSERT_TRUE(repair->KeptReadablePart()) << repair->Message().toStdString();
  EXPECT_EQ(repair->RecordsLost, 1);
  kept.removeAt(49);
  EXPECT_EQ(Ids(again), kept);
}

QList<int> Range(int first, int last) {
  QList<int> ids;
  for (int id = first; id <= last; ++id) ids << id;
  return ids;
}

INSTANTIATE_TEST_SUITE_P(
    EachDamage, DamagedRecordsTest,
    ::testing::Values(TCase{THow::FlipInRecord97, {97}}, TCase{THow::FlipInSealEnd, {}},
                      TCase{THow::FlipInSealStart, {}}, TCase{THow::FlipInSealLength, {}},
                      TCase{THow::FlipInSealMark, {}}, TCase{THow::FlipInSealKey, {}},
                      TCase{THow::CutThreeFromEnd, {}},
                      TCase{THow::CutInRecords, Range(151, kRows)}, TCase{THow::FlipInVersion, {}},
                      TCase{THow::FlipInFieldCount, {}}, TCase{THow::FlipInFieldName, {}},
                      TCase{THow::FlipInFieldType, {}}, TCase{THow::FlipInFieldSize, {}},
                      TCase{THow::FlipInRecordCount, {}}, TCase{THow::FlipInHeadAndRecord97, {97}},
                      TCase{THow::HeadWiped, {}}, TCase{THow::HeadWipedAndRecord97, {97}},
                      // Sealed in runs of 64: the damaged record's run is lost, as it always was.
                      TCase{THow::FlipInRecord97, Range(65, 128), true, true},
                      TCase{THow::CutInRecords, Range(151, kRows), true, true},
                      TCase{THow::FlipInFieldName, {}, true, true},
                      TCase{THow::HeadWipedAndRecord97, Range(65, 128), true, true},
                      TCase{THow::FlipInSealEnd, {}, true, true},
                      TCase{THow::FlipInSealKey, {}, true, true}));

}  // namespace
}  // namespace quillfer

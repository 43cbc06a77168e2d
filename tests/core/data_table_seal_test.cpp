// A data table the Data tab writes whole (a save, a close, a write after each post) carries a
// check of everything in it: a flipped bit in its head, its records or its seal is named as
// damage when it is read, never read as data. A table written by an older build, without a
// check, still reads.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/record_file_repair.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "file_bytes.h"

namespace quillfer {
namespace {

using namespace records;

QVector<TFieldDef> Fields() { return DataTable::Fields({"x", "y"}); }

// A data table of a few rows, open on its own file.
void Fill(TTableStore& table, const QString& path) {
  table.SetFieldDefs(Fields());
  table.SetFileName(path);
  table.CreateDataSet();
  for (int i = 1; i <= 12; ++i) {
    table.Append();
    table.SetValue("x", 2.0 * i);
    table.SetValue("y", 0.5);
    table.SetValue(DataTable::Result, 2.0 * i + 0.5);
    table.SetValue(DataTable::Date, QDateTime::fromMSecsSinceEpoch(1700000000000 + i, Qt::UTC));
    table.Post();
  }
}

struct TWritePath {
  const char* Name;
  std::function<void(TTableStore&)> Write;
};

void PrintTo(const TWritePath& path, std::ostream* os) { *os << path.Name; }

const TWritePath kPaths[] = {
    {"SaveDataTableFile", [](TTableStore& t) { SaveDataTableFile(t); }},
    {"PostAndClose", [](TTableStore& t) { PostAndClose(t); }},
    // The Data tab's write after each post.
    {"WritePostedOwnFile", [](TTableStore& t) { t.WritePosted(t.FileName()); }},
};

class DataTableSealTest : public ::testing::TestWithParam<TWritePath> {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Path(const char* name = "Area.cds") const { return FDir.filePath(QLatin1String(name)); }
  QTemporaryDir FDir;
};

TEST_P(DataTableSealTest, AFlippedBitInEachPartIsNamedAsDamage) {
  TTableStore table;
  Fill(table, Path());
  GetParam().Write(table);
  const QByteArray good = Bytes(Path());
  ASSERT_EQ(ReadTableFile(Path()).Rows.size(), 12u);
  // The parts: the head (the layout and the counts, as an empty table of it has them), the
  // records, and the seal after them.
  WriteTableFile(Path("empty.cds"), {Fields(), 1, {}});
  const qint64 headEnd = QFile(Path("empty.cds")).size();
  const TTableFileExtent extent = TableFileExtent(Path());
  ASSERT_LT(headEnd, extent.BaseEnd);
  ASSERT_LT(extent.BaseEnd, extent.ChangesAt) << "not sealed";
  ASSERT_EQ(extent.ChangesAt, good.size());
  const struct {
    const char* Part;
    qint64 From, To;
  } parts[] = {{"head", 0, headEnd},
               {"records", headEnd, extent.BaseEnd},
               {"seal", extent.BaseEnd, extent.ChangesAt}};
  for (const auto& part : parts) {
    // Its first and last bytes, and a few between.
    for (const qint64 at : {part.From, (part.From + part.To) / 2, part.To - 1,
                            part.From + (part.To - part.From) / 3}) {
      QByteArray bad = good;
      bad[at] = static_cast<char>(bad[at] ^ (1 << (at % 8)));
      SetBytes(Path(), bad);
      EXPECT_THROW(ReadTableFile(Path()), EDatabaseError) << part.Part << " byte " << at;
      TTableStore read;
      read.SetFileName(Path());
      EXPECT_THROW(read.Open(), EDatabaseError) << part.Part << " byte " << at;
    }
  }
}

// A sealed table whose last bytes are gone (a copy cut short) is told so in words, not as bytes of
// something else after its rows.
TEST_P(DataTableSealTest, ATableCutShortIsToldCutShort) {
  TTableStore table;
  Fill(table, Path());
  GetParam().Write(table);
  QByteArray bytes = Bytes(Path());
  bytes.chop(20);
  SetBytes(Path(), bytes);
  try {
    ReadTableFile(Path());
    ADD_FAILURE() << "read";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(UnreadableReason(Path(), MessageOf(e)), QStringLiteral("it is cut short"));
  }
}

INSTANTIATE_TEST_SUITE_P(EachWrite, DataTableSealTest, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.Name); });

class DataTableOlderFileTest : public DataTableSealTest {};

// A table written by an older build has no seal: it reads as it always did, and is sealed by the
// next save.
TEST_F(DataTableOlderFileTest, AnUnsealedTableStillReadsAndIsSealedByItsNextSave) {
  TTableFileContent older{Fields(), 3, {}};
  older.Rows.push_back({1, 2.0, 0.5, 2.5, QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC)});
  older.Rows.push_back({2, 4.0, 0.5, 4.5, QDateTime::fromMSecsSinceEpoch(1700000000001, Qt::UTC)});
  WriteTableFile(Path(), older);
  ASSERT_EQ(TableFileExtent(Path()).ChangesAt, QFile(Path()).size());
  TTableStore table;
  table.SetFileName(Path());
  table.Open();
  ASSERT_EQ(table.RecordCount(), 2);
  table.MoveTo(2);
  table.Edit();
  table.SetValue("x", 8.0);
  table.Post();
  SaveDataTableFile(table);
  const TTableFileExtent extent = TableFileExtent(Path());
  EXPECT_LT(extent.BaseEnd, extent.ChangesAt) << "not sealed";
  const TTableFileContent read = ReadTableFile(Path());
  ASSERT_EQ(read.Rows.size(), 2u);
  EXPECT_EQ(read.Rows[1][1].toDouble(), 8.0);
  EXPECT_EQ(read.NextAutoInc, 3);
}

// A copy for elsewhere, and the own file of a table sent to peers that may read no seals, go
// plain: any reader takes them.
TEST_F(DataTableOlderFileTest, ACopyForElsewhereGoesPlain) {
  TTableStore table;
  Fill(table, Path());
  table.WritePosted(Path("copy.cds"));
  EXPECT_EQ(TableFileExtent(Path("copy.cds")).BaseEnd, QFile(Path("copy.cds")).size());
  table.SetSealsOwnFile(false);
  SaveDataTableFile(table);
  EXPECT_EQ(TableFileExtent(Path()).BaseEnd, QFile(Path()).size());
  EXPECT_EQ(ReadTableFile(Path()).Rows.size(), 12u);
}

// A byte damaged in one row of a data table costs that row only, however the table was written:
// by an import that learns its row count only at the end, or whole by the Data tab.
struct TTableWrite {
  const char* Name;
  std::function<void(const QString& path, const std::vector<QVector<QVariant>>& rows)> Write;
};

void PrintTo(const TTableWrite& write, std::ostream* os) { *os << write.Name; }

const TTableWrite kTableWrites[] = {
    {"ImportOfNoKnownSize",
     [](const QString& path, const std::vector<QVector<QVariant>>& rows) {
       TSealedTarget target(path);
       TTableFileWriter writer(target, Fields());
       for (const auto& row : rows) writer.Append(row);
       writer.Commit(static_cast<qint32>(rows.size()) + 1);
     }},
    {"SaveDataTableFile",
     [](const QString& path, const std::vector<QVector<QVariant>>& rows) {
       TTableStore table;
       table.SetFieldDefs(Fields());
       table.SetFileName(path);
       table.CreateDataSet();
       for (const auto& row : rows) {
         table.Append();
         for (int f = 1; f < row.size(); ++f) table.SetValue(f, row[f]);
         table.Post();
       }
       SaveDataTableFile(table);
     }},
};

class DataTableRowDamageTest : public ::testing::TestWithParam<TTableWrite> {};

TEST_P(DataTableRowDamageTest, AByteDamagedInOneRowCostsThatRowOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("tbl.cds"));
  constexpr int kRows = 10;
  std::vector<QVector<QVariant>> rows;
  for (int i = 1; i <= kRows; ++i)
    rows.push_back({qint64(i), double(i), double(100 + i), double(101 + 2 * i),
                    QDateTime::fromMSecsSinceEpoch(1700000000000 + i, Qt::UTC)});
  GetParam().Write(path, rows);
  const QByteArray good = Bytes(path);
  std::vector<qint64> starts;
  {
    TTableFileReader reader(path);
    QVector<QVariant> values;
    for (starts.push_back(reader.RecordAt()); reader.Next(values);)
      starts.push_back(reader.RecordAt());
  }
  ASSERT_EQ(starts.size(), size_t(kRows + 1));
  for (int damaged = 1; damaged <= kRows; ++damaged) {
    SCOPED_TRACE(damaged);
    // The byte in the middle of the row: one of its values.
    QByteArray bad = good;
    const qint64 at = (starts[damaged - 1] + starts[damaged]) / 2;
    bad[at] = static_cast<char>(bad[at] ^ 0x10);
    SetBytes(path, bad);
    QFile::remove(path + QStringLiteral(".damaged"));
    TTableStore table;
    table.SetFileName(path);
    const std::optional<TRecordFileRepair> repair = OpenOrSetAside(table, {});
    ASSERT_TRUE(repair.has_value());
    EXPECT_TRUE(repair->KeptReadablePart()) << repair->Message().toStdString();
    EXPECT_EQ(repair->RecordsLost, 1);
    EXPECT_TRUE(repair->Message().contains(
        QStringLiteral("1 of its records could not be read and is lost; every other record")))
        << repair->Message().toStdString();
    ASSERT_TRUE(table.Active());
    QStringList kept, expected;
    for (int i = 1; i <= kRows; ++i)
      if (i != damaged) expected << QString::number(100 + i);
    for (int r = 1; r <= table.RecordCount(); ++r) {
      table.MoveTo(r);
      kept << QString::number(table.Value("y").toInt());
    }
    EXPECT_EQ(kept, expected);
    table.Close();
  }
}

INSTANTIATE_TEST_SUITE_P(EachWrite, DataTableRowDamageTest, ::testing::ValuesIn(kTableWrites),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quillfer

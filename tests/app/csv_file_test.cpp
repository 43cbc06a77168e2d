// The CSV text of an equation with its data table, without the window: numbers, splitting,
// escaping and the checks of a file before it is imported.
#include "app/core/exchange/csv_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "app/core/equations/record_layouts.h"
#include "app/core/exchange/text_search.h"
#include "app/platform/table_store.h"
#include "app_fixture.h"

namespace quillfer {
namespace {

using namespace records;

// The user's locale for one test.
class TLocaleScope {
 public:
  // FPrevious is built before this body runs, so it holds the default locale from before the
  // switch, and the destructor can put that locale back when the test ends.
  explicit TLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
  ~TLocaleScope() { QLocale::setDefault(FPrevious); }

 private:
  QLocale FPrevious;
};

// Compares the bit patterns rather than using ==, so 0.0 and -0.0 count as different, and a value
// that reads back with a changed sign fails.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Positions are one-based and -1 means absent: in "Shift.old.Txt" the last '.' is the tenth
// character, so the result is 10. "Ab" with 'a' gives -1, which shows the search is
// case-sensitive. An empty text also gives -1.
TEST(InStrRevTest, GivesTheOneBasedPositionOfTheLastOccurrence) {
  struct TCase {
    QString Text;
    QChar Char;
    int Position;
  };
  const std::vector<TCase> cases{
      {"Shift.old.Txt", '.', 10},
      {"a", 'a', 1},
      {"abc", 'x', -1},
      {"", '.', -1},
      {"Ab", 'a', -1},
      {"C:/data/Shift.Txt", '/', 8},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(InStrRev(c.Text, c.Char), c.Position) << c.Text.toStdString();
}

// The German locale writes a comma as its decimal separator, so a number written by the export
// must still use a point and read back bit for bit. This holds for -0.0, the smallest subnormals
// and both infinities.
TEST(ExchangeNumberTest, NumbersReadBackToTheSameValueWhateverTheUserLocale) {
  const TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  const double inf = std::numeric_limits<double>::infinity();
  // A table can hold an infinity or NaN (a result calculated before such results were left
  // empty): they read back too.
  for (const double value :
       {2.0, 3.5, -0.25, 0.1 + 0.2, 1.0 / 3.0, 1e20, 123456789012345.0, -1.5e-300,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(), 0.0, -0.0, inf, -inf}) {
    const QString text = ExchangeNumber(value);
    EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
    double read = 0;
    ASSERT_TRUE(ReadExchangeNumber(text, read)) << text.toStdString();
    EXPECT_TRUE(SameBits(read, value)) << text.toStdString();
  }
  double read = 0;
  // NaN is checked with isnan and not by its bits, since only its being NaN is expected to survive
  // the round trip.
  ASSERT_TRUE(ReadExchangeNumber(ExchangeNumber(std::nan("")), read));
  EXPECT_TRUE(std::isnan(read));
}

// These texts include locale forms with commas, spellings of NaN and infinity other than the
// export's, and exponents beyond the double range such as "1e999".
TEST(ExchangeNumberTest, TextsInALocaleFormOrSpelledOtherwiseThanExportAreRefused) {
  const TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  for (const QString& text :
       {QStringLiteral("3,5"), QStringLiteral("1.000,5"), QStringLiteral("1,000"),
        QStringLiteral("2x"), QStringLiteral("abc"), QString(), QStringLiteral("1 000"),
        QStringLiteral("--1"), QStringLiteral("NaN"), QStringLiteral(" NAN "),
        QStringLiteral("-nan"), QStringLiteral("+inf"), QStringLiteral("INF"),
        QStringLiteral("infinity"), QStringLiteral("-Infinity"), QStringLiteral("1e999"),
        QStringLiteral("-1e400")}) {
    // The 7 is a sentinel: a refused text must leave the output variable untouched.
    double read = 7;
    EXPECT_FALSE(ReadExchangeNumber(text, read)) << text.toStdString();
    EXPECT_EQ(read, 7) << "a refused text leaves the number as it was";
  }
}

// Plain numbers are read by a reader of their own: it takes and refuses what the general number
// reader does, at the edges of the doubles and of the form.
TEST(ExchangeNumberTest, PlainNumbersReadAsTheGeneralReaderReadsThem) {
  for (const QString text : {"0.1",
                             "-0",
                             "0012",
                             ".5",
                             "5.",
                             "-.25",
                             "1E5",
                             "1e+20",
                             "1e-05",
                             "-1.5e-300",
                             "4.9e-324",
                             "1e-320",
                             "2.2250738585072014e-308",
                             "1e-400",
                             "-1e-400",
                             "0e-999",
                             "1.7976931348623157e308",
                             "1.7976931348623159e308",
                             "12345678901234567890123456789",
                             "+5",
                             "1e",
                             "e5",
                             "-",
                             ".",
                             "+",
                             "1.2.3",
                             "1-2",
                             "1e5.5",
                             "--1",
                             "1e++5",
                             "  7 ",
                             "0x10"}) {
    bool ok = false;
    const double general = text.trimmed().toDouble(&ok);
    const bool expected = ok && std::isfinite(general);
    double read = 7;
    EXPECT_EQ(ReadExchangeNumber(text, read), expected) << text.toStdString();
    if (expected) {
      EXPECT_TRUE(SameBits(read, general)) << text.toStdString();
    }
  }
}

// Reads text after a file's marker line (its first line is 2) with a reader.
class TTextReader {
 public:
  explicit TTextReader(const QByteArray& bytes, int firstLine = 2)
      : FBytes(bytes), FBuffer(&FBytes) {
    // The buffer is opened read-only before the reader is made around it.
    FBuffer.open(QIODevice::ReadOnly);
    Reader = std::make_unique<TCsvReader>(FBuffer, firstLine);
  }
  std::unique_ptr<TCsvReader> Reader;

 private:
  // FBytes is declared before FBuffer, so the bytes are in place when the buffer is constructed
  // over them.
  QByteArray FBytes;
  QBuffer FBuffer;
};

TEST(CsvReaderTest, SplitsValuesAndLinesAsWritten) {
  struct TCase {
    QString Text;
    std::vector<QStringList> Values;
    std::vector<int> Lines;  // the first line is 2
  };
  const std::vector<TCase> cases{
      {"\"a\",\"b\"\r\n\"c\"\r\n", {{"a", "b"}, {"c"}}, {2, 3}},
      // The comma that ends a names line is no value.
      {"\"r\",\"Result\",\r\n", {{"r", "Result"}}, {2}},
      {"\"x, y\",\"say \"\"hi\"\"\"", {{"x, y", "say \"hi\""}}, {2}},
      {"\"two\r\nlines\",\"z\"\r\n\"next\"", {{"two\r\nlines", "z"}, {"next"}}, {2, 4}},
      {"\"a\"\r\n\r\n  \r\n\"b\"\r\n", {{"a"}, {"b"}}, {2, 5}},
      {"\"\",\"\"\n1,2\n", {{"", ""}, {"1", "2"}}, {2, 3}},
      {"\"\"\r\n", {{""}}, {2}},
      // Lines ended by CR alone, and a value spanning three lines.
      {"\"a\"\r\"b\"\r", {{"a"}, {"b"}}, {2, 3}},
      {"\"1\n2\n3\",x\n\"y\"", {{"1\n2\n3", "x"}, {"y"}}, {2, 5}},
      {"a,\"b\",", {{"a", "b"}}, {2}},
  };
  for (const TCase& c : cases) {
    TTextReader text(c.Text.toUtf8());
    std::vector<TCsvRecord> records;
    TCsvRecord record;
    while (text.Reader->ReadRecord(record)) records.push_back(record);
    ASSERT_FALSE(text.Reader->Failed()) << text.Reader->Fault().Reason.toStdString();
    ASSERT_EQ(records.size(), c.Values.size()) << c.Text.toStdString();
    for (size_t k = 0; k < records.size(); ++k) {
      EXPECT_EQ(records[k].Values, c.Values[k]) << c.Text.toStdString();
      EXPECT_EQ(records[k].Line, c.Lines[k]) << c.Text.toStdString();
    }
  }
}

TEST(CsvReaderTest, BrokenQuotesForeignBytesAndOverlongLinesAreFaultsOfTheirLine) {
  struct TCase {
    QByteArray Text;
    int Line;
    QString Reason;
  };
  // One byte more than MaxRecordBytes, so a line made only of it is just over the limit. The
  // reason text names that limit as 1048576 bytes.
  const QByteArray overlong(TCsvReader::MaxRecordBytes + 1, '7');
  const std::vector<TCase> cases{
      {"\"a\"\r\n\"never closed\r\n\"b", 3, "a quote inside a value is not doubled"},
      {"\"a\"\r\n\"b\",\"never closed", 3, "a quoted value is never closed"},
      {"\"a\"b\r\n", 2, "a quote inside a value is not doubled"},
      {"\"a\"\r\n\"b\"\r\n\"caf\xE9\"\r\n", 4, "the text is not UTF-8"},
      {"\"a\"\r\n\"open\r\n\xFF\"\r\n", 4, "the text is not UTF-8"},
      {"\"a\"\r\n" + overlong + "\r\n\"b\"\r\n", 3, "a line is longer than 1048576 bytes"},
      // A quoted value cannot gather more than a line may hold either.
      {"\"a\"\r\n\"" + overlong.left(overlong.size() / 2) + "\n" +
           overlong.left(overlong.size() / 2) + "\n\"\r\n",
       3, "a line is longer than 1048576 bytes"},
  };
  for (const TCase& c : cases) {
    TTextReader text(c.Text);
    TCsvRecord record;
    while (text.Reader->ReadRecord(record)) {
    }
    // Only the start of the reason is compared, so the reader may add detail after it.
    ASSERT_TRUE(text.Reader->Failed()) << c.Reason.toStdString();
    EXPECT_EQ(text.Reader->Fault().Line, c.Line) << c.Reason.toStdString();
    EXPECT_TRUE(text.Reader->Fault().Reason.startsWith(c.Reason))
        << text.Reader->Fault().Reason.toStdString();
    // Once a fault is set, further calls keep returning false rather than reading on past the
    // broken line.
    EXPECT_FALSE(text.Reader->ReadRecord(record)) << "a fault ends the reading";
  }
}

TEST(CsvReaderTest, FirstLineIsReadWholeWithOrWithoutByteOrderMark) {
  for (const QByteArray& bom : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
    TTextReader text(bom + "QUILLFER1\r\n\"\xC3\xA9t\xC3\xA9\",\"b\"", 1);
    QString line;
    ASSERT_TRUE(text.Reader->ReadLine(line));
    EXPECT_EQ(line, CsvMarker);
    TCsvRecord record;
    ASSERT_TRUE(text.Reader->ReadRecord(record));
    EXPECT_EQ(record.Values, (QStringList{QStringLiteral("\u00e9t\u00e9"), "b"}));
    EXPECT_EQ(record.Line, 2);
  }
}

// The names line of the equation's fields, ending in a comma that the reader does not count as a
// value.
const QString kHeaderNames =
    QStringLiteral("\"FileName\",\"FileDesc\",\"Equation\",\"EqntTotl\",\"EqtnComt\",\r\n");

// A file's text after its marker line, read back: the head, then every row.
struct TImported {
  TCsvImport Import;
  std::vector<QVector<QVariant>> Rows;
};

// The rows are read only if the head was read. Each row is handed to the callback, which copies it
// into read.Rows. fault is filled by whichever step fails.
bool ReadImport(const QString& text, TImported& read, TCsvFault& fault) {
  TTextReader reader(text.toUtf8());
  return ReadCsvHead(*reader.Reader, read.Import, fault) &&
         ReadCsvRows(
             *reader.Reader, read.Import,
             [&read](QVector<QVariant>& row) { read.Rows.push_back(row); }, fault);
}

// A failed import is reported as a test failure with its line and reason, and the partly filled
// result is still returned.
TImported Imported(const QString& text) {
  TImported read;
  TCsvFault fault;
  EXPECT_TRUE(ReadImport(text, read, fault))
      << "line " << fault.Line << ": " << fault.Reason.toStdString();
  return read;
}

// EqntTotl "3.5" becomes Total 3.5. The names "r","Result" give the single variable r, so the
// fields are ID, r, Result, Date. Each row is laid out as those four columns: ID and Date stay
// empty QVariants, and the row's two values fill r and Result. Every float field has Precision 4.
TEST(ReadCsvImportTest, ExportedFileGivesItsEquationColumnsAndEveryValueOfEachRow) {
  const TImported read = Imported(
      kHeaderNames +
      "\"Shift\",\"Offset\",\"r+1.5\",\"3.5\",\"r+1.5\"\r\n\"r\",\"Result\",\r\n\"2\",\"3.5\"\r\n"
      "\"1\",\"2.5\"\r\n");
  const TCsvImport& import = read.Import;
  EXPECT_EQ(import.Total, 3.5);
  EXPECT_EQ(import.FileDesc, QStringLiteral("Offset"));
  EXPECT_EQ(import.Equation, QStringLiteral("r+1.5"));
  EXPECT_EQ(import.Variables, QStringList{"r"});
  QStringList names;
  for (const TFieldDef& f : import.Fields) {
    names << f.Name;
    if (f.DataType == TFieldType::ftFloat) {
      EXPECT_EQ(f.Precision, 4);
    }
  }
  EXPECT_EQ(names, (QStringList{"ID", "r", "Result", "Date"}));
  ASSERT_EQ(read.Rows.size(), 2u);
  // The last value of each row, its Result, is imported too.
  EXPECT_EQ(read.Rows[0], (QVector<QVariant>{QVariant(), 2.0, 3.5, QVariant()}));
  EXPECT_EQ(read.Rows[1], (QVector<QVariant>{QVariant(), 1.0, 2.5, QVariant()}));
  // FirstRow holds a copy of the first data row read.
  EXPECT_EQ(import.FirstRow, read.Rows[0]);
}

// With names a, b, Result and no final comma, the row "1","","7" fills ID, a, b, Result, Date as
// empty, 1.0, empty, 7.0, empty: the empty cell stays empty instead of becoming 0. An empty
// EqntTotl gives Total 0.0.
TEST(ReadCsvImportTest, NamesLineWithoutFinalCommaOrWithoutResultKeepsEveryName) {
  // A names line without its final comma keeps its last name.
  TImported read = Imported(kHeaderNames +
                            "\"S\",\"\",\"a*b\",\"\",\"\"\r\n\"a\",\"b\",\"Result\"\r\n"
                            "\"1\",\"\",\"7\"\r\n");
  EXPECT_EQ(read.Import.Variables, (QStringList{"a", "b"}));
  EXPECT_EQ(read.Import.Total, 0.0) << "no result given";
  ASSERT_EQ(read.Rows.size(), 1u);
  EXPECT_EQ(read.Rows[0], (QVector<QVariant>{QVariant(), 1.0, QVariant(), 7.0, QVariant()}));

  // Without "Result" every name is a variable, and the table still has its Result column.
  read = Imported(kHeaderNames + "\"S\",\"\",\"a*b\",\"\",\"\"\r\n\"a\",\"b\",\r\n\"1\",\"2\"\r\n");
  EXPECT_EQ(read.Import.Variables, (QStringList{"a", "b"}));
  ASSERT_EQ(read.Rows.size(), 1u);
  EXPECT_EQ(read.Rows[0], (QVector<QVariant>{QVariant(), 1.0, 2.0, QVariant(), QVariant()}));
}

// The lines are numbered from the marker: 2 is the field names, 3 the equation's values, 4 the
// column names, and rows start at 5. The reason must match exactly, so these texts are part of
// what is checked.
TEST(ReadCsvImportTest, FaultyFilesAreRefusedAtTheirFirstFaultyLine) {
  const QString values = QStringLiteral("\"S\",\"D\",\"r+1\",\"3\",\"r+1\"\r\n");
  const QString names = QStringLiteral("\"r\",\"Result\",\r\n");
  struct TCase {
    QString Text;
    int Line;
    QString Reason;
  };
  const std::vector<TCase> cases{
      {"\"Name\",\"Desc\",\r\n" + values + names, 2,
       "the names of the equation's fields must begin with \"FileName\""},
      {"\"FileName\",\"FileDesc\",\r\n" + values + names, 2,
       "the names of the equation's fields lack \"Equation\""},
      {kHeaderNames, 3, "the file ends before the equation's values"},
      {kHeaderNames + "\"S\",\"r+1\",\"3\",\"r+1\"\r\n" + names, 3,
       "the equation has 4 values where line 2 names 5 fields"},
      {kHeaderNames + "\"S\",\"" + QString(251, 'd') + "\",\"r+1\",\"3\",\"\"\r\n" + names, 3,
       "the description is longer than 250 characters"},
      {kHeaderNames + "\"S\",\"D\",\"r+1\",\"3,5\",\"\"\r\n" + names, 3,
       "the result \"3,5\" is not a number"},
      {kHeaderNames + values, 4, "the file ends before the names of the data table's columns"},
      {kHeaderNames + values + "\"r\",\"R\",\"Result\",\r\n", 4, "the name \"R\" is given twice"},
      {kHeaderNames + values + "\"ID\",\"Result\",\r\n", 4,
       "\"ID\" names a column that every data table has of its own"},
      {kHeaderNames + values + "\"Result\",\"r\",\r\n", 4,
       "\"Result\" can only be the last name, as \"Result\""},
      {kHeaderNames + values + "\"r\",\"\",\"Result\",\r\n", 4, "a column has no name"},
      {kHeaderNames + values + "\"" + QString(21, 'v') + "\",\r\n", 4,
       "the name \"" + QString(21, 'v') + "\" is longer than 20 characters"},
      {kHeaderNames + values + names + "\"1\",\"2\"\r\n\"1\"\r\n", 6,
       "the row has 1 values where line 4 names 2 columns"},
      {kHeaderNames + values + names + "\"1\",\"2\",\"3\"\r\n", 5,
       "the row has 3 values where line 4 names 2 columns"},
      {kHeaderNames + values + names + "\"1\",\"2\"\r\n\"2\",\"3,5\"\r\n", 6,
       "the value \"3,5\" of \"Result\" is not a number"},
      {kHeaderNames + values + names + "\"1\",\"2\"\r\n\"2\",\"3\r\n", 6,
       "a quoted value is never closed"},
      // No spelling of a value that is no finite number passes, in a row or as the result.
      {kHeaderNames + values + names + "\"1\",\"2\"\r\n\"NaN\",\"3\"\r\n", 6,
       "the value \"NaN\" of \"r\" is not a number"},
      {kHeaderNames + values + names + "\"-INF\",\"3\"\r\n", 5,
       "the value \"-INF\" of \"r\" is not a number"},
      {kHeaderNames + values + names + "\"1\",\"Infinity\"\r\n", 5,
       "the value \"Infinity\" of \"Result\" is not a number"},
      {kHeaderNames + values + names + "\"1\",\"1e999\"\r\n", 5,
       "the value \"1e999\" of \"Result\" is not a number"},
      {kHeaderNames + "\"S\",\"D\",\"r+1\",\"NaN\",\"\"\r\n" + names, 3,
       "the result \"NaN\" is not a number"},
  };
  for (const TCase& c : cases) {
    TImported read;
    TCsvFault fault;
    ASSERT_FALSE(ReadImport(c.Text, read, fault)) << c.Reason.toStdString();
    EXPECT_EQ(fault.Line, c.Line) << c.Reason.toStdString();
    EXPECT_EQ(fault.Reason, c.Reason);
  }
}

// A data table in memory with the columns ID, the variables, Result and Date.
void FillTable(TTableStore& table, const QStringList& variables,
               const std::vector<QVector<QVariant>>& rows) {
  // The columns come from DataTable::Fields for the given variables, and the table is indexed by
  // DataTable::Index before any row is added.
  table.SetFieldDefs(DataTable::Fields(variables));
  table.CreateDataSet();
  table.SetIndexFieldNames(DataTable::Index);
  for (const QVector<QVariant>& row : rows) {
    table.Append();
    // Column 0 is ID, so a row's first value goes to column 1. Columns past the row's end, such as
    // Date, are left unset.
    for (int c = 0; c < row.size(); ++c) table.SetValue(c + 1, row[c]);
    // Each row is posted before the next Append.
    table.Post();
  }
}

TEST(CsvFileTextTest, ValuesWithQuotesCommasAndLineBreaksReadBackWhole) {
  TTableStore table;
  FillTable(table, {"a", "b"}, {{0.1 + 0.2, QVariant(), -1e-300}, {QVariant(), 2.0, 5.0}});
  table.First();
  table.Next();  // the export returns the cursor here
  // The description holds a quote, a comma and a CRLF, so the text needs quoting, a doubled quote
  // and a value spanning lines to read back whole. EqntTotl is an empty QVariant.
  TCsvHeader header{{"FileName", "FileDesc", "Equation", "EqntTotl", "EqtnComt"},
                    {"Max", "say \"hi\", then\r\nbye", "max(a,b)", QVariant(), "max(a,b)"}};
  const QByteArray bytes = CsvFileText(header, table);
  EXPECT_EQ(table.RecNo(), 2);

  const qsizetype firstLineEnd = bytes.indexOf("\r\n");
  EXPECT_EQ(bytes.left(firstLineEnd), QByteArray(CsvMarker.data()));
  const TImported read = Imported(QString::fromUtf8(bytes.mid(firstLineEnd + 2)));
  const TCsvImport& import = read.Import;
  EXPECT_EQ(import.FileDesc, header.Values[1].toString());
  EXPECT_EQ(import.Equation, QStringLiteral("max(a,b)"));
  EXPECT_EQ(import.Variables, (QStringList{"a", "b"}));
  ASSERT_EQ(read.Rows.size(), 2u);
  // An empty cell keeps its place: the values after it stay in their columns.
  EXPECT_EQ(read.Rows[0], (QVector<QVariant>{QVariant(), 0.1 + 0.2, QVariant(), -1e-300, {}}));
  EXPECT_EQ(read.Rows[1], (QVector<QVariant>{QVariant(), QVariant(), 2.0, 5.0, QVariant()}));
}

// The description and the variable name use characters outside ASCII. Their bytes must appear in
// the file as UTF-8, quoted as values.
TEST(CsvFileTextTest, FileIsWrittenAsUtf8) {
  TTableStore table;
  FillTable(table, {"\u03b1"}, {{1.0, 2.0}});
  const TCsvHeader header{{"FileName", "FileDesc", "Equation", "EqntTotl", "EqtnComt"},
                          {"Winkel", "\u00c4nderung \u2264 1\u00b0", "2*\u03b1", 2.0, "2*\u03b1"}};
  const QByteArray bytes = CsvFileText(header, table);
  EXPECT_TRUE(bytes.contains("\"\xC3\x84nderung \xE2\x89\xA4 1\xC2\xB0\""));
  // The column names line is written as the variable, then "Result", then a final comma, in UTF-8.
  EXPECT_TRUE(bytes.contains("\r\n\"\xCE\xB1\",\"Result\",\r\n"));
  // The reader accepts a byte order mark, but the export never writes one.
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte order mark";
}

}  // namespace
}  // namespace quillfer

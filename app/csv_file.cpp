/*
 * Builds and checks the quoted comma-separated exchange text that carries one equation and its
 * data table. CsvFileText turns a header and a table into UTF-8 bytes, which SaveCsvFile writes
 * whole or not at all. On reading, DecodeCsvBytes yields the text and SplitFirstLine separates the
 * marker line from the rest. ReadCsvImport splits that rest with SplitCsvRecords and checks it
 * into a TCsvImport. WriteImportedTable then numbers, dates and writes its rows as a table file.
 */
#include "app/csv_file.h"

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

#include "app/platform/app_exceptions.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"

namespace quillfer {

namespace {

// Written after every line, the last included; the reader accepts CR, LF or CR LF.
const QLatin1String kLineEnd{"\r\n"};

// Significant digits that imported number columns show.
constexpr int kImportPrecision = 4;

// A lone CR ends a line as LF does, so files with any of the usual line ends split alike.
bool IsLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Every value is quoted, and a quote inside it is doubled: a"b becomes "a""b". The per-character
// copy runs only when the value holds a quote.
void AppendQuoted(QString& line, const QString& value) {
  line += QLatin1Char('"');
  if (value.contains(QLatin1Char('"'))) {
    for (const QChar c : value) {
      if (c == QLatin1Char('"')) line += QLatin1Char('"');
      line += c;
    }
  } else {
    line += value;
  }
  line += QLatin1Char('"');
}

// Null and invalid values give empty text, written as "". Doubles go through the exchange form,
// dates as ISO text with milliseconds, bools as True or False, and anything else as QVariant text.
QString ValueText(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return QString();
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return ExchangeNumber(value.toDouble());
    case QMetaType::QDateTime:
      return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return value.toString();
  }
}

// Where a value that was expected is missing: the line after the last record read.
int LineAfter(const std::vector<TCsvRecord>& records, size_t count, int firstLine) {
  return count == 0 ? firstLine : records[count - 1].Line + 1;
}

// Stores the fault and gives false, so a caller can return the result in one statement.
bool Fail(TCsvFault& fault, int line, const QString& reason) {
  fault = {line, reason};
  return false;
}

// Why `name` cannot name a column of an imported table; empty when it can. `last` tells
// whether it is the names line's last name, the only place "Result" may stand.
QString ColumnNameFault(const QString& name, bool last) {
  using namespace records;
  // A name of blanks only counts as no name.
  if (name.trimmed().isEmpty()) return QStringLiteral("a column has no name");
  // The limit is the size of the variable-name field, since each column becomes a variable.
  const int length = FieldSize(Variables::Fields(), Variables::VarName);
  if (name.size() > length)
    return QStringLiteral("the name \"%1\" is longer than %2 characters").arg(name).arg(length);
  // ID and Date are refused in any letter case.
  for (const QLatin1String own : {DataTable::ID, DataTable::Date})
    if (name.compare(own, Qt::CaseInsensitive) == 0)
      return QStringLiteral("\"%1\" names a column that every data table has of its own").arg(name);
  // Any casing of Result is refused unless it is the last name and spelled exactly, so "result"
  // refused even in last place.
  if (name.compare(DataTable::Result, Qt::CaseInsensitive) == 0 &&
      !(last && name == DataTable::Result))
    return QStringLiteral("\"%1\" can only be the last name, as \"%2\"")
        .arg(name, QString(DataTable::Result));
  return QString();
}

}  // namespace

// -- numbers

QString ExchangeNumber(double value) {
  // Shortest round-trip digits with 'g' make the text read back to the same double.
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool ReadExchangeNumber(const QString& text, double& value) {
  bool ok = false;
  const double read = text.toDouble(&ok);
  if (ok) value = read;
  return ok;
}

// -- writing

QByteArray CsvFileText(const TCsvHeader& header, TTableStore& table) {
  QString text;
  text += CsvMarker;
  text += kLineEnd;
  for (const QString& name : header.Names) {
    AppendQuoted(text, name);
    // Each name is followed by a comma, the last included; SplitCsvRecords drops that final empty
    // value on reading.
    text += QLatin1Char(',');
  }
  text += kLineEnd;
  for (qsizetype k = 0; k < header.Values.size(); ++k) {
    if (k > 0) text += QLatin1Char(',');
    AppendQuoted(text, ValueText(header.Values[k]));
  }
  text += kLineEnd;

  // The columns between ID and Date: the variables, then Result.
  const QVector<TFieldDef>& fields = table.FieldDefs();
  // Column 0 is ID and the last is Date, so both are left out. For ID, x, y, Result, Date this
  // writes columns 1 to 3.
  const int firstColumn = 1;
  const int lastColumn = static_cast<int>(fields.size()) - 2;
  for (int c = firstColumn; c <= lastColumn; ++c) {
    AppendQuoted(text, fields[c].Name);
    text += QLatin1Char(',');
  }
  text += kLineEnd;

  // Posts an open edit before First moves the cursor, as the move would.
  table.CheckBrowseMode();
  const int recNo = table.RecNo();
  for (table.First(); !table.Eof(); table.Next()) {
    for (int c = firstColumn; c <= lastColumn; ++c) {
      if (c > firstColumn) text += QLatin1Char(',');
      AppendQuoted(text, ValueText(table.Value(c)));
    }
    text += kLineEnd;
  }
  // The saved position is restored only when it is positive; otherwise the cursor stays where the
  // walk ended.
  if (recNo > 0) table.MoveTo(recNo);
  return text.toUtf8();
}

void SaveCsvFile(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed or short
  // write leaves the old file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

// -- reading

bool DecodeCsvBytes(const QByteArray& bytes, QString& text, TCsvFault& fault) {
  // The whole text is decoded first; the line-by-line pass below runs only to locate an error.
  QStringDecoder decoder(QStringDecoder::Utf8);
  text = decoder.decode(bytes);
  if (!decoder.hasError()) return true;
  int line = 1;
  for (qsizetype start = 0;; ++line) {
    const qsizetype end = bytes.indexOf('\n', start);
    QStringDecoder lineDecoder(QStringDecoder::Utf8);
    const QString ignored = lineDecoder.decode(bytes.mid(start, end < 0 ? -1 : end - start));
    if (lineDecoder.hasError() || end < 0) break;
    start = end + 1;
  }
  // No partly decoded text is handed back with the fault.
  text.clear();
  return Fail(fault, line, QStringLiteral("the text is not UTF-8"));
}

void SplitFirstLine(const QString& text, QString& first, QString& rest) {
  qsizetype end = 0;
  while (end < text.size() && !IsLineBreak(text[end])) ++end;
  first = text.left(end);
  // CR, LF or CR LF is consumed as one line end.
  if (end < text.size() && text[end] == QLatin1Char('\r')) ++end;
  if (end < text.size() && text[end] == QLatin1Char('\n')) ++end;
  rest = text.mid(end);
}

bool SplitCsvRecords(const QString& text, int firstLine, std::vector<TCsvRecord>& records,
                     TCsvFault& fault) {
  records.clear();
  const qsizetype n = text.size();
  const QChar quote = QLatin1Char('"'), comma = QLatin1Char(',');
  int line = firstLine;
  qsizetype i = 0;
  while (i < n) {
    TCsvRecord record;
    record.Line = line;
    bool lastQuoted = false, sawComma = false;
    for (;;) {
      QString value;
      // A value is quoted only when its first character is a quote; a quote later in an unquoted
      // value stays as text.
      const bool quoted = text[i] == quote;
      if (quoted) {
        const int opened = line;
        ++i;
        for (;;) {
          const qsizetype close = text.indexOf(quote, i);
          if (close < 0)
            return Fail(fault, opened, QStringLiteral("a quoted value is never closed"));
          const QStringView part = QStringView(text).mid(i, close - i);
          // A line break inside the quotes belongs to the value; a CR LF counts as one line.
          line += static_cast<int>(part.count(QLatin1Char('\n')) + part.count(QLatin1Char('\r')) -
                                   part.count(QStringView(u"\r\n")));
          value += part;
          i = close + 1;
          // A doubled quote adds one quote to the value, and the search for the closing quote goes
          // on.
          if (i < n && text[i] == quote) {
            value += quote;
            ++i;
            continue;
          }
          break;
        }
        // After the closing quote only a comma, a line end or the end of the text may follow.
        if (i < n && text[i] != comma && !IsLineBreak(text[i]))
          return Fail(fault, opened,
                      QStringLiteral("a quote inside a value is not doubled, or a value goes on "
                                     "after its closing quote"));
      } else {
        // An unquoted value runs to the next comma or line end, with its blanks kept.
        const qsizetype start = i;
        while (i < n && text[i] != comma && !IsLineBreak(text[i])) ++i;
        value = text.mid(start, i - start);
      }
      record.Values << value;
      lastQuoted = quoted;
      if (i < n && text[i] == comma) {
        ++i;
        sawComma = true;
        if (i < n) continue;
        // The text "a," therefore gives the values a and an empty one.
        record.Values << QString();  // a comma at the very end of the text
        lastQuoted = false;
        break;
      }
      if (i < n) {
        // CR LF is consumed as one line end, and a lone CR or LF as one.
        if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        ++i;
        ++line;
      }
      break;
    }
    // Only a single unquoted blank value makes a blank line; a line holding "" is kept as a record
    // with one empty value.
    const bool blank =
        record.Values.size() == 1 && !lastQuoted && record.Values[0].trimmed().isEmpty();
    if (blank) continue;
    // The comma that ends a line of names is no value of its own.
    if (sawComma && !lastQuoted && record.Values.last().isEmpty()) record.Values.removeLast();
    records.push_back(std::move(record));
  }
  return true;
}

bool ReadCsvImport(const QString& text, int firstLine, TCsvImport& import, TCsvFault& fault) {
  using namespace records;
  import = TCsvImport();
  std::vector<TCsvRecord> records;
  if (!SplitCsvRecords(text, firstLine, records, fault)) return false;

  // The equation's field names and values.
  if (records.empty())
    return Fail(fault, firstLine,
                QStringLiteral("the file ends before the names of the equation's fields"));
  const TCsvRecord& names = records[0];
  // The first name must match FileName exactly, letter case included.
  if (names.Values.isEmpty() || names.Values[0] != Header::FileName)
    return Fail(fault, names.Line,
                QStringLiteral("the names of the equation's fields must begin with \"%1\"")
                    .arg(QString(Header::FileName)));
  const qsizetype descAt = names.Values.indexOf(QString(Header::FileDesc));
  const qsizetype formulaAt = names.Values.indexOf(QString(Header::Equation));
  // EqntTotl is optional: -1 when it is absent.
  const qsizetype totalAt = names.Values.indexOf(QString(Header::EqntTotl));
  // The fields the import takes, with what the messages call them.
  struct TTaken {
    qsizetype At;
    QLatin1String Field;
    const char* What;
  };
  const TTaken taken[] = {{descAt, Header::FileDesc, "description"},
                          {formulaAt, Header::Equation, "formula"}};
  for (const TTaken& t : taken)
    if (t.At < 0)
      return Fail(fault, names.Line,
                  QStringLiteral("the names of the equation's fields lack \"%1\"").arg(t.Field));
  // The names record is known to exist, so the line reported is the one after it.
  if (records.size() < 2)
    return Fail(fault, LineAfter(records, 1, firstLine),
                QStringLiteral("the file ends before the equation's values"));
  const TCsvRecord& values = records[1];
  if (values.Values.size() != names.Values.size())
    return Fail(fault, values.Line,
                QStringLiteral("the equation has %1 values where line %2 names %3 fields")
                    .arg(values.Values.size())
                    .arg(names.Line)
                    .arg(names.Values.size()));
  const QVector<TFieldDef> headerFields = Header::Fields();
  for (const TTaken& t : taken) {
    const int size = FieldSize(headerFields, t.Field);
    // Sizes are counted in characters of the decoded text.
    if (values.Values[t.At].size() > size)
      return Fail(fault, values.Line,
                  QStringLiteral("the %1 is longer than %2 characters")
                      .arg(QLatin1String(t.What))
                      .arg(size));
  }
  // The total is only checked to be a number or blank; the import does not keep it. `number` is
  // reused below for the cells.
  double number = 0;
  if (totalAt >= 0 && !values.Values[totalAt].trimmed().isEmpty() &&
      !ReadExchangeNumber(values.Values[totalAt], number))
    return Fail(fault, values.Line,
                QStringLiteral("the result \"%1\" is not a number").arg(values.Values[totalAt]));
  import.FileDesc = values.Values[descAt];
  import.Equation = values.Values[formulaAt];

  // The data table's column names: the variables, then Result.
  if (records.size() < 3)
    return Fail(fault, LineAfter(records, 2, firstLine),
                QStringLiteral("the file ends before the names of the data table's columns"));
  const TCsvRecord& columns = records[2];
  const QStringList& columnNames = columns.Values;
  for (qsizetype c = 0; c < columnNames.size(); ++c) {
    const QString reason = ColumnNameFault(columnNames[c], c == columnNames.size() - 1);
    if (!reason.isEmpty()) return Fail(fault, columns.Line, reason);
    // Duplicates are compared ignoring case, so "x" and "X" are refused.
    for (qsizetype d = 0; d < c; ++d)
      if (columnNames[d].compare(columnNames[c], Qt::CaseInsensitive) == 0)
        return Fail(fault, columns.Line,
                    QStringLiteral("the name \"%1\" is given twice").arg(columnNames[c]));
  }
  // Every record holds at least one value and an empty name was refused above, so last() has a
  // name to read.
  const bool hasResult = columnNames.last() == DataTable::Result;
  import.Variables = columnNames.mid(0, columnNames.size() - (hasResult ? 1 : 0));
  import.Fields = DataTable::Fields(import.Variables);
  // Only the float columns get the import precision.
  for (TFieldDef& field : import.Fields)
    if (field.DataType == TFieldType::ftFloat) field.Precision = kImportPrecision;

  // The rows: one value per column, each empty or a number.
  const qsizetype width = columnNames.size();
  const qsizetype variables = import.Variables.size();
  import.Rows.reserve(records.size() - 3);
  for (size_t r = 3; r < records.size(); ++r) {
    const TCsvRecord& row = records[r];
    if (row.Values.size() != width)
      return Fail(fault, row.Line,
                  QStringLiteral("the row has %1 values where line %2 names %3 columns")
                      .arg(row.Values.size())
                      .arg(columns.Line)
                      .arg(width));
    // Blank cells leave their entry null, as do ID and Date until WriteImportedTable fills them.
    QVector<QVariant> stored(import.Fields.size());
    for (qsizetype c = 0; c < width; ++c) {
      const QString& cell = row.Values[c];
      if (cell.trimmed().isEmpty()) continue;
      if (!ReadExchangeNumber(cell, number))
        return Fail(
            fault, row.Line,
            QStringLiteral("the value \"%1\" of \"%2\" is not a number").arg(cell, columnNames[c]));
      // Variable c goes into column c + 1; Result follows the variables.
      stored[c < variables ? c + 1 : variables + 1] = number;
    }
    import.Rows.push_back(std::move(stored));
  }
  return true;
}

void WriteImportedTable(const QString& path, TCsvImport& import, const QDateTime& made) {
  // The table starts numbering at 1 and takes the rows out of the import.
  TTableFileContent table{import.Fields, 1, std::move(import.Rows)};
  import.Rows.clear();
  // Date is the last field of the layout.
  const qsizetype date = table.FieldDefs.size() - 1;
  for (QVector<QVariant>& row : table.Rows) {
    // IDs run 1, 2, 3 in file order, and the table is written with NextAutoInc one past the row
    // count.
    row[0] = static_cast<qint64>(table.NextAutoInc++);
    row[date] = made;
  }
  WriteTableFile(path, table);
}

}  // namespace quillfer

#include "app/core/exchange/csv_file.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include "app/core/equations/record_layouts.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/row_progress.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

namespace {

const QLatin1String kLineEnd{"\r\n"};

// Significant digits that imported number columns show.
constexpr int kImportPrecision = 4;

bool IsLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// A file saved by a spreadsheet set to another language separates its values by one of these;
// telling so says what to change, where a broken quote would not.
bool IsForeignSeparator(QChar c) {
  return c == QLatin1Char(';') || c == QLatin1Char('\t') || c == QLatin1Char('|');
}

QString ForeignSeparatorFault(QChar separator) {
  const QString shown = separator == QLatin1Char('\t') ? QStringLiteral("tabs")
                                                       : QStringLiteral("'%1'").arg(separator);
  return QStringLiteral(
             "the file uses %1 between values; Quillfer reads and writes ',' between "
             "values")
      .arg(shown);
}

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

QString ValueText(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return QString();
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return ExchangeNumber(value.toDouble());
    case QMetaType::QDateTime:
      return value.toDateTime().toLocalTime().toString(Qt::ISODateWithMs);
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return value.toString();
  }
}

bool Fail(TCsvFault& fault, int line, const QString& reason) {
  fault = {line, reason};
  return false;
}

// Why `name` cannot name a column of an imported table; empty when it can. `last` tells
// whether it is the names line's last name, the only place "Result" may stand.
QString ColumnNameFault(const QString& name, bool last) {
  using namespace records;
  if (name.trimmed().isEmpty()) return QStringLiteral("a column has no name");
  const int length = FieldSize(Variables::Fields(), Variables::VarName);
  if (name.size() > length)
    return QStringLiteral("the name \"%1\" is longer than %2 characters").arg(name).arg(length);
  for (const QLatin1String own : {DataTable::ID, DataTable::Date})
    if (name.compare(own, Qt::CaseInsensitive) == 0)
      return QStringLiteral("\"%1\" names a column that every data table has of its own").arg(name);
  if (name.compare(DataTable::Result, Qt::CaseInsensitive) == 0 &&
      !(last && name == DataTable::Result))
    return QStringLiteral("\"%1\" can only be the last name, as \"%2\"")
        .arg(name, QString(DataTable::Result));
  return QString();
}

}  // namespace

// -- numbers

QString ExchangeNumber(double value) {
  // The shortest form drops the sign of a zero; -0 keeps it, so that 1/x of the value read back
  // is -inf as it was.
  if (value == 0 && std::signbit(value)) return QStringLiteral("-0");
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

namespace {

// The form nearly every number of a file has, plain digits with a sign, a point and an exponent,
// read without the general reader; false for any other text, which that reader then decides.
bool ReadPlainNumber(QStringView text, double& value) {
  constexpr qsizetype kLongest = 64;
  if (text.isEmpty() || text.size() > kLongest) return false;
  char plain[kLongest];
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' ||
          c == u'E'))
      return false;
    plain[i] = static_cast<char>(c);
  }
  double read = 0.0;
  const char* last = plain + text.size();
  const auto [end, ec] = std::from_chars(plain, last, read, std::chars_format::general);
  if (ec != std::errc() || end != last || !std::isfinite(read)) return false;
  value = read;
  return true;
}

}  // namespace

bool ReadExchangeNumber(const QString& text, double& value) {
  if (ReadPlainNumber(text, value)) return true;
  const QString t = text.trimmed();
  // The values that are no finite number, as ExchangeNumber writes them.
  static const double specials[] = {std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN()};
  static const QString specialTexts[] = {ExchangeNumber(specials[0]), ExchangeNumber(specials[1]),
                                         ExchangeNumber(specials[2])};
  for (size_t s = 0; s < std::size(specials); ++s)
    if (t == specialTexts[s]) {
      value = specials[s];
      return true;
    }
  bool ok = false;
  const double read = t.toDouble(&ok);
  // The number reader takes other spellings of "nan" and "inf", and gives an infinity for a
  // number too large for a double: none of them is what this program writes.
  if (!ok || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// -- writing

void WriteCsv(QIODevice& out, const TCsvHeader& header, TTableStore& table) {
  QString text;
  // The text goes out in pieces of about this many characters, so that a table of any size
  // takes little memory.
  constexpr qsizetype kPiece = 64 * 1024;
  const auto flush = [&] {
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size())
      throw EInOutError(QStringLiteral("Cannot write the text. %1").arg(out.errorString()));
    text.clear();
  };
  text += CsvMarker;
  text += kLineEnd;
  for (const QString& name : header.Names) {
    AppendQuoted(text, name);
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
  const int firstColumn = 1;
  const int lastColumn = static_cast<int>(fields.size()) - 2;
  for (int c = firstColumn; c <= lastColumn; ++c) {
    AppendQuoted(text, fields[c].Name);
    text += QLatin1Char(',');
  }
  text += kLineEnd;

  // The records are read where they stand, so that the cursor, and a grid that follows it, stay
  // as they are.
  table.CheckBrowseMode();
  const int records = table.RecordCount();
  for (int recNo = 1; recNo <= records; ++recNo) {
    if (recNo % RowsPerReport == 0) ReportRows(recNo, records);
    for (int c = firstColumn; c <= lastColumn; ++c) {
      if (c > firstColumn) text += QLatin1Char(',');
      AppendQuoted(text, ValueText(table.StoredValue(recNo, c)));
    }
    text += kLineEnd;
    if (text.size() >= kPiece) flush();
  }
  flush();
}

QByteArray CsvFileText(const TCsvHeader& header, TTableStore& table) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteCsv(buffer, header, table);
  return bytes;
}

void SaveCsvFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

// -- reading

TCsvReader::TCsvReader(QIODevice& device, int firstLine)
    : FDevice(device), FDecoder(QStringDecoder::Utf8), FLine(firstLine) {}

bool TCsvReader::Fail(int line, const QString& reason) {
  FFault = {line, reason};
  FText.clear();
  FAt = 0;
  return false;
}

bool TCsvReader::FetchLine(int recordLine) {
  FText.clear();
  FAt = 0;
  if (FEnd || Failed()) return false;
  // One byte more than a record may hold, and one for the terminating zero readLine writes.
  if (FBytes.size() != MaxRecordBytes + 2) FBytes.resize(MaxRecordBytes + 2);
  const qint64 read = FDevice.readLine(FBytes.data(), FBytes.size());
  if (read <= 0) {
    FEnd = true;
    FBytes = QByteArray();  // the buffer is freed with the end of the reading
    return false;
  }
  FRecordBytes += read;
  if (read > MaxRecordBytes || FRecordBytes > MaxRecordBytes)
    return Fail(recordLine, QStringLiteral("a line is longer than %1 bytes").arg(MaxRecordBytes));
  FText = FDecoder.decode(QByteArrayView(FBytes.constData(), read));
  if (FDecoder.hasError()) return Fail(FLine, QStringLiteral("the text is not UTF-8"));
  return true;
}

void TCsvReader::SkipLineEnd() {
  if (FAt >= FText.size() || !IsLineBreak(FText[FAt])) return;
  if (FText[FAt] == QLatin1Char('\r')) ++FAt;
  if (FAt < FText.size() && FText[FAt] == QLatin1Char('\n')) ++FAt;
  ++FLine;
}

bool TCsvReader::ReadLine(QString& line) {
  line.clear();
  FRecordBytes = 0;
  if (FAt >= FText.size() && !FetchLine(FLine)) return false;
  qsizetype end = FAt;
  while (end < FText.size() && !IsLineBreak(FText[end])) ++end;
  line = FText.mid(FAt, end - FAt);
  FAt = end;
  SkipLineEnd();
  return true;
}

bool TCsvReader::ReadRecord(TCsvRecord& record) {
  const QChar quote = QLatin1Char('"'), comma = QLatin1Char(',');
  // A line break inside quotes belongs to the value; a CR LF counts as one line.
  const auto lineBreaks = [](QStringView part) {
    return static_cast<int>(part.count(QLatin1Char('\n')) + part.count(QLatin1Char('\r')) -
                            part.count(QStringView(u"\r\n")));
  };
  for (;;) {
    FRecordBytes = 0;
    if (FAt >= FText.size() && !FetchLine(FLine)) return false;
    record.Line = FLine;
    record.Values.clear();
    bool lastQuoted = false, sawComma = false;
    for (;;) {
      QString value;
      const bool quoted = FAt < FText.size() && FText[FAt] == quote;
      if (quoted) {
        const int opened = FLine;
        ++FAt;
        for (;;) {
          const qsizetype close = FText.indexOf(quote, FAt);
          const QStringView part =
              QStringView(FText).mid(FAt, close < 0 ? FText.size() - FAt : close - FAt);
          FLine += lineBreaks(part);
          value += part;
          if (close < 0) {
            // The value goes on in the next line of the file.
            if (FetchLine(opened)) continue;
            if (!Failed()) Fail(opened, QStringLiteral("a quoted value is never closed"));
            return false;
          }
          FAt = close + 1;
          if (FAt < FText.size() && FText[FAt] == quote) {
            value += quote;
            ++FAt;
            continue;
          }
          break;
        }
        if (FAt < FText.size() && IsForeignSeparator(FText[FAt]))
          return Fail(opened, ForeignSeparatorFault(FText[FAt]));
        if (FAt < FText.size() && FText[FAt] != comma && !IsLineBreak(FText[FAt]))
          return Fail(opened,
                      QStringLiteral("a quote inside a value is not doubled, or a value goes on "
                                     "after its closing quote"));
      } else {
        const qsizetype start = FAt;
        while (FAt < FText.size() && FText[FAt] != comma && !IsLineBreak(FText[FAt])) ++FAt;
        value = FText.mid(start, FAt - start);
      }
      record.Values << value;
      lastQuoted = quoted;
      if (FAt < FText.size() && FText[FAt] == comma) {
        ++FAt;
        sawComma = true;
        if (FAt < FText.size()) continue;
        // Only the file's last line can end without a line end: a comma at the very end.
        record.Values << QString();
        lastQuoted = false;
        break;
      }
      SkipLineEnd();
      break;
    }
    const bool blank =
        record.Values.size() == 1 && !lastQuoted && record.Values[0].trimmed().isEmpty();
    if (blank) continue;
    // The comma that ends a line of names is no value of its own.
    if (sawComma && !lastQuoted && record.Values.last().isEmpty()) record.Values.removeLast();
    return true;
  }
}

namespace {

// The next record, or the fault that stopped the reading, or, at the end of the file, a fault
// saying what is missing at the line after the last record read.
bool NextRecord(TCsvReader& reader, TCsvRecord& record, int lineAfter, const QString& missing,
                TCsvFault& fault) {
  if (reader.ReadRecord(record)) return true;
  return Fail(fault, reader.Failed() ? reader.Fault().Line : lineAfter,
              reader.Failed() ? reader.Fault().Reason : missing);
}

}  // namespace

bool ReadCsvHead(TCsvReader& reader, TCsvImport& import, TCsvFault& fault,
                 const TVariableNameCheck& usable) {
  using namespace records;
  import = TCsvImport();

  // The equation's field names and values.
  TCsvRecord names;
  if (!NextRecord(reader, names, reader.Line(),
                  QStringLiteral("the file ends before the names of the equation's fields"), fault))
    return false;
  if (names.Values.size() == 1 && names.Values[0].startsWith(QString(Header::FileName)) &&
      names.Values[0].size() > Header::FileName.size() &&
      IsForeignSeparator(names.Values[0][Header::FileName.size()]))
    return Fail(fault, names.Line, ForeignSeparatorFault(names.Values[0][Header::FileName.size()]));
  if (names.Values.isEmpty() || names.Values[0] != Header::FileName)
    return Fail(fault, names.Line,
                QStringLiteral("the names of the equation's fields must begin with \"%1\"")
                    .arg(QString(Header::FileName)));
  const qsizetype descAt = names.Values.indexOf(QString(Header::FileDesc));
  const qsizetype formulaAt = names.Values.indexOf(QString(Header::Equation));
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
  TCsvRecord values;
  if (!NextRecord(reader, values, names.Line + 1,
                  QStringLiteral("the file ends before the equation's values"), fault))
    return false;
  if (values.Values.size() != names.Values.size())
    return Fail(fault, values.Line,
                QStringLiteral("the equation has %1 values where line %2 names %3 fields")
                    .arg(values.Values.size())
                    .arg(names.Line)
                    .arg(names.Values.size()));
  const QVector<TFieldDef> headerFields = Header::Fields();
  for (const TTaken& t : taken) {
    const int size = FieldSize(headerFields, t.Field);
    if (values.Values[t.At].size() > size)
      return Fail(fault, values.Line,
                  QStringLiteral("the %1 is longer than %2 characters")
                      .arg(QLatin1String(t.What))
                      .arg(size));
  }
  if (totalAt >= 0 && !values.Values[totalAt].trimmed().isEmpty() &&
      !ReadExchangeNumber(values.Values[totalAt], import.Total))
    return Fail(fault, values.Line,
                QStringLiteral("the result \"%1\" is not a number").arg(values.Values[totalAt]));
  import.FileDesc = values.Values[descAt];
  import.Equation = values.Values[formulaAt];

  // The data table's column names: the variables, then Result.
  TCsvRecord columns;
  if (!NextRecord(reader, columns, values.Line + 1,
                  QStringLiteral("the file ends before the names of the data table's columns"),
                  fault))
    return false;
  const QStringList& columnNames = columns.Values;
  for (qsizetype c = 0; c < columnNames.size(); ++c) {
    const bool last = c == columnNames.size() - 1;
    const QString reason = ColumnNameFault(columnNames[c], last);
    if (!reason.isEmpty()) return Fail(fault, columns.Line, reason);
    if (usable && !(last && columnNames[c] == DataTable::Result) && !usable(columnNames[c]))
      return Fail(fault, columns.Line,
                  QStringLiteral("\"%1\" cannot name a variable of a formula").arg(columnNames[c]));
    for (qsizetype d = 0; d < c; ++d)
      if (columnNames[d].compare(columnNames[c], Qt::CaseInsensitive) == 0)
        return Fail(fault, columns.Line,
                    QStringLiteral("the name \"%1\" is given twice").arg(columnNames[c]));
  }
  const bool hasResult = columnNames.last() == DataTable::Result;
  import.Variables = columnNames.mid(0, columnNames.size() - (hasResult ? 1 : 0));
  import.Fields = DataTable::Fields(import.Variables);
  for (TFieldDef& field : import.Fields)
    if (field.DataType == TFieldType::ftFloat) field.Precision = kImportPrecision;
  import.Columns = columnNames;
  import.ColumnsLine = columns.Line;
  return true;
}

bool ReadCsvRows(TCsvReader& reader, TCsvImport& import,
                 const std::function<void(QVector<QVariant>&)>& take, TCsvFault& fault) {
  const qsizetype width = import.Columns.size();
  const qsizetype variables = import.Variables.size();
  TCsvRecord row;
  while (reader.ReadRecord(row)) {
    if (row.Values.size() != width)
      return Fail(fault, row.Line,
                  QStringLiteral("the row has %1 values where line %2 names %3 columns")
                      .arg(row.Values.size())
                      .arg(import.ColumnsLine)
                      .arg(width));
    QVector<QVariant> stored(import.Fields.size());
    for (qsizetype c = 0; c < width; ++c) {
      const QString& cell = row.Values[c];
      if (cell.trimmed().isEmpty()) continue;
      double number = 0;
      if (!ReadExchangeNumber(cell, number))
        return Fail(fault, row.Line,
                    QStringLiteral("the value \"%1\" of \"%2\" is not a number")
                        .arg(cell, import.Columns[c]));
      // Variable c goes into column c + 1; Result follows the variables.
      stored[c < variables ? c + 1 : variables + 1] = number;
    }
    if (import.FirstRow.isEmpty()) import.FirstRow = stored;
    take(stored);
  }
  if (reader.Failed()) return Fail(fault, reader.Fault().Line, reader.Fault().Reason);
  return true;
}

}  // namespace quillfer

// The comma-separated text that carries one equation with its data table between copies of the
// program: a marker line, the equation's field names and values, the data table's column names
// and one line per data row, every value in double quotes.
//
// The text is UTF-8 with CR LF line ends. Numbers are written in one locale-free form (a point
// as decimal separator, no grouping, the shortest text that reads back to the same number), so
// a file reads the same on every machine. A quote inside a value is doubled; commas and line
// breaks stay inside the quotes, so a value that holds them reads back whole. An empty value is
// written as "" and keeps its place, so no later value moves into its column.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

#include "app/platform/table_fields.h"

namespace quillfer {

class TTableStore;

// The first line of every file the program writes.
inline constexpr QLatin1String CsvMarker{"QUILLFER1"};

// -- numbers

// The exchange form of a number.
QString ExchangeNumber(double value);
// Reads the exchange form (blanks around it allowed, "inf" and "nan" too); false for any other
// text, including one written with a decimal comma or a thousands separator.
bool ReadExchangeNumber(const QString& text, double& value);

// -- writing

// The equation's part of a file: its field names and, in the same order, their values (text,
// numbers, or null for an empty field).
struct TCsvHeader {
  QStringList Names;
  QVector<QVariant> Values;
};

// The whole file: the marker, the header's names and values, the names of the table's columns
// from its second to its second-to-last, then those columns of every record, walked from the
// first in the table's current order. A record being edited is posted first, as moving would
// post it; the cursor returns to the record it was on.
QByteArray CsvFileText(const TCsvHeader& header, TTableStore& table);

// Writes the file's bytes to `path`; the file is replaced only once it has been written whole.
// Raises EInOutError when it cannot be.
void SaveCsvFile(const QString& path, const QByteArray& bytes);

// -- reading

// Where and why a file cannot be read.
struct TCsvFault {
  int Line = 0;  // 1-based line of the file
  QString Reason;
};

// The text of the file's bytes: UTF-8, with or without a byte order mark. False, naming the
// first line that is not UTF-8, for any other bytes.
bool DecodeCsvBytes(const QByteArray& bytes, QString& text, TCsvFault& fault);

// The file's first line, without its line end, and the text after it.
void SplitFirstLine(const QString& text, QString& first, QString& rest);

// One line of values; a quoted value may span several lines of the file.
struct TCsvRecord {
  int Line = 0;  // the line of the file the record starts on
  QStringList Values;
};

// Splits text into records; `firstLine` is the file line the text starts on. Lines that are
// blank are skipped; the comma that ends a line of names is not a value. False for a quoted
// value that is never closed or that is followed by anything but a comma or a line end.
bool SplitCsvRecords(const QString& text, int firstLine, std::vector<TCsvRecord>& records,
                     TCsvFault& fault);

// An equation read and checked whole from a file's text after its marker line.
struct TCsvImport {
  QString FileDesc;
  QString Equation;
  QStringList Variables;  // the names before the result column
  // The data table: ID, one float column per variable, Result, Date.
  QVector<TFieldDef> Fields;
  // One entry per field; ID and Date are left null for the table to fill.
  std::vector<QVector<QVariant>> Rows;
};

// Reads the equation's names and values, the column names and every row, checking as it goes:
// the equation's field names begin with "FileName" and include "FileDesc" and "Equation"; the
// values match the names in number and fit their fields; the column names are unique names of
// variables that a data table can hold, with "Result" only last; every row has one value per
// column, each empty or a number. A names line whose last name is not "Result" names variables
// only, and the table still gets its Result column. False with the first fault found.
bool ReadCsvImport(const QString& text, int firstLine, TCsvImport& import, TCsvFault& fault);

// Writes the import's data table to `path` at once: its rows numbered from 1 in file order and
// dated `made`. The rows are moved out of the import.
void WriteImportedTable(const QString& path, TCsvImport& import, const QDateTime& made);

}  // namespace quillfer

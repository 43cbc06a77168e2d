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
#include <QIODevice>
#include <QLatin1String>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "app/platform/table_fields.h"

namespace quillfer {

class TTableStore;

// The first line of every file the program writes.
inline constexpr QLatin1String CsvMarker{"QUILLFER1"};

// -- numbers

// The exchange form of a number.
QString ExchangeNumber(double value);
// Reads the exchange form of a number (blanks around it allowed): a finite number, or "inf",
// "-inf" or "nan" as the exchange form writes the values that are none, so that every value a
// table can hold reads back. False for any other text, including one written with a decimal
// comma or a thousands separator, a number too large for a double, and other spellings of
// infinities and NaN.
bool ReadExchangeNumber(const QString& text, double& value);

// -- writing

// The equation's part of a file: its field names and, in the same order, their values (text,
// numbers, or null for an empty field).
struct TCsvHeader {
  QStringList Names;
  QVector<QVariant> Values;
};

// The whole file: the marker, the header's names and values, the names of the table's columns
// from its second to its second-to-last, then those columns of every record in the table's
// current order. A record being edited is posted first; the cursor does not move.
QByteArray CsvFileText(const TCsvHeader& header, TTableStore& table);
// The same text written to `out` a piece at a time, reporting the records as it goes
// (row_progress.h). Raises EInOutError when it cannot be written.
void WriteCsv(QIODevice& out, const TCsvHeader& header, TTableStore& table);

// Writes the file's bytes to `path`; the file is replaced only once it has been written whole.
// Raises EInOutError when it cannot be.
void SaveCsvFile(const QString& path, const QByteArray& bytes);

// -- reading

// Where and why a file cannot be read.
struct TCsvFault {
  int Line = 0;  // 1-based line of the file
  QString Reason;
};

// One line of values; a quoted value may span several lines of the file.
struct TCsvRecord {
  int Line = 0;  // the line of the file the record starts on
  QStringList Values;
};

// Reads a file a line at a time, so that a file of any size takes only the memory of its
// longest record. Lines end with CR LF, LF or CR. The text is UTF-8, with or without a byte
// order mark; a line that is not, or a record longer than MaxRecordBytes, stops the reading
// with a fault naming its line.
class TCsvReader {
 public:
  static constexpr qsizetype MaxRecordBytes = 1 << 20;

  // Reads `device` from where it stands; `firstLine` is the number of its first line.
  explicit TCsvReader(QIODevice& device, int firstLine = 1);

  // The next line whole, without its line end. False at the end of the file or at a fault.
  bool ReadLine(QString& line);
  // The next record. Blank lines are skipped; the comma that ends a line of names is no value.
  // False at the end of the file or at a fault: a quoted value that is never closed or that is
  // followed by anything but a comma or a line end.
  bool ReadRecord(TCsvRecord& record);

  bool Failed() const { return FFault.Line > 0; }
  // The line of the file that the next record or line starts on.
  int Line() const { return FLine; }
  const TCsvFault& Fault() const { return FFault; }

 private:
  // Makes the next line of the file the text to read; false at the end or at a fault.
  bool FetchLine(int recordLine);
  bool Fail(int line, const QString& reason);
  // Steps over the line end at the read position and counts the line.
  void SkipLineEnd();

  QIODevice& FDevice;
  QStringDecoder FDecoder;
  QByteArray FBytes;
  QString FText;               // the text of the current line of the file, its line end included
  qsizetype FAt = 0;           // the read position in FText
  int FLine;                   // the file line of the read position
  qsizetype FRecordBytes = 0;  // bytes of the lines fetched for the record being read
  bool FEnd = false;
  TCsvFault FFault;
};

// An equation read and checked from a file after its marker line.
struct TCsvImport {
  QString FileDesc;
  QString Equation;
  double Total = 0.0;     // the file's EqntTotl; 0 when it has none
  QStringList Columns;    // the column names as the file gives them
  QStringList Variables;  // the names before the result column
  // The data table: ID, one float column per variable, Result, Date.
  QVector<TFieldDef> Fields;
  int ColumnsLine = 0;  // the line of the column names
  // The values of the first data row, one entry per field; empty when the file has no row.
  QVector<QVariant> FirstRow;
};

// Whether formulas can use a name as a variable's.
using TVariableNameCheck = std::function<bool(const QString&)>;

// Reads the equation's field names and values and the column names, checking them: the field
// names begin with "FileName" and include "FileDesc" and "Equation"; the values match the names
// in number and fit their fields, and EqntTotl is a number or empty; the column names are
// unique names of variables that a data table can hold (and that `usable`, when given, lets
// formulas use), with "Result" only last. A names line whose last name is not "Result" names
// variables only, and the table still gets its Result column. False with the first fault found.
bool ReadCsvHead(TCsvReader& reader, TCsvImport& import, TCsvFault& fault,
                 const TVariableNameCheck& usable = {});

// Reads the data rows after the head, checking each as it is read: one value per column, each
// empty or a number. Each row, one entry per field with ID and Date null, goes to `take`
// as soon as it is checked; the first one is kept in import.FirstRow too. False at the first
// faulty row.
bool ReadCsvRows(TCsvReader& reader, TCsvImport& import,
                 const std::function<void(QVector<QVariant>&)>& take, TCsvFault& fault);

}  // namespace quillfer

#include "app/platform/table_file_format.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <limits>

#include "app/platform/app_exceptions.h"
#include "app/platform/row_progress.h"

namespace quillfer {

namespace {

// More fields than any record layout has: a larger count means a damaged file.
constexpr int kMaxFields = 4096;

QVariant ReadValue(QDataStream& in, TFieldType t) {
  if (IsTextType(t)) {
    QString s;
    in >> s;
    return s;
  }
  if (IsIntegerType(t)) {
    qint64 v = 0;
    in >> v;
    return v;
  }
  if (t == TFieldType::ftFloat) {
    double v = 0;
    in >> v;
    return v;
  }
  if (t == TFieldType::ftBlob) {
    QByteArray v;
    in >> v;
    return v;
  }
  if (t == TFieldType::ftDateTime) {
    qint64 ms = 0;
    in >> ms;
    // Kept in UTC: the moment is the same, and making a local time looks up the time zone
    // for every value, which costs more than the rest of a record. Texts show local time.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
  }
  bool v = false;
  in >> v;
  return v;
}

void WriteValue(QDataStream& out, TFieldType t, const QVariant& v) {
  if (IsTextType(t))
    out << v.toString();
  else if (IsIntegerType(t))
    out << static_cast<qint64>(v.toLongLong());
  else if (t == TFieldType::ftFloat)
    out << v.toDouble();
  else if (t == TFieldType::ftBlob)
    out << v.toByteArray();
  else if (t == TFieldType::ftDateTime)
    out << static_cast<qint64>(v.toDateTime().toMSecsSinceEpoch());
  else
    out << v.toBool();
}

}  // namespace

TTableFileReader::TTableFileReader(const QString& fileName, const TLayoutCheck& checkLayout)
    : FFileName(fileName), FFile(fileName) {
  if (!FFile.open(QIODevice::ReadOnly))
    throw EDatabaseError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, FFile.errorString()));
  FIn.setDevice(&FFile);
  FIn.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  quint16 version = 0;
  FIn >> magic >> version;
  if (FIn.status() != QDataStream::Ok || magic != TableFileMagic)
    throw Bad(QStringLiteral("unknown format"));
  if (version != TableFileVersion) throw Bad(QStringLiteral("unsupported version %1").arg(version));

  qint32 fieldCount = 0;
  FIn >> fieldCount;
  if (FIn.status() != QDataStream::Ok || fieldCount <= 0 || fieldCount > kMaxFields)
    throw Bad(QStringLiteral("bad field count"));
  for (qint32 i = 0; i < fieldCount; ++i) {
    TFieldDef d;
    qint32 type = 0, size = 0, precision = 0;
    FIn >> d.Name >> type >> size >> precision;
    if (FIn.status() != QDataStream::Ok || d.Name.isEmpty() || type < 0 ||
        type > static_cast<qint32>(TFieldType::ftBoolean) || size < 0 || precision < 0)
      throw Bad(QStringLiteral("bad field definition"));
    d.DataType = static_cast<TFieldType>(type);
    d.Size = size;
    d.Precision = precision;
    FFieldDefs.push_back(d);
  }
  FIn >> FNextAutoInc >> FRowCount;
  if (FIn.status() != QDataStream::Ok || FNextAutoInc < 1 || FRowCount < 0)
    throw Bad(QStringLiteral("bad header"));
  if (checkLayout) checkLayout(FFieldDefs);
  // Every field of a record takes at least its presence byte.
  if (static_cast<qint64>(FRowCount) * fieldCount > FFile.size() - FFile.pos())
    throw Bad(QStringLiteral("it declares more records than it holds"));
}

EDatabaseError TTableFileReader::Bad(const QString& why) const {
  return EDatabaseError(QStringLiteral("File \"%1\" is not a table file: %2.").arg(FFileName, why));
}

bool TTableFileReader::Next(QVector<QVariant>& values) {
  if (FRead == FRowCount) {
    if (!FIn.atEnd()) throw Bad(QStringLiteral("it holds more than its records"));
    return false;
  }
  if (FRead % RowsPerReport == 0) ReportRows(FRead, FRowCount);
  const qsizetype fieldCount = FFieldDefs.size();
  values = QVector<QVariant>(fieldCount);
  for (qsizetype f = 0; f < fieldCount; ++f) {
    quint8 present = 0;
    FIn >> present;
    if (FIn.status() != QDataStream::Ok) throw Bad(QStringLiteral("truncated record"));
    if (!present) continue;
    values[f] = ReadValue(FIn, FFieldDefs[f].DataType);
    if (FIn.status() != QDataStream::Ok) throw Bad(QStringLiteral("truncated record"));
  }
  ++FRead;
  return true;
}

TTableFileContent ReadTableFile(const QString& fileName, const TLayoutCheck& checkLayout) {
  TTableFileReader reader(fileName, checkLayout);
  TTableFileContent content{reader.FieldDefs(), reader.NextAutoInc(), {}};
  QVector<QVariant> values;
  // Kept as they are read, never reserved ahead: a file from someone else may declare more.
  while (reader.Next(values)) content.Rows.push_back(std::move(values));
  return content;
}

QVector<TFieldDef> CheckTableFile(const QString& fileName, const TLayoutCheck& checkLayout) {
  TTableFileReader reader(fileName, checkLayout);
  QVector<QVariant> values;
  while (reader.Next(values)) {
  }
  return reader.FieldDefs();
}

void CopyTableFile(const QString& source, const QString& target, const TLayoutCheck& checkLayout) {
  TTableFileReader reader(source, checkLayout);
  TTableFileWriter writer(target, reader.FieldDefs(), reader.RowCount());
  QVector<QVariant> values;
  while (reader.Next(values)) writer.Append(values);
  writer.Commit(reader.NextAutoInc());
}

void WriteTableFile(const QString& fileName, const TTableFileContent& content) {
  TTableFileWriter writer(fileName, content.FieldDefs, static_cast<qint64>(content.Rows.size()));
  for (const QVector<QVariant>& values : content.Rows) writer.Append(values);
  writer.Commit(content.NextAutoInc);
}

TTableFileWriter::TTableFileWriter(const QString& fileName, const QVector<TFieldDef>& defs,
                                   qint64 expectedRows)
    : FFileName(fileName), FDefs(defs), FFile(fileName), FExpectedRows(expectedRows) {
  if (!FFile.open(QIODevice::WriteOnly))
    throw EInOutError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, FFile.errorString()));
  FOut.setDevice(&FFile);
  FOut.setVersion(QDataStream::Qt_6_0);
  FOut << TableFileMagic << TableFileVersion << static_cast<qint32>(FDefs.size());
  for (const TFieldDef& d : FDefs)
    FOut << d.Name << static_cast<qint32>(d.DataType) << static_cast<qint32>(d.Size)
         << static_cast<qint32>(d.Precision);
  // The counts are known only at the end; their place is kept and written by Commit.
  FCountsAt = FFile.pos();
  FOut << qint32(1) << qint32(0);
}

void TTableFileWriter::Append(const QVector<QVariant>& values) {
  if (FRows == std::numeric_limits<qint32>::max())
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". Too many records.").arg(FFileName));
  if (FRows % RowsPerReport == 0) ReportRows(FRows, std::max<qint64>(FExpectedRows, 0));
  for (int f = 0; f < FDefs.size(); ++f) {
    const QVariant& v = f < values.size() ? values[f] : QVariant();
    FOut << static_cast<quint8>(v.isNull() ? 0 : 1);
    if (!v.isNull()) WriteValue(FOut, FDefs[f].DataType, v);
  }
  ++FRows;
}

void TTableFileWriter::Commit(qint32 nextAutoInc) {
  bool written = FOut.status() == QDataStream::Ok && FFile.seek(FCountsAt);
  if (written) {
    FOut << nextAutoInc << FRows;
    written = FOut.status() == QDataStream::Ok;
  }
  if (!written || !FFile.commit())
    throw EInOutError(
        QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, FFile.errorString()));
}

}  // namespace quillfer

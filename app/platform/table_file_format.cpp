#include "app/platform/table_file_format.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <limits>

#include "app/platform/app_exceptions.h"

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
    return QDateTime::fromMSecsSinceEpoch(ms);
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

namespace {

// Reads the file; each record goes to `keep` as it is read, or nowhere when `keep` is empty.
TTableFileContent ReadRecords(const QString& fileName, const TLayoutCheck& checkLayout, bool keep) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EDatabaseError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  const auto bad = [&fileName](const QString& why) {
    return EDatabaseError(
        QStringLiteral("File \"%1\" is not a table file: %2.").arg(fileName, why));
  };
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  quint16 version = 0;
  in >> magic >> version;
  if (in.status() != QDataStream::Ok || magic != TableFileMagic)
    throw bad(QStringLiteral("unknown format"));
  if (version != TableFileVersion && version != TableFileOwnerVersion)
    throw bad(QStringLiteral("unsupported version %1").arg(version));

  TTableFileContent content;
  qint32 fieldCount = 0;
  in >> fieldCount;
  if (in.status() != QDataStream::Ok || fieldCount <= 0 || fieldCount > kMaxFields)
    throw bad(QStringLiteral("bad field count"));
  for (qint32 i = 0; i < fieldCount; ++i) {
    TFieldDef d;
    qint32 type = 0, size = 0, precision = 0;
    qint64 owner = 0;
    in >> d.Name >> type >> size >> precision;
    if (version == TableFileOwnerVersion) in >> owner;
    if (in.status() != QDataStream::Ok || d.Name.isEmpty() || type < 0 ||
        type > static_cast<qint32>(TFieldType::ftBoolean) || size < 0 || precision < 0 || owner < 0)
      throw bad(QStringLiteral("bad field definition"));
    d.DataType = static_cast<TFieldType>(type);
    d.Size = size;
    d.Precision = precision;
    d.Owner = owner;
    content.FieldDefs.push_back(d);
  }
  qint32 rowCount = 0;
  in >> content.NextAutoInc >> rowCount;
  if (in.status() != QDataStream::Ok || content.NextAutoInc < 1 || rowCount < 0)
    throw bad(QStringLiteral("bad header"));
  if (checkLayout) checkLayout(content.FieldDefs);
  // Every field of a record takes at least its presence byte.
  if (static_cast<qint64>(rowCount) * fieldCount > file.size() - file.pos())
    throw bad(QStringLiteral("it declares more records than it holds"));

  for (qint32 r = 0; r < rowCount; ++r) {
    QVector<QVariant> values(fieldCount);
    for (qint32 f = 0; f < fieldCount; ++f) {
      quint8 present = 0;
      in >> present;
      if (in.status() != QDataStream::Ok) throw bad(QStringLiteral("truncated record"));
      if (!present) continue;
      values[f] = ReadValue(in, content.FieldDefs[f].DataType);
      if (in.status() != QDataStream::Ok) throw bad(QStringLiteral("truncated record"));
    }
    if (keep) content.Rows.push_back(std::move(values));
  }
  if (!in.atEnd()) throw bad(QStringLiteral("it holds more than its records"));
  return content;
}

}  // namespace

TTableFileContent ReadTableFile(const QString& fileName, const TLayoutCheck& checkLayout) {
  return ReadRecords(fileName, checkLayout, true);
}

QVector<TFieldDef> CheckTableFile(const QString& fileName, const TLayoutCheck& checkLayout) {
  return ReadRecords(fileName, checkLayout, false).FieldDefs;
}

void ClearFieldOwners(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return;
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  quint16 version = 0;
  qint32 fieldCount = 0;
  in >> magic >> version >> fieldCount;
  if (in.status() != QDataStream::Ok || magic != TableFileMagic ||
      version != TableFileOwnerVersion || fieldCount <= 0 || fieldCount > kMaxFields)
    return;
  // Where each owner stands; written only once every definition has been read whole.
  std::vector<qint64> owners;
  for (qint32 i = 0; i < fieldCount; ++i) {
    QString name;
    qint32 type = 0, size = 0, precision = 0;
    qint64 owner = 0;
    in >> name >> type >> size >> precision;
    owners.push_back(file.pos());
    in >> owner;
    if (in.status() != QDataStream::Ok) return;
  }
  QDataStream out(&file);
  out.setVersion(QDataStream::Qt_6_0);
  for (const qint64 at : owners) {
    if (!file.seek(at)) return;
    out << qint64(0);
  }
}

void WriteTableFile(const QString& fileName, const TTableFileContent& content) {
  TTableFileWriter writer(fileName, content.FieldDefs);
  for (const QVector<QVariant>& values : content.Rows) writer.Append(values);
  writer.Commit(content.NextAutoInc);
}

TTableFileWriter::TTableFileWriter(const QString& fileName, const QVector<TFieldDef>& defs)
    : FFileName(fileName), FDefs(defs), FFile(fileName) {
  if (!FFile.open(QIODevice::WriteOnly))
    throw EInOutError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, FFile.errorString()));
  FOut.setDevice(&FFile);
  FOut.setVersion(QDataStream::Qt_6_0);
  const bool owned =
      std::any_of(FDefs.begin(), FDefs.end(), [](const TFieldDef& d) { return d.Owner != 0; });
  FOut << TableFileMagic << (owned ? TableFileOwnerVersion : TableFileVersion)
       << static_cast<qint32>(FDefs.size());
  for (const TFieldDef& d : FDefs) {
    FOut << d.Name << static_cast<qint32>(d.DataType) << static_cast<qint32>(d.Size)
         << static_cast<qint32>(d.Precision);
    if (owned) FOut << static_cast<qint64>(d.Owner);
  }
  // The counts are known only at the end; their place is kept and written by Commit.
  FCountsAt = FFile.pos();
  FOut << qint32(1) << qint32(0);
}

void TTableFileWriter::Append(const QVector<QVariant>& values) {
  if (FRows == std::numeric_limits<qint32>::max())
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". Too many records.").arg(FFileName));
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

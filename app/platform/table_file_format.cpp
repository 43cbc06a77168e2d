#include "app/platform/table_file_format.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/row_progress.h"

namespace quillfer {

namespace {

// More fields than any record layout has: a larger count means a damaged file.
constexpr int kMaxFields = 4096;

// Records are read and written through a buffer of this size, in the encoding QDataStream
// (version Qt 6.0, big-endian) gives each value, coded here directly: a stream call per value
// costs more than the rest of a record.
constexpr qsizetype kChunk = 256 * 1024;
constexpr quint32 kNullLength = 0xFFFFFFFF;

// Bytes gathered for the file: written in place at the end of a buffer that keeps its room.
struct TOut {
  QByteArray& Bytes;
  qsizetype& Filled;
  char* Room(qsizetype n) {
    if (Filled + n > Bytes.size()) Bytes.resize(std::max(2 * Bytes.size(), Filled + n));
    char* at = Bytes.data() + Filled;
    Filled += n;
    return at;
  }
  template <typename T>
  void Put(T value) {
    qToBigEndian(value, Room(sizeof(T)));
  }
};

void PutValue(TOut& out, TFieldType t, const QVariant& v) {
  // A value of the field's own type is written in place, without a copy of it.
  if (IsTextType(t)) {
    const bool text = v.typeId() == QMetaType::QString;
    const QString converted = text ? QString() : v.toString();
    const QString& s = text ? *static_cast<const QString*>(v.constData()) : converted;
    if (s.isNull()) return out.Put<quint32>(kNullLength);
    out.Put<quint32>(static_cast<quint32>(s.size() * 2));
    qToBigEndian<quint16>(s.utf16(), s.size(), out.Room(s.size() * 2));
  } else if (IsIntegerType(t)) {
    out.Put<qint64>(v.toLongLong());
  } else if (t == TFieldType::ftFloat) {
    out.Put<quint64>(std::bit_cast<quint64>(v.toDouble()));
  } else if (t == TFieldType::ftBlob) {
    const bool own = v.typeId() == QMetaType::QByteArray;
    const QByteArray converted = own ? QByteArray() : v.toByteArray();
    const QByteArray& bytes = own ? *static_cast<const QByteArray*>(v.constData()) : converted;
    if (bytes.isNull()) return out.Put<quint32>(kNullLength);
    out.Put<quint32>(static_cast<quint32>(bytes.size()));
    std::memcpy(out.Room(bytes.size()), bytes.constData(), static_cast<size_t>(bytes.size()));
  } else if (t == TFieldType::ftDateTime) {
    out.Put<qint64>(v.toDateTime().toMSecsSinceEpoch());
  } else {
    out.Put<qint8>(v.toBool() ? 1 : 0);
  }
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
  if (version != TableFileVersion && version != TableFileOwnerVersion)
    throw Bad(QStringLiteral("unsupported version %1").arg(version));

  qint32 fieldCount = 0;
  FIn >> fieldCount;
  if (FIn.status() != QDataStream::Ok || fieldCount <= 0 || fieldCount > kMaxFields)
    throw Bad(QStringLiteral("bad field count"));
  for (qint32 i = 0; i < fieldCount; ++i) {
    TFieldDef d;
    qint32 type = 0, size = 0, precision = 0;
    qint64 owner = 0;
    FIn >> d.Name >> type >> size >> precision;
    if (version == TableFileOwnerVersion) FIn >> owner;
    if (FIn.status() != QDataStream::Ok || d.Name.isEmpty() || type < 0 ||
        type > static_cast<qint32>(TFieldType::ftBoolean) || size < 0 || precision < 0 || owner < 0)
      throw Bad(QStringLiteral("bad field definition"));
    d.DataType = static_cast<TFieldType>(type);
    d.Size = size;
    d.Precision = precision;
    d.Owner = owner;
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

const char* TTableFileReader::Take(qint64 bytes) {
  if (FChunk.size() - FAt < bytes) {
    // What is left of the chunk moves to its front, and the file fills the rest.
    FChunk.remove(0, FAt);
    FAt = 0;
    if (bytes > FFile.size() - FFile.pos() + FChunk.size())
      throw Bad(QStringLiteral("truncated record"));
    const qsizetype kept = FChunk.size();
    const qint64 wanted = std::max<qint64>(kChunk, bytes - kept);
    FChunk.resize(kept + wanted);
    const qint64 read = FFile.read(FChunk.data() + kept, wanted);
    FChunk.resize(kept + std::max<qint64>(read, 0));
    if (FChunk.size() < bytes) throw Bad(QStringLiteral("truncated record"));
  }
  const char* at = FChunk.constData() + FAt;
  FAt += bytes;
  return at;
}

void TTableFileReader::CheckValueLength(quint32 length) const {
  if (FMaxValueBytes > 0 && length > FMaxValueBytes)
    throw Bad(QStringLiteral("a value of %1 bytes is longer than %2 bytes")
                  .arg(length)
                  .arg(FMaxValueBytes));
}

template <typename T>
T TTableFileReader::Get() {
  return qFromBigEndian<T>(Take(sizeof(T)));
}

QVariant TTableFileReader::GetValue(TFieldType t) {
  if (IsTextType(t)) {
    const quint32 length = Get<quint32>();
    if (length == kNullLength) return QString();
    if (length % 2 != 0) throw Bad(QStringLiteral("truncated record"));
    CheckValueLength(length);
    const char* bytes = Take(length);
    QString s(length / 2, Qt::Uninitialized);
    qFromBigEndian<quint16>(bytes, length / 2, s.data());
    return s;
  }
  if (IsIntegerType(t)) return Get<qint64>();
  if (t == TFieldType::ftFloat) return std::bit_cast<double>(Get<quint64>());
  if (t == TFieldType::ftBlob) {
    const quint32 length = Get<quint32>();
    if (length == kNullLength) return QByteArray();
    CheckValueLength(length);
    return QByteArray(Take(length), length);
  }
  // Kept in UTC: the moment is the same, and making a local time looks up the time zone for
  // every value, which costs more than the rest of a record. Texts show local time.
  if (t == TFieldType::ftDateTime) return QDateTime::fromMSecsSinceEpoch(Get<qint64>(), Qt::UTC);
  return Get<qint8>() != 0;
}

bool TTableFileReader::RecordFollows() {
  if (FRead == FRowCount) {
    if (FAt < FChunk.size() || !FFile.atEnd())
      throw Bad(QStringLiteral("it holds more than its records"));
    return false;
  }
  if (FRead % RowsPerReport == 0) ReportRows(FRead, FRowCount);
  return true;
}

bool TTableFileReader::NextWords(std::vector<quint8>& present, std::vector<quint64>& words,
                                 QVector<QVariant>& others) {
  if (!RecordFollows()) return false;
  const qsizetype fieldCount = FFieldDefs.size();
  present.assign(static_cast<size_t>(fieldCount), 0);
  words.assign(static_cast<size_t>(fieldCount), 0);
  others.resize(fieldCount);
  for (qsizetype f = 0; f < fieldCount; ++f) {
    const size_t at = static_cast<size_t>(f);
    const TFieldType t = FFieldDefs[f].DataType;
    const bool held = Get<quint8>() != 0;
    present[at] = held ? 1 : 0;
    const bool inWords = !IsTextType(t) && t != TFieldType::ftBlob;
    if (!inWords) {
      others[f] = held ? GetValue(t) : QVariant();
    } else if (held) {
      // The words as the file holds them: 8 bytes for a number or a date-time, one for a
      // Boolean.
      if (t == TFieldType::ftBoolean)
        words[at] = Get<qint8>() != 0 ? 1 : 0;
      else
        words[at] = Get<quint64>();
    }
  }
  ++FRead;
  return true;
}

bool TTableFileReader::Next(QVector<QVariant>& values) {
  if (!RecordFollows()) return false;
  const qsizetype fieldCount = FFieldDefs.size();
  values.resize(fieldCount);
  for (qsizetype f = 0; f < fieldCount; ++f)
    values[f] = Get<quint8>() ? GetValue(FFieldDefs[f].DataType) : QVariant();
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

void TTableFileWriter::BeginRecord() {
  if (FRows == std::numeric_limits<qint32>::max())
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". Too many records.").arg(FFileName));
  if (FRows % RowsPerReport == 0) ReportRows(FRows, std::max<qint64>(FExpectedRows, 0));
}

void TTableFileWriter::EndRecord() {
  ++FRows;
  if (FFilled >= kChunk) Flush();
}

void TTableFileWriter::Append(const QVector<QVariant>& values) {
  BeginRecord();
  TOut out{FBuffer, FFilled};
  for (int f = 0; f < FDefs.size(); ++f) {
    const QVariant& v = f < values.size() ? values[f] : QVariant();
    out.Put<quint8>(v.isNull() ? 0 : 1);
    if (!v.isNull()) PutValue(out, FDefs[f].DataType, v);
  }
  EndRecord();
}

void TTableFileWriter::AppendWords(const quint8* present, const quint64* words,
                                   const QVariant* const* others) {
  BeginRecord();
  TOut out{FBuffer, FFilled};
  for (int f = 0; f < FDefs.size(); ++f) {
    const TFieldType type = FDefs[f].DataType;
    out.Put<quint8>(present[f] ? 1 : 0);
    if (!present[f]) continue;
    if (IsTextType(type) || type == TFieldType::ftBlob)
      PutValue(out, type, *others[f]);
    else if (type == TFieldType::ftBoolean)
      out.Put<qint8>(words[f] != 0 ? 1 : 0);
    else
      out.Put<quint64>(words[f]);  // an integer, a float's bits or a date-time's milliseconds
  }
  EndRecord();
}

void TTableFileWriter::Flush() {
  if (FFilled == 0) return;
  if (FFile.write(FBuffer.constData(), FFilled) != FFilled) throw WriteFailed();
  FFilled = 0;
}

void TTableFileWriter::Commit(qint32 nextAutoInc) {
  Flush();
  bool written = FOut.status() == QDataStream::Ok && FFile.seek(FCountsAt);
  if (written) {
    FOut << nextAutoInc << FRows;
    // Flushed while open: a commit that fails discards the file first.
    written = FOut.status() == QDataStream::Ok && FFile.flush();
  }
  if (!written || !FFile.commit()) throw WriteFailed();
}

EInOutError TTableFileWriter::WriteFailed() const {
  // Told now, while what was written still takes its room: once it is discarded, a disk that was
  // full may look roomy.
  return EInOutError(QStringLiteral("Cannot write file \"%1\". %2")
                         .arg(FFileName, WriteErrorReason(QFileInfo(FFileName).absolutePath(),
                                                          FFile.errorString())));
}

}  // namespace quillfer

#include "app/platform/table_file_format.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/file_state.h"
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

// A block of changes: its start mark, the length of what it carries, what it carries, the
// checksum of that, and a trailer: where the blocks begin, where this block begins and the end
// mark. The trailer at the end of a file finds its blocks without reading its records.
constexpr quint32 kBlockMagic = 0x51464342;     // "QFCB"
constexpr quint32 kBlockEndMagic = 0x51464345;  // "QFCE"
constexpr qint64 kTrailer = 8 + 8 + 4;
constexpr qint64 kBlockHead = 4 + 8;
constexpr qint64 kBlockOverhead = kBlockHead + 8 + kTrailer;
// A seal is a first block that removes two keys no record has (keys are never negative): this
// mark, then the hash of the bytes before the block with its top bit set.
constexpr qint64 kSealMark = std::numeric_limits<qint64>::min();
qint64 SealOf(quint64 hash) {
  const qint64 seal = static_cast<qint64>(hash | (quint64(1) << 63));
  return seal == kSealMark ? seal + 1 : seal;
}
// Where a seal's hash stands in its block: after the block's head, the next auto-increment
// number, the count of keys and the mark.
constexpr qint64 kSealHashAt = kBlockHead + 4 + 4 + 8;
// A seal that tells its runs of records goes on after its hash with a mark, where the head ends,
// the count of records, the hash of the head, then (under the second mark) how many records a
// run holds, then per run where it ends and its hash. Numbers are kept with their top bit set:
// like the hashes, keys no record has. Under the first mark every run held OlderSealRunRecords.
constexpr qint64 kSealRunsMark = kSealMark + 0x52554E53;       // "RUNS"
constexpr qint64 kSealSizedRunsMark = kSealMark + 0x52554E4C;  // "RUNL"
constexpr qint64 kSealRowsAt = 4;                              // the key of the count of records
constexpr qint64 kSealRunLengthAt = 6;                         // the key after the head's hash
// The key of the first run's end under each mark.
constexpr qint64 SealRunsAt(qint64 mark) {
  return mark == kSealSizedRunsMark ? kSealRunLengthAt + 1 : kSealRunLengthAt;
}
// After the runs, a copy of the head: this mark, its length, then its bytes seven to a key. The
// mark reads as no run's end to a reader that knows no copy (it ends before any record).
constexpr qint64 kSealHeadMark = kSealMark + 1;
constexpr int kHeadBytesPerKey = 7;
constexpr qint64 Tagged(qint64 n) { return n | kSealMark; }
constexpr qint64 Untagged(qint64 key) { return key & ~kSealMark; }
// The memory a key changed by the blocks takes besides its values: its entry and its place in
// the lookup.
constexpr qint64 kChangeBytes = 64;

// FNV-1a, carried on from h over more bytes.
constexpr quint64 kChecksumStart = 0xcbf29ce484222325ULL;
quint64 ChecksumOn(quint64 h, const char* bytes, qint64 size) {
  for (qint64 i = 0; i < size; ++i) {
    h ^= static_cast<quint8>(bytes[i]);
    h *= 0x100000001b3ULL;
  }
  return h;
}
quint64 Checksum(const char* bytes, qint64 size) { return ChecksumOn(kChecksumStart, bytes, size); }

// The hash of a table file's head, its version left out: it changes once blocks follow.
quint64 HeadHash(QByteArray head) {
  for (qsizetype i = 4; i < 6 && i < head.size(); ++i) head[i] = 0;
  return Checksum(head.constData(), head.size());
}

// Runs of records, each by where it ends and the checksum of its bytes.
using TRecordRuns = std::vector<std::pair<qint64, quint64>>;

// A block ends short of what it declares.
struct TShortBlock {};

// Bytes of a block, read in place.
struct TIn {
  const char* At;
  const char* End;
  const char* Take(qint64 n) {
    if (n < 0 || End - At < n) throw TShortBlock{};
    const char* at = At;
    At += n;
    return at;
  }
  template <typename T>
  T Get() {
    return qFromBigEndian<T>(Take(sizeof(T)));
  }
};

QVariant BlockValue(TIn& in, TFieldType t) {
  if (IsTextType(t)) {
    const quint32 length = in.Get<quint32>();
    if (length == kNullLength) return QString();
    if (length % 2 != 0) throw TShortBlock{};
    const char* bytes = in.Take(length);
    QString s(length / 2, Qt::Uninitialized);
    qFromBigEndian<quint16>(bytes, length / 2, s.data());
    return s;
  }
  if (IsIntegerType(t)) return in.Get<qint64>();
  if (t == TFieldType::ftFloat) return std::bit_cast<double>(in.Get<quint64>());
  if (t == TFieldType::ftBlob) {
    const quint32 length = in.Get<quint32>();
    if (length == kNullLength) return QByteArray();
    return QByteArray(in.Take(length), length);
  }
  if (t == TFieldType::ftDateTime) return QDateTime::fromMSecsSinceEpoch(in.Get<qint64>(), Qt::UTC);
  return in.Get<qint8>() != 0;
}

// A value as NextWords gives it.
quint64 WordOf(TFieldType t, const QVariant& v) {
  if (IsIntegerType(t)) return static_cast<quint64>(v.toLongLong());
  if (t == TFieldType::ftFloat) return std::bit_cast<quint64>(v.toDouble());
  if (t == TFieldType::ftDateTime) return static_cast<quint64>(v.toDateTime().toMSecsSinceEpoch());
  return v.toBool() ? 1 : 0;
}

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

QByteArray EncodeTableHead(const QVector<TFieldDef>& defs, qint32 nextAutoInc, qint32 rows) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  const bool owned =
      std::any_of(defs.begin(), defs.end(), [](const TFieldDef& d) { return d.Owner != 0; });
  out << TableFileMagic << (owned ? TableFileOwnerVersion : TableFileVersion)
      << static_cast<qint32>(defs.size());
  for (const TFieldDef& d : defs) {
    out << d.Name << static_cast<qint32>(d.DataType) << static_cast<qint32>(d.Size)
        << static_cast<qint32>(d.Precision);
    if (owned) out << static_cast<qint64>(d.Owner);
  }
  out << nextAutoInc << rows;
  return bytes;
}

int TableKeyField(const QVector<TFieldDef>& defs) {
  for (int f = 0; f < defs.size(); ++f)
    if (defs[f].DataType == TFieldType::ftAutoInc) return f;
  return -1;
}

namespace {

// The trailer at the end of the file, when it ends with a block: where the blocks begin and
// where the last one begins. False when the file does not end so.
bool ReadTrailer(QFile& file, qint64 headEnd, qint64& baseEnd, qint64& lastStart) {
  const qint64 size = file.size();
  if (size - headEnd < kBlockOverhead || !file.seek(size - kTrailer)) return false;
  const QByteArray trailer = file.read(kTrailer);
  if (trailer.size() != kTrailer) return false;
  baseEnd = qFromBigEndian<qint64>(trailer.constData());
  lastStart = qFromBigEndian<qint64>(trailer.constData() + 8);
  return qFromBigEndian<quint32>(trailer.constData() + 16) == kBlockEndMagic &&
         baseEnd >= headEnd && lastStart >= baseEnd && lastStart <= size - kBlockOverhead;
}

}  // namespace

TTableFileExtent TableFileExtent(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EDatabaseError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  qint64 baseEnd = 0, lastStart = 0;
  const qint64 size = file.size();
  if (!ReadTrailer(file, 0, baseEnd, lastStart)) return {size, size, size, false};
  // A seal first: its length follows its mark, and the mark of its runs its hash; under the mark
  // of sized runs, the count of records and the length of a run.
  const auto keyAt = [](qint64 i) { return kSealHashAt - 8 + 8 * i; };
  const QByteArray head =
      file.seek(baseEnd) ? file.read(keyAt(kSealRunLengthAt + 1)) : QByteArray();
  const auto key = [&head, &keyAt](qint64 i) {
    return qFromBigEndian<qint64>(head.constData() + keyAt(i));
  };
  const bool sealed = head.size() >= kSealHashAt &&
                      qFromBigEndian<quint32>(head.constData()) == kBlockMagic &&
                      key(0) == kSealMark;
  const qint64 sealLength =
      sealed ? static_cast<qint64>(qFromBigEndian<quint64>(head.constData() + 4)) : 0;
  // Runs of another length than this build gives the count (an import that did not know its
  // count sealed small tables with the longest runs) are sealed anew at the next save.
  const bool runs = sealed && head.size() == keyAt(kSealRunLengthAt + 1) &&
                    key(2) == kSealSizedRunsMark &&
                    Untagged(key(kSealRunLengthAt)) == SealRunRecords(Untagged(key(kSealRowsAt)));
  return {baseEnd, size, sealed ? std::min(size, baseEnd + kBlockOverhead + sealLength) : baseEnd,
          runs};
}

QByteArray EncodeChangeBlock(const QVector<TFieldDef>& defs, const TTableChanges& changes,
                             qint64 baseEnd, qint64 size) {
  QByteArray bytes;
  qsizetype filled = 0;
  TOut out{bytes, filled};
  out.Put<quint32>(kBlockMagic);
  out.Put<quint64>(0);  // the length, once known
  out.Put<qint32>(changes.NextAutoInc);
  out.Put<quint32>(static_cast<quint32>(changes.Removed.size()));
  for (const qint64 key : changes.Removed) out.Put<qint64>(key);
  out.Put<quint32>(static_cast<quint32>(changes.Put.size()));
  for (const QVector<QVariant>& values : changes.Put) {
    for (int f = 0; f < defs.size(); ++f) {
      const QVariant& v = f < values.size() ? values[f] : QVariant();
      out.Put<quint8>(v.isNull() ? 0 : 1);
      if (!v.isNull()) PutValue(out, defs[f].DataType, v);
    }
  }
  const qint64 length = filled - kBlockHead;
  qToBigEndian<quint64>(static_cast<quint64>(length), bytes.data() + 4);
  out.Put<quint64>(Checksum(bytes.constData() + kBlockHead, length));
  out.Put<qint64>(baseEnd);
  out.Put<qint64>(size);
  out.Put<quint32>(kBlockEndMagic);
  bytes.resize(filled);
  return bytes;
}

TTableFileReader::TTableFileReader(const QString& fileName, const TLayoutCheck& checkLayout,
                                   const TTableReadLimits& limits,
                                   const std::function<void(qint64 bytes)>& checked)
    : FFileName(fileName), FFile(fileName), FLimits(limits), FChecked(checked) {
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
  if (TableVersionIsNewer(version))
    throw ENewerTableFile(
        QStringLiteral("File \"%1\" is not a table file: written by a newer version (%2)")
            .arg(FFileName)
            .arg(version));
  if (version < TableFileVersion || version > TableFileNewestVersion)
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
    if (TableVersionHasOwners(version)) FIn >> owner;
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
  const qint64 headEnd = FFile.pos();
  ReadBlocks(headEnd);
  // Every field of a record takes at least its presence byte.
  if (static_cast<qint64>(FRowCount) * fieldCount > FBaseEnd - headEnd)
    throw Bad(QStringLiteral("it declares more records than it holds"));
}

void TTableFileReader::ReadBlocks(qint64 headEnd) {
  FBaseEnd = FFile.size();
  qint64 baseEnd = 0, lastStart = 0;
  const bool blocks = ReadTrailer(FFile, headEnd, baseEnd, lastStart);
  if (!FFile.seek(headEnd)) throw Bad(QStringLiteral("truncated header"));
  // A file that does not end with a whole block is read as records alone: bytes after them
  // (a block cut short) make it damaged.
  if (!blocks) return;
  FKeyField = TableKeyField(FFieldDefs);
  if (FKeyField < 0) throw Bad(QStringLiteral("changes to a table without keys"));
  // A file from someone else is refused before more is read than its limit allows.
  HoldChange(FFile.size() - baseEnd);
  if (!FFile.seek(baseEnd)) throw Bad(QStringLiteral("damaged changes"));
  const QByteArray bytes = FFile.read(FFile.size() - baseEnd);
  if (bytes.size() != FFile.size() - baseEnd || !FFile.seek(headEnd))
    throw Bad(QStringLiteral("damaged changes"));
  // Every block is checked before any is applied.
  std::vector<std::pair<qint64, qint64>> payloads;
  qint64 at = 0;
  qint64 last = -1;
  while (at < bytes.size()) {
    const char* block = bytes.constData() + at;
    const qint64 left = bytes.size() - at;
    if (left < kBlockOverhead || qFromBigEndian<quint32>(block) != kBlockMagic)
      throw Bad(QStringLiteral("damaged changes"));
    const quint64 length = qFromBigEndian<quint64>(block + 4);
    if (length > static_cast<quint64>(left - kBlockOverhead))
      throw Bad(QStringLiteral("damaged changes"));
    const qint64 n = static_cast<qint64>(length);
    const char* tail = block + kBlockHead + n;
    if (qFromBigEndian<quint64>(tail) != Checksum(block + kBlockHead, n) ||
        qFromBigEndian<qint64>(tail + 8) != baseEnd ||
        qFromBigEndian<qint64>(tail + 16) != baseEnd + at ||
        qFromBigEndian<quint32>(tail + 24) != kBlockEndMagic)
      throw Bad(QStringLiteral("damaged changes"));
    payloads.emplace_back(at + kBlockHead, n);
    last = baseEnd + at;
    at += kBlockOverhead + n;
  }
  if (last != lastStart) throw Bad(QStringLiteral("damaged changes"));
  // A sealed file: everything before its blocks is what was written.
  const char* first = bytes.constData() + payloads.front().first;  // there is one at least
  if (payloads.front().second >= 4 + 4 + 16 && qFromBigEndian<quint32>(first + 4) >= 2 &&
      qFromBigEndian<qint64>(first + 8) == kSealMark) {
    quint64 hash = 0;
    if (!HashFileBytes(FFile, baseEnd, true, hash, FChecked) ||
        SealOf(hash) != qFromBigEndian<qint64>(first + 16))
      throw Bad(QStringLiteral("damaged records"));
    if (!FFile.seek(headEnd)) throw Bad(QStringLiteral("damaged records"));
  }
  try {
    for (const auto& [start, n] : payloads)
      DecodeBlock(bytes.constData() + start, bytes.constData() + start + n);
  } catch (const TShortBlock&) {
    throw Bad(QStringLiteral("damaged changes"));
  }
  FBaseEnd = baseEnd;
}

void TTableFileReader::HoldChange(qint64 bytes) {
  FChangeBytes += bytes;
  if (FLimits.MaxChangeBytes > 0 && FChangeBytes > FLimits.MaxChangeBytes)
    throw Bad(QStringLiteral("its changes take more than %1 bytes").arg(FLimits.MaxChangeBytes));
}

void TTableFileReader::DecodeBlock(const char* at, const char* end) {
  TIn in{at, end};
  const qint32 next = in.Get<qint32>();
  if (next < 1) throw TShortBlock{};
  FNextAutoInc = next;
  const auto change = [this](qint64 key) -> TChange& {
    const auto found = FChangeOf.constFind(key);
    if (found != FChangeOf.constEnd()) return FChanges[found.value()];
    HoldChange(kChangeBytes);
    FChangeOf.insert(key, FChanges.size());
    FChanges.push_back({key, false, false, false, {}});
    return FChanges.back();
  };
  const quint32 removed = in.Get<quint32>();
  if (removed > static_cast<quint64>(end - in.At) / 8) throw TShortBlock{};
  for (quint32 i = 0; i < removed; ++i) {
    TChange& c = change(in.Get<qint64>());
    c.Removed = true;
    c.Values.clear();
  }
  const quint32 put = in.Get<quint32>();
  const qsizetype fieldCount = FFieldDefs.size();
  // Every field of a record takes at least its presence byte.
  if (put > static_cast<quint64>(end - in.At) / static_cast<quint64>(fieldCount))
    throw TShortBlock{};
  for (quint32 i = 0; i < put; ++i) {
    HoldChange(fieldCount * static_cast<qint64>(sizeof(QVariant)));
    QVector<QVariant> values(fieldCount);
    for (qsizetype f = 0; f < fieldCount; ++f)
      if (in.Get<quint8>() != 0) {
        const TFieldType t = FFieldDefs[f].DataType;
        // A text's or blob's length is checked before its bytes are taken.
        if (IsTextType(t) || t == TFieldType::ftBlob) {
          const char* length = in.At;
          const quint32 bytes = in.Get<quint32>();
          in.At = length;
          if (bytes != kNullLength) {
            CheckValueLength(bytes);
            HoldChange(bytes);
          }
        }
        values[f] = BlockValue(in, t);
      }
    if (values[FKeyField].isNull()) throw TShortBlock{};
    const qint64 key = values[FKeyField].toLongLong();
    TChange* c = &change(key);
    if (c->Removed) {
      HoldChange(kChangeBytes);
      FChangeOf.insert(key, FChanges.size());
      FChanges.push_back({key, false, false, true, {}});
      c = &FChanges.back();
    }
    c->Values = std::move(values);
    if (FPutCount < std::numeric_limits<qint32>::max() - FRowCount) ++FPutCount;
  }
  if (in.At != end) throw TShortBlock{};
}

bool TTableFileReader::Apply(QVector<QVariant>& values) {
  if (FChanges.empty() || values[FKeyField].isNull()) return true;
  const auto found = FChangeOf.constFind(values[FKeyField].toLongLong());
  if (found == FChangeOf.constEnd()) return true;
  TChange& c = FChanges[found.value()];
  if (c.Given) return true;  // a key twice among the records: the first takes the change
  if (c.AfterRemoval) return false;
  c.Given = true;
  if (c.Removed) return false;
  values = c.Values;
  return true;
}

bool TTableFileReader::NextPut(QVector<QVariant>& values) {
  while (FNextPut < FChanges.size()) {
    TChange& c = FChanges[FNextPut++];
    if (c.Given || c.Removed) continue;
    c.Given = true;
    values = c.Values;
    return true;
  }
  return false;
}

EDatabaseError TTableFileReader::Bad(const QString& why) const {
  return EDatabaseError(QStringLiteral("File \"%1\" is not a table file: %2.").arg(FFileName, why));
}

const char* TTableFileReader::Take(qint64 bytes) {
  if (FChunk.size() - FAt < bytes) {
    // What is left of the chunk moves to its front, and the file fills the rest.
    FChunk.remove(0, FAt);
    FAt = 0;
    if (bytes > FBaseEnd - FFile.pos() + FChunk.size())
      throw Bad(QStringLiteral("truncated record"));
    const qsizetype kept = FChunk.size();
    const qint64 wanted =
        std::min<qint64>(std::max<qint64>(kChunk, bytes - kept), FBaseEnd - FFile.pos());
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
  if (FLimits.MaxValueBytes > 0 && length > FLimits.MaxValueBytes)
    throw Bad(QStringLiteral("a value of %1 bytes is longer than %2 bytes")
                  .arg(length)
                  .arg(FLimits.MaxValueBytes));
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
    // A block begins there whose end is gone: the file was cut short after its records.
    if (FAt + 4 <= FChunk.size() &&
        qFromBigEndian<quint32>(FChunk.constData() + FAt) == kBlockMagic)
      throw Bad(QStringLiteral("truncated changes"));
    if (FAt < FChunk.size() || FFile.pos() != FBaseEnd)
      throw Bad(QStringLiteral("it holds more than its records"));
    return false;
  }
  if (FRead % RowsPerReport == 0) ReportRows(FRead, FRowCount);
  return true;
}

namespace {

// Empties a record's buffers for fieldCount fields: nothing present, no words, no values.
void ClearRecordBuffers(qsizetype fieldCount, std::vector<quint8>& present,
                        std::vector<quint64>& words, QVector<QVariant>& others) {
  present.assign(static_cast<size_t>(fieldCount), 0);
  words.assign(static_cast<size_t>(fieldCount), 0);
  others.resize(fieldCount);
}

}  // namespace

void TTableFileReader::ToWords(const QVector<QVariant>& values, std::vector<quint8>& present,
                               std::vector<quint64>& words, QVector<QVariant>& others) const {
  const qsizetype fieldCount = FFieldDefs.size();
  ClearRecordBuffers(fieldCount, present, words, others);
  for (qsizetype f = 0; f < fieldCount; ++f) {
    const size_t at = static_cast<size_t>(f);
    const TFieldType t = FFieldDefs[f].DataType;
    const QVariant& v = values[f];
    present[at] = v.isNull() ? 0 : 1;
    if (IsTextType(t) || t == TFieldType::ftBlob)
      others[f] = v;
    else if (!v.isNull())
      words[at] = WordOf(t, v);
  }
}

bool TTableFileReader::NextWords(std::vector<quint8>& present, std::vector<quint64>& words,
                                 QVector<QVariant>& others) {
  const qsizetype fieldCount = FFieldDefs.size();
  for (;;) {
    if (!RecordFollows()) {
      QVector<QVariant> values;
      if (!NextPut(values)) return false;
      ToWords(values, present, words, others);
      return true;
    }
    ClearRecordBuffers(fieldCount, present, words, others);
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
    if (FChanges.empty()) return true;
    const qint64 key = static_cast<qint64>(words[static_cast<size_t>(FKeyField)]);
    const auto found = FChangeOf.constFind(key);
    if (!present[static_cast<size_t>(FKeyField)] || found == FChangeOf.constEnd() ||
        FChanges[found.value()].Given)
      return true;
    TChange& c = FChanges[found.value()];
    if (c.AfterRemoval) continue;
    c.Given = true;
    if (c.Removed) continue;
    ToWords(c.Values, present, words, others);
    return true;
  }
}

bool TTableFileReader::Next(QVector<QVariant>& values) {
  const qsizetype fieldCount = FFieldDefs.size();
  for (;;) {
    if (!RecordFollows()) return NextPut(values);
    values.resize(fieldCount);
    for (qsizetype f = 0; f < fieldCount; ++f)
      values[f] = Get<quint8>() ? GetValue(FFieldDefs[f].DataType) : QVariant();
    ++FRead;
    if (Apply(values)) return true;
  }
}

TTableFileContent ReadTableFile(const QString& fileName, const TLayoutCheck& checkLayout,
                                const TTableReadLimits& limits) {
  TTableFileReader reader(fileName, checkLayout, limits);
  TTableFileContent content{reader.FieldDefs(), reader.NextAutoInc(), {}};
  QVector<QVariant> values;
  // Kept as they are read, never reserved ahead: a file from someone else may declare more.
  while (reader.Next(values)) content.Rows.push_back(std::move(values));
  return content;
}

QVector<TFieldDef> CheckTableFile(const QString& fileName, const TLayoutCheck& checkLayout,
                                  const TTableReadLimits& limits) {
  TTableFileReader reader(fileName, checkLayout, limits);
  QVector<QVariant> values;
  while (reader.Next(values)) {
  }
  return reader.FieldDefs();
}

namespace {

// The head of a table file as its bytes hold it; false when it does not read.
struct THead {
  quint16 Version = 0;
  QVector<TFieldDef> Defs;
  qint32 NextAutoInc = 1;
  qint32 RowCount = 0;
  qint64 End = 0;
};
bool ReadHead(const QByteArray& bytes, THead& head) {
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  qint32 fieldCount = 0;
  in >> magic >> head.Version >> fieldCount;
  if (in.status() != QDataStream::Ok || magic != TableFileMagic ||
      head.Version < TableFileVersion || head.Version > TableFileNewestVersion || fieldCount <= 0 ||
      fieldCount > kMaxFields)
    return false;
  for (qint32 i = 0; i < fieldCount; ++i) {
    TFieldDef d;
    qint32 type = 0, size = 0, precision = 0;
    qint64 owner = 0;
    in >> d.Name >> type >> size >> precision;
    if (TableVersionHasOwners(head.Version)) in >> owner;
    if (in.status() != QDataStream::Ok || type < 0 ||
        type > static_cast<qint32>(TFieldType::ftBoolean))
      return false;
    d.DataType = static_cast<TFieldType>(type);
    head.Defs.push_back(d);
  }
  in >> head.NextAutoInc >> head.RowCount;
  head.End = in.device()->pos();
  return in.status() == QDataStream::Ok && head.RowCount >= 0;
}

// A head whose hash fails by one flipped bit gets that bit back; false when no single bit
// makes it match. Heads past this length are not searched (each bit costs a hash of the rest).
constexpr qsizetype kLongestMendedHead = 4096;
bool MendFlippedBit(QByteArray& head, qint64 sealedHash) {
  if (head.size() > kLongestMendedHead) return false;
  QByteArray hashed = head;
  for (qsizetype i = 4; i < 6 && i < hashed.size(); ++i) hashed[i] = 0;  // as HeadHash
  const auto* bytes = reinterpret_cast<const quint8*>(hashed.constData());
  const qsizetype n = hashed.size();
  quint64 prefix = 0xcbf29ce484222325ULL;  // Checksum's, over the bytes before i
  for (qsizetype i = 0; i < n; ++i) {
    // The version is not hashed: a bit of it cannot be told.
    for (int bit = 0; bit < 8 && (i < 4 || i >= 6); ++bit) {
      quint64 h = (prefix ^ static_cast<quint8>(bytes[i] ^ (1u << bit))) * 0x100000001b3ULL;
      for (qsizetype j = i + 1; j < n; ++j) h = (h ^ bytes[j]) * 0x100000001b3ULL;
      if (SealOf(h) == sealedHash) {
        head[i] = static_cast<char>(head[i] ^ (1 << bit));
        return true;
      }
    }
    prefix = (prefix ^ bytes[i]) * 0x100000001b3ULL;
  }
  return false;
}

// Whether the block at `at` holds what its checksum says.
bool BlockChecks(const QByteArray& bytes, qint64 at) {
  if (at + kBlockHead + 8 > bytes.size()) return false;
  const quint64 length = qFromBigEndian<quint64>(bytes.constData() + at + 4);
  if (length > static_cast<quint64>(bytes.size() - at - kBlockHead - 8)) return false;
  const char* payload = bytes.constData() + at + kBlockHead;
  const qint64 n = static_cast<qint64>(length);
  return qFromBigEndian<quint64>(payload + n) == Checksum(payload, n);
}

// The copy of the head a seal keeps after its runs, whose keys begin at key `first`; empty when
// it keeps none.
QByteArray SealedHeadCopy(const QByteArray& bytes, qint64 seal, qint64 first) {
  const auto key = [&bytes, seal](qint64 i) {
    const qint64 at = seal + kBlockHead + 4 + 4 + 8 * i;
    return at + 8 <= bytes.size() ? qFromBigEndian<qint64>(bytes.constData() + at) : 0;
  };
  if (key(first) != kSealHeadMark) return {};
  const qint64 length = Untagged(key(first + 1));
  if (length <= 0 || length > seal) return {};
  QByteArray head;
  for (qint64 i = 0; head.size() < length; ++i) {
    const qint64 word = key(first + 2 + i);
    if (word >= 0) return {};  // past the seal, or no key of it
    for (int b = kHeadBytesPerKey - 1; b >= 0 && head.size() < length; --b)
      head += static_cast<char>((Untagged(word) >> (8 * b)) & 0xFF);
  }
  return head;
}

// The blocks of changes that follow a seal at `seal`, each as it stands in a file whose records
// end at baseEnd, up to the first that does not check, and where that one stood.
struct TKeptChanges {
  QByteArray Bytes;
  qint64 StoppedAt = 0;
};
qint64 BlockLength(const QByteArray& bytes, qint64 at) {
  return static_cast<qint64>(qFromBigEndian<quint64>(bytes.constData() + at + 4));
}
// The same from the block at `at` on.
TKeptChanges ChangesFrom(const QByteArray& bytes, qint64 at, qint64 baseEnd) {
  const auto length = [&bytes](qint64 at) { return BlockLength(bytes, at); };
  TKeptChanges kept;
  while (at + kBlockOverhead <= bytes.size() &&
         qFromBigEndian<quint32>(bytes.constData() + at) == kBlockMagic && BlockChecks(bytes, at)) {
    const qint64 n = kBlockOverhead + length(at);
    if (at + n > bytes.size() ||
        qFromBigEndian<quint32>(bytes.constData() + at + n - 4) != kBlockEndMagic)
      break;
    QByteArray block = bytes.mid(at, n);
    qToBigEndian<qint64>(baseEnd, block.data() + n - kTrailer);
    qToBigEndian<qint64>(baseEnd + kept.Bytes.size(), block.data() + n - kTrailer + 8);
    kept.Bytes += block;
    at += n;
  }
  kept.StoppedAt = at;
  return kept;
}
TKeptChanges ChangesAfterSeal(const QByteArray& bytes, qint64 seal, qint64 baseEnd) {
  if (!BlockChecks(bytes, seal)) return {{}, seal};
  return ChangesFrom(bytes, seal + kBlockOverhead + BlockLength(bytes, seal), baseEnd);
}

// Puts the kept changes after the kept records of a file of that version, which takes the
// version of a file written whole, or with changes when any follow.
void AppendKeptChanges(QByteArray& file, quint16 version, const TKeptChanges& changes) {
  const quint16 whole = TableVersionHasOwners(version) ? TableFileOwnerVersion : TableFileVersion;
  qToBigEndian<quint16>(changes.Bytes.isEmpty() ? whole : TableVersionWithChanges(whole),
                        file.data() + 4);
  file += changes.Bytes;
}

// Whether the block at `at` is whole: its marks, its checksum and its trailer, as the first
// block after records that end at `at`.
bool SealStandsWhole(const QByteArray& bytes, qint64 at) {
  if (at + kBlockOverhead > bytes.size() ||
      qFromBigEndian<quint32>(bytes.constData() + at) != kBlockMagic || !BlockChecks(bytes, at))
    return false;
  const qint64 end = at + kBlockOverhead + BlockLength(bytes, at);
  const char* trailer = bytes.constData() + end - kTrailer;
  return qFromBigEndian<qint64>(bytes.constData() + at + kSealHashAt - 8) == kSealMark &&
         qFromBigEndian<qint64>(trailer) == at && qFromBigEndian<qint64>(trailer + 8) == at &&
         qFromBigEndian<quint32>(trailer + 16) == kBlockEndMagic;
}

// Whether the bytes before `at` are the ones a seal at `at` was made for: its hash of them
// matches, whatever else of the seal was damaged.
bool WholeBeforeSeal(const QByteArray& bytes, qint64 at) {
  if (at <= 0 || at + kSealHashAt + 8 > bytes.size()) return false;
  TFileBytesHash whole(at);
  whole.Add(bytes.constData(), at);
  return SealOf(whole.Result()) == qFromBigEndian<qint64>(bytes.constData() + at + kSealHashAt);
}

// Where the records of a table file whose head reads end; -1 when they cannot be read to there.
qint64 RecordsEnd(const QByteArray& bytes);

// A file whose seal at `seal` is damaged while everything before it is what the seal was made
// for: every record is whole and kept, with the saves after the seal that check. Empty Bytes
// when its head does not read.
TReadableTablePart KeepPastDamagedSeal(const QByteArray& bytes, qint64 seal,
                                       const std::vector<qint64>& starts);

// The records kept of a file damaged among them: runs of a seal that check, or for a file with
// no seal cut short among its records, the whole records before the cut. A sealed file whose
// head fails its hash gets it back when one bit was flipped in it, else one made from layout
// (when given) over the records as the seal tells them. Empty Bytes when nothing can be told
// of them.
TReadableTablePart SalvageRecords(const QByteArray& bytes, const std::vector<qint64>& starts,
                                  const QVector<TFieldDef>& layout) {
  THead head;
  const auto key = [&bytes](qint64 sealAt, qint64 i, qint64& value) {
    const qint64 at = sealAt + kBlockHead + 4 + 4 + 8 * i;
    if (at + 8 > bytes.size()) return false;
    value = qFromBigEndian<qint64>(bytes.constData() + at);
    return true;
  };
  QByteArray kept;
  qint64 keptRows = 0;
  qint64 seal = -1;
  for (const qint64 at : starts) {
    qint64 mark = 0;
    if (key(at, 0, mark) && mark == kSealMark) {
      seal = at;
      break;
    }
  }
  QByteArray file;
  bool rebuilt = false;
  qint64 runs = 0, headEnd = 0, rows = 0, headHash = 0, runLength = OlderSealRunRecords;
  if (seal >= 0) {
    // Only a seal with runs tells which records are whole; an older one keeps none of them.
    if (!key(seal, 2, runs) || (runs != kSealRunsMark && runs != kSealSizedRunsMark) ||
        !key(seal, 3, headEnd) || !key(seal, 4, rows) || !key(seal, 5, headHash) ||
        (runs == kSealSizedRunsMark && !key(seal, kSealRunLengthAt, runLength)))
      return {};
    headEnd = Untagged(headEnd);
    rows = Untagged(rows);
    if (runs == kSealSizedRunsMark) runLength = Untagged(runLength);
    if (headEnd <= 0 || headEnd > seal || rows > std::numeric_limits<qint32>::max() ||
        runLength <= 0 || runLength > std::numeric_limits<qint32>::max())
      return {};
    const qint64 runsAt = SealRunsAt(runs);
    file = bytes.left(headEnd);
    const qint64 runCount = (rows + runLength - 1) / runLength;
    if (SealOf(HeadHash(file)) != headHash) {
      rebuilt = true;
      // The head with a bit flipped back; else the seal's copy of it, when it has one that
      // checks; else one made from the layout, standing on the seal's word alone: the seal must
      // check.
      if (!MendFlippedBit(file, headHash)) {
        const QByteArray copy = SealedHeadCopy(bytes, seal, runsAt + 2 * runCount);
        if (copy.size() == headEnd && SealOf(HeadHash(copy)) == headHash)
          file = copy;
        else if (!layout.isEmpty() && BlockChecks(bytes, seal))
          file =
              EncodeTableHead(layout, qFromBigEndian<qint32>(bytes.constData() + seal + kBlockHead),
                              static_cast<qint32>(rows));
        else
          return {};
      }
    }
    if (!ReadHead(file, head) || head.End != file.size() || head.RowCount != rows) return {};
    qint64 runStart = headEnd;
    for (qint64 i = 0; i < runCount; ++i) {
      qint64 end = 0, hash = 0;
      if (!key(seal, runsAt + 2 * i, end) || !key(seal, runsAt + 2 * i + 1, hash) ||
          Untagged(end) <= runStart || Untagged(end) > seal)
        break;
      end = Untagged(end);
      if (SealOf(Checksum(bytes.constData() + runStart, end - runStart)) == hash) {
        kept += bytes.mid(runStart, end - runStart);
        keptRows += std::min<qint64>(runLength, head.RowCount - i * runLength);
      }
      runStart = end;
    }
  } else {
    if (!ReadHead(bytes, head)) return {};
    file = bytes.left(head.End);
    // Cut short: the records that end before the cut are kept; anything else is no cut.
    TIn in{bytes.constData() + head.End, bytes.constData() + bytes.size()};
    const char* whole = in.At;
    try {
      for (; keptRows < head.RowCount; ++keptRows) {
        for (const TFieldDef& d : head.Defs)
          if (in.Get<quint8>() != 0) BlockValue(in, d.DataType);
        whole = in.At;
      }
    } catch (const TShortBlock&) {
    }
    if (keptRows == head.RowCount) return {};
    kept = QByteArray(bytes.constData() + head.End, whole - (bytes.constData() + head.End));
  }
  qToBigEndian<qint32>(static_cast<qint32>(keptRows), file.data() + head.End - 4);
  file += kept;
  // The saves after the seal are changes of their own, whole whatever befell the records: they
  // follow what was kept of them, as far as each checks (a put of a record lost among the runs
  // brings it back).
  const TKeptChanges changes =
      seal >= 0 ? ChangesAfterSeal(bytes, seal, file.size()) : TKeptChanges{{}, bytes.size()};
  // Nothing kept: the file is lost whole, as any other that cannot be read.
  if (keptRows == 0 && changes.Bytes.isEmpty()) return {};
  AppendKeptChanges(file, head.Version, changes);
  TReadableTablePart part;
  part.Length = file.size();
  part.RecordsLost = head.RowCount - keptRows;
  // The blocks from the first that did not check on (the seal is no save of its own).
  part.BlocksLost =
      static_cast<int>(std::count_if(starts.begin(), starts.end(), [seal, &changes](qint64 at) {
        return at > seal && at >= changes.StoppedAt;
      }));
  if (part.BlocksLost == 0 && changes.StoppedAt > seal && changes.StoppedAt < bytes.size())
    part.BlocksLost = 1;
  part.Bytes = file;
  part.HeadRebuilt = rebuilt;
  part.ChangesCut = seal < 0 && (head.Version == TableFileChangesVersion ||
                                 head.Version == TableFileOwnerChangesVersion);
  return part;
}

qint64 RecordsEnd(const QByteArray& bytes) {
  THead head;
  if (!ReadHead(bytes, head)) return -1;
  TIn in{bytes.constData() + head.End, bytes.constData() + bytes.size()};
  try {
    for (qint32 row = 0; row < head.RowCount; ++row)
      for (const TFieldDef& d : head.Defs)
        if (in.Get<quint8>() != 0) BlockValue(in, d.DataType);
  } catch (const TShortBlock&) {
    return -1;
  }
  return in.At - bytes.constData();
}

TReadableTablePart KeepPastDamagedSeal(const QByteArray& bytes, qint64 seal,
                                       const std::vector<qint64>& starts) {
  QByteArray file = bytes.left(seal);
  THead head;
  if (!ReadHead(file, head)) return {};
  // The saves after it begin where its length says, when a block begins there; else at the
  // first block after it.
  qint64 next = bytes.size();
  const qint64 told = seal + kBlockOverhead + BlockLength(bytes, seal);
  if (told > seal && told <= bytes.size() &&
      (told == bytes.size() || std::find(starts.begin(), starts.end(), told) != starts.end()))
    next = told;
  else if (const auto after = std::upper_bound(starts.begin(), starts.end(), seal);
           after != starts.end())
    next = *after;
  const TKeptChanges changes = ChangesFrom(bytes, next, seal);
  AppendKeptChanges(file, head.Version, changes);
  TReadableTablePart part;
  part.Length = file.size();
  part.Bytes = file;
  // A file that ends inside its seal was cut short there, the records whole before the cut.
  part.SealDamaged =
      told <= bytes.size() ||
      qFromBigEndian<quint32>(bytes.constData() + bytes.size() - 4) == kBlockEndMagic;
  part.BlocksLost = static_cast<int>(std::count_if(
      starts.begin(), starts.end(), [&changes](qint64 at) { return at >= changes.StoppedAt; }));
  if (part.BlocksLost == 0 && changes.StoppedAt < bytes.size()) part.BlocksLost = 1;
  return part;
}

}  // namespace

TReadableTablePart ReadableTablePart(const QString& fileName, const QVector<TFieldDef>& layout) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  // Where the file could end: after a block's trailer, or before a block begins (the records'
  // end among them).
  std::vector<qint64> ends;
  std::vector<qint64> starts;
  std::vector<qint64> trailers;
  for (qsizetype i = 0; i + 4 <= bytes.size(); ++i) {
    const quint32 word = qFromBigEndian<quint32>(bytes.constData() + i);
    if (word == kBlockEndMagic) {
      ends.push_back(i + 4);
      trailers.push_back(i + 4);
      // Where the records end, as a trailer tells it.
      if (i >= kTrailer - 4)
        ends.push_back(qFromBigEndian<qint64>(bytes.constData() + i + 4 - kTrailer));
    }
    if (word == kBlockMagic) {
      ends.push_back(i);
      starts.push_back(i);
    }
  }
  std::sort(ends.begin(), ends.end(), std::greater<>());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  QTemporaryDir folder;
  if (!folder.isValid()) return {};
  const QString part = folder.filePath(QStringLiteral("part"));
  // Whether the first n bytes given read as a whole table file (false too when they cannot be
  // written out to be read).
  const auto reads = [&part](const char* data, qint64 n) {
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data, n) != n)
      return false;
    out.close();
    try {
      CheckTableFile(part);
    } catch (const EDatabaseError&) {
      return false;
    }
    return true;
  };
  // A version no Quillfer wrote, a bit away from one it did: the file reads whole with that one.
  const quint16 version = bytes.size() >= 6 ? qFromBigEndian<quint16>(bytes.constData() + 4) : 0;
  for (quint16 known = TableFileVersion; bytes.size() >= 6 && known <= TableFileNewestVersion;
       ++known) {
    if (std::popcount(static_cast<quint16>(known ^ version)) != 1) continue;
    QByteArray mended = bytes;
    qToBigEndian<quint16>(known, mended.data() + 4);
    if (reads(mended.constData(), mended.size())) return {mended.size(), 0, 0, mended};
  }
  // A seal damaged itself over whole records (they match its hash of them, found where a block
  // begins, where a trailer says the records end, or where they do end): every record is kept.
  std::vector<qint64> sealAt = starts;
  for (const qint64 trailer : trailers)
    if (trailer >= kTrailer)
      sealAt.push_back(qFromBigEndian<qint64>(bytes.constData() + trailer - kTrailer));
  sealAt.push_back(RecordsEnd(bytes));
  std::sort(sealAt.begin(), sealAt.end());
  sealAt.erase(std::unique(sealAt.begin(), sealAt.end()), sealAt.end());
  for (const qint64 at : sealAt) {
    if (at <= 0 || at >= bytes.size() || SealStandsWhole(bytes, at) || !WholeBeforeSeal(bytes, at))
      continue;
    const TReadableTablePart kept = KeepPastDamagedSeal(bytes, at, starts);
    if (!kept.Bytes.isEmpty() && reads(kept.Bytes.constData(), kept.Bytes.size())) return kept;
  }
  // A seal is never cut off: the records before it would be read unchecked.
  const auto seal = [&bytes](qint64 at) {
    return at + kSealHashAt <= bytes.size() &&
           qFromBigEndian<qint64>(bytes.constData() + at + kSealHashAt - 8) == kSealMark;
  };
  for (const qint64 end : ends) {
    if (end <= 0 || end >= bytes.size() || seal(end) || !reads(bytes.constData(), end)) continue;
    // A block is known by its start or by its end, whichever is intact.
    const auto started =
        std::count_if(starts.begin(), starts.end(), [end](qint64 at) { return at >= end; });
    const auto ended =
        std::count_if(trailers.begin(), trailers.end(), [end](qint64 at) { return at > end; });
    TReadableTablePart part{
        end, std::max<int>(1, static_cast<int>(std::max(started, ended))), 0, {}};
    // The last block runs on past the file's end, which is no block's trailer: cut there.
    const qint64 last = starts.empty() ? -1 : starts.back();
    const auto runsOn = [&bytes](qint64 at) {
      if (at + 12 > bytes.size()) return true;
      const qint64 length = BlockLength(bytes, at);
      return length < 0 || length > bytes.size() - at - kBlockOverhead;
    };
    part.SavesCut =
        last >= end &&
        qFromBigEndian<quint32>(bytes.constData() + bytes.size() - 4) != kBlockEndMagic &&
        runsOn(last);
    part.ChangesDamaged = last >= end && !runsOn(last) &&
                          last + kBlockOverhead + BlockLength(bytes, last) == bytes.size();
    return part;
  }
  // The records themselves are damaged: what is kept of them must read whole.
  TReadableTablePart salvaged = SalvageRecords(bytes, starts, layout);
  if (salvaged.Bytes.isEmpty() || !reads(salvaged.Bytes.constData(), salvaged.Bytes.size()))
    return {};
  return salvaged;
}

namespace {

// Takes the bytes of a value of that type without making a value of them.
void SkipValue(TIn& in, TFieldType t) {
  if (IsTextType(t) || t == TFieldType::ftBlob) {
    const quint32 length = in.Get<quint32>();
    if (length != kNullLength) in.Take(length);
  } else {
    in.Take(t == TFieldType::ftBoolean ? 1 : 8);  // integers, floats and date-times: 8 bytes
  }
}

// The runs of runLength records of a table file (the last one shorter), found and hashed in one
// pass over the records, none of them made into values: a seal costs little beside the write it
// follows. False when the records do not fill the file to its end.
bool RecordRuns(QFile& file, qint64 headEnd, const QVector<TFieldDef>& defs, qint32 rows,
                qint32 runLength, TRecordRuns& runs) {
  if (!file.seek(headEnd)) return false;
  QByteArray buffer;
  qsizetype at = 0;           // the next record's first byte in buffer
  qint64 bufferAt = headEnd;  // where buffer begins in the file
  quint64 hash = kChecksumStart;
  qint32 inRun = 0;
  bool end = false;
  for (qint32 n = 0; n < rows;) {
    TIn in{buffer.constData() + at, buffer.constData() + buffer.size()};
    try {
      for (const TFieldDef& d : defs)
        if (in.Get<quint8>() != 0) SkipValue(in, d.DataType);
    } catch (const TShortBlock&) {
      // The record goes on past what was read: more is read behind it.
      if (end) return false;
      buffer.remove(0, at);
      bufferAt += at;
      at = 0;
      const QByteArray more = file.read(kChunk);
      end = more.isEmpty();
      buffer += more;
      continue;
    }
    const qsizetype next = in.At - buffer.constData();
    hash = ChecksumOn(hash, buffer.constData() + at, next - at);
    at = next;
    ++n;
    if (++inRun == runLength || n == rows) {
      runs.emplace_back(bufferAt + at, hash);
      hash = kChecksumStart;
      inRun = 0;
    }
  }
  return bufferAt + at == file.size();
}

// The seal of a table file written whole, `size` bytes long: hash is its bytes' (HashFileBytes),
// head its bytes up to its first record.
QByteArray SealBlock(const QVector<TFieldDef>& defs, qint32 nextAutoInc, qint32 rows,
                     const QByteArray& head, qint64 size, quint64 hash, qint32 runLength,
                     const TRecordRuns& runs) {
  std::vector<qint64> keys{kSealMark,           SealOf(hash), kSealSizedRunsMark,
                           Tagged(head.size()), Tagged(rows), SealOf(HeadHash(head)),
                           Tagged(runLength)};
  for (const auto& [end, runHash] : runs) {
    keys.push_back(Tagged(end));
    keys.push_back(SealOf(runHash));
  }
  // A head damaged beyond a flipped bit is taken from here, whatever the table's layout.
  keys.push_back(kSealHeadMark);
  keys.push_back(Tagged(head.size()));
  for (qsizetype at = 0; at < head.size(); at += kHeadBytesPerKey) {
    qint64 word = 0;
    for (qsizetype i = at; i < at + kHeadBytesPerKey; ++i)
      word = (word << 8) | (i < head.size() ? static_cast<quint8>(head[i]) : 0);
    keys.push_back(Tagged(word));
  }
  return EncodeChangeBlock(defs, {nextAutoInc, keys, {}}, size, size);
}

}  // namespace

void SealTableFile(const QString& fileName) {
  TTableFileReader reader(fileName);
  if (TableKeyField(reader.FieldDefs()) < 0) return;
  const qint64 headEnd = reader.RecordAt();
  QFile file(fileName);
  quint64 hash = 0;
  const qint64 size = file.size();
  const auto failed = [&file, &fileName] {
    return EInOutError(
        QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
  };
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) throw failed();
  TRecordRuns runs;
  const qint32 runLength = SealRunRecords(reader.RowCount());
  if (!RecordRuns(file, headEnd, reader.FieldDefs(), reader.RowCount(), runLength, runs))
    throw EDatabaseError(
        QStringLiteral("File \"%1\" is not a table file: truncated record.").arg(fileName));
  if (!HashFileBytes(file, size, true, hash) || !file.seek(0)) throw failed();
  const QByteArray head = file.read(headEnd);
  if (head.size() != headEnd) throw failed();
  const QByteArray seal = SealBlock(reader.FieldDefs(), reader.NextAutoInc(), reader.RowCount(),
                                    head, size, hash, runLength, runs);
  // On the disk before the file takes its target's place: a seal cut short by a crash would
  // leave records that can neither be read nor be cut back to.
  if (!file.seek(size) || file.write(seal) != seal.size() || !file.flush() ||
      !MarkTableFileChanged(file) || !SyncFile(file))
    throw failed();
}

namespace {

// A sealed file whose head was changed in place gets its seal anew: the hash and the block's
// checksum. A file without a seal is left as it is.
void Reseal(QFile& file) {
  qint64 baseEnd = 0, lastStart = 0;
  if (!ReadTrailer(file, 0, baseEnd, lastStart) || !file.seek(baseEnd)) return;
  QByteArray head = file.read(kSealHashAt + 8);
  if (head.size() != kSealHashAt + 8 || qFromBigEndian<quint32>(head.constData()) != kBlockMagic ||
      qFromBigEndian<qint64>(head.constData() + kSealHashAt - 8) != kSealMark)
    return;
  const qint64 length = static_cast<qint64>(qFromBigEndian<quint64>(head.constData() + 4));
  quint64 hash = 0;
  if (!HashFileBytes(file, baseEnd, true, hash) || !file.seek(baseEnd + kBlockHead)) return;
  QByteArray payload = file.read(length);
  if (payload.size() != length) return;
  qToBigEndian<qint64>(SealOf(hash), payload.data() + (kSealHashAt - kBlockHead));
  uchar sum[8];
  qToBigEndian<quint64>(Checksum(payload.constData(), length), sum);
  if (file.seek(baseEnd + kBlockHead)) file.write(payload);
  if (file.seek(baseEnd + kBlockHead + length)) file.write(reinterpret_cast<char*>(sum), 8);
}

}  // namespace

namespace {

template <typename TTarget>
void CopyTableFileTo(const QString& source, TTarget& target, const TLayoutCheck& checkLayout) {
  TTableFileReader reader(source, checkLayout);
  TTableFileWriter writer(target, reader.FieldDefs(), reader.RowCount());
  QVector<QVariant> values;
  while (reader.Next(values)) writer.Append(values);
  writer.Commit(reader.NextAutoInc());
}

template <typename TTarget>
void WriteTableFileTo(TTarget& target, const TTableFileContent& content) {
  TTableFileWriter writer(target, content.FieldDefs, static_cast<qint64>(content.Rows.size()));
  for (const QVector<QVariant>& values : content.Rows) writer.Append(values);
  writer.Commit(content.NextAutoInc);
}

}  // namespace

void CopyTableFile(const QString& source, const QString& target, const TLayoutCheck& checkLayout) {
  CopyTableFileTo(source, target, checkLayout);
}

void CopyTableFile(const QString& source, TSealedTarget& target, const TLayoutCheck& checkLayout) {
  CopyTableFileTo(source, target, checkLayout);
}

bool TableFileIsNewer(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  quint16 version = 0;
  in >> magic >> version;
  return in.status() == QDataStream::Ok && magic == TableFileMagic && TableVersionIsNewer(version);
}

bool MarkTableFileChanged(QFile& file) {
  // The version follows the magic number.
  constexpr qint64 kVersionAt = 4;
  uchar head[6];
  if (!file.seek(0)) return false;
  // Bytes that are no table file of a known version are not this reader's to mark.
  if (file.read(reinterpret_cast<char*>(head), 6) != 6) return true;
  const quint16 version = qFromBigEndian<quint16>(head + kVersionAt);
  if (qFromBigEndian<quint32>(head) != TableFileMagic || version < TableFileVersion ||
      version > TableFileNewestVersion)
    return true;
  const quint16 marked = TableVersionWithChanges(version);
  if (marked == version) return true;
  qToBigEndian(marked, head + kVersionAt);
  return file.seek(kVersionAt) &&
         file.write(reinterpret_cast<const char*>(head + kVersionAt), 2) == 2;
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
      !TableVersionHasOwners(version) || fieldCount <= 0 || fieldCount > kMaxFields)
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
  file.flush();
  Reseal(file);
}

void WriteTableFile(const QString& fileName, const TTableFileContent& content) {
  WriteTableFileTo(fileName, content);
}

void WriteTableFile(TSealedTarget& target, const TTableFileContent& content) {
  WriteTableFileTo(target, content);
}

TTableFileWriter::TTableFileWriter(const QString& fileName, const QVector<TFieldDef>& defs,
                                   qint64 expectedRows)
    : TTableFileWriter(fileName, defs, expectedRows, nullptr) {}

TTableFileWriter::TTableFileWriter(TSealedTarget& target, const QVector<TFieldDef>& defs,
                                   qint64 expectedRows)
    : TTableFileWriter(target.Path(), defs, expectedRows, &target) {}

TTableFileWriter::TTableFileWriter(const QString& fileName, const QVector<TFieldDef>& defs,
                                   qint64 expectedRows, TSealedTarget* sealing)
    : FFileName(fileName),
      FDefs(defs),
      FSealing(TableKeyField(defs) >= 0 ? sealing : nullptr),
      FSaved(fileName),
      FPlain(fileName),
      FFile(FSealing ? static_cast<QFileDevice*>(&FPlain) : &FSaved),
      FExpectedRows(expectedRows) {
  // Read too: the seal marks the file's version once written.
  if (!FFile->open(FSealing ? QIODevice::ReadWrite | QIODevice::Truncate
                            : QIODevice::OpenMode(QIODevice::WriteOnly)))
    throw EInOutError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, FFile->errorString()));
  FOut.setDevice(FFile);
  FOut.setVersion(QDataStream::Qt_6_0);
  // The counts are known only at the end; their place is kept and written by Commit.
  const QByteArray head = EncodeTableHead(FDefs, 1, 0);
  FOut.writeRawData(head.constData(), static_cast<int>(head.size()));
  FCountsAt = head.size() - 8;
  if (FSealing) {
    FHead = head;
    FBufferAt = head.size();
    // Runs as SealTableFile makes them for that many records; a table of no known size gets the
    // longest, so that a large one does not get a seal of many runs (Seal makes them anew for
    // one that comes to fewer records).
    FRunLength = expectedRows >= 0 ? SealRunRecords(expectedRows) : OlderSealRunRecords;
  }
}

TTableFileWriter::~TTableFileWriter() {
  // What was written in place goes; QSaveFile discards its own.
  if (FSealing && !FCommitted) {
    FPlain.close();
    QFile::remove(FFileName);
  }
}

void TTableFileWriter::BeginRecord() {
  if (FRows == std::numeric_limits<qint32>::max())
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". Too many records.").arg(FFileName));
  if (FRows % RowsPerReport == 0) ReportRows(FRows, std::max<qint64>(FExpectedRows, 0));
  FRecordStart = FFilled;
}

void TTableFileWriter::EndRecord() {
  ++FRows;
  if (FSealing) {
    if (FInRun == 0) FRunHash = kChecksumStart;
    FRunHash = ChecksumOn(FRunHash, FBuffer.constData() + FRecordStart, FFilled - FRecordStart);
    if (++FInRun == FRunLength) {
      FRuns.emplace_back(FBufferAt + FFilled, FRunHash);
      FInRun = 0;
    }
  }
  // Once records have left memory the whole file's hash reads them back anyway: holding more
  // buys nothing.
  if (FFilled >= (FSealing && !FSpilled ? SealHeldBytes : kChunk)) Flush();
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
  // Records held for the seal's hash make a buffer of tens of megabytes: written in one go it
  // would hold the window still for as long as the disk takes it, so it goes a chunk at a time,
  // the work reporting between chunks. A report that raises leaves the writer to be discarded,
  // as one raised from Append does.
  for (qsizetype written = 0; written < FFilled;) {
    if (written > 0) ReportRows(FRows, std::max<qint64>(FExpectedRows, 0));
    const qsizetype piece = std::min(kChunk, FFilled - written);
    if (FFile->write(FBuffer.constData() + written, piece) != piece) throw WriteFailed();
    written += piece;
  }
  FBufferAt += FFilled;
  FSpilled = FSealing != nullptr;
  FFilled = 0;
}

void TTableFileWriter::Commit(qint32 nextAutoInc) {
  if (FSealing) return Seal(nextAutoInc);
  Flush();
  bool written = FOut.status() == QDataStream::Ok && FFile->seek(FCountsAt);
  if (written) {
    FOut << nextAutoInc << FRows;
    // Flushed while open: a commit that fails discards the file first.
    written = FOut.status() == QDataStream::Ok && FFile->flush();
  }
  if (!written || !FSaved.commit()) throw WriteFailed();
}

void TTableFileWriter::Seal(qint32 nextAutoInc) {
  if (FInRun > 0) FRuns.emplace_back(FBufferAt + FFilled, FRunHash);
  FInRun = 0;
  qToBigEndian<qint32>(nextAutoInc, FHead.data() + FCountsAt);
  qToBigEndian<qint32>(FRows, FHead.data() + FCountsAt + 4);
  const qint64 size = FBufferAt + FFilled;
  quint64 hash = 0;
  if (!FSpilled) {
    TFileBytesHash whole(size);
    whole.Add(FHead.constData(), FHead.size());
    whole.Add(FBuffer.constData(), FFilled);
    hash = whole.Result();
  }
  const bool readBack = FSpilled;
  Flush();
  bool written = FOut.status() == QDataStream::Ok && FPlain.seek(FCountsAt);
  if (written) {
    FOut << nextAutoInc << FRows;
    written = FOut.status() == QDataStream::Ok && FPlain.flush();
  }
  if (written && readBack) written = HashFileBytes(FPlain, size, true, hash);
  // A table of no known size was hashed in the longest runs as it went: one that came to fewer
  // records gets the runs SealTableFile gives it, read back, so that damage costs only the
  // records it falls in.
  if (const qint32 runLength = SealRunRecords(FRows); written && runLength != FRunLength) {
    FRuns.clear();
    FRunLength = runLength;
    written = RecordRuns(FPlain, FHead.size(), FDefs, FRows, FRunLength, FRuns);
  }
  if (!written) throw WriteFailed();
  const QByteArray seal =
      SealBlock(FDefs, nextAutoInc, FRows, FHead, size, hash, FRunLength, FRuns);
  // Records and seal on the disk before the file takes its target's place, by one sync: a seal
  // cut short by a crash would leave records that can neither be read nor be cut back to.
  if (!FPlain.seek(size) || FPlain.write(seal) != seal.size() || !FPlain.flush() ||
      !MarkTableFileChanged(FPlain) || !SyncFile(FPlain))
    throw WriteFailed();
  FPlain.close();
  FCommitted = true;
  FSealing->FSealed = true;
}

EInOutError TTableFileWriter::WriteFailed() const {
  // Told now, while what was written still takes its room: once it is discarded, a disk that was
  // full may look roomy.
  return EInOutError(QStringLiteral("Cannot write file \"%1\". %2")
                         .arg(FFileName, WriteErrorReason(QFileInfo(FFileName).absolutePath(),
                                                          FFile->errorString())));
}

}  // namespace quillfer

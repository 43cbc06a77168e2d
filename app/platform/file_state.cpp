#include "app/platform/file_state.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

namespace quillfer {

namespace {

constexpr qint64 kChunk = 1 << 20;
// Where a table file keeps its version, which an append rewrites.
constexpr qint64 kVersionAt = 4;
constexpr qint64 kVersionEnd = 6;

// A large file is told by its head and its tail: a Save must not read a whole large table
// again, and a file saved again since differs there (its counts, its last records or blocks).
constexpr qint64 kEnds = 4 * kChunk;

}  // namespace

bool HashFileBytes(QFile& file, qint64 length, bool everyByte, quint64& hash,
                   const std::function<void(qint64 bytes)>& hashed) {
  if (!file.seek(0)) return false;
  quint64 h = 0x9e3779b97f4a7c15ULL ^ static_cast<quint64>(length);
  QByteArray chunk;
  for (qint64 at = 0; at < length;) {
    if (!everyByte && at == kEnds && length > 2 * kEnds) {
      at = length - kEnds;
      if (!file.seek(at)) return false;
    }
    const qint64 want = std::min(kChunk, length - at);
    chunk = file.read(want);
    if (chunk.size() != want) return false;
    for (qint64 i = std::max<qint64>(at, kVersionAt); i < std::min(at + want, kVersionEnd); ++i)
      chunk[i - at] = 0;
    const char* bytes = chunk.constData();
    qint64 i = 0;
    for (; i + 8 <= want; i += 8) {
      h ^= qFromLittleEndian<quint64>(bytes + i);
      h *= 0x100000001b3ULL;
      h ^= h >> 29;
    }
    for (; i < want; ++i) {
      h ^= static_cast<quint8>(bytes[i]);
      h *= 0x100000001b3ULL;
    }
    at += want;
    if (hashed) hashed(at);
  }
  hash = h;
  return true;
}

TFileBytesHash::TFileBytesHash(qint64 length)
    : FHash(0x9e3779b97f4a7c15ULL ^ static_cast<quint64>(length)) {}

void TFileBytesHash::Mix(quint64 word) {
  FHash ^= word;
  FHash *= 0x100000001b3ULL;
  FHash ^= FHash >> 29;
}

void TFileBytesHash::Add(const char* bytes, qint64 size) {
  qint64 i = 0;
  // A word begun earlier, and the first word, whose version bytes count as zero, a byte at a time.
  while (i < size && (FHeld > 0 || FAt < 8)) {
    FWord[FHeld++] = FAt >= kVersionAt && FAt < kVersionEnd ? 0 : static_cast<quint8>(bytes[i]);
    ++FAt;
    ++i;
    if (FHeld == 8) {
      Mix(qFromLittleEndian<quint64>(FWord));
      FHeld = 0;
    }
  }
  for (; i + 8 <= size; i += 8, FAt += 8) Mix(qFromLittleEndian<quint64>(bytes + i));
  for (; i < size; ++i, ++FAt) FWord[FHeld++] = static_cast<quint8>(bytes[i]);
}

quint64 TFileBytesHash::Result() const {
  // The bytes after the last whole word count one by one.
  quint64 h = FHash;
  for (int i = 0; i < FHeld; ++i) {
    h ^= FWord[i];
    h *= 0x100000001b3ULL;
  }
  return h;
}

QString FileState(const QString& path, qint64 length) {
  QFile file(path);
  if (!file.exists()) return QStringLiteral("-");
  if (length < 0) length = file.size();
  quint64 hash = 0;
  // A file that cannot be read is told by its length alone.
  if (!file.open(QIODevice::ReadOnly) || file.size() < length ||
      !HashFileBytes(file, length, false, hash))
    return QString::number(length) + QStringLiteral(":?");
  return QString::number(length) + QLatin1Char(':') + QString::number(hash, 16);
}

bool FileStillIs(const QString& path, const QString& state, bool longerToo) {
  if (state.isEmpty()) return true;
  if (state == QLatin1String("-")) return !QFileInfo::exists(path);
  bool ok = false;
  const qint64 length = state.section(QLatin1Char(':'), 0, 0).toLongLong(&ok);
  if (!ok) return false;
  const qint64 size = QFileInfo(path).size();
  if (!QFileInfo::exists(path) || size < length || (!longerToo && size != length)) return false;
  return FileState(path, length) == state;
}

bool SameFile(const QString& a, const QString& b) {
  struct stat first {};
  struct stat second {};
  if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
      ::stat(QFile::encodeName(b).constData(), &second) != 0)
    return false;
  if (first.st_dev == second.st_dev && first.st_ino == second.st_ino) return true;
  if (first.st_size != second.st_size) return false;
  QFile left(a);
  QFile right(b);
  if (!left.open(QIODevice::ReadOnly) || !right.open(QIODevice::ReadOnly)) return false;
  constexpr qint64 chunk = 1 << 20;
  while (!left.atEnd())
    if (left.read(chunk) != right.read(chunk)) return false;
  return right.atEnd();
}

}  // namespace quillfer

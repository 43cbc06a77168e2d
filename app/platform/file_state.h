// What a commit's journal keeps of each file it changes, as that file stood when the action was
// decided: a start replays the journal only onto that state, never over what was written after.
#pragma once

#include <QFile>
#include <QString>
#include <functional>

namespace quillfer {

// A hash of the first `length` bytes of the open file, the version of a table file left out:
// every byte of them, or for a large file only its head and tail (everyByte false). False
// when they cannot all be read. `hashed`, when given, is told the bytes hashed so far after each
// chunk.
bool HashFileBytes(QFile& file, qint64 length, bool everyByte, quint64& hash,
                   const std::function<void(qint64 bytes)>& hashed = {});

// The hash HashFileBytes gives of every byte of a file `length` bytes long, made from its bytes
// in order as they are written: a writer that has them in memory need not read the file again.
class TFileBytesHash {
 public:
  explicit TFileBytesHash(qint64 length);
  void Add(const char* bytes, qint64 size);
  // Once all `length` bytes were added.
  quint64 Result() const;

 private:
  void Mix(quint64 word);

  quint64 FHash;
  qint64 FAt = 0;  // bytes added so far
  unsigned char FWord[8] = {};
  int FHeld = 0;  // bytes of FWord still to make a word
};

// The state of the first `length` bytes of the file (the whole file when length is negative):
// "-" for a missing file, else its length and a hash of its bytes. The version of a table file
// (the two bytes after its magic number) is left out: an append marks it as it runs.
QString FileState(const QString& path, qint64 length = -1);

// Whether a and b are one file under two names, or hold the same bytes.
bool SameFile(const QString& a, const QString& b);

// Whether the file at path still stands as the state says: the same bytes, and no more unless
// longerToo (an append run part of the way). An empty state is never checked: true.
bool FileStillIs(const QString& path, const QString& state, bool longerToo);

}  // namespace quillfer

// The hash of a file's bytes made as they are written must be the one a reading of the file
// gives: a file sealed from memory is checked by readers that hash what they read.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "app/platform/file_state.h"
#include "file_bytes.h"

namespace quillfer {
namespace {

TEST(FileBytesHashTest, BytesGivenInAnyPiecesHashAsTheFileReadWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QRandomGenerator random(20261217);
  // Short files (the version's bytes at 4 and 5, a word cut short), and files past the reader's
  // chunk of a megabyte with a tail after their last word.
  for (const qint64 length :
       {0, 1, 5, 6, 7, 8, 9, 15, 17, 1000, (1 << 20) + 13, 3 * (1 << 20) + 5}) {
    QByteArray bytes(length, Qt::Uninitialized);
    for (char& b : bytes) b = static_cast<char>(random.bounded(256));
    const QString path = dir.filePath(QStringLiteral("f%1").arg(length));
    SetBytes(path, bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    quint64 read = 0;
    ASSERT_TRUE(HashFileBytes(file, length, true, read));
    TFileBytesHash made(length);
    for (qint64 at = 0; at < length;) {
      const qint64 piece = std::min<qint64>(length - at, random.bounded(1, 40000));
      made.Add(bytes.constData() + at, piece);
      at += piece;
    }
    EXPECT_EQ(made.Result(), read) << length << " bytes";
  }
}

}  // namespace
}  // namespace quillfer

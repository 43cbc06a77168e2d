#include "app/core/backup/backup_list.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUrl>

#include "app/platform/app_exceptions.h"

namespace quillfer {

namespace {

// Closes the list: what follows it is the hash of every byte before it.
constexpr char kEnd[] = "End\t";

QByteArray Sha256Hex(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

}  // namespace

TFileCheck FileCheckOf(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
    throw EInOutError(QStringLiteral("The file \"%1\" cannot be read: %2.")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
  return {file.size(), hash.result().toHex()};
}

// Lines of size, hash and path, tab-separated; the path percent-encoded, so that no name breaks
// a line.
QByteArray EncodeBackupList(const TBackupList& list) {
  QByteArray text = QByteArray(BackupListFormat) + '\n';
  for (auto it = list.cbegin(); it != list.cend(); ++it)
    text += QByteArray::number(it.value().Size) + '\t' + it.value().Sha256 + '\t' +
            QUrl::toPercentEncoding(it.key(), "/ ") + '\n';
  return text + kEnd + Sha256Hex(text) + '\n';
}

bool DecodeBackupList(const QByteArray& bytes, TBackupList& list) {
  const qsizetype end = bytes.lastIndexOf(QByteArray("\n") + kEnd);
  if (end < 0 || !bytes.endsWith('\n')) return false;
  const QByteArray body = bytes.left(end + 1);
  if (bytes.mid(end + 1 + qsizetype(sizeof(kEnd)) - 1).chopped(1) != Sha256Hex(body)) return false;
  QList<QByteArray> lines = body.split('\n');
  lines.removeLast();  // after the last line break
  if (lines.isEmpty() || lines.first() != BackupListFormat) return false;
  TBackupList read;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> fields = lines[i].split('\t');
    bool number = false;
    const qint64 size = fields.value(0).toLongLong(&number);
    if (fields.size() != 3 || !number || size < 0) return false;
    read.insert(QUrl::fromPercentEncoding(fields[2]), {size, fields[1]});
  }
  list = std::move(read);
  return true;
}

QString BackupCopyFault(const QString& path, const TFileCheck& listed) {
  if (!QFile::exists(path)) return QStringLiteral("it is missing from the backup");
  TFileCheck now;
  try {
    now = FileCheckOf(path);
  } catch (const EInOutError&) {
    return QStringLiteral("it cannot be read");
  }
  // Told as the backup wrote it: the copy changed on the backup medium since.
  if (now.Size != listed.Size)
    return QStringLiteral("it is %1 bytes long, but the backup wrote %2 bytes")
        .arg(now.Size)
        .arg(listed.Size);
  if (now.Sha256 != listed.Sha256)
    return QStringLiteral("its contents are no longer those the backup wrote");
  return QString();
}

}  // namespace quillfer

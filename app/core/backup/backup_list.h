// The list a backup keeps beside its copies: every file's path inside the backup folder, its
// size and a SHA-256 hash of its bytes as written. A copy damaged on the backup medium after it
// was written (a flipped bit, a file cut short) can still read as a table, so a restore tells it
// by this list, not by reading it. The list ends with a hash of itself, so that damage to it is
// told too. Backups made before the list carry none and are restored as before.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace quillfer {

// The list's file in the backup folder. Its name does not end in "cds": a restore never takes it
// for a data table.
inline constexpr char BackupListName[] = "Backup files.txt";
// First line of the list, naming its format.
inline constexpr char BackupListFormat[] = "Quillfer backup files 1";

struct TFileCheck {
  qint64 Size = -1;
  QByteArray Sha256;  // lower-case hex
  bool operator==(const TFileCheck&) const = default;
};

// By path inside the backup folder, "/" between folders.
using TBackupList = QMap<QString, TFileCheck>;

// The size and hash of the file's bytes; raises EInOutError when it cannot be read.
TFileCheck FileCheckOf(const QString& path);

QByteArray EncodeBackupList(const TBackupList& list);
// False when the bytes are not a whole list that passes its own hash.
bool DecodeBackupList(const QByteArray& bytes, TBackupList& list);

// Why the file at path is not the one the list describes, in words; empty when it is.
QString BackupCopyFault(const QString& path, const TFileCheck& listed);

}  // namespace quillfer

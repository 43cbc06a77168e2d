// Zip archives on minizip: writing files deflated under their bare names, listing the entries
// in archive order, and extracting an archive that comes from someone else only when every
// entry is one the caller expects, into a folder of its own, within caps on count and size.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "engine/runtime/exceptions.h"

namespace quillfer {

// An archive that cannot be written, read or that is refused.
class EZipError : public engine::Exception {
 public:
  explicit EZipError(const QString& message) : engine::Exception(message.toStdU16String()) {}
  const char16_t* ClassName() const override { return u"EZipError"; }
};

// Writes an archive; an existing file of that path is replaced.
class TZipWriter {
 public:
  explicit TZipWriter(const QString& path);
  ~TZipWriter();
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // Adds the file at filePath, deflated, under entryName.
  void Add(const QString& filePath, const QString& entryName);
  void Close();

 private:
  void* FZip = nullptr;
  QString FPath;
};

struct TZipEntry {
  QString Name;
  qint64 Size = 0;     // as the archive announces it
  QDateTime Modified;  // local time, to the two seconds the format holds
  bool IsFolder = false;
  bool IsLink = false;
  bool IsEncrypted = false;
};

// The entries in archive order.
QList<TZipEntry> ZipEntries(const QString& path);

struct TZipLimits {
  int MaxEntries = 0;
  qint64 MaxBytes = 0;  // all entries together, as announced and as read
  // Whether a bare entry name is one the caller expects.
  std::function<bool(const QString&)> NameExpected;
};

// Extracts every entry into `folder`, which must not exist yet and is created here. Refused
// with EZipError, leaving no folder behind: more entries or bytes than the limits, names with
// path separators, "..", drive or absolute forms, names the caller does not expect, the same
// name twice (in any case), folders, links, encrypted entries, and entries whose data differ
// from what the archive announces (longer, shorter or with another checksum).
void ExtractZip(const QString& path, const QString& folder, const TZipLimits& limits);

}  // namespace quillfer

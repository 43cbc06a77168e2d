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

// One entry of an extracted archive: where its bytes were written, or why it was left out.
struct TExtractedEntry {
  QString Name;     // as the archive names it
  QString Path;     // empty when the entry was left out
  QString Refusal;  // why it was left out, to be shown after the entry's name
};

// Extracts the entries of an archive that comes from someone else into `folder`, which must not
// exist yet and is created here. Each entry is written under a file name of this function's own
// making, so that no name from the archive ever reaches the file system; the result names the
// entries in archive order. The whole archive is refused with EZipError, leaving no folder
// behind, when it is no zip archive or holds more entries or bytes than the limits. Any other
// fault leaves only that entry out, with the reason: a name that is empty, holds a path
// separator or a drive or stream mark, is "." or "..", or holds a control character; a name the
// caller does not expect; a name that occurred before; folders, links, encrypted entries; and
// data that differ from what the archive announces (longer, shorter or another checksum).
QList<TExtractedEntry> ExtractZip(const QString& path, const QString& folder,
                                  const TZipLimits& limits);

}  // namespace quillfer

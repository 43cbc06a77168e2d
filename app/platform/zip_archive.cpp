/*
 * Reads and writes zip archives through minizip. TUnzip owns an open archive handle and walks its
 * entries, turning each entry's record into a TZipEntry. ExtractZip first walks the whole archive
 * to enforce the entry and byte limits, then creates a new folder and walks it again, refusing
 * entries by name, kind, encryption, expectation or repetition and writing the rest to numbered
 * files; if anything throws, the folder is removed. TZipWriter creates a fresh archive and
 * deflates whole files into entries with UTF-8 names; Close reports a failed finish, while the
 * destructor closes without one.
 */
#include "app/platform/zip_archive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <vector>

namespace quillfer {

namespace {

// The chunk size for reading entry data and for writing files into an archive.
constexpr int kBufferSize = 64 * 1024;
// The system that wrote an entry, from the high byte of "version made by": Unix keeps its file
// mode in the high half of the external attributes.
constexpr unsigned kMadeByUnix = 3;
// The standard POSIX file-type bits of a mode, in octal; links and folders are told apart after
// masking with them.
constexpr unsigned long kModeTypeMask = 0170000;
constexpr unsigned long kModeLink = 0120000;
constexpr unsigned long kModeFolder = 0040000;
// The DOS directory attribute, in the low byte of the external attributes.
constexpr unsigned long kDosFolder = 0x10;

// Native separators, encoded as the file system expects, for minizip's open calls.
QByteArray NativePath(const QString& path) {
  return QFile::encodeName(QDir::toNativeSeparators(path));
}

TZipEntry EntryOf(const unz_file_info64& info, const QByteArray& rawName) {
  TZipEntry entry;
  // Bit 11 of the flags marks UTF-8 names; others are taken as Latin-1.
  entry.Name = (info.flag & (1u << 11)) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
  entry.Size = static_cast<qint64>(info.uncompressed_size);
  const tm_unz& d = info.tmu_date;
  // tm_unz counts months from 0, hence the + 1.
  entry.Modified = QDateTime(
      QDate(static_cast<int>(d.tm_year), static_cast<int>(d.tm_mon) + 1,
            static_cast<int>(d.tm_mday)),
      QTime(static_cast<int>(d.tm_hour), static_cast<int>(d.tm_min), static_cast<int>(d.tm_sec)));
  entry.IsEncrypted = (info.flag & 1u) != 0;
  // Example: a link with mode 0120777 has (mode & 0170000) == 0120000.
  const unsigned long mode = (info.external_fa >> 16) & 0xFFFFu;
  if ((info.version >> 8) == kMadeByUnix) {
    entry.IsLink = (mode & kModeTypeMask) == kModeLink;
    entry.IsFolder = (mode & kModeTypeMask) == kModeFolder;
  }
  // Any one sign makes a folder: a Unix folder mode, the DOS attribute, or a name ending in a
  // slash.
  entry.IsFolder =
      entry.IsFolder || (info.external_fa & kDosFolder) != 0 || entry.Name.endsWith('/');
  return entry;
}

class TUnzip {
 public:
  explicit TUnzip(const QString& path) : FZip(unzOpen64(NativePath(path).constData())) {
    // A null handle throws here, so no other member ever works on one.
    if (!FZip) throw EZipError(QStringLiteral("\"%1\" is not a readable zip archive.").arg(path));
  }
  ~TUnzip() { unzClose(FZip); }
  TUnzip(const TUnzip&) = delete;
  TUnzip& operator=(const TUnzip&) = delete;

  // Visits every entry in archive order with the archive positioned on it.
  void ForEach(const std::function<void(const TZipEntry&)>& visit) {
    // The walk ends on any code other than UNZ_OK, the end of the list included.
    for (int rc = unzGoToFirstFile(FZip); rc == UNZ_OK; rc = unzGoToNextFile(FZip)) {
      unz_file_info64 info{};
      char name[1024];
      if (unzGetCurrentFileInfo64(FZip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw EZipError(QStringLiteral("An entry of the archive cannot be read."));
      const QByteArray rawName(
          name, static_cast<qsizetype>(qMin<uLong>(info.size_filename, sizeof name - 1)));
      // A name of 1024 bytes or more is refused rather than read cut short.
      if (info.size_filename >= sizeof name)
        throw EZipError(QStringLiteral("An entry of the archive has too long a name."));
      visit(EntryOf(info, rawName));
    }
  }

  unzFile Handle() const { return FZip; }

 private:
  unzFile FZip;
};

QString NameFault(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("an empty name");
  // Each entry must be a plain file name, with no folder part in either separator style.
  if (name.contains('/') || name.contains('\\')) return QStringLiteral("a path");
  if (name == QStringLiteral(".") || name == QStringLiteral(".."))
    return QStringLiteral("a folder");
  // A colon could name a drive or an alternate data stream.
  if (name.contains(':')) return QStringLiteral("a drive or stream name");
  for (const QChar c : name)
    if (c.category() == QChar::Other_Control) return QStringLiteral("a control character");
  return QString();
}

// What the whole archive may not exceed; raises before anything is written.
void CheckLimits(TUnzip& zip, const TZipLimits& limits) {
  int count = 0;
  qint64 bytes = 0;
  zip.ForEach([&](const TZipEntry& e) {
    if (++count > limits.MaxEntries)
      throw EZipError(
          QStringLiteral("The archive holds more than %1 entries.").arg(limits.MaxEntries));
    bytes += e.Size;
    // A negative size is refused too; it comes from an announced size too large for a qint64.
    if (e.Size < 0 || bytes > limits.MaxBytes)
      throw EZipError(QStringLiteral("The archive holds more than %1 bytes.").arg(limits.MaxBytes));
  });
}

// Why an entry is left out before its data are read; empty when it is extracted.
QString EntryFault(const TZipEntry& e, const TZipLimits& limits, const QSet<QString>& seen) {
  // The first fault found is the one reported. A name enters seen only once it passed these
  // checks, so an entry refused earlier does not make a later one of the same name a repeat.
  if (const QString fault = NameFault(e.Name); !fault.isEmpty()) return fault;
  if (e.IsLink) return QStringLiteral("it is a link");
  if (e.IsFolder) return QStringLiteral("it is a folder");
  if (e.IsEncrypted) return QStringLiteral("it is encrypted");
  if (limits.NameExpected && !limits.NameExpected(e.Name)) return QStringLiteral("not expected");
  if (seen.contains(e.Name)) return QStringLiteral("it occurs twice");
  return QString();
}

// Writes the current entry's data to `target`; why it failed, or empty. Reads no more than the
// entry announces, and checks its checksum once all of it was read.
QString ExtractEntry(TUnzip& zip, const TZipEntry& e, const QString& target,
                     std::vector<char>& buffer, qint64& bytesRead, const TZipLimits& limits) {
  if (unzOpenCurrentFile(zip.Handle()) != UNZ_OK) return QStringLiteral("it cannot be opened");
  QFile out(target);
  // NewOnly: never onto a file that is there already, whatever put it there.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    unzCloseCurrentFile(zip.Handle());
    throw EZipError(QStringLiteral("\"%1\" cannot be written: %2").arg(target, out.errorString()));
  }
  qint64 written = 0;
  QString fault;
  for (;;) {
    const int n = unzReadCurrentFile(zip.Handle(), buffer.data(), kBufferSize);
    if (n < 0) {
      fault = QStringLiteral("its data are damaged");
      break;
    }
    if (n == 0) break;
    written += n;
    bytesRead += n;
    // Checked after every read, so an entry announcing 100 bytes that yields 150 stops after the
    // read that crossed 100, and the archive's total is held to MaxBytes as well.
    if (written > e.Size || bytesRead > limits.MaxBytes) {
      fault = QStringLiteral("it holds more bytes than announced");
      break;
    }
    if (out.write(buffer.data(), n) != n) {
      unzCloseCurrentFile(zip.Handle());
      throw EZipError(
          QStringLiteral("\"%1\" cannot be written: %2").arg(target, out.errorString()));
    }
  }
  // The checksum test runs here, once all announced bytes were read.
  const bool checksumOk = unzCloseCurrentFile(zip.Handle()) == UNZ_OK;
  if (fault.isEmpty() && !checksumOk) fault = QStringLiteral("its checksum is wrong");
  // Fewer bytes than announced is refused too.
  if (fault.isEmpty() && written != e.Size)
    fault = QStringLiteral("it holds other bytes than announced");
  out.close();
  // A refused entry leaves no partial file behind.
  if (!fault.isEmpty()) out.remove();
  return fault;
}

}  // namespace

TZipWriter::TZipWriter(const QString& path) : FPath(path) {
  // Any file already at the path is removed first, so a fresh archive is created there.
  QFile::remove(path);
  FZip = zipOpen64(NativePath(path).constData(), APPEND_STATUS_CREATE);
  if (!FZip) throw EZipError(QStringLiteral("The archive \"%1\" cannot be created.").arg(path));
}

TZipWriter::~TZipWriter() {
  if (FZip) zipClose(static_cast<zipFile>(FZip), nullptr);
}

void TZipWriter::Add(const QString& filePath, const QString& entryName) {
  QFile in(filePath);
  if (!in.open(QIODevice::ReadOnly))
    throw EZipError(QStringLiteral("\"%1\" cannot be read: %2").arg(filePath, in.errorString()));
  zip_fileinfo info{};
  // Zip entries carry the file's local date and time, which the format cannot hold before
  // 1980.
  const QDateTime modified = QFileInfo(filePath).lastModified().toLocalTime();
  // An invalid date or one before 1980 leaves the date fields zero.
  if (modified.isValid() && modified.date().year() >= 1980) {
    info.tmz_date.tm_year = static_cast<uInt>(modified.date().year());
    // zip_fileinfo counts months from 0.
    info.tmz_date.tm_mon = static_cast<uInt>(modified.date().month() - 1);
    info.tmz_date.tm_mday = static_cast<uInt>(modified.date().day());
    info.tmz_date.tm_hour = static_cast<uInt>(modified.time().hour());
    info.tmz_date.tm_min = static_cast<uInt>(modified.time().minute());
    info.tmz_date.tm_sec = static_cast<uInt>(modified.time().second());
  }
  const QByteArray name = entryName.toUtf8();
  // Bit 11 marks the name as UTF-8, as EntryOf reads it.
  const uLong utf8Flag = 1u << 11;
  // Raw deflate (negative window bits) at the default level; Zip64 is requested when the file has
  // 0xFFFFFFFF bytes or more.
  if (zipOpenNewFileInZip4_64(static_cast<zipFile>(FZip), name.constData(), &info, nullptr, 0,
                              nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                              DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, utf8Flag,
                              in.size() >= 0xFFFFFFFFLL) != ZIP_OK)
    throw EZipError(QStringLiteral("\"%1\" cannot be added to \"%2\".").arg(entryName, FPath));
  std::vector<char> buffer(kBufferSize);
  for (;;) {
    const qint64 n = in.read(buffer.data(), kBufferSize);
    if (n < 0) throw EZipError(QStringLiteral("\"%1\" cannot be read.").arg(filePath));
    if (n == 0) break;
    if (zipWriteInFileInZip(static_cast<zipFile>(FZip), buffer.data(), static_cast<unsigned>(n)) !=
        ZIP_OK)
      throw EZipError(QStringLiteral("\"%1\" cannot be written.").arg(FPath));
  }
  if (zipCloseFileInZip(static_cast<zipFile>(FZip)) != ZIP_OK)
    throw EZipError(QStringLiteral("\"%1\" cannot be written.").arg(FPath));
}

void TZipWriter::Close() {
  if (!FZip) return;
  const int rc = zipClose(static_cast<zipFile>(FZip), nullptr);
  // Cleared before a throw, so the destructor never closes the archive a second time.
  FZip = nullptr;
  if (rc != ZIP_OK) throw EZipError(QStringLiteral("\"%1\" cannot be written.").arg(FPath));
}

QList<TZipEntry> ZipEntries(const QString& path) {
  TUnzip zip(path);
  QList<TZipEntry> entries;
  zip.ForEach([&](const TZipEntry& e) { entries.append(e); });
  return entries;
}

QList<TExtractedEntry> ExtractZip(const QString& path, const QString& folder,
                                  const TZipLimits& limits) {
  TUnzip zip(path);
  // The limits are checked before the folder exists, so an archive over them leaves nothing on
  // disk.
  CheckLimits(zip, limits);
  // The folder must be new; with NewOnly on each file, extraction writes only into files it
  // created.
  if (QFileInfo::exists(folder))
    throw EZipError(QStringLiteral("The folder \"%1\" exists already.").arg(folder));
  if (!QDir().mkpath(folder))
    throw EZipError(QStringLiteral("The folder \"%1\" cannot be created.").arg(folder));
  QList<TExtractedEntry> entries;
  try {
    std::vector<char> buffer(kBufferSize);
    QSet<QString> seen;
    qint64 bytesRead = 0;
    zip.ForEach([&](const TZipEntry& e) {
      TExtractedEntry entry;
      entry.Name = e.Name;
      entry.Refusal = EntryFault(e, limits, seen);
      if (entry.Refusal.isEmpty()) {
        seen.insert(e.Name);
        // Files are numbered by their place in the list, refused entries included, so the third
        // entry is written as 3.entry whatever its name.
        const QString target = folder + QStringLiteral("/%1.entry").arg(entries.size() + 1);
        entry.Refusal = ExtractEntry(zip, e, target, buffer, bytesRead, limits);
        if (entry.Refusal.isEmpty()) entry.Path = target;
      }
      entries.append(entry);
    });
  } catch (...) {
    // Removes whatever was extracted, then lets the error go on to the caller.
    QDir(folder).removeRecursively();
    throw;
  }
  return entries;
}

}  // namespace quillfer

// Archives taken from LAN peers: what is written can be read back in order; an entry that is
// not what the receiver expects is left out alone, and an archive beyond the receiver's limits
// is refused before anything is left behind.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/platform/zip_archive.h"

namespace quillfer {
namespace {

class ZipTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Path(const QString& name) const { return FDir.filePath(name); }
  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QTemporaryDir FDir;
};

// One entry of a forged archive: its name, its bytes, the Unix file mode it claims (0 for
// none) and the uncompressed size it announces (-1 for the true one).
struct TForged {
  QByteArray Name;
  QByteArray Data;
  unsigned Mode = 0;
  qint64 AnnouncedSize = -1;
};

// Writes entries as stored data, so that an entry can announce another size than it has.
void Forge(const QString& path, const std::vector<TForged>& entries) {
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const TForged& e : entries) {
    zip_fileinfo info{};
    if (e.Mode) info.external_fa = static_cast<uLong>(e.Mode) << 16;
    // versionMadeBy 3 << 8: a Unix archiver, whose file modes are read.
    ASSERT_EQ(zipOpenNewFileInZip4_64(zip, e.Name.constData(), &info, nullptr, 0, nullptr, 0,
                                      nullptr, 0, 0, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                      Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, 0, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, e.Data.constData(), static_cast<unsigned>(e.Data.size())),
              ZIP_OK);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.Data.constData()),
                            static_cast<uInt>(e.Data.size()));
    const qint64 size = e.AnnouncedSize >= 0 ? e.AnnouncedSize : e.Data.size();
    ASSERT_EQ(zipCloseFileInZipRaw64(zip, static_cast<ZPOS64_T>(size), crc), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

TZipLimits Limits() {
  TZipLimits limits;
  limits.MaxEntries = 4;
  limits.MaxBytes = 1000;
  limits.NameExpected = [](const QString& name) { return name.endsWith(QStringLiteral(".cds")); };
  return limits;
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(ZipTest, WrittenEntriesReadBackInOrderWithTheirBytes) {
  WriteFile("b.bin", QByteArray(5000, 'b'));
  WriteFile("a.bin", "alpha");
  {
    TZipWriter zip(Path("out.zip"));
    zip.Add(Path("b.bin"), "Second.cds");
    zip.Add(Path("a.bin"), "First.cds");
    zip.Close();
  }
  const QList<TZipEntry> entries = ZipEntries(Path("out.zip"));
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].Name, "Second.cds");
  EXPECT_EQ(entries[1].Name, "First.cds");
  TZipLimits limits = Limits();
  limits.MaxBytes = 6000;
  const QList<TExtractedEntry> extracted = ExtractZip(Path("out.zip"), Path("x"), limits);
  ASSERT_EQ(extracted.size(), 2);
  EXPECT_EQ(extracted[0].Name, "Second.cds");
  EXPECT_EQ(Read(extracted[0].Path), QByteArray(5000, 'b'));
  EXPECT_EQ(extracted[1].Name, "First.cds");
  EXPECT_EQ(Read(extracted[1].Path), "alpha");
  // No name from the archive reaches the folder.
  EXPECT_FALSE(QFile::exists(Path("x/First.cds")));
}

// Names that differ only in letter case, or that end in a dot before the extension, are
// different entries: each arrives with its own bytes, whatever the file system makes of names.
TEST_F(ZipTest, NamesThatDifferOnlyInCaseOrEndInADotEachArrive) {
  Forge(Path("names.zip"), {{"area.cds", "lower"}, {"Area.cds", "upper"}, {"Vol..cds", "dot"}});
  const QList<TExtractedEntry> extracted = ExtractZip(Path("names.zip"), Path("x"), Limits());
  ASSERT_EQ(extracted.size(), 3);
  for (const TExtractedEntry& e : extracted) EXPECT_EQ(e.Refusal, "") << e.Name.toStdString();
  EXPECT_EQ(Read(extracted[0].Path), "lower");
  EXPECT_EQ(Read(extracted[1].Path), "upper");
  EXPECT_EQ(Read(extracted[2].Path), "dot");
}

// One faulty entry is left out with its reason; the entries around it still arrive, and nothing
// of it is left in the folder.
TEST_F(ZipTest, AFaultyEntryIsLeftOutAndTheOthersArrive) {
  const struct {
    TForged Entry;
    const char* Reason;
  } cases[] = {
      {{"sub/A.cds", "x"}, "a path"},
      {{"sub\\A.cds", "x"}, "a path"},
      {{"/tmp/A.cds", "x"}, "a path"},
      {{"C:A.cds", "x"}, "a drive or stream name"},
      {{"A\x01.cds", "x"}, "a control character"},
      {{"A.exe", "x"}, "not expected"},
      {{"A.cds", "/etc/passwd", 0120777}, "it is a link"},
      {{"A.cds/", "", 0040755}, "a path"},
      {{"Before.cds", "again"}, "it occurs twice"},
      // More bytes than announced are not read: the bytes read then fail the checksum.
      {{"A.cds", QByteArray(200, 'a'), 0, 100}, "its checksum is wrong"},
      {{"A.cds", QByteArray(100, 'a'), 0, 200}, "it holds other bytes than announced"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entry.Name.toStdString());
    const QString zip = Path(QStringLiteral("forged.zip"));
    QFile::remove(zip);
    QDir(Path("out")).removeRecursively();
    Forge(zip, {{"Before.cds", "before"}, c.Entry, {"After.cds", "after"}});
    TZipLimits limits = Limits();
    limits.MaxBytes = 10000;
    const QList<TExtractedEntry> extracted = ExtractZip(zip, Path("out"), limits);
    ASSERT_EQ(extracted.size(), 3);
    EXPECT_EQ(extracted[1].Refusal, c.Reason);
    EXPECT_EQ(extracted[1].Path, "");
    EXPECT_EQ(Read(extracted[0].Path), "before");
    EXPECT_EQ(Read(extracted[2].Path), "after");
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }
}

// What the whole archive may hold is checked before anything is written.
TEST_F(ZipTest, ArchivesBeyondTheLimitsAreRefusedWholeAndLeaveNoFolder) {
  const struct {
    const char* Why;
    std::vector<TForged> Entries;
  } cases[] = {
      {"too many entries",
       {{"A.cds", "x"}, {"B.cds", "x"}, {"C.cds", "x"}, {"D.cds", "x"}, {"E.cds", "x"}}},
      {"too many bytes", {{"A.cds", QByteArray(600, 'a')}, {"B.cds", QByteArray(600, 'b')}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    const QString zip = Path(QStringLiteral("forged.zip"));
    QFile::remove(zip);
    Forge(zip, c.Entries);
    EXPECT_THROW(ExtractZip(zip, Path("out"), Limits()), EZipError);
    EXPECT_FALSE(QFileInfo::exists(Path("out")));
  }
}

TEST_F(ZipTest, ExtractionNeverGoesIntoAFolderThatExists) {
  Forge(Path("good.zip"), {{"A.cds", "fresh"}});
  ASSERT_TRUE(QDir().mkpath(Path("out")));
  WriteFile("out/A.cds", "earlier");
  EXPECT_THROW(ExtractZip(Path("good.zip"), Path("out"), Limits()), EZipError);
  EXPECT_EQ(Read(Path("out/A.cds")), "earlier");
}

TEST_F(ZipTest, AFileThatIsNoArchiveIsRefused) {
  WriteFile("junk.zip", "not a zip at all");
  EXPECT_THROW(ExtractZip(Path("junk.zip"), Path("out"), Limits()), EZipError);
  EXPECT_FALSE(QFileInfo::exists(Path("out")));
}

// Entries carry their files' dates (the format holds local time to two seconds), whatever the
// dates are: one of long ago, one of last year.
TEST_F(ZipTest, EntriesCarryTheirFilesDates) {
  const QList<QDateTime> dates = {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)),
                                  QDateTime::currentDateTime().addYears(-1)};
  {
    TZipWriter zip(Path("dated.zip"));
    for (int i = 0; i < dates.size(); ++i) {
      const QString name = QStringLiteral("f%1.cds").arg(i);
      WriteFile(name, "x");
      QFile f(Path(name));
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(dates[i], QFileDevice::FileModificationTime));
      f.close();
      zip.Add(Path(name), name);
    }
    zip.Close();
  }
  const QList<TZipEntry> entries = ZipEntries(Path("dated.zip"));
  ASSERT_EQ(entries.size(), dates.size());
  for (int i = 0; i < dates.size(); ++i)
    EXPECT_LE(std::abs(entries[i].Modified.secsTo(dates[i])), 2)
        << entries[i].Modified.toString(Qt::ISODate).toStdString();
}

}  // namespace
}  // namespace quillfer

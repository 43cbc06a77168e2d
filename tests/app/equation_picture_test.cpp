// Equation pictures are stored at the size the window shows them, aspect kept, encoded once
// when chosen; a Save never encodes a picture again; a picture too large to load says so.
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QtEndian>

#include "app/gui/equations_tab/picture_loading.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"

namespace quillfer {
namespace {

using namespace records;

class PictureTest : public CurrentEquationFixture {
 protected:
  void TearDown() override {
    TFileCommit::WriteHook = nullptr;
    QImageReader::setAllocationLimit(FLimit);
    CurrentEquationFixture::TearDown();
  }
  TQuillfer1& Start() {
    Write({EquationRecord(1, "Area", "r"), EquationRecord(2, "Box", "w")},
          {VariableRecord(1, "Area", "r", 1), VariableRecord(2, "Box", "w", 2)});
    return Restart();
  }
  // A picture file of one colour.
  QString Picture(const QString& name, QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(Path(name), format));
    return Path(name);
  }
  // A double click on the picture, answered with the file.
  void ChoosePicture(const QString& file) {
    Dialogs.OpenFiles.push_back(file);
    QTest::mouseDClick(EquationsTab(*Window).Image1(), Qt::LeftButton);
  }
  QByteArray StoredPicture(qint64 id) const {
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      if (r[Header::ID].toLongLong() == id) return r[Header::EqtnIcon].toByteArray();
    return QByteArray();
  }

  int FLimit = QImageReader::allocationLimit();
};

// A 6000 x 4000 photo was stored whole, as a PNG inside EqtnHdr.cds, and every Save of any
// equation encoded and rewrote it.
TEST_F(PictureTest, ALargePhotoIsStoredSmallWithItsAspectAndNoSaveEncodesItAgain) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(1);
  ChoosePicture(Picture("photo.jpg", {3000, 2000}, "JPG"));
  EXPECT_TRUE(TakeDialogs().empty());
  Press(eqTab.SaveBtn());
  const QByteArray stored = StoredPicture(1);
  EXPECT_EQ(QImage::fromData(stored).size(), QSize(StoredPictureSide, 170));
  EXPECT_LT(stored.size(), 64 * 1024);
  EXPECT_EQ(eqTab.Image1()->pixmap().size(), QSize(StoredPictureSide, 170));

  Press(eqTab.SaveBtn());
  ClickTreeItem(2);
  Press(eqTab.SaveBtn());
  TQuillfer1& again = Restart();
  ClickTreeItem(1);
  Press(EquationsTab(again).SaveBtn());
  EXPECT_EQ(StoredPicture(1), stored) << "the picture's bytes were written as they were chosen";
}

// Two such photos made EqtnHdr.cds 53 MB and the start 5.5 s: a picture stored whole before is
// made small by its own equation's Save, and by no other.
TEST_F(PictureTest, APictureStoredWholeBeforeIsMadeSmallByItsEquationsSave) {
  QImage photo(1000, 800, QImage::Format_ARGB32);
  photo.fill(Qt::darkCyan);
  QByteArray whole;
  QBuffer buffer(&whole);
  buffer.open(QIODevice::WriteOnly);
  photo.save(&buffer, "PNG");
  Write({EquationRecord(1, "Area", "r", 0, {{Header::EqtnIcon, whole}}),
         EquationRecord(2, "Box", "w", 0, {{Header::EqtnIcon, whole}})},
        {VariableRecord(1, "Area", "r", 1), VariableRecord(2, "Box", "w", 2)});
  TQuillfer1& w = Restart();
  ClickTreeItem(1);
  Press(EquationsTab(w).SaveBtn());
  EXPECT_EQ(QImage::fromData(StoredPicture(1)).size(), QSize(StoredPictureSide, 204));
  EXPECT_EQ(StoredPicture(2), whole) << "another equation's picture is left as it is";
}

// The picture goes into the header with its equation's Save: a Save that fails (a full disk)
// stores nothing, and the next one stores the picture with the rest.
TEST_F(PictureTest, APictureChosenBeforeASaveThatFailedIsStoredByTheNextSave) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(1);
  ChoosePicture(Picture("photo.png", {600, 300}, "PNG"));
  TFileCommit::WriteHook = [](const QString& target) {
    if (target.endsWith(QLatin1String("/EqtnHdr.cds")))
      throw EInOutError(QStringLiteral("No space left on device."));
  };
  Press(eqTab.SaveBtn());
  TFileCommit::WriteHook = nullptr;
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.contains(QStringLiteral("EqtnHdr.cds\" is full: nothing was saved.")))
      << shown[0].Text.toStdString();
  EXPECT_TRUE(StoredPicture(1).isEmpty());
  EXPECT_EQ(eqTab.Image1()->pixmap().size(), QSize(StoredPictureSide, StoredPictureSide / 2));

  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(QImage::fromData(StoredPicture(1)).size(),
            QSize(StoredPictureSide, StoredPictureSide / 2));
  EXPECT_TRUE(StoredPicture(2).isEmpty());
}

// An 8000 x 8000 JPEG was refused with "Cannot load picture", not told that it was too large.
// Played with a smaller picture under a smaller memory limit for one picture.
TEST_F(PictureTest, APictureIsReadAtItsSmallSizeOrRefusedAsTooLarge) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(1);
  const QString photo = Picture("photo.jpg", {2000, 2000}, "JPG");
  QImageReader::setAllocationLimit(8);  // MB; the picture takes 16 at full size
  ChoosePicture(photo);
  EXPECT_TRUE(TakeDialogs().empty()) << "a JPEG is read straight at the small size";
  EXPECT_EQ(eqTab.Image1()->pixmap().size(), QSize(StoredPictureSide, StoredPictureSide));
  QImageReader::setAllocationLimit(FLimit);

  // A PNG of 30000 x 30000 pixels (its header and a little data): no memory limit lets it be
  // read whole.
  const QString drawing = Path("drawing.png");
  {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&png](const char* type, const QByteArray& data) {
      const QByteArray body = QByteArray(type) + data;
      const quint32 length = qToBigEndian(quint32(data.size()));
      const quint32 crc = qToBigEndian(
          quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
      png.append(reinterpret_cast<const char*>(&length), 4).append(body);
      png.append(reinterpret_cast<const char*>(&crc), 4);
    };
    const quint32 side = qToBigEndian(quint32(30000));
    QByteArray header(reinterpret_cast<const char*>(&side), 4);
    header.append(header).append("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk("IHDR", header);
    chunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4));  // a zlib stream
    chunk("IEND", QByteArray());
    QFile file(drawing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
  }
  const QImage shown = eqTab.Image1()->pixmap().toImage();
  ChoosePicture(drawing);
  const auto refused = TakeDialogs();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].Text, QStringLiteral("The picture \"%1\" is too large to load: 30000 x "
                                            "30000 pixels. Choose a smaller picture.")
                                 .arg(drawing));
  EXPECT_EQ(eqTab.Image1()->pixmap().toImage(), shown) << "the picture chosen before stays";
}

// A strip of 20 x 6000 pixels was refused with "Cannot load picture ... Unknown error": scaled to
// the small size it came out zero pixels wide.
TEST_F(PictureTest, ANarrowStripIsStoredAtLeastOnePixelAcross) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ClickTreeItem(1);
  ChoosePicture(Picture("tall.png", {20, 6000}, "PNG"));
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(eqTab.Image1()->pixmap().size(), QSize(1, StoredPictureSide));
  ChoosePicture(Picture("wide.bmp", {6000, 20}, "BMP"));
  EXPECT_TRUE(TakeDialogs().empty());
  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(QImage::fromData(StoredPicture(1)).size(), QSize(StoredPictureSide, 1));
  EXPECT_EQ(eqTab.Image1()->pixmap().size(), QSize(StoredPictureSide, 1));
}

}  // namespace
}  // namespace quillfer

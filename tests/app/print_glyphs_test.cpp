// Numbers and dates drawn as glyph runs look exactly as the same texts drawn by shaping them.
#include "app/gui/print_window/print_glyphs.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

namespace quillfer {
namespace {

// Each drawing gets a fresh white 900 by 120 image; comparing an image with another Blank() shows
// whether anything was drawn on it.
QImage Blank() {
  QImage image(900, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Only the pixel size is set, and both painters get the same font, so the drawing path is the only
// thing that differs.
QFont PrintFont(int pixels) {
  QFont font;
  font.setPixelSize(pixels);
  return font;
}

TEST(PrintGlyphs, NumbersAndDatesLookAsTheShapedText) {
  const QStringList texts = {"0",         "1234567890", "-0.000123",  "1.5E+300", "6.02e-23",
                             "1,234,567", "12/15/2026", "15.12.2026", "-- --",    "4:05:09"};
  TPrintGlyphs glyphs;
  for (const int pixels : {11, 37, 64}) {
    for (const QString& text : texts) {
      QImage shaped = Blank(), run = Blank();
      {
        QPainter painter(&shaped);
        painter.setFont(PrintFont(pixels));
        painter.drawText(QPointF(10, 90), text);
      }
      {
        QPainter painter(&run);
        painter.setFont(PrintFont(pixels));
        // Draw returns true when it drew the text as a glyph run; the test stops the case if it
        // declines.
        ASSERT_TRUE(glyphs.Draw(painter, QPointF(10, 90), text)) << text.toStdString();
      }
      // The two images must match pixel for pixel.
      EXPECT_EQ(run, shaped) << text.toStdString() << " at " << pixels << " px";
    }
  }
}

TEST(PrintGlyphs, OtherTextsAreLeftToShaping) {
  const QStringList texts = {"",
                             "Page No",
                             "3:50:00 PM",
                             "x",
                             "1\n2",
                             "1\t2",
                             QString("1") + QChar(0xE4),
                             QString("2") + QChar(0x2028) + "3"};
  TPrintGlyphs glyphs;
  for (const QString& text : texts) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.setFont(PrintFont(20));
    // Each of these texts is empty or holds a character outside the runs Draw accepts, so Draw
    // must return false.
    EXPECT_FALSE(glyphs.Draw(painter, QPointF(10, 90), text)) << text.toStdString();
    // The painter is ended before the comparison so that everything it drew is on the image.
    painter.end();
    EXPECT_EQ(image, Blank()) << "nothing drawn for " << text.toStdString();
  }
}

}  // namespace
}  // namespace quillfer

// Numbers and dates of a printout drawn as runs of their characters' glyphs, kept per font. A
// printout of a large table draws millions of such texts, and shaping each one anew took about
// a fifth of the time. Their characters (digits, signs, separators) are set one after another by
// their advances, at the places shaping gives them, so the pages look the same.
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <vector>

class QPainter;
class QPointF;
class QString;

namespace quillfer {

class TPrintGlyphs {
 public:
  // Draws text with its baseline starting at `baseline` in the painter's font; false, drawing
  // nothing, when the text is empty or holds a character other than those of numbers and dates.
  bool Draw(QPainter& painter, const QPointF& baseline, const QString& text);
  // Forgets the fonts: a new printer may set them out differently.
  void Clear() { FFonts.clear(); }

 private:
  struct TFontGlyphs {
    QFont Font;
    QRawFont Raw;
    std::array<quint32, 128> Glyph{};  // 0: not one of the characters drawn here
    std::array<qreal, 128> Advance{};
  };
  const TFontGlyphs& Of(const QFont& font);

  std::vector<TFontGlyphs> FFonts;  // the few fonts of a printout
};

}  // namespace quillfer

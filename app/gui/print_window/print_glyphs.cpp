/*
 * Of finds or adds a font's entry holding its raw font and each plain character's glyph and
 * advance; Draw places a text's glyphs at the running sum of advances and draws them as one run.
 */
#include "app/gui/print_window/print_glyphs.h"

#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QString>

namespace quillfer {

namespace {

// The characters numbers and dates are written with.
const QString& PlainCharacters() {
  static const QString plain = QStringLiteral("0123456789.,+-Ee/: ");
  return plain;
}

}  // namespace

const TPrintGlyphs::TFontGlyphs& TPrintGlyphs::Of(const QFont& font) {
  for (const TFontGlyphs& known : FFonts)
    if (known.Font == font) return known;
  // A new font is kept even when its raw font is invalid: its glyphs stay 0, so Draw refuses its
  // texts.
  TFontGlyphs& glyphs = FFonts.emplace_back();
  glyphs.Font = font;
  glyphs.Raw = QRawFont::fromFont(font);
  if (!glyphs.Raw.isValid()) return glyphs;
  for (const QChar ch : PlainCharacters()) {
    const QList<quint32> index = glyphs.Raw.glyphIndexesForString(QString(ch));
    // A character needing other than one glyph stays 0.
    if (index.size() != 1) continue;
    glyphs.Glyph[ch.unicode()] = index[0];
    glyphs.Advance[ch.unicode()] = glyphs.Raw.advancesForGlyphIndexes(index).value(0).x();
  }
  return glyphs;
}

bool TPrintGlyphs::Draw(QPainter& painter, const QPointF& baseline, const QString& text) {
  if (text.isEmpty()) return false;
  const TFontGlyphs& font = Of(painter.font());
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(text.size());
  positions.reserve(text.size());
  qreal x = 0;
  for (const QChar ch : text) {
    // Codes past 127, like unmapped ones, make Draw return false before anything is drawn.
    const quint32 glyph = ch.unicode() < font.Glyph.size() ? font.Glyph[ch.unicode()] : 0;
    if (glyph == 0) return false;
    glyphs << glyph;
    positions << QPointF(x, 0);
    x += font.Advance[ch.unicode()];
  }
  QGlyphRun run;
  run.setRawFont(font.Raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.drawGlyphRun(baseline, run);
  return true;
}

}  // namespace quillfer

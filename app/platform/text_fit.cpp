/*
 * Checks a text's length in UTF-16 code units against a field size, cuts it back to the last
 * grapheme boundary at or before that size, and builds the refusal message.
 */
#include "app/platform/text_fit.h"

#include <QTextBoundaryFinder>

namespace quillfer {

bool TextFits(const QString& text, int size) { return size <= 0 || text.size() <= size; }

QString CutToFit(const QString& text, int size) {
  if (TextFits(text, size)) return text;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  characters.setPosition(size);
  // Example: "cafe" followed by a combining accent, cut to 4: position 4 lies inside the accented
  // e, so the cut falls back to 3, giving "caf".
  if (!characters.isAtBoundary()) characters.toPreviousBoundary();
  return text.left(characters.position() > 0 ? characters.position() : 0);
}

QString TextTooLongMessage(const QString& caption, int size) {
  return QStringLiteral("%1 may have at most %2 characters. Please enter a shorter text.")
      .arg(caption)
      .arg(size);
}

}  // namespace quillfer

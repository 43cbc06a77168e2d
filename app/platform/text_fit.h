// Texts and the text fields that keep them. A field of size n keeps at most n characters, counted
// as the file holds them (UTF-16 code units). A text cut to fit ends before a whole character:
// never between the two halves of a surrogate pair, nor inside a character written with several
// code points (a letter with its accents, an emoji sequence).
#pragma once

#include <QString>

namespace quillfer {

// Whether the text fits a field of that size; a size of 0 or less keeps any text.
bool TextFits(const QString& text, int size);

// The longest beginning of the text that fits and ends between two whole characters.
QString CutToFit(const QString& text, int size);

// The message that refuses a text too long for its field; `caption` names the field as the user
// sees it.
QString TextTooLongMessage(const QString& caption, int size);

}  // namespace quillfer

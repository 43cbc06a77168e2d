// Texts that come from other peers (profile texts, stream descriptions, equation names, reasons
// and reports) are shown and compared only after one clean-up, so that a peer cannot break a
// line, reverse or hide part of what is shown, make one name look like another, or make a list
// as wide as its text.
#pragma once

#include <QString>

namespace quillfer {

// The longest peer text shown.
inline constexpr int kPeerTextLength = 200;

// The text as it may be shown on one line: control characters and line or paragraph separators
// (CR, LF, tab ...) become blanks; format characters (direction marks, embeddings, overrides and
// isolates, zero-width characters, the byte-order mark), unassigned code points, private-use
// characters and unpaired surrogates are removed; then it is cut to maxLength characters without
// splitting a character that takes two.
QString PrintableText(const QString& text, int maxLength = kPeerTextLength);
// The same clean-up for a text of several lines (a comment): its line breaks stay (as LF), every
// line cleaned as PrintableText; cut to maxLength characters.
QString PrintableLines(const QString& text, int maxLength);

}  // namespace quillfer

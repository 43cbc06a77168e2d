// Texts from other peers are shown on one line, cut, and without the characters that could hide,
// reverse or join part of them.
#include "app/platform/peer_text.h"

#include <gtest/gtest.h>

#include "app_fixture.h"

namespace quillfer {
namespace {

TEST(PeerText, OneLineWithoutHiddenOrReversingCharacters) {
  const struct {
    QString Sent, Shown;
  } cases[] = {
      {"Ann\r\nBob\tCid", "Ann  Bob Cid"},
      {u"Area\u2028\u2029x"_qs, "Area  x"},
      {u"\u202Enna\u202C"_qs, "nna"},              // right-to-left override and its end
      {u"A\u2066B\u2069\u200E\u200F"_qs, "AB"},    // isolates, direction marks
      {u"Ar\u200Bea\u200D\uFEFF"_qs, "Area"},      // zero-width space and joiner, byte-order mark
      {u"\U0001F600 ok"_qs, u"\U0001F600 ok"_qs},  // a character of two code units stays
      {u"\uE000priv"_qs, "priv"},                  // private use
      {"<b>Ann</b>", "<b>Ann</b>"},                // shown as text, not read as markup
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableText(c.Sent), c.Shown) << c.Sent.toStdString();
  // A lone surrogate goes.
  const QChar lone[] = {QChar('a'), QChar(0xD800), QChar('b')};
  EXPECT_EQ(PrintableText(QString(lone, 3)), "ab");
}

TEST(PeerText, CutAtTheLengthWithoutSplittingACharacter) {
  const QString huge = QString(60000, 'x');
  EXPECT_EQ(PrintableText(huge).size(), kPeerTextLength);
  // Format characters count for nothing: what is shown is cut, not what was sent.
  EXPECT_EQ(PrintableText(QString(300, QChar(0x200B)) + "Ann"), "Ann");
  const QString emojis = QString(199, 'x') + u"\U0001F600"_qs;
  EXPECT_EQ(PrintableText(emojis), QString(199, 'x'));
  EXPECT_EQ(PrintableText(emojis, 201), emojis);
}

}  // namespace
}  // namespace quillfer

/*
 * Cleans text from peers for display. PrintableText walks it by code point: it turns controls and
 * line or paragraph separators into blanks, drops format, unassigned, private-use and lone
 * surrogate code points, and stops before the limit would split a pair. PrintableLines splits on
 * CR LF, CR or LF, cleans each line without a limit, joins the lines with LF and then cuts.
 */
#include "app/platform/peer_text.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringView>
#include <limits>

namespace quillfer {

QString PrintableText(const QString& text, int maxLength) {
  QString shown;
  shown.reserve(std::min<qsizetype>(text.size(), maxLength));
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t code = text.at(i).unicode();
    int units = 1;
    if (QChar::isHighSurrogate(code) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      units = 2;
    }
    switch (QChar::category(code)) {
      case QChar::Other_Control:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        code = U' ';
        units = 1;
        break;
      case QChar::Other_Format:
      case QChar::Other_NotAssigned:
      case QChar::Other_PrivateUse:
      case QChar::Other_Surrogate:
        i += units - 1;
        continue;
      default:
        break;
    }
    // Cutting stops at the first character that does not fit: with maxLength 5 and 4 units kept, a
    // following pair ends the text at 4.
    if (shown.size() + units > maxLength) break;
    if (units == 2) {
      shown.append(text.at(i));
      shown.append(text.at(i + 1));
      ++i;
    } else {
      shown.append(QChar(static_cast<char16_t>(code)));
    }
  }
  return shown;
}

QString PrintableLines(const QString& text, int maxLength) {
  static const QRegularExpression kLineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
  QStringList lines = text.split(kLineBreak);
  for (QString& line : lines) line = PrintableText(line, std::numeric_limits<int>::max());
  QString shown = lines.join(QLatin1Char('\n')).left(maxLength);
  // left() may cut between the halves of a pair, leaving a high surrogate last; that half is
  // dropped.
  if (!shown.isEmpty() && shown.back().isHighSurrogate()) shown.chop(1);
  return shown;
}

}  // namespace quillfer

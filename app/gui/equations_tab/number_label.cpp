#include "app/gui/equations_tab/number_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

#include "app/core/equations/equation_text.h"

namespace quillfer {

TNumberLabel::TNumberLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

void TNumberLabel::SetNumber(double value, const QString& caption) {
  FHasNumber = true;
  FValue = value;
  FCaption = caption;
  FFull = caption + NumberTextWithDigits(value, 15);
  Show();
}

void TNumberLabel::SetPlainText(const QString& text) {
  FHasNumber = false;
  FCaption.clear();
  FFull = text;
  Show();
}

QSize TNumberLabel::minimumSizeHint() const {
  // The label may be made narrower than its text: it then shows fewer digits.
  const QSize hint = QLabel::minimumSizeHint();
  return {0, hint.height()};
}

void TNumberLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Show();
}

void TNumberLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) Show();
}

void TNumberLabel::Show() {
  const QFontMetrics metrics(font());
  const int room = contentsRect().width() - 2 * margin() - indent() * (indent() > 0 ? 1 : 0);
  // QLabel sizes plain text by its bounding box, which can pass the advance by the last glyph's
  // overhang: a text fits when both do, so the label never wants more room than it has.
  const auto width = [&](const QString& text) {
    return std::max(metrics.horizontalAdvance(text),
                    metrics
                        .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                      Qt::AlignLeft | Qt::TextSingleLine, text)
                        .width());
  };
  const auto fits = [&](const QString& text) { return width(text) <= room; };
  QString shown = FFull;
  if (FHasNumber) {
    const QString number =
        FittedNumberText(FValue, [&](const QString& digits) { return fits(FCaption + digits); });
    shown = FCaption + number;
    // A caption too long for the label gives way to the number.
    if (!fits(shown))
      shown =
          metrics.elidedText(FCaption, Qt::ElideRight, std::max(0, room - width(number))) + number;
  } else if (!fits(shown)) {
    shown = metrics.elidedText(shown, Qt::ElideRight, std::max(0, room));
  }
  // QLabel::setText would relayout and come back here only on a size change.
  if (text() != shown) QLabel::setText(shown);
}

}  // namespace quillfer

// Sizing of controls shared by the windows: tool-bar buttons that keep their design width when
// there is room, and fonts set in pixels.
#pragma once

#include <QFont>
#include <QPushButton>
#include <QString>
#include <algorithm>

namespace quillfer {

// A tool-bar button as wide as its design width when there is room, never narrower than its text.
inline QPushButton* Button(QWidget* parent, const QString& text, const QString& hint, int width) {
  auto* b = new QPushButton(text, parent);
  b->setToolTip(hint);
  b->setMaximumWidth(width);
  b->setMinimumWidth(std::min(width, b->fontMetrics().horizontalAdvance(text) + 12));
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return b;
}

// The control with its font at that pixel size and, when given, that hint.
template <typename T>
T* Sized(T* control, int pixelSize, const QString& hint = QString()) {
  QFont font = control->font();
  font.setPixelSize(pixelSize);
  control->setFont(font);
  if (!hint.isEmpty()) control->setToolTip(hint);
  return control;
}

}  // namespace quillfer

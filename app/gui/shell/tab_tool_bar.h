// A tab's tool bar: one strip of controls across its width, so that nothing ever moves into an
// overflow menu.
#pragma once

#include <QString>

class QHBoxLayout;
class QToolBar;
class QVBoxLayout;
class QWidget;

namespace quillfer {

struct TTabToolBar {
  QToolBar* Bar = nullptr;
  QWidget* Strip = nullptr;  // the controls' parent; the bar takes it once it is filled
  QHBoxLayout* Row = nullptr;
};

// A tool bar of that object name, 40 high and fixed in place, added to the page's layout; its
// row keeps those side margins and that spacing between controls.
TTabToolBar AddTabToolBar(QWidget& page, QVBoxLayout& layout, const QString& name, int left,
                          int right, int spacing);

}  // namespace quillfer

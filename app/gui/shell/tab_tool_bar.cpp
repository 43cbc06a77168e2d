/*
 * Adds a fixed, unmovable tool bar 40 high at the end of the page's layout, with a strip whose row
 * holds the caller's controls.
 */
#include "app/gui/shell/tab_tool_bar.h"

#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace quillfer {

TTabToolBar AddTabToolBar(QWidget& page, QVBoxLayout& layout, const QString& name, int left,
                          int right, int spacing) {
  TTabToolBar t;
  t.Bar = new QToolBar(&page);
  t.Bar->setObjectName(name);
  t.Bar->setFixedHeight(40);
  t.Bar->setMovable(false);
  layout.addWidget(t.Bar);
  t.Strip = new QWidget(t.Bar);
  // Expanding lets the strip take the bar's whole width.
  t.Strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  t.Row = new QHBoxLayout(t.Strip);
  t.Row->setContentsMargins(left, 0, right, 0);
  t.Row->setSpacing(spacing);
  return t;
}

}  // namespace quillfer

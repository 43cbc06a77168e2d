/*
 * Finds a window's own control by type and name, and gives it mouse clicks and keys through QTest.
 */
#include "control_lookup.h"

#include <QLineEdit>
#include <QTest>
#include <QtGlobal>

namespace quillfer {

// Widgets whose top-level window is another window are skipped, while non-widget objects always
// count. Any count but one stops the test with qFatal.
QObject* FindOwn(QWidget& window, const QList<QObject*>& candidates, const char* name) {
  QObject* own = nullptr;
  int count = 0;
  for (QObject* object : candidates) {
    const auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->window() != &window) continue;
    own = object;
    ++count;
  }
  if (count != 1) qFatal("%d controls named %s in the window", count, name);
  return own;
}

void TWindowDriver::Click(QWidget* control) {
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

void TWindowDriver::TypeInto(QLineEdit* edit, const QString& text) {
  // Ctrl+A selects the whole text first, so what is typed replaces it.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, text);
}

}  // namespace quillfer

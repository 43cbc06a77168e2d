/*
 * Handles Escape with a filter installed on each window and F1 with one filter on the whole
 * application. Help pages live in a dynamic property that lookups walk up from a control to its
 * window.
 */
#include "app/gui/shell/window_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace quillfer {

namespace {

const char* const kHelpPage = "quillferHelpPage";

// A key that reaches the window itself was taken by none of its controls.
class TEscapeCloses : public QObject {
 public:
  TEscapeCloses(QWidget& window, QAbstractButton* cancel)
      : QObject(&window), FWindow(&window), FCancel(cancel) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != FWindow || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    if (FCancel) {
      // When a Cancel button is given but is greyed or hidden, Escape does nothing, yet the key is
      // still consumed.
      if (FCancel->isEnabled() && FCancel->isVisible()) FCancel->click();
    } else {
      FWindow->close();
    }
    return true;
  }

 private:
  QPointer<QWidget> FWindow;
  QPointer<QAbstractButton> FCancel;
};

}  // namespace

void CloseOnEscape(QWidget& window, QAbstractButton* cancel) {
  // The filter is a child of the window, so it is destroyed with it.
  window.installEventFilter(new TEscapeCloses(window, cancel));
}

void SetHelpPage(QWidget& control, int page) { control.setProperty(kHelpPage, page); }

int HelpPageAt(const QWidget* control) {
  // The search stops at the window, so a dialog never takes the page of the window that opened it;
  // a page explicitly set to 0 also ends the search with 0.
  for (const QWidget* w = control; w; w = w->parentWidget()) {
    const QVariant page = w->property(kHelpPage);
    if (page.isValid()) return page.toInt();
    if (w->isWindow()) break;
  }
  return 0;
}

// A filter on the application sees every key press before any widget handles it.
TF1Help::TF1Help(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool TF1Help::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
  QWidget* focus = QApplication::focusWidget();
  // With no focus widget, the widget that received the key stands in; returning true keeps F1 from
  // any widget's own handling.
  emit HelpWanted(focus ? focus : static_cast<QWidget*>(watched));
  return true;
}

}  // namespace quillfer

/*
 * Keeps a window on the available screen area. FitWindow fits the wanted size, at the window's
 * position, into that area with the window's frame margins, and resizes or moves only what
 * changed. TScreenFit belongs to its window and fits it again at every Show; given a page, it
 * first grows the wanted size toward the page's minimum, capped by the window's maximum.
 * ScrollingPage puts a new page inside a frameless, resizable scroll area, KeepOnScreen fits
 * without a page, and FitIntoScreen fits once at the current size.
 */
#include "app/gui/main_window/window_fit.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include "app/gui/main_window/screen_area.h"

namespace quillfer {

namespace {

void FitWindow(QWidget& window, const QSize& wanted) {
  const QRect area = AvailableScreenArea(&window);
  const QRect fitted = FitIntoArea(QRect(window.pos(), wanted), area, FrameMargins(window));
  if (fitted.size() != window.size()) window.resize(fitted.size());
  if (fitted.topLeft() != window.pos()) window.move(fitted.topLeft());
}

// Fits its window on every show; the page is the one the window's controls lie on, if any.
class TScreenFit : public QObject {
 public:
  TScreenFit(QWidget& window, QWidget* page) : QObject(&window), FWindow(window), FPage(page) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &FWindow && event->type() == QEvent::Show) Fit();
    // Returning false lets the window handle its Show as usual: the filter only watches.
    return false;
  }

 private:
  void Fit() {
    QSize wanted = FWindow.size();
    if (FPage) {
      // Where there is room the page shows whole, without scroll bars.
      const QSize need = FPage->minimumSizeHint().expandedTo(FPage->minimumSize());
      wanted = wanted.expandedTo(need.boundedTo(FWindow.maximumSize()));
    }
    FitWindow(FWindow, wanted);
  }

  QWidget& FWindow;
  QWidget* const FPage;
};

}  // namespace

QWidget* ScrollingPage(QWidget& window) {
  auto* outer = new QVBoxLayout(&window);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(&window);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* page = new QWidget(scroll);
  scroll->setWidget(page);
  outer->addWidget(scroll);
  new TScreenFit(window, page);
  return page;
}

void KeepOnScreen(QWidget& window) { new TScreenFit(window, nullptr); }

void FitIntoScreen(QWidget& window) { FitWindow(window, window.size()); }

}  // namespace quillfer

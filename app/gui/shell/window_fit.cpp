#include "app/gui/shell/window_fit.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include "app/gui/shell/screen_area.h"

namespace quillfer {

namespace {

void FitWindow(QWidget& window, const QSize& wanted) {
  const QRect area = AvailableScreenArea(&window);
  const QMargins frame = FrameMargins(window);
  // On a screen smaller than the window's minimum size, the minimum gives way.
  const QSize room(area.width() - frame.left() - frame.right(),
                   area.height() - frame.top() - frame.bottom());
  if (!area.isEmpty() && !room.isEmpty() &&
      (window.minimumWidth() > room.width() || window.minimumHeight() > room.height()))
    window.setMinimumSize(window.minimumSize().boundedTo(room));
  const QRect fitted = FitIntoArea(QRect(window.pos(), wanted), area, frame);
  if (fitted.size() != window.size()) window.resize(fitted.size());
  if (fitted.topLeft() != window.pos()) window.move(fitted.topLeft());
}

// Fits its window on every show (when asked to), and again whenever the window's frame turns
// out other than the one it was fitted with: a window manager frames a window only once it is
// on screen, so the first fit could not count its title bar. A window manager may also place a
// window that does not say where it goes, once it is on screen: until the window is first
// active after a show, every move is that placement and is fitted too; later moves are the
// user's, who may leave a window partly off the screen.
class TScreenFit : public QObject {
 public:
  TScreenFit(QWidget& window, QWidget* page, bool fitOnShow)
      : QObject(&window), FWindow(window), FPage(page), FFitOnShow(fitOnShow) {
    setObjectName(kName);
    window.installEventFilter(this);
  }

  static constexpr const char* kName = "ScreenFit";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &FWindow) return false;
    switch (event->type()) {
      case QEvent::Hide:
        // A window the program never placed is placed by the window manager at each show, as
        // if new: one the user moved opens again where it was left.
        if (!event->spontaneous() && FWindow.isWindow() && !FWindow.testAttribute(Qt::WA_Moved))
          FWindow.move(FWindow.pos());
        break;
      case QEvent::Show:
        if (FFitOnShow) Fit();
        FFitted = FrameMargins(FWindow);
        FPlaced = false;
        break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowActivate:
        if (FWindow.isVisible() && (!FPlaced || FrameMargins(FWindow) != FFitted)) {
          FFitted = FrameMargins(FWindow);
          if (!(FWindow.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            FitWindow(FWindow, FWindow.size());
        }
        if (event->type() == QEvent::WindowActivate) FPlaced = true;
        break;
      default:
        break;
    }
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
  const bool FFitOnShow;
  QMargins FFitted;     // the frame the window was last fitted with
  bool FPlaced = true;  // active since it was last shown: the window manager has placed it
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
  new TScreenFit(window, page, true);
  return page;
}

void KeepOnScreen(QWidget& window) { new TScreenFit(window, nullptr, true); }

void FitIntoScreen(QWidget& window) {
  FitWindow(window, window.size());
  if (!window.findChild<QObject*>(TScreenFit::kName, Qt::FindDirectChildrenOnly))
    new TScreenFit(window, nullptr, false);
}

}  // namespace quillfer

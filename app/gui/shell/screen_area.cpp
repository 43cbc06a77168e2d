/*
 * Gives the area windows may use, taken from a function a test installs or else from the widget's
 * screen with the primary screen as fallback, and fits window bounds into it. FrameMargins
 * remembers the largest frame seen on any framed window, so that FitIntoArea can count a frame
 * that a new window does not have yet.
 */
#include "app/gui/shell/screen_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quillfer {

namespace {
// A function-local static holds the installed area for the whole program; it is empty until
// SetScreenArea fills it.
std::function<QRect()>& PutInArea() {
  static std::function<QRect()> area;
  return area;
}
}  // namespace

QRect AvailableScreenArea(const QWidget* widget) {
  if (PutInArea()) return PutInArea()();
  const QScreen* screen = widget ? widget->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void SetScreenArea(std::function<QRect()> area) { PutInArea() = std::move(area); }

// Example: area 1000x800 at 0,0, frame 5 left, 5 right, 30 top, 5 bottom, bounds 400x300 at
// 900,100. Width stays 400 and height stays 300, and left becomes min(900, 1000-400-10) = 590, so
// the result is 400x300 at 590,100.
QRect FitIntoArea(const QRect& bounds, const QRect& area, const QMargins& frame) {
  if (area.isEmpty()) return bounds;
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  const int width = std::max(1, std::min(bounds.width(), area.width() - frameWidth));
  const int height = std::max(1, std::min(bounds.height(), area.height() - frameHeight));
  const int left =
      std::max(area.left(), std::min(bounds.left(), area.right() + 1 - width - frameWidth));
  const int top =
      std::max(area.top(), std::min(bounds.top(), area.bottom() + 1 - height - frameHeight));
  return QRect(left, top, width, height);
}

QMargins FrameMargins(const QWidget& window) {
  static QMargins seen;
  const QRect frame = window.frameGeometry(), client = window.geometry();
  const QMargins own(client.left() - frame.left(), client.top() - frame.top(),
                     frame.right() - client.right(), frame.bottom() - client.bottom());
  if (!window.isWindow() || window.windowFlags() & Qt::FramelessWindowHint) return own;
  // A framed top-level window with no frame yet is given the largest margins seen on any window so
  // far.
  if (own.isNull()) return seen;
  seen = QMargins(std::max(seen.left(), own.left()), std::max(seen.top(), own.top()),
                  std::max(seen.right(), own.right()), std::max(seen.bottom(), own.bottom()));
  return own;
}

}  // namespace quillfer

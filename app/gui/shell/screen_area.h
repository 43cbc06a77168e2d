// Where windows may lie: the available area of the screen (without task bars and docks), and
// window bounds fitted into it. Tests put in the area of the screen they need.
#pragma once

#include <QMargins>
#include <QRect>
#include <functional>

class QWidget;

namespace quillfer {

// The available area of the screen the widget is on, or the one put in by SetScreenArea.
QRect AvailableScreenArea(const QWidget* widget);
// Replaces the screen's available area; an empty function gives the screen's own back.
void SetScreenArea(std::function<QRect()> area);

// A window's bounds fitted into area: `bounds` is the frame's top-left with the client size,
// `frame` the window frame's margins around the client. The size shrinks to what the area
// holds, then the window moves left and up until it lies inside.
QRect FitIntoArea(const QRect& bounds, const QRect& area, const QMargins& frame);

// The margins of the window's frame around its client area. A window manager draws the frame
// only once the window is on screen: until then a top-level window is given the largest frame
// seen on another window, so that its first opening already fits.
QMargins FrameMargins(const QWidget& window);

}  // namespace quillfer

// Windows that fit the screen they open on, however small it is or however large its fonts: a
// window's controls lie on a page that scrolls when the screen cannot show them whole, and the
// window is fitted into the screen's available area each time it is shown.
#pragma once

class QWidget;

namespace quillfer {

// A page filling the window, inside a scroll area without a frame, for the window's controls to
// be laid out on; the window keeps itself on screen (KeepOnScreen).
QWidget* ScrollingPage(QWidget& window);

// Each time the window is shown it takes the size its controls need (its page's, when it has
// one) unless it is larger already, then shrinks and moves until it lies in the available area.
void KeepOnScreen(QWidget& window);

// Shrinks and moves the window until it lies in the available area, and again once its frame
// is known: for a window that places itself as it is shown.
void FitIntoScreen(QWidget& window);

}  // namespace quillfer

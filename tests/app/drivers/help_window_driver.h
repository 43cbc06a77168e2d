// The help window and the start-up tips window of a main window.
#pragma once

#include "app/gui/help_window/help_window.h"
#include "app/gui/help_window/tips_window.h"
#include "control_lookup.h"

namespace quillfer {

inline THelpWin1* HelpWindow(QWidget& window) { return Companion<THelpWin1>(window, "HelpWin1"); }
inline TQuikStart1* TipsWindow(QWidget& window) {
  return Companion<TQuikStart1>(window, "QuikStart1");
}

}  // namespace quillfer

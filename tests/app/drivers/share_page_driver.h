// The Share page of a main window (LAN users, Connect, Send, the share tree), which the options
// window shows on its Share tab.
#pragma once

#include "app/gui/options_window/share_tab.h"
#include "control_lookup.h"

namespace quillfer {

// Null once a window that took the page as a child has deleted it.
TShareTab* SharePage(QWidget& window);

}  // namespace quillfer

// The groups window ("Group Maintenance") of a main window.
#pragma once

#include "app/gui/groups_window/groups_window.h"
#include "control_lookup.h"

namespace quillfer {

inline TGroup1* GroupsWindow(QWidget& window) { return Companion<TGroup1>(window, "Group1"); }

}  // namespace quillfer

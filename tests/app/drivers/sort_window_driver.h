// The sort window of a main window: sort order, group and search of the equation lists.
#pragma once

#include "app/gui/sort_window/sort_window.h"
#include "control_lookup.h"

namespace quillfer {

inline TSortSelct1* SortWindow(QWidget& window) {
  return Companion<TSortSelct1>(window, "SortSelct1");
}

}  // namespace quillfer

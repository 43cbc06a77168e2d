// The options window ("Options for Quillfer") of a main window.
#pragma once

#include "app/gui/options_window/options_window.h"
#include "control_lookup.h"

namespace quillfer {

inline TSetOptions1* OptionsWindow(QWidget& window) {
  return Companion<TSetOptions1>(window, "SetOptions1");
}

}  // namespace quillfer

// The print window ("Print Equations, Tables, and Graphs") of a main window.
#pragma once

#include "app/gui/print_window/print_window.h"
#include "control_lookup.h"

namespace quillfer {

inline TPrntEqtn1* PrintWindow(QWidget& window) {
  return Companion<TPrntEqtn1>(window, "PrntEqtn1");
}

}  // namespace quillfer

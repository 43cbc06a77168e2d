// The main window's step where the start-up tips act.
#include "app/gui/help_window/tips_window.h"
#include "app/gui/main_window/main_window.h"

namespace quillfer {

void TQuillfer1::ShowStartupTips() {
  QuikStart1->show();
  QuikStart1->raise();
}

}  // namespace quillfer

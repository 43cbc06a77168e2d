// Steps of the main window where the groups window and the start-up tips act.
#include "app/gui/groups_window/groups_window.h"
#include "app/gui/help_window/tips_window.h"
#include "app/gui/main_window/main_window.h"

namespace quillfer {

void TQuillfer1::OpenGroupsFile() { Group1->OpenDataFile(); }
void TQuillfer1::ShowStartupTips() {
  QuikStart1->show();
  QuikStart1->raise();
}

}  // namespace quillfer

// Steps of the main window where the groups window and the start-up tips act.
#include "app/groups_window.h"
#include "app/main_window.h"
#include "app/tips_window.h"

namespace quillfer {

void TQuillfer1::OpenGroupsFile() { Group1->OpenDataFile(); }
void TQuillfer1::ShowStartupTips() {
  QuikStart1->show();
  QuikStart1->raise();
}

}  // namespace quillfer

// Steps of the main window where data tables, charts, LAN sharing and start-up tips act. The
// empty ones do nothing yet: the start-up sequence, the record files and the calculation call
// them at their place and run without them.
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

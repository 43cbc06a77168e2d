// Backup and restore as the options window starts them: the core's backup and restore, its
// progress shown in the options window and the main window's status bar, the main window's views
// following what a restore replaced.
#pragma once

#include "app/core/backup/backup_restore.h"
#include "app/gui/shell/window_work_host.h"

namespace quillfer {

class TCurrentEquation;

// The host comes first: the backup and restore holds it from its construction on.
class TWindowBackupRestore : public TWindowWorkHost, public TBackupRestore {
 public:
  // dataTable: the Data tab's open table. Place (of TWindowWorkHost): where the options window
  // shows the progress.
  TWindowBackupRestore(TWorkspace& workspace, TEquationDocument& document,
                       TCurrentEquation& current, TTableStore& dataTable, TWindowServices& window);
};

}  // namespace quillfer

/*
 * Joins the window's work host with the core backup and restore. The host base is built first, so
 * the `*this` given to the core's constructor is an already built host.
 */
#include "app/gui/options_window/backup_restore.h"

#include "app/gui/shell/current_equation.h"

namespace quillfer {

TWindowBackupRestore::TWindowBackupRestore(TWorkspace& workspace, TEquationDocument& document,
                                           TCurrentEquation& current, TTableStore& dataTable,
                                           TWindowServices& window)
    : TWindowWorkHost(window, &current), TBackupRestore(workspace, document, dataTable, *this) {}

}  // namespace quillfer

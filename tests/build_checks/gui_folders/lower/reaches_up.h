// A folder low in the GUI's order that includes the shell below it, the core and the platform
// (all allowed), and the main window above it (refused).
#pragma once

#include "app/core/workspace/workspace.h"
#include "app/gui/lower/own_header.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/shell/long_work.h"
#include "app/platform/table_store.h"

// The message boxes and file dialogs of the desktop: the dialog service's answers when no other
// service is installed.
#pragma once

namespace quillfer {

class TDialogService;

// Makes the widget dialogs the default service, and a modal window of the application count as
// an open dialog. Called once a QApplication exists, before any window asks anything.
void UseWidgetDialogs();
// The widget dialogs themselves, whichever service is installed.
TDialogService& WidgetDialogs();

}  // namespace quillfer

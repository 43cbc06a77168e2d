// Program start-up: starts the engine, creates the windows in their order, runs the event loop.
#pragma once

class QApplication;

namespace quillfer {

// Names the program "Quillfer" for its dialogs without a display name: Qt's window systems add
// a set display name to every window title that does not end with it, which would repeat it
// after "Quillfer - " and the equation's name.
void NameApplication();

int RunApplication(QApplication& app);

}  // namespace quillfer

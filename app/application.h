// Program start-up: starts the engine, creates the windows in their order, runs the event loop.
#pragma once

class QApplication;

namespace quillfer {

int RunApplication(QApplication& app);

}  // namespace quillfer

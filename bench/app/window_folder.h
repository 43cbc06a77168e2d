// A working folder of its own where a benchmark starts the program's main window as a user
// would: questions answered Yes, a fixed screen, the folder current while it lives.
#pragma once

#include <QApplication>
#include <QDir>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "app/core/workspace/workspace.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/shell/screen_area.h"
#include "bench/app/bench_support.h"
#include "drivers/window_shell_driver.h"

namespace quillfer::bench {

class TWindowFolder {
 public:
  TWindowFolder() : FPrevious(QDir::currentPath()) {
    QDir::setCurrent(FFolder.path());
    SetDialogService(&Dialogs);
    SetScreenArea([] { return QRect(0, 0, 1920, 1080); });
  }
  ~TWindowFolder() {
    Window.reset();
    SetScreenArea({});
    SetDialogService(nullptr);
    QDir::setCurrent(FPrevious);
  }
  TWindowFolder(const TWindowFolder&) = delete;
  TWindowFolder& operator=(const TWindowFolder&) = delete;

  // The window made and shown, the start-up equation open in it: what start-up shows the user.
  void Start() {
    auto work = std::make_unique<TWorkspace>();
    Window = std::make_unique<TQuillfer1>(*work);
    FWork = std::move(work);
    Window->resize(1400, 900);
    Window->show();
    for (int i = 0; i < 300 && !Shell(*Window).Painted(); ++i) QApplication::processEvents();
    QApplication::processEvents();
  }
  QString Path(const QString& name) const { return FFolder.filePath(name); }
  // The workspace of the latest window started.
  TWorkspace& Work() const { return *FWork; }

  TYesDialogs Dialogs;

 private:
  std::unique_ptr<TWorkspace> FWork;  // outlives its window, as the program's does

 public:
  std::unique_ptr<TQuillfer1> Window;

 private:
  QTemporaryDir FFolder;
  QString FPrevious;
};

}  // namespace quillfer::bench

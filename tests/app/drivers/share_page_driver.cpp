#include "share_page_driver.h"

#include "app/gui/main_window/main_window.h"

namespace quillfer {

TShareTab* SharePage(QWidget& window) {
  auto* main = qobject_cast<TQuillfer1*>(&window);
  if (!main) qFatal("not a main window");
  // The page has no parent until the options window shows it, so it is not among the window's
  // children to be found by name.
  return main->ShareTab1;
}

}  // namespace quillfer

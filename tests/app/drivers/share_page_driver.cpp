#include "share_page_driver.h"

#include "lan_driver.h"

namespace quillfer {

TShareTab* SharePage(QWidget& window) {
  // The page has no parent until the options window shows it, so it is not among the window's
  // children to be found by name.
  return Lan(window).SharePage();
}

}  // namespace quillfer

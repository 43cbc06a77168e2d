// The main window's Print buttons: each names what is to be printed and shows the print window
// (not modal) on that tab.
#include "app/gui/main_window/main_window.h"
#include "app/gui/print_window/print_window.h"

namespace quillfer {

namespace {

void ShowPrintWindow(TPrntEqtn1& window, QChar what) {
  window.PRINT_SELCT = what;
  // A window already open prepares itself again for the new choice.
  if (window.isVisible())
    window.FormShow();
  else
    window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

void TQuillfer1::PrintBtnClick() { ShowPrintWindow(*PrntEqtn1, QLatin1Char('E')); }
void TQuillfer1::PrintBtn2Click() { ShowPrintWindow(*PrntEqtn1, QLatin1Char('G')); }
void TQuillfer1::PrintBtn3Click() { ShowPrintWindow(*PrntEqtn1, QLatin1Char('D')); }

}  // namespace quillfer

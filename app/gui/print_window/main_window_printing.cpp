// The main window's Print buttons: each names what is to be printed and shows the print window
// (not modal) on that tab.
#include "app/gui/main_window/main_window.h"
#include "app/gui/print_window/print_window.h"

namespace quillfer {

namespace {

void ShowPrintWindow(TQuillfer1& w, QChar what) {
  w.PRINT_SELCT = what;
  // A window already open prepares itself again for the new choice.
  if (w.PrntEqtn1->isVisible())
    w.PrntEqtn1->FormShow();
  else
    w.PrntEqtn1->show();
  w.PrntEqtn1->raise();
  w.PrntEqtn1->activateWindow();
}

}  // namespace

void TQuillfer1::PrintBtnClick() { ShowPrintWindow(*this, QLatin1Char('E')); }
void TQuillfer1::PrintBtn2Click() { ShowPrintWindow(*this, QLatin1Char('G')); }
void TQuillfer1::PrintBtn3Click() { ShowPrintWindow(*this, QLatin1Char('D')); }

}  // namespace quillfer

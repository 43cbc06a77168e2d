// The main window's CSV exchange handlers forward to TCsvExchange.
#include "app/gui/data_tab/csv_exchange.h"
#include "app/gui/main_window/main_window.h"

namespace quillfer {

void TQuillfer1::ExportBtnClick() { FCsvExchange->ExportBtnClick(); }
void TQuillfer1::ImportBtnClick() { FCsvExchange->ImportBtnClick(); }

}  // namespace quillfer

// The main window's CSV exchange: its handlers and helpers forward to TCsvExchange.
#include "app/csv_exchange.h"
#include "app/main_window.h"
#include "app/text_search.h"

namespace quillfer {

void TQuillfer1::ExportBtnClick() { FCsvExchange->ExportBtnClick(); }
void TQuillfer1::ImportBtnClick() { FCsvExchange->ImportBtnClick(); }
void TQuillfer1::WriteCsvFile(const QString& path) { FCsvExchange->WriteCsvFile(path); }
void TQuillfer1::ReadCsvFile(const QString& path) { FCsvExchange->ReadCsvFile(path); }
int TQuillfer1::InStrRev(const QString& WrkString, QChar WrkChar) {
  return quillfer::InStrRev(WrkString, WrkChar);
}

}  // namespace quillfer

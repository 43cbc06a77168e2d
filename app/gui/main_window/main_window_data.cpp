// The main window's data-table steps; the work and the Data tab's handlers live in TDataTab.
#include "app/gui/data_tab/data_tab.h"
#include "app/gui/main_window/main_window.h"

namespace quillfer {

void TQuillfer1::SetGridProperties() { FDataTab->SetGridProperties(); }
void TQuillfer1::OpenDataTable(const QString& name) { FDataTab->OpenDataTable(name); }
void TQuillfer1::CloseDataTable() { FDataTab->CloseDataTable(); }
void TQuillfer1::CalcBtnClick() { FDataTab->CalcBtnClick(); }

}  // namespace quillfer

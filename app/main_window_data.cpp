// The main window's data-table steps and Data tab handlers; the work lives in TDataTab.
#include "app/data_tab.h"
#include "app/main_window.h"

namespace quillfer {

// Each of these forwards to FDataTab with its arguments unchanged and hands back its result, so
// the window keeps its handler names while the Data tab object does the work.
void TQuillfer1::SetGridProperties() { FDataTab->SetGridProperties(); }
void TQuillfer1::OpenDataTable(const QString& name) { FDataTab->OpenDataTable(name); }
// The bool answers come straight from the data tab; the window adds no check of its own.
bool TQuillfer1::VariablesChanged() { return FDataTab->VariablesChanged(); }
bool TQuillfer1::RestructureDataTable() { return FDataTab->RestructureDataTable(); }
void TQuillfer1::RefillSortLists(const QString& path) { FDataTab->RefillSortLists(path); }
// The table that raised the event is passed through, so the handler stamps that dataset and not a
// fixed one.
void TQuillfer1::ClientDataSet5NewRecord(TTableStore& table) {
  FDataTab->ClientDataSet5NewRecord(table);
}
void TQuillfer1::TabControl1Change() { FDataTab->TabControl1Change(); }
void TQuillfer1::GoBtn2Click() { FDataTab->GoBtn2Click(); }
void TQuillfer1::CalcBtnClick() { FDataTab->CalcBtnClick(); }
// The pressed navigator button is passed on as it came; the data tab decides what it does.
void TQuillfer1::BindNavigator1Click(TNavigateBtn which) { FDataTab->BindNavigator1Click(which); }
void TQuillfer1::ColmnTotalBtnClick() { FDataTab->ColmnTotalBtnClick(); }
void TQuillfer1::ColmnMeanBtnClick() { FDataTab->ColmnMeanBtnClick(); }
void TQuillfer1::DeleteBtn3Click() { FDataTab->DeleteBtn3Click(); }
void TQuillfer1::CMBSORTChange() { FDataTab->CMBSORTChange(); }
void TQuillfer1::StrGrid2SelChanged() { FDataTab->StrGrid2SelChanged(); }

}  // namespace quillfer

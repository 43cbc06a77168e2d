// Steps of the main window where the equation tree, links, data tables, charts, LAN sharing,
// groups and start-up tips act. The empty ones stand for parts not built yet: the start-up
// sequence, the record files and the calculation call them at their place and run without them.
#include "app/groups_window.h"
#include "app/main_window.h"

namespace quillfer {

void TQuillfer1::LoadCMBFILE() {}
void TQuillfer1::GetMatchData(int) {}
void TQuillfer1::ListLinkedEquations(qint64) {}
void TQuillfer1::FindList() {}
void TQuillfer1::SetGridProperties() {}
void TQuillfer1::TreeView1Click() {}
void TQuillfer1::OpenGroupsFile() { Group1->OpenDataFile(); }
void TQuillfer1::ShowStartupTips() {}
void TQuillfer1::DrawChart() {}

}  // namespace quillfer

// Steps of the main window that the equation tree, links, data tables, charts, LAN sharing,
// groups and start-up tips provide. Until those are built, each does nothing, so that the
// start-up sequence and the calculation run without them.
#include "app/main_window.h"

namespace quillfer {

void TQuillfer1::LoadCMBFILE() {}
void TQuillfer1::GetMatchData(int) {}
void TQuillfer1::ListLinkedEquations(qint64) {}
void TQuillfer1::FindList() {}
void TQuillfer1::SetGridProperties() {}
void TQuillfer1::TreeView1Click() {}
void TQuillfer1::OpenGroupsFile() {}
void TQuillfer1::ShowStartupTips() {}
void TQuillfer1::DrawChart() {}

}  // namespace quillfer

/*
 * Connects the core's work callbacks to the window. Each BeginWork pushes a TLongWork shown at
 * Place and, when a current equation was given, a THold on that equation; each EndWork pops one of
 * each. Nested works therefore end innermost first, and the current equation is held until the
 * outermost work ends.
 */
#include "app/gui/shell/window_work_host.h"

#include "app/gui/shell/window_services.h"

namespace quillfer {

TWindowWorkHost::TWindowWorkHost(TWindowServices& window, TCurrentEquation* current)
    : FWindow(window), FCurrent(current) {}

TWindowWorkHost::~TWindowWorkHost() = default;

void TWindowWorkHost::BeginWork(const QString& what) {
  // A restore closes and opens the record tables again: the views follow once, at the end.
  if (FCurrent) FCurrentHolds.push_back(std::make_unique<TCurrentEquation::THold>(*FCurrent));
  FWorks.push_back(std::make_unique<TLongWork>(FWindow, what, Place));
}

void TWindowWorkHost::EndWork() {
  if (!FWorks.empty()) FWorks.pop_back();
  if (!FCurrentHolds.empty()) FCurrentHolds.pop_back();
}

void TWindowWorkHost::Step(qint64 done, qint64 total) {
  // Progress goes only to the innermost work, and a call made while no work is running is ignored.
  if (!FWorks.empty()) FWorks.back()->Step(done, total);
}

void TWindowWorkHost::Part(int index, int parts, const QString& what) {
  if (!FWorks.empty()) FWorks.back()->Part(index, parts, what);
}

// Holds stack the same way, so each Release undoes the latest Hold, and an unmatched Release does
// nothing.
void TWindowWorkHost::Hold() { FHolds.push_back(std::make_unique<TLongWork::THold>()); }

void TWindowWorkHost::Release() {
  if (!FHolds.empty()) FHolds.pop_back();
}

void TWindowWorkHost::EquationsAdded() { FWindow.ShowEquationList(); }

void TWindowWorkHost::RecordFilesReplaced() { FWindow.ReopenRecordFiles(); }

}  // namespace quillfer

// The window's side of the core's long actions: their progress as a long work in the status bar
// (and in the place of the window that started it), and the views following what they changed.
#pragma once

#include <memory>
#include <vector>

#include "app/core/workspace/work_host.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/shell/long_work.h"

namespace quillfer {

class TWindowServices;

class TWindowWorkHost : public TWorkHost {
 public:
  // current: the equation whose views wait while a work runs, and follow it once all works
  // have ended (none: the works leave the current equation alone).
  explicit TWindowWorkHost(TWindowServices& window, TCurrentEquation* current = nullptr);
  ~TWindowWorkHost() override;

  // Where the window that starts the work shows its progress, beside the status bar's.
  TWorkPlace Place;

  void BeginWork(const QString& what) override;
  void EndWork() override;
  void Step(qint64 done, qint64 total) override;
  void Part(int index, int parts, const QString& what) override;
  void Hold() override;
  void Release() override;
  void EquationsAdded() override;
  void RecordFilesReplaced() override;

 private:
  TWindowServices& FWindow;
  TCurrentEquation* FCurrent;
  std::vector<std::unique_ptr<TLongWork>> FWorks;
  std::vector<std::unique_ptr<TCurrentEquation::THold>> FCurrentHolds;
  std::vector<std::unique_ptr<TLongWork::THold>> FHolds;
};

}  // namespace quillfer

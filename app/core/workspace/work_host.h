// What the core's long actions on the user's work (import, export, backup, restore, a LAN merge)
// tell whoever shows them, and ask of it: the progress of the work, whether the user has stopped
// it, and that the views must follow what changed. Questions and messages go through the dialog
// service (app/platform/dialog_service.h). Every member does nothing by default, so that work
// without a window (tests, tools) runs through a plain TWorkHost.
#pragma once

#include <QString>
#include <QtGlobal>

namespace quillfer {

class TWorkHost {
 public:
  virtual ~TWorkHost() = default;

  // -- progress; works nest: one begun while another runs is a stretch of it
  virtual void BeginWork(const QString& what) { Q_UNUSED(what); }
  virtual void EndWork() {}
  // done of total units are handled (total 0: not known). Raises EAbort when the user has
  // cancelled, unless a hold lives.
  virtual void Step(qint64 done, qint64 total) {
    Q_UNUSED(done);
    Q_UNUSED(total);
  }
  // The steps that follow fill part `index` (from 0) of `parts`; `what` names it when not empty.
  virtual void Part(int index, int parts, const QString& what) {
    Q_UNUSED(index);
    Q_UNUSED(parts);
    Q_UNUSED(what);
  }
  // While held, the running work cannot be stopped: a stretch that must run to its end once
  // begun (a commit).
  virtual void Hold() {}
  virtual void Release() {}

  // -- the views
  // Equations were added: the lists and the tree show the header table's equations again; the
  // current equation stays current.
  virtual void EquationsAdded() {}
  // The record files were replaced and the workspace's record tables opened on them again: the
  // views drop what they showed of the ones before.
  virtual void RecordFilesReplaced() {}
};

// A long work for the length of a scope.
class TWorkScope {
 public:
  TWorkScope(TWorkHost& host, const QString& what) : FHost(host) { FHost.BeginWork(what); }
  ~TWorkScope() { FHost.EndWork(); }
  TWorkScope(const TWorkScope&) = delete;
  TWorkScope& operator=(const TWorkScope&) = delete;

  void Step(qint64 done, qint64 total) { FHost.Step(done, total); }
  void Part(int index, int parts, const QString& what = QString()) {
    FHost.Part(index, parts, what);
  }

 private:
  TWorkHost& FHost;
};

// The running work held for the length of a scope (TWorkHost::Hold).
class TWorkHold {
 public:
  explicit TWorkHold(TWorkHost& host) : FHost(host) { FHost.Hold(); }
  ~TWorkHold() { FHost.Release(); }
  TWorkHold(const TWorkHold&) = delete;
  TWorkHold& operator=(const TWorkHold&) = delete;

 private:
  TWorkHost& FHost;
};

}  // namespace quillfer

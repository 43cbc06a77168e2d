// The few services of the main window that the objects working for it call. They hold this,
// the user's work (TWorkspace) and the edit (TEquationDocument), not the window itself.
#pragma once

#include <memory>

class QString;

namespace quillfer {

class TEquationEngine;
struct TMainWorkPlace;

class TWindowServices {
 public:
  // The equation lists and the tree show the header table's equations again, each with the
  // equations linked to it; the current equation stays current and selected there, and the
  // Share page's tree follows.
  virtual void ShowEquationList() = 0;
  // The window is shown and its start-up has run.
  virtual bool Started() const = 0;
  // The status bar's text.
  virtual void ShowStatus(const QString& text) = 0;
  virtual QString StatusText() const = 0;
  // The record files were replaced: the record tables are opened on them again, the lists and
  // the tree are empty until the current equation is shown, and no edit of the one before is
  // pending.
  virtual void ReopenRecordFiles() = 0;
  // Where the window shows a long work's progress (long_work.h).
  virtual TMainWorkPlace WorkPlace() = 0;
  // Shown but not painted yet: the first paint opens an equation.
  virtual bool FirstPaintPending() const = 0;
  // A translator for a calculation: the engine's own unless a test put in another.
  virtual std::unique_ptr<TEquationEngine> MakeTranslator() = 0;
  // A new translator kept as the window's current one, which it replaces and releases.
  virtual TEquationEngine& NewCurrentTranslator() = 0;

 protected:
  ~TWindowServices() = default;
};

}  // namespace quillfer

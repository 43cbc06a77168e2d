// Work that can take long on a large table or folder (import, export, restructure, opening and
// leaving a table, the Graphs tab and its charts, the print window, printing, backup, restore,
// Quit, Calculate) runs on the window's thread in small steps. Once it has run for a moment a
// progress bar and a Cancel button show in the main window's status bar (and in the window that
// started it), the windows keep repainting and their timers keep firing, and the user's other
// input is held back. Cancel makes the work's next step raise EAbort, which unwinds it: what it
// staged is dropped, the tables it changed are put back, and every file stays as it was.
// Closing the window asks the same, and closes the window once the work has ended (stopped, or
// run to its end when it could not be stopped).
// RunHandler lets EAbort pass silently.
//
// Reads and writes of table files inside the work report their records themselves
// (app/platform/row_progress.h); a loop of the work's own reports through Step.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <vector>

class QAbstractButton;
class QProgressBar;
class QWidget;

namespace quillfer {

class TWindowServices;

// Where a window shows the progress of a long work: a bar and a button that cancels it, shown
// only while the work runs.
struct TWorkPlace {
  QProgressBar* Bar = nullptr;
  QAbstractButton* Cancel = nullptr;
};

// The main window's place, the controls that look unavailable while a work runs, and the window
// whose closing asks the work to stop.
struct TMainWorkPlace {
  TWorkPlace Place;
  QWidget* Controls = nullptr;
  QWidget* Window = nullptr;
};

class TLongWork {
  class TRoot;

 public:
  // Starts a long work described by `what` ("Importing Big.csv"). Its progress shows in the
  // main window's status bar and in `extra`, the place of the window that started it. A work
  // started while another runs is a stretch of that one: it fills the part of the bar that the
  // outer work gave it.
  TLongWork(TWindowServices& window, const QString& what, const TWorkPlace& extra = {});
  // Hides the progress and gives the windows back to the user once the outermost work ends.
  ~TLongWork();
  TLongWork(const TLongWork&) = delete;
  TLongWork& operator=(const TLongWork&) = delete;

  // done of total units are handled (total 0: not known). Lets the windows answer every
  // AnswerEveryMs from the start, shows the progress once the work has run ShowAfterMs, and
  // raises EAbort when the user has cancelled.
  void Step(qint64 done, qint64 total);
  // The steps that follow, until the next Part, fill part `index` (from 0) of `parts` equal
  // parts of this work's stretch of the bar; `what` replaces the description when not empty.
  void Part(int index, int parts, const QString& what = QString());
  // Whether the user has asked to stop; Step raises then.
  static bool CancelRequested();

  // While one lives, the running work cannot be stopped: its Cancel is greyed and its steps do
  // not raise (a Cancel pressed before takes effect at the first step after it). For a stretch
  // that must run to its end once begun: a commit, or saving what the user would lose.
  class THold {
   public:
    THold();
    ~THold();
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

   private:
    TRoot* FRoot;
  };

  // Whether a long work is running.
  static bool Running() { return FInnermost != nullptr; }

  // How long a work runs before its progress shows, and how often it lets the windows answer
  // afterwards; tests shorten both so that a small table gives many steps.
  static inline int ShowAfterMs = 100;
  static inline int AnswerEveryMs = 25;

 private:
  void Pump();
  static void Stop();

  TLongWork* FOuter;
  TRoot* FRoot;
  QString FWhat;
  double FLow = 0, FHigh = 1;          // this work's stretch of the whole bar
  double FPartLow = 0, FPartHigh = 1;  // the part of it that the steps fill now
  double FFraction = 0;                // how far the whole bar is
  static inline TLongWork* FInnermost = nullptr;
};

}  // namespace quillfer

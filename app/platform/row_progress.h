// How far a long read or write of records has come, told to whoever listens: the window's
// long-work runner, which keeps the window answering and may raise to stop the work (the user
// cancelled). Readers and writers of many records report every so many records; without a
// listener a report costs a test of one pointer.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>

namespace quillfer {

using TRowListener = std::function<void(qint64 done, qint64 total)>;

// Makes listener the one told (an empty one: nobody); gives the one it replaces.
TRowListener SetRowListener(TRowListener listener);

// Tells the listener that done of total records are handled; may raise what the listener raises.
void ReportRows(qint64 done, qint64 total);

// While it lives, the reports of a stretch of a work (done of total) fill only the part from
// `from` to `to` (fractions of the whole) of what the listener is told.
class TRowStretch {
 public:
  TRowStretch(double from, double to);
  ~TRowStretch();
  TRowStretch(const TRowStretch&) = delete;
  TRowStretch& operator=(const TRowStretch&) = delete;
  // The reports that follow fill the part from `low` to `high` (fractions) of this stretch.
  void Within(double low, double high) {
    FLow = low;
    FHigh = high;
  }

 private:
  TRowListener FOuter;
  double FFrom, FTo;
  double FLow = 0, FHigh = 1;
};

// While one lives, the reports of the running work do not stop it (the user's Cancel is not
// taken, a close waits for the work's end): for a stretch that must run to its end once begun, such
// as putting the files of a decided action in place.
class TRowHold {
 public:
  TRowHold();
  ~TRowHold();
  TRowHold(const TRowHold&) = delete;
  TRowHold& operator=(const TRowHold&) = delete;
};

// Whether a TRowHold lives.
bool RowsHeld();

// What a work run aside (RunAside) is told and tells: how far it is, and whether to stop.
class TAside {
 public:
  void Tell(qint64 done) { FDone.store(done, std::memory_order_relaxed); }
  // Whether the work is to stop: it then returns or raises at once, its outcome dropped.
  bool Stopping() const { return FStop.load(std::memory_order_relaxed); }

 private:
  friend void RunAside(qint64 total, const std::function<void(TAside&)>& work);
  std::atomic<qint64> FDone{0};
  std::atomic<bool> FStop{false};
};

// Runs work on a thread of its own while this thread reports its progress (done of total)
// every few milliseconds, so that the window keeps answering however long the work goes
// without a word. What the work raises is raised here once it ended; what a report raises (the
// user cancelled) asks the work to stop and is raised once it has. The work must not touch
// what this thread may change meanwhile. The thread is scheduled below this one, and this one
// waits for the work's end, not for the thread's.
void RunAside(qint64 total, const std::function<void(TAside&)>& work);

// Runs work aside (RunAside) under a TRowHold: a file's sync or rename, which no report breaks
// into, keeps the window answering while the disk is slow to take it.
void RunHeldAside(const std::function<void()>& work);

// Records between two reports of a loop over many: a report per record would cost more than
// the record itself.
inline constexpr qint64 RowsPerReport = 256;

}  // namespace quillfer

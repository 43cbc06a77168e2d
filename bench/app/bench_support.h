// What the program's benchmarks share: dialogs that record a message instead of waiting for a
// user, and record files written directly (tests/app/table_records.h).
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDialog>
#include <QString>
#include <cstdio>

#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"
#include "tests/app/table_records.h"

namespace quillfer::bench {

// Any message during the run is a failure of the benchmark, not a dialog waiting for a user.
class TFailingDialogs : public TDialogService {
 public:
  TModalResult MessageDlg(const QString& text, TMsgDlgType, TMsgDlgButtons) override {
    Failure = text;
    return TModalResult::mrNo;
  }
  void ShowException(const QString& message) override { Failure = message; }
  void ShowModal(QDialog&) override { Failure = QStringLiteral("modal window"); }
  QString GetOpenFileName(const QString&) override { return QString(); }
  QString GetExistingDirectory(const QString&) override { return QString(); }
  QString GetOpenFileNameIn(const QString&, const QString&, int&) override { return QString(); }
  QString GetSaveFileName(const QString&, const QString&, const QString&) override {
    return QString();
  }
  QString Failure;
};

// Questions answered Yes, every file dialog answered with File or Folder; a warning or an error
// is a failure of the benchmark, a closing information is not.
class TYesDialogs : public TDialogService {
 public:
  TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
    if (buttons & mbYes) return TModalResult::mrYes;
    if (type != TMsgDlgType::mtInformation) Failure = text;
    return TModalResult::mrOk;
  }
  void ShowException(const QString& message) override { Failure = message; }
  void ShowModal(QDialog&) override {}
  QString GetOpenFileName(const QString&) override { return File; }
  QString GetExistingDirectory(const QString&) override { return Folder; }
  QString GetOpenFileNameIn(const QString&, const QString&, int&) override { return File; }
  QString GetSaveFileName(const QString&, const QString&, const QString&) override { return File; }
  QString File, Folder;
  QString Failure;
};

// Fails the benchmark with `failure` when there is one. A step that did not do its work reports
// no time: call it inside the loop (then break) or before it. Only the first failure is kept.
inline bool Failed(benchmark::State& state, const QString& failure) {
  if (state.error_occurred()) return true;
  if (failure.isEmpty()) return false;
  state.SkipWithError(failure.toStdString().c_str());
  return true;
}
inline bool Failed(benchmark::State& state, bool failed, const char* why) {
  return Failed(state, failed ? QString::fromUtf8(why) : QString());
}

// The table sizes every program benchmark runs at, timed in milliseconds. No family fits its
// growth with Complexity(): this Google Benchmark ends the whole run when every run of such a
// family failed. The items per second at each size show the growth instead.
inline void OverTableSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

inline double MegaBytes(double bytes) { return bytes / (1024.0 * 1024.0); }

// The memory the process holds now (rss_MB) and has held at most (peak_MB).
inline void ReportMemory(benchmark::State& state) {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["rss_MB"] = MegaBytes(static_cast<double>(resident) * sysconf(_SC_PAGESIZE));
  state.counters["peak_MB"] = MegaBytes(static_cast<double>(usage.ru_maxrss) * 1024.0);
}

}  // namespace quillfer::bench

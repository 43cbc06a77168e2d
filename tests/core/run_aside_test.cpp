// A work run aside keeps the window's thread answering: the thread that runs it yields to the
// window's, the window waits only for the work's end, and a stop asked by a report ends the
// work before the report's error reaches the caller.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "app/platform/row_progress.h"

namespace quillfer {
namespace {

int NiceOfThisThread() {
  return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

TEST(RunAsideTest, WorkYieldsToTheCallersThread) {
  const int caller = NiceOfThisThread();
  if (caller >= 19) GTEST_SKIP() << "the caller already runs at the lowest priority";
  int worker = caller;
  RunAside(0, [&worker](TAside&) { worker = NiceOfThisThread(); });
  EXPECT_GT(worker, caller);
  EXPECT_EQ(NiceOfThisThread(), caller) << "the caller keeps its own";
}

// What the thread of a work does after the work, as it ends: here it waits for the caller to
// be back from RunAside, so that a caller waiting for the thread's end would never be.
struct TThreadEnd {
  std::mutex Lock;
  std::condition_variable Changed;
  bool CallerBack = false;
  bool SawCallerBack = false;
  bool Over = false;
};
TThreadEnd* Watched = nullptr;

struct TAtThreadEnd {
  ~TAtThreadEnd() {
    if (!Watched) return;
    std::unique_lock<std::mutex> hold(Watched->Lock);
    Watched->SawCallerBack = Watched->Changed.wait_for(hold, std::chrono::seconds(10),
                                                       [] { return Watched->CallerBack; });
    Watched->Over = true;
    Watched->Changed.notify_all();
  }
};
thread_local TAtThreadEnd AtThreadEnd;

TEST(RunAsideTest, CallerWaitsForTheWorkNotForItsThread) {
  TThreadEnd watch;
  Watched = &watch;
  RunAside(0, [](TAside&) { static_cast<void>(&AtThreadEnd); });
  std::unique_lock<std::mutex> hold(watch.Lock);
  watch.CallerBack = true;
  watch.Changed.notify_all();
  watch.Changed.wait(hold, [&watch] { return watch.Over; });
  Watched = nullptr;
  EXPECT_TRUE(watch.SawCallerBack);
}

TEST(RunAsideTest, StopAskedByAReportEndsTheWorkFirst) {
  std::atomic<bool> started{false}, ended{false};
  const TRowListener before = SetRowListener([&started](qint64 done, qint64) {
    if (done > 0 && started) throw std::runtime_error("stopped");
  });
  EXPECT_THROW(RunAside(100,
                        [&](TAside& aside) {
                          started = true;
                          for (qint64 i = 1; !aside.Stopping(); ++i) aside.Tell(i);
                          ended = true;
                        }),
               std::runtime_error);
  SetRowListener(before);
  EXPECT_TRUE(ended) << "the work had ended when its caller heard of the stop";
}

}  // namespace
}  // namespace quillfer

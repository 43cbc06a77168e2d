#include "app/platform/row_progress.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

namespace quillfer {

namespace {
TRowListener& Listener() {
  static TRowListener listener;
  return listener;
}
int& HoldDepth() {
  static int depth = 0;
  return depth;
}
}  // namespace

TRowHold::TRowHold() { ++HoldDepth(); }

TRowHold::~TRowHold() { --HoldDepth(); }

bool RowsHeld() { return HoldDepth() > 0; }

// The listener answers on the window's thread only: a work run aside reports through TAside.
std::thread::id& ListenerThread() {
  static std::thread::id thread;
  return thread;
}

TRowListener SetRowListener(TRowListener listener) {
  ListenerThread() = std::this_thread::get_id();
  return std::exchange(Listener(), std::move(listener));
}

void ReportRows(qint64 done, qint64 total) {
  if (const TRowListener& listener = Listener();
      listener && ListenerThread() == std::this_thread::get_id())
    listener(done, total);
}

TRowStretch::TRowStretch(double from, double to)
    : FOuter(SetRowListener({})), FFrom(from), FTo(to) {
  if (!FOuter) return;
  constexpr qint64 kWhole = 1000000;
  SetRowListener([this](qint64 done, qint64 total) {
    const double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0;
    const double within = FLow + (FHigh - FLow) * fraction;
    FOuter(static_cast<qint64>((FFrom + (FTo - FFrom) * within) * kWhole), kWhole);
  });
}

TRowStretch::~TRowStretch() { SetRowListener(std::move(FOuter)); }

namespace {

// How much lower than the window's thread a work run aside is scheduled: the window's painting
// waits on helper threads of its own (the raster engine fills large areas on a pool), and a
// work that keeps a core busy must not take their turn; still high enough that the work gets
// on when the machine is busy with others.
constexpr int kAsideNiceness = 5;

void SchedulePolitely() {
  const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, thread);
  if (errno == 0) ::setpriority(PRIO_PROCESS, thread, std::min(nice + kAsideNiceness, 19));
}

// What the caller and a work run aside share; the thread keeps it alive until it is gone, so
// the caller need not wait for the thread's own end. They share no lock, a condition's inner one
// included: the work's thread, scheduled below the caller, may lose its core at any moment, and
// a caller waiting to take a lock it held would sleep until a busy machine gave it a core again.
// The work tells its end through an event the caller polls for.
struct TAsideRun {
  TAside Aside;
  std::atomic<bool> Done{false};
  std::exception_ptr Raised;  // set before Done
  const int Told = ::eventfd(0, EFD_CLOEXEC);
  TAsideRun() = default;
  ~TAsideRun() {
    if (Told >= 0) ::close(Told);
  }
  TAsideRun(const TAsideRun&) = delete;
  TAsideRun& operator=(const TAsideRun&) = delete;

  void Tell() {
    Done.store(true, std::memory_order_release);
    const std::uint64_t once = 1;
    if (Told >= 0 && ::write(Told, &once, sizeof once) < 0) {
      // The caller finds the work done at its next look.
    }
  }
  // Waits until the work has ended or a while has passed; whether it has ended.
  bool Wait() {
    constexpr int kLookEveryMs = 10;
    if (Done.load(std::memory_order_acquire)) return true;
    pollfd told{Told, POLLIN, 0};
    if (Told < 0 || ::poll(&told, 1, kLookEveryMs) < 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(kLookEveryMs));
    return Done.load(std::memory_order_acquire);
  }
};

}  // namespace

void RunAside(qint64 total, const std::function<void(TAside&)>& work) {
  const auto run = std::make_shared<TAsideRun>();
  TAside& aside = run->Aside;
  // Told before the work starts: the progress shows at once, not after its first stretch.
  ReportRows(0, total);
  // The caller waits only for the work's end, never for the thread's: a thread about to end but
  // not yet given a core on a busy machine would hold the window still for as long. The thread
  // touches nothing of the caller's once it has said it is done.
  std::thread([run, &work] {
    SchedulePolitely();
    try {
      work(run->Aside);
    } catch (...) {
      run->Raised = std::current_exception();
    }
    run->Tell();
  }).detach();
  try {
    while (!run->Wait()) ReportRows(aside.FDone.load(std::memory_order_relaxed), total);
  } catch (...) {
    aside.FStop.store(true, std::memory_order_relaxed);
    while (!run->Wait()) {
    }
    throw;
  }
  if (run->Raised) std::rethrow_exception(run->Raised);
  ReportRows(total, total);
}

void RunHeldAside(const std::function<void()>& work) {
  const TRowHold held;
  RunAside(0, [&work](TAside&) { work(); });
}

}  // namespace quillfer

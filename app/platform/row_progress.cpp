#include "app/platform/row_progress.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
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

void RunAside(qint64 total, const std::function<void(TAside&)>& work) {
  TAside aside;
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr raised;
  // Told before the work starts: the progress shows at once, not after its first stretch.
  ReportRows(0, total);
  std::thread worker([&] {
    try {
      work(aside);
    } catch (...) {
      raised = std::current_exception();
    }
    const std::lock_guard<std::mutex> hold(lock);
    done = true;
    ended.notify_one();
  });
  try {
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(lock);
        if (ended.wait_for(hold, std::chrono::milliseconds(10), [&] { return done; })) break;
      }
      ReportRows(aside.FDone.load(std::memory_order_relaxed), total);
    }
  } catch (...) {
    aside.FStop.store(true, std::memory_order_relaxed);
    worker.join();
    throw;
  }
  worker.join();
  if (raised) std::rethrow_exception(raised);
  ReportRows(total, total);
}

void RunHeldAside(const std::function<void()>& work) {
  const TRowHold held;
  RunAside(0, [&work](TAside&) { work(); });
}

}  // namespace quillfer

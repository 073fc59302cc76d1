#include "simcore/work_tracker.h"

#include <algorithm>
#include <vector>

#include "quiet_look.h"
#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"

namespace simcore {
namespace {

// Every live counter, and the waiters of waitQuiet.
struct Registry {
  threadsafety::Mutex mutex;
  threadsafety::CondVar changed;  // signalled when a watched counter went quiet, or a queue held or went away
  std::vector<WorkCounter*> counters ZELK_GUARDED_BY(mutex);
};

Registry& registry() {
  // Never destroyed: active objects may still finish work while statics of
  // other libraries are torn down at process exit.
  static Registry* instance = new Registry;
  return *instance;
}

// The first counter from FROM on that has work pending, or the end.
std::size_t firstBusy(const std::vector<WorkCounter*>& counters, std::size_t from) {
  while (from < counters.size() && counters[from]->quiet()) ++from;
  return from;
}

}  // namespace

WorkCounter::WorkCounter() : WorkCounter(mOwnQueued) {}

WorkCounter::WorkCounter(std::atomic<std::uint64_t>& queued) : mQueued(queued) {
  Registry& r = registry();
  threadsafety::MutexLock lock(r.mutex);
  r.counters.push_back(this);
}

WorkCounter::~WorkCounter() {
  Registry& r = registry();
  threadsafety::MutexLock lock(r.mutex);
  r.counters.erase(std::find(r.counters.begin(), r.counters.end(), this));
  // A waiter may be watching this counter; it looks again at the others.
  r.changed.notifyAll();
}

bool WorkCounter::quiet() const { return finishedCount() + heldBackCount() == queuedCount(); }

void WorkCounter::finished(std::uint64_t count) {
  mFinished.fetch_add(count);
  // The finished count and the watch are both sequentially consistent: a
  // waiter that set the watch too late to be seen here sees this count
  // instead. Only the finish that leaves the counter quiet wakes.
  if (mWatched.load() && quiet() && mWatched.exchange(false)) {
    Registry& r = registry();
    threadsafety::MutexLock lock(r.mutex);
    r.changed.notifyAll();
  }
}

// Keeping items back can make the process quiet: the waiters look again.
void WorkCounter::holdBack(std::uint64_t items) {
  Registry& r = registry();
  threadsafety::MutexLock lock(r.mutex);
  mHeldBack.store(mHeldBack.load(std::memory_order_relaxed) + items, std::memory_order_relaxed);
  r.changed.notifyAll();
}

// The waiters look again too: a finish that read the queued count before
// this and the kept-back count after it may have missed that its counter
// went quiet.
void WorkCounter::queuedHeldBack() {
  Registry& r = registry();
  threadsafety::MutexLock lock(r.mutex);
  mHeldBack.store(mHeldBack.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  mQueued.fetch_add(1);
  r.changed.notifyAll();
}

void WorkCounter::releaseHeldBack(std::uint64_t items) {
  Registry& r = registry();
  threadsafety::MutexLock lock(r.mutex);
  mHeldBack.store(mHeldBack.load(std::memory_order_relaxed) - items, std::memory_order_relaxed);
}

// The waiter watches one busy counter at a time and sleeps until that one
// goes quiet, then moves on to the next busy one; only when it finds none
// does it make the full look of allQuiet. Queues that finish in any order
// thus wake it a few times per round of work, not once per item. Without a
// deadline it waits for as long as it takes; with one, a process whose
// queues keep waking it ends the wait all the same.
namespace {

bool waitQuietUntil(const std::chrono::steady_clock::time_point* deadline) {
  Registry& r = registry();
  std::vector<std::uint64_t> seen;
  threadsafety::MutexLock lock(r.mutex);
  std::size_t from = 0;
  for (;;) {
    if (deadline != nullptr && std::chrono::steady_clock::now() >= *deadline) return allQuiet(r.counters, seen);
    from = firstBusy(r.counters, std::min(from, r.counters.size()));
    if (from == r.counters.size()) {
      if (allQuiet(r.counters, seen)) return true;
      from = 0;
      continue;
    }
    WorkCounter& busy = *r.counters[from];
    busy.watch();
    if (busy.quiet()) continue;
    if (deadline == nullptr) {
      r.changed.wait(r.mutex);
    } else if (!r.changed.waitUntil(r.mutex, *deadline)) {
      return allQuiet(r.counters, seen);
    }
  }
}

}  // namespace

void waitQuiet() { waitQuietUntil(nullptr); }

bool waitQuietFor(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  return waitQuietUntil(&deadline);
}

bool isQuiet() {
  Registry& r = registry();
  std::vector<std::uint64_t> seen;
  threadsafety::MutexLock lock(r.mutex);
  return allQuiet(r.counters, seen);
}

}  // namespace simcore

#include "simcore/work_tracker.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace simcore {
namespace {

// Every live counter, and the waiters of waitQuiet.
struct Registry {
  std::mutex mutex;
  std::condition_variable changed;           // signalled after a counter finished items
  std::vector<const WorkCounter*> counters;  // guarded by mutex
  std::atomic<int> waiters{0};
};

Registry& registry() {
  // Never destroyed: active objects may still finish work while statics of
  // other libraries are torn down at process exit.
  static Registry* instance = new Registry;
  return *instance;
}

// One look at every counter, under the registry's mutex. The queued counts
// are read twice: when each counter showed as many finished (or kept back)
// as queued items and no queued count moved between the two passes, then at
// the moment between the passes every counter was quiet at once. An item
// that queues another before it finishes therefore never lets the process
// look quiet. A queued item that is kept back moves its counts under this
// mutex, so no pass sees one count move without the other.
bool allQuiet(const std::vector<const WorkCounter*>& counters, std::vector<std::uint64_t>& seen) {
  for (;;) {
    seen.clear();
    for (const WorkCounter* counter : counters) {
      const std::uint64_t finished = counter->finishedCount() + counter->heldBackCount();
      const std::uint64_t queued = counter->queuedCount();
      if (finished != queued) return false;
      seen.push_back(queued);
    }
    bool moved = false;
    for (std::size_t i = 0; i < counters.size() && !moved; ++i) moved = counters[i]->queuedCount() != seen[i];
    if (!moved) return true;
  }
}

}  // namespace

WorkCounter::WorkCounter() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.counters.push_back(this);
}

WorkCounter::~WorkCounter() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.counters.erase(std::find(r.counters.begin(), r.counters.end(), this));
}

void WorkCounter::finished(std::uint64_t count) {
  mFinished.fetch_add(count);
  // Both this count and the waiters' count are sequentially consistent: a
  // waiter that registered too late to be seen here sees this count instead.
  Registry& r = registry();
  if (r.waiters.load() > 0) {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.changed.notify_all();
  }
}

// Keeping items back can make the process quiet: the waiters look again.
void WorkCounter::holdBack(std::uint64_t items) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  mHeldBack.store(mHeldBack.load(std::memory_order_relaxed) + items, std::memory_order_relaxed);
  r.changed.notify_all();
}

void WorkCounter::queuedHeldBack() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  mHeldBack.store(mHeldBack.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  mQueued.fetch_add(1);
}

void WorkCounter::releaseHeldBack(std::uint64_t items) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  mHeldBack.store(mHeldBack.load(std::memory_order_relaxed) - items, std::memory_order_relaxed);
}

void waitQuiet() {
  Registry& r = registry();
  r.waiters.fetch_add(1);
  {
    std::vector<std::uint64_t> seen;
    std::unique_lock<std::mutex> lock(r.mutex);
    r.changed.wait(lock, [&] { return allQuiet(r.counters, seen); });
  }
  r.waiters.fetch_sub(1);
}

bool isQuiet() {
  Registry& r = registry();
  std::vector<std::uint64_t> seen;
  std::lock_guard<std::mutex> lock(r.mutex);
  return allQuiet(r.counters, seen);
}

}  // namespace simcore

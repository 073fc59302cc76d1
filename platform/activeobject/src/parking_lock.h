#pragma once
// A small mutual-exclusion lock: taking a free lock is one compare-and-swap
// and giving it back one exchange. A thread that finds it taken looks a few
// times, then waits in a process-wide table of mutexes and condition
// variables chosen by the lock's address. The unlock that wakes it touches
// only that table, never the lock again, so a lock may be destroyed as soon
// as the last unlock has begun (the item a post queues may end the object
// that owns the lock while the poster is still in unlock).
//
// Why not the project's threadsafety::Mutex (a std::mutex): the gate lock
// is taken by a post that finds its object held, by the destructor and by
// the worker's park, and the item lock (ReentrantLock, around it) by the
// worker around every item, so its free take and give-back are on the path
// of every item: one compare-and-swap and one exchange, no call into the
// threads library. And a std::mutex may not be destroyed while its unlock
// is still under way, which happens here (see above); this lock is done
// with itself once its exchange has run [L1].
//
// Invariant (cited as [L1]): an unlock touches the lock's own word once,
// with the exchange that frees it; a waiter is woken through its bucket
// only, under the bucket's mutex, after it has marked the lock waited for
// under that same mutex, so no wake-up is lost and a lock may be destroyed
// once the exchange has run.
//
// Threads: any thread may lock; the holder unlocks. Not re-entrant.

#include <atomic>

namespace activeobject {

class ParkingLock {
public:
  void lock() {
    int expected = kFree;
    if (!mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) lockContended();  // [L1]
  }

  void unlock() {
    if (mState.exchange(kFree, std::memory_order_release) == kHeldAndWaited) wakeWaiters(this);  // [L1]
  }

private:
  enum : int { kFree, kHeld, kHeldAndWaited };

  void lockContended();
  static void wakeWaiters(const ParkingLock* lock);

  std::atomic<int> mState{kFree};
};

}  // namespace activeobject

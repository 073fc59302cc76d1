#pragma once
// A small mutual-exclusion lock: taking a free lock is one compare-and-swap
// and giving it back one exchange. A thread that finds it taken looks a few
// times, then waits in a process-wide table of mutexes and condition
// variables chosen by the lock's address. The unlock that wakes it touches
// only that table, never the lock again, so a lock may be destroyed as soon
// as the last unlock has begun (the item a post queues may end the object
// that owns the lock while the poster is still in unlock).
//
// Threads: any thread may lock; the holder unlocks. Not re-entrant.

#include <atomic>

namespace activeobject {

class ParkingLock {
public:
  void lock() {
    int expected = kFree;
    if (!mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) lockContended();
  }

  void unlock() {
    if (mState.exchange(kFree, std::memory_order_release) == kHeldAndWaited) wakeWaiters(this);
  }

private:
  enum : int { kFree, kHeld, kHeldAndWaited };

  void lockContended();
  static void wakeWaiters(const ParkingLock* lock);

  std::atomic<int> mState{kFree};
};

}  // namespace activeobject

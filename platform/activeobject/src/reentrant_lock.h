#pragma once
// The lock behind scoped_lock: a lock that the thread holding it may take
// again. The worker takes it around every item, so its cost is that of a
// free ParkingLock plus an owner check.
//
// Threads: any thread may lock; only the holder unlocks.

#include <atomic>
#include <thread>

#include "parking_lock.h"

namespace activeobject {

class ReentrantLock {
public:
  void lock() {
    const std::thread::id self = std::this_thread::get_id();
    // Only this thread ever stores its own id here, so reading it back
    // needs no ordering: another thread's id or none means not held by us.
    if (mOwner.load(std::memory_order_relaxed) == self) {
      ++mDepth;
      return;
    }
    mLock.lock();
    mOwner.store(self, std::memory_order_relaxed);
    mDepth = 1;
  }

  void unlock() {
    if (--mDepth > 0) return;
    mOwner.store(std::thread::id(), std::memory_order_relaxed);
    mLock.unlock();
  }

private:
  ParkingLock mLock;
  std::atomic<std::thread::id> mOwner{};
  int mDepth = 0;  // written only by the holder
};

}  // namespace activeobject

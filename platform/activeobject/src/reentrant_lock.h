#pragma once
// The lock behind scoped_lock: a lock that the thread holding it may take
// again. The worker takes it around every item, so its cost is that of a
// free ParkingLock plus an owner check.
//
// Why not the project's threadsafety::Mutex, nor std::recursive_mutex: the
// worker takes this lock around every item, and the scoped lock is taken
// re-entrantly by items and holders alike, so it has to cost what a free
// ParkingLock costs plus an owner check (about a dozen instructions), and
// it must survive being destroyed right after the unlock that let the last
// item end its object ([L1]); threadsafety::Mutex is neither re-entrant nor
// safe to destroy there.
//
// Invariant (cited as [E1]): only the holding thread writes the owner and
// the depth; another thread reads the owner only to learn that it is not
// itself, which needs no ordering.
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
    if (mOwner.load(std::memory_order_relaxed) == self) {  // [E1]
      ++mDepth;
      return;
    }
    mLock.lock();
    mOwner.store(self, std::memory_order_relaxed);  // [E1]
    mDepth = 1;
  }

  // Whether the calling thread holds it, and how often it took it (only
  // for the holder).
  bool heldByCaller() const { return mOwner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  int depth() const { return mDepth; }

  void unlock() {
    if (--mDepth > 0) return;
    mOwner.store(std::thread::id(), std::memory_order_relaxed);  // [E1]
    mLock.unlock();
  }

private:
  ParkingLock mLock;
  std::atomic<std::thread::id> mOwner{};
  int mDepth = 0;  // written only by the holder
};

}  // namespace activeobject

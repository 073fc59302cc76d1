#pragma once
// The lock behind scoped_lock: a lock that the thread holding it may take
// again. The worker takes it around every item, so its uncontended path is
// one compare-and-swap to take it and one exchange to give it back; only a
// thread that finds it held waits, on a mutex and condition variable of its
// own.
//
// Threads: any thread may lock; only the holder unlocks. The lock must
// outlive every unlock call (the users hold the active object while they
// hold its lock).

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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
    int expected = kFree;
    if (!mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) waitAndTake();
    mOwner.store(self, std::memory_order_relaxed);
    mDepth = 1;
  }

  void unlock() {
    if (--mDepth > 0) return;
    mOwner.store(std::thread::id(), std::memory_order_relaxed);
    if (mState.exchange(kFree, std::memory_order_release) == kHeldAndWaited) wakeOne();
  }

private:
  enum : int { kFree, kHeld, kHeldAndWaited };

  void waitAndTake();
  void wakeOne();

  std::atomic<int> mState{kFree};
  std::atomic<std::thread::id> mOwner{};
  int mDepth = 0;  // written only by the holder
  // Only for threads that found the lock held, and the unlock that wakes one.
  std::mutex mWaitMutex;
  std::condition_variable mReleased;
};

}  // namespace activeobject

#include "reentrant_lock.h"

namespace activeobject {

// A waiter marks the lock as waited for each time it tries, so that the
// holder's unlock wakes one waiter; the waiter that takes it keeps the mark,
// which costs at most one needless wake and never loses one. The mark is set
// under the wait mutex and the unlock signals under it, so a waiter that saw
// the lock held is waiting by the time the signal comes.
void ReentrantLock::waitAndTake() {
  std::unique_lock<std::mutex> lock(mWaitMutex);
  while (mState.exchange(kHeldAndWaited, std::memory_order_acquire) != kFree) mReleased.wait(lock);
}

void ReentrantLock::wakeOne() {
  std::lock_guard<std::mutex> lock(mWaitMutex);
  mReleased.notify_one();
}

}  // namespace activeobject

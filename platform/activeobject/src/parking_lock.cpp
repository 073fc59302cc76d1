#include "parking_lock.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "cpu_relax.h"

namespace activeobject {
namespace {

// Looks at a taken lock before waiting: enough for a holder that only moves
// an item into a queue to let go.
constexpr int kLooks = 64;

struct WaitBucket {
  std::mutex mutex;
  std::condition_variable released;
};

constexpr std::size_t kBuckets = 64;

WaitBucket& bucketOf(const ParkingLock* lock) {
  // Never destroyed: locks may be used while other statics are torn down.
  static WaitBucket* const buckets = new WaitBucket[kBuckets];
  const auto address = reinterpret_cast<std::uintptr_t>(lock);
  return buckets[(address / alignof(ParkingLock)) % kBuckets];
}

}  // namespace

// A waiter marks the lock as waited for each time it tries, under its
// bucket's mutex, so that the unlock wakes the bucket; the waiter that takes
// it keeps the mark, which costs at most one needless wake and never loses
// one. Waiters of other locks in the same bucket wake too and wait again.
void ParkingLock::lockContended() {
  for (int look = 0; look < kLooks; ++look) {
    cpuRelax();
    int expected = kFree;
    if (mState.load(std::memory_order_relaxed) == kFree &&
        mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) {  // [L1]
      return;
    }
  }
  WaitBucket& bucket = bucketOf(this);
  std::unique_lock<std::mutex> lock(bucket.mutex);
  while (mState.exchange(kHeldAndWaited, std::memory_order_acquire) != kFree) bucket.released.wait(lock);  // [L1]
}

void ParkingLock::wakeWaiters(const ParkingLock* lock) {
  WaitBucket& bucket = bucketOf(lock);
  std::lock_guard<std::mutex> guard(bucket.mutex);
  bucket.released.notify_all();
}

}  // namespace activeobject

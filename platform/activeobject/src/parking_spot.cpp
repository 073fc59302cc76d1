#include "parking_spot.h"

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace activeobject {

#if defined(__linux__)

namespace {

// The futex calls on the flag; private, since the flag is never shared
// with another process. A sleep that finds the flag already set returns at
// once, and every sleep may also return for no reason: sleep() looks again.
long futex(std::atomic<int>& word, int operation, int value) {
  static_assert(sizeof(std::atomic<int>) == sizeof(int), "a futex is a plain int");
  return syscall(SYS_futex, reinterpret_cast<int*>(&word), operation, value, nullptr, nullptr, 0);
}

}  // namespace

void ParkingSpot::sleep() {
  while (mWoken.exchange(0, std::memory_order_acquire) == 0) futex(mWoken, FUTEX_WAIT_PRIVATE, 0);  // [P1]
}

void ParkingSpot::wake() {
  mWoken.store(1, std::memory_order_release);  // [P1]
  futex(mWoken, FUTEX_WAKE_PRIVATE, 1);
}

#else

void ParkingSpot::sleep() {
  std::unique_lock<std::mutex> lock(mMutex);
  mWakeUp.wait(lock, [this] { return mWoken.exchange(0, std::memory_order_acquire) != 0; });  // [P1]
}

// Notified with the mutex held: notified after the unlock, a wake-up was now
// and then lost in the MinGW build under Wine (a worker asleep with work
// queued) once workers ended on other workers.
void ParkingSpot::wake() {
  std::lock_guard<std::mutex> lock(mMutex);
  mWoken.store(1, std::memory_order_release);  // [P1]
  mWakeUp.notify_one();
}

#endif

}  // namespace activeobject

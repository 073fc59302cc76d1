#pragma once
// Where a worker sleeps until another thread wakes it: a flag that a wake
// sets and the sleeper takes back. A wake that comes before the sleep is
// kept, so the sleep then returns at once.
//
// On Linux the sleep is a futex on the flag itself: a wake is one system
// call and the sleeper's return touches no mutex. (A condition variable's
// mutex, taken back on every wake-up, would cost a second system call when
// it is given back.) Elsewhere a mutex and a condition variable.
//
// Threads: one thread sleeps; any thread wakes. The waker keeps the spot
// alive until wake() has returned.

#include <atomic>

#if !defined(__linux__)
#include <condition_variable>
#include <mutex>
#endif

namespace activeobject {

class ParkingSpot {
public:
  // Returns once a wake has come since the last return.
  void sleep();
  void wake();

private:
  std::atomic<int> mWoken{0};
#if !defined(__linux__)
  std::mutex mMutex;
  std::condition_variable mWakeUp;
#endif
};

}  // namespace activeobject

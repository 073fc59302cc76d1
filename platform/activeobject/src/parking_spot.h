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
// Why not the project's threadsafety::Mutex with a condition variable: on
// Linux the futex alone keeps a wake-up to one system call and the
// sleeper's return free of a mutex (above); elsewhere the spot is exactly a
// mutex and a condition variable, kept inside the spot so that the worker's
// sleep has one shape on every system.
//
// Invariant (cited as [P1]): a wake stores the flag with release and the
// sleeper takes it back with an acquire exchange, so a wake before the
// sleep is kept, and what the waker did before it is seen after the sleep.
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

#pragma once
// A lock for critical sections of a few pointer moves that many threads take
// in bursts (the wake relay's queue, which one poster fills while the workers
// it woke empty it). A thread that finds it taken spins, then keeps yielding
// its core until the lock is free; it never sleeps in the kernel. Sleeping on
// a contended std::mutex costs the waiter and the thread that unlocks a
// system call each, and the waiter a wake-up that takes many times longer
// than the section it waited for. The yields let a holder that was preempted
// on the same core finish its section.
//
// Why not the project's threadsafety::Mutex: that is a std::mutex, whose
// waiters sleep in the kernel, which is what this lock exists to avoid.
//
// Threads: any thread may lock; the holder unlocks. Not re-entrant.

#include <atomic>
#include <thread>

#include "cpu_relax.h"
#include "threadsafety/thread_annotations.h"

namespace activeobject {

class ZELK_CAPABILITY("mutex") SpinLock {
public:
  SpinLock() = default;
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

  void lock() ZELK_ACQUIRE() {
    for (int look = 0; !tryLock(); ++look) {
      if (look < kSpins) {
        cpuRelax();
      } else {
        std::this_thread::yield();
      }
    }
  }
  void unlock() ZELK_RELEASE() {
    mHeld.store(false, std::memory_order_release);
  }  // the section before it, then the next taker's

  // Holds the lock for its scope.
  class ZELK_SCOPED_CAPABILITY Guard {
  public:
    explicit Guard(SpinLock& lock) ZELK_ACQUIRE(lock) : mLock(lock) { mLock.lock(); }
    ~Guard() ZELK_RELEASE() { mLock.unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    SpinLock& mLock;
  };

private:
  // Looks before it swaps, so that waiters spin on a line they share
  // instead of taking it from each other.
  bool tryLock() { return !mHeld.load(std::memory_order_relaxed) && !mHeld.exchange(true, std::memory_order_acquire); }

  static constexpr int kSpins = 200;
  std::atomic<bool> mHeld{false};
};

}  // namespace activeobject

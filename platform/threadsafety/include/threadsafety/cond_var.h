#pragma once
// A condition variable for threadsafety::Mutex: a thread holding the mutex
// waits until another thread changes what the mutex guards and notifies.
// As std::condition_variable, a wait may return without a notification, so
// a waiter looks at the state again (the forms with a predicate do that).
//
// The predicate runs with the mutex held; one that reads guarded fields says
// so, for the analysis:
//
//   threadsafety::Mutex mMutex;
//   threadsafety::CondVar mChanged;
//   bool mOpen ZELK_GUARDED_BY(mMutex) = false;
//
//   void open() {
//     threadsafety::MutexLock lock(mMutex);
//     mOpen = true;
//     mChanged.notifyAll();
//   }
//   void wait() {
//     threadsafety::MutexLock lock(mMutex);
//     mChanged.wait(mMutex, [this]() ZELK_REQUIRES(mMutex) { return mOpen; });
//   }
//
// Notify with the mutex held, as above, unless the notifying thread keeps
// the object alive: a waiter that wakes may destroy it as soon as it can
// take the mutex.
//
// Threads: any thread; the waiting thread holds the mutex when it calls wait
// and holds it again when wait returns.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "threadsafety/mutex.h"
#include "threadsafety/thread_annotations.h"

namespace threadsafety {

class CondVar {
public:
  CondVar() = default;
  CondVar(const CondVar&) = delete;
  CondVar& operator=(const CondVar&) = delete;

  // Releases MUTEX until notified (or woken spuriously), then takes it again.
  void wait(Mutex& mutex) ZELK_REQUIRES(mutex) ZELK_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock<std::mutex> lock(mutex.mMutex, std::adopt_lock);
    mCondition.wait(lock);
    lock.release();  // the caller's lock keeps holding it
  }

  // Waits until PREDICATE, called with MUTEX held, returns true.
  template <class Predicate>
  void wait(Mutex& mutex, Predicate predicate) ZELK_REQUIRES(mutex) ZELK_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock<std::mutex> lock(mutex.mMutex, std::adopt_lock);
    mCondition.wait(lock, predicate);
    lock.release();
  }

  // As wait with a predicate, for at most TIMEOUT; the predicate's last
  // answer.
  template <class Rep, class Period, class Predicate>
  bool waitFor(Mutex& mutex, std::chrono::duration<Rep, Period> timeout, Predicate predicate)
      ZELK_REQUIRES(mutex) ZELK_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock<std::mutex> lock(mutex.mMutex, std::adopt_lock);
    const bool satisfied = mCondition.wait_for(lock, timeout, predicate);
    lock.release();
    return satisfied;
  }

  // As wait without a predicate, until DEADLINE at the latest; false when
  // it returned because the deadline passed.
  template <class Clock, class Duration>
  bool waitUntil(Mutex& mutex, const std::chrono::time_point<Clock, Duration>& deadline)
      ZELK_REQUIRES(mutex) ZELK_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock<std::mutex> lock(mutex.mMutex, std::adopt_lock);
    const bool notified = mCondition.wait_until(lock, deadline) == std::cv_status::no_timeout;
    lock.release();
    return notified;
  }

  void notifyOne() { mCondition.notify_one(); }
  void notifyAll() { mCondition.notify_all(); }

private:
  std::condition_variable mCondition;
};

}  // namespace threadsafety

#pragma once
// A re-entrant mutex and its scoped lock in the terms of the thread-safety
// analysis: a std::recursive_mutex that is a capability. For a lock under
// which code may call back into code that takes it again (an output sink
// that reports through the same output); everything else uses Mutex.
//
// The analysis follows one function at a time, so it sees a second taking
// only where one function takes the lock twice itself, which it refuses.
//
// Threads: any thread may lock; the thread holding it may lock it again.

#include <mutex>

#include "threadsafety/thread_annotations.h"

namespace threadsafety {

class ZELK_CAPABILITY("mutex") RecursiveMutex {
public:
  RecursiveMutex() = default;
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  void lock() ZELK_ACQUIRE() { mMutex.lock(); }
  void unlock() ZELK_RELEASE() { mMutex.unlock(); }

private:
  std::recursive_mutex mMutex;
};

class ZELK_SCOPED_CAPABILITY RecursiveMutexLock {
public:
  explicit RecursiveMutexLock(RecursiveMutex& mutex) ZELK_ACQUIRE(mutex) : mMutex(mutex) { mMutex.lock(); }
  ~RecursiveMutexLock() ZELK_RELEASE() { mMutex.unlock(); }
  RecursiveMutexLock(const RecursiveMutexLock&) = delete;
  RecursiveMutexLock& operator=(const RecursiveMutexLock&) = delete;

private:
  RecursiveMutex& mMutex;
};

}  // namespace threadsafety

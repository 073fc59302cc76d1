#pragma once
// A mutex and its scoped lock in the terms of the thread-safety analysis: the
// standard library's std::mutex carries no annotations, so a field guarded by
// one cannot be checked. Mutex is a std::mutex that is a capability;
// MutexLock holds it for its scope, as std::lock_guard does.
//
// A thread that waits for a change of what a Mutex guards waits on a
// threadsafety::CondVar (cond_var.h) with that Mutex.
//
// Threads: any thread may lock; neither is re-entrant.
//
// Example:
//
//   threadsafety::Mutex mMutex;
//   std::string mAnswer ZELK_GUARDED_BY(mMutex);
//
//   void setAnswer(const std::string& answer) {
//     threadsafety::MutexLock lock(mMutex);
//     mAnswer = answer;
//   }

#include <mutex>

#include "threadsafety/thread_annotations.h"

namespace threadsafety {

class ZELK_CAPABILITY("mutex") Mutex {
public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ZELK_ACQUIRE() { mMutex.lock(); }
  void unlock() ZELK_RELEASE() { mMutex.unlock(); }

private:
  friend class CondVar;  // waits on mMutex itself

  std::mutex mMutex;
};

class ZELK_SCOPED_CAPABILITY MutexLock {
public:
  explicit MutexLock(Mutex& mutex) ZELK_ACQUIRE(mutex) : mMutex(mutex) { mMutex.lock(); }
  ~MutexLock() ZELK_RELEASE() { mMutex.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

private:
  Mutex& mMutex;
};

}  // namespace threadsafety

#pragma once
// A stand-in's scoped lock that an exploring run's scheduler knows of
// (simcore/schedule.h). A stand-in that writes its transcript line while it
// holds its own mutex reaches a scheduling point there, and the turn may go
// to another thread; a thread that then calls the same stand-in waits for
// the mutex as a lock the scheduler sees, so it is not runnable until the
// holder lets go, instead of blocking where the scheduler cannot tell (and
// being taken for stalled). Outside an exploring run it is a MutexLock.
//
// Threads: as threadsafety::MutexLock.

#include "simcore/schedule.h"
#include "threadsafety/mutex.h"

namespace simcore {

class ZELK_SCOPED_CAPABILITY ScheduledLock {
public:
  explicit ScheduledLock(threadsafety::Mutex& mutex) ZELK_ACQUIRE(mutex) : mMutex(mutex) {
    schedule::beforeLock(&mMutex, "stand-in lock");
    mMutex.lock();
    schedule::locked(&mMutex);
  }
  ~ScheduledLock() ZELK_RELEASE() {
    mMutex.unlock();
    schedule::unlocked(&mMutex);
  }
  ScheduledLock(const ScheduledLock&) = delete;
  ScheduledLock& operator=(const ScheduledLock&) = delete;

private:
  threadsafety::Mutex& mMutex;
};

}  // namespace simcore

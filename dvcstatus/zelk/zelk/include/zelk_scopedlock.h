#pragma once
// The module's scoped lock and on-thread check, in the terms of the
// thread-safety analysis: both make the caller hold the active object's
// capability, which guards the fields marked ZELK_GUARDED_BY(x.get()).
//
// Threads: any thread may take the lock; like IActiveObject::scoped_lock,
// which it wraps, it is re-entrant and excludes the work running on the
// active object's thread.
//
// Example:
//
//   std::shared_ptr<IActiveObject> mActiveObject;
//   std::shared_ptr<tovi::ICleaningClient> mClient ZELK_GUARDED_BY(mActiveObject.get());
//
//   void ZelkCleaning::unregisterClient() {
//     ZelkScopedLock lock(mActiveObject);
//     mClient.reset();
//   }

#include <memory>

#include "activeobject/IActiveObject.h"
#include "threadsafety/thread_annotations.h"
#include "zelk_conventions.h"

namespace zelk {

// Holds ACTIVE_OBJECT's scoped lock while it lives. The constructor takes the
// pointer by reference so that the analysis can name the caller's own field
// (mActiveObject) as the capability taken; a copy would be a capability of its
// own that no field is guarded by.
class ZELK_SCOPED_CAPABILITY ZelkScopedLock {
public:
  explicit ZelkScopedLock(const std::shared_ptr<IActiveObject>& activeObject) ZELK_ACQUIRE(activeObject.get())
      : mLock(activeObject) {}
  ~ZelkScopedLock() ZELK_RELEASE() {}
  ZelkScopedLock(const ZelkScopedLock&) = delete;
  ZelkScopedLock& operator=(const ZelkScopedLock&) = delete;

private:
  IActiveObject::scoped_lock mLock;
};

// A copy of OWNER's FIELD read under ACTIVE_OBJECT's scoped lock, for a
// caller that goes on to call out through the copy without holding the lock
// (the callee may call back, or withdraw, from another thread). The field is
// named by a member pointer because passing the field itself by reference
// would touch it before the lock is taken; the thread-safety analysis does not
// follow a read through a member pointer, but the read is under the lock all
// the same.
template <class Owner, class T>
T lockedCopy(const std::shared_ptr<IActiveObject>& activeObject, const Owner& owner, T Owner::*field) {
  ZelkScopedLock lock(activeObject);
  return owner.*field;
}

// True when the calling thread is ACTIVE_OBJECT's own. The analysis treats the
// caller as holding the active object's capability afterwards, whatever the
// answer: use it only through ZELK_CHECK_ON_THREAD.
inline bool checkOnThread(const std::shared_ptr<IActiveObject>& activeObject)
    ZELK_ASSERT_CAPABILITY(activeObject.get()) {
  return activeObject->onThread();
}

}  // namespace zelk

// ZELK_CHECK_ON_THREAD(activeObject): for work that must run on the active
// object's thread, where it holds the capability without taking the lock.
// Off that thread it writes the fatal diagnostic "Wrong thread" and carries
// on, as every fatal diagnostic of the module does; from here on the analysis
// treats the caller as holding the capability.
#define ZELK_CHECK_ON_THREAD(activeObject)                                \
  do {                                                                    \
    if (!::zelk::checkOnThread(activeObject)) ZELK_FATAL("Wrong thread"); \
  } while (false)

#pragma once
// An active object: one worker thread that runs posted items one at a time,
// in posting order, and guards the data of the servers that share it.
//
// Threads: postAction, postFunction and onThread may be called from any
// thread. Items run on the worker thread. scoped_lock may be taken on any
// thread; it excludes the running item and other holders, and is re-entrant
// (a holder, and the running item, may take it again without blocking).
//
// For the thread-safety analysis an active object is a capability: data it
// guards is marked ZELK_GUARDED_BY(activeObject.get()), named through the
// object itself because the analysis does not see through std::shared_ptr.

#include <functional>
#include <memory>
#include <utility>

#include "activeobject/IAction.h"
#include "threadsafety/thread_annotations.h"

class ZELK_CAPABILITY("active object") IActiveObject {
public:
  virtual ~IActiveObject() = default;

  // Queues the action; its execute() runs later on the worker thread.
  virtual void postAction(const std::shared_ptr<IAction>& action) = 0;
  // Queues a copy of the function; it runs later on the worker thread.
  virtual void postFunction(const std::function<void()>& function) = 0;
  // Queues the function itself, moved instead of copied, so that posting a
  // temporary (a lambda) allocates once.
  void postFunction(std::function<void()>&& function) { postMovedFunction(std::move(function)); }
  // True when the calling thread is this active object's worker thread.
  virtual bool onThread() const = 0;

  // Exclusive access to the data this active object guards while it lives.
  class scoped_lock {
  public:
    explicit scoped_lock(std::shared_ptr<IActiveObject> activeObject);
    ~scoped_lock();
    scoped_lock(const scoped_lock&) = delete;
    scoped_lock& operator=(const scoped_lock&) = delete;

  private:
    std::shared_ptr<IActiveObject> mActiveObject;
  };

protected:
  // Behind the moving postFunction; an implementation that does not
  // override it queues a copy. (A name of its own, so that implementations
  // of the copying post alone hide no virtual function.)
  virtual void postMovedFunction(std::function<void()>&& function) {
    postFunction(static_cast<const std::function<void()>&>(function));
  }

  // The re-entrant lock behind scoped_lock.
  virtual void lock() = 0;
  virtual void unlock() = 0;
};

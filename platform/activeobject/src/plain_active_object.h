#pragma once
// The active object written as plainly as it can be: one mutex, one queue of
// std::function, one condition variable and one thread. It keeps every
// promise of the library's own ActiveObject (IActiveObject.h, control.h, the
// idle wait) and nothing of its speed. It is the reference the fast one is
// checked against: the runtime's tests run against both implementations
// (activeobject_test and activeobject_plain_test), so that a guarantee the
// fast one loses shows as a difference between the two.
//
// Its locks are the standard library's: the worker waits on a condition
// variable, which the project's threadsafety::Mutex has none of, and the
// item lock behind the scoped lock has to be re-entrant. Speed is not its
// business, so a std::mutex, a std::condition_variable and a
// std::recursive_mutex say most plainly what it does.
//
// Threads: post, onThread, hold and release from any thread; items run on
// the worker. The worker takes an item off the queue only with the item
// lock taken and the object not held, so that an item "starts" when it
// leaves the queue: none leaves once hold() has returned. The item lock is
// always taken before the mutex, never after. Idle accounting: a post
// counts its item queued before it returns (kept back at once while held),
// the worker counts it finished once its captures are destroyed; a hold
// keeps back what is queued, a release puts it back.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "gated_object.h"
#include "simcore/work_tracker.h"

namespace activeobject {

class PlainActiveObject final : public GatedObject {
public:
  PlainActiveObject();
  // As ActiveObject's: joins from a thread that is no worker, detaches on a
  // worker.
  ~PlainActiveObject() override;
  PlainActiveObject(const PlainActiveObject&) = delete;
  PlainActiveObject& operator=(const PlainActiveObject&) = delete;

  void postAction(const std::shared_ptr<IAction>& action) override;
  void postFunction(const std::function<void()>& function) override;
  using IActiveObject::postFunction;
  bool onThread() const override;

  bool hold() override;
  bool release() override;

protected:
  void postMovedFunction(std::function<void()>&& function) override;
  void lock() override;
  void unlock() override;

private:
  // Shared with the worker thread, so that it outlives the object when the
  // worker detaches.
  struct Worker {
    std::mutex mutex;
    std::condition_variable changed;  // an item queued, the release, the stop
    // Guarded by mutex.
    std::deque<std::function<void()>> queue;
    bool held = false;
    bool stopping = false;
    std::uint64_t keptBack = 0;  // items of the queue kept back from the idle accounting
    simcore::WorkCounter work;
    std::recursive_mutex itemLock;  // held around each item; behind scoped_lock
  };

  static void run(const std::shared_ptr<Worker>& worker);
  void post(std::function<void()>&& function);

  const std::shared_ptr<Worker> mWorker;
  std::thread mThread;
  std::thread::id mThreadId;  // written once in the constructor
};

// A new PlainActiveObject, noted for the calling thread's TouchRecorder as
// the factory notes the objects it makes.
std::shared_ptr<IActiveObject> makePlainActiveObject();

}  // namespace activeobject

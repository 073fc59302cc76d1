#pragma once
// The library's active object: one worker thread that runs posted items one
// at a time in posting order.
//
// Threads: post and onThread from any thread; items run on the worker.
// Locks: the queue mutex guards the queue and the stop flag and is never held
// while an item runs; the item mutex (recursive) is held by the worker around
// each item and is the lock behind scoped_lock.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "activeobject/IActiveObject.h"

namespace activeobject {

class ActiveObject final : public IActiveObject {
public:
  ActiveObject();
  // From another thread: runs what is queued, then joins. From the worker
  // itself (an item dropped the last reference): lets the worker finish the
  // queue on its own and detaches.
  ~ActiveObject() override;
  ActiveObject(const ActiveObject&) = delete;
  ActiveObject& operator=(const ActiveObject&) = delete;

  void postAction(const std::shared_ptr<IAction>& action) override;
  void postFunction(const std::function<void()>& function) override;
  bool onThread() const override;

protected:
  void lock() override;
  void unlock() override;

private:
  // One queued piece of work: an action, or a function when action is empty.
  struct Item {
    bool isAction = false;
    std::shared_ptr<IAction> action;
    std::function<void()> function;
  };

  // What the worker thread needs; shared with it, so that it outlives the
  // active object when the worker detaches.
  struct Worker {
    std::mutex queueMutex;
    std::condition_variable wake;
    std::vector<Item> queue;  // guarded by queueMutex
    bool stopping = false;    // guarded by queueMutex
    std::recursive_mutex itemMutex;
  };

  static void run(const std::shared_ptr<Worker>& worker);
  static void runItem(Worker& worker, Item& item);
  static void execute(Item& item);
  void post(Item item);

  const std::shared_ptr<Worker> mWorker;
  std::thread mThread;
  std::thread::id mThreadId;  // written once in the constructor
};

}  // namespace activeobject

#include "active_object.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "pell/trace.h"
#include "simcore/work_tracker.h"

namespace activeobject {
namespace {

void reportEscapedException(const char* what) {
  pell_sds_log(__FILE__, __LINE__, __PRETTY_FUNCTION__, "ZELK", pell_sds_fatal(1, 11504, "%s", what));
}

}  // namespace

ActiveObject::ActiveObject()
    : mWorker(std::make_shared<Worker>()), mThread([worker = mWorker] { run(worker); }),
      mThreadId(mThread.get_id()) {}

ActiveObject::~ActiveObject() {
  {
    std::lock_guard<std::mutex> lock(mWorker->queueMutex);
    mWorker->stopping = true;
  }
  mWorker->wake.notify_one();
  if (onThread()) {
    mThread.detach();
  } else {
    mThread.join();
  }
}

void ActiveObject::postAction(const std::shared_ptr<IAction>& action) {
  Item item;
  item.isAction = true;
  item.action = action;
  post(std::move(item));
}

void ActiveObject::postFunction(const std::function<void()>& function) {
  Item item;
  item.function = function;
  post(std::move(item));
}

bool ActiveObject::onThread() const { return std::this_thread::get_id() == mThreadId; }

void ActiveObject::lock() { mWorker->itemMutex.lock(); }

void ActiveObject::unlock() { mWorker->itemMutex.unlock(); }

void ActiveObject::post(Item item) {
  // Counted before it is queued, so that a waiter never sees the process
  // quiet while this item is pending.
  simcore::workPosted();
  // Notified under the mutex: the item may drop the last reference to this
  // active object as soon as the worker can take it, so nothing of this
  // object is touched once the mutex is released.
  std::lock_guard<std::mutex> lock(mWorker->queueMutex);
  mWorker->queue.push_back(std::move(item));
  mWorker->wake.notify_one();
}

void ActiveObject::run(const std::shared_ptr<Worker>& worker) {
  // The worker takes the whole queue at once and hands back an empty vector
  // of the same capacity, so posting allocates nothing once both have grown.
  std::vector<Item> batch;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(worker->queueMutex);
      worker->wake.wait(lock, [&worker] { return worker->stopping || !worker->queue.empty(); });
      if (worker->queue.empty()) return;
      batch.swap(worker->queue);
    }
    for (Item& item : batch) runItem(*worker, item);
    batch.clear();
  }
}

void ActiveObject::runItem(Worker& worker, Item& item) {
  {
    std::lock_guard<std::recursive_mutex> lock(worker.itemMutex);
    try {
      execute(item);
    } catch (const std::exception& e) {
      reportEscapedException(e.what());
    } catch (...) {
      reportEscapedException("unknown exception");
    }
  }
  // The captures go outside the item lock: their destructors may release the
  // last reference to another active object and join its thread.
  item = Item();
  simcore::workDone();
}

void ActiveObject::execute(Item& item) {
  if (!item.isAction) {
    item.function();  // an empty function throws std::bad_function_call
  } else if (item.action) {
    item.action->execute();
  } else {
    throw std::invalid_argument("empty action posted");
  }
}

}  // namespace activeobject

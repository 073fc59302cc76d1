#include "plain_active_object.h"

#include <utility>

#include "item_runner.h"
#include "scheduling_points.h"
#include "worker_mark.h"

namespace activeobject {

PlainActiveObject::PlainActiveObject()
    : mWorker(std::make_shared<Worker>()), mThread([worker = mWorker] { run(worker); }), mThreadId(mThread.get_id()) {}

// Every notification goes under the mutex: notified after the unlock, the
// condition variable of the MinGW build now and then lost the wake-up under
// Wine (as ParkingSpot's did).
PlainActiveObject::~PlainActiveObject() {
  {
    std::lock_guard<std::mutex> lock(mWorker->mutex);
    mWorker->stopping = true;
    if (mWorker->held) {
      mWorker->held = false;
      mWorker->work.releaseHeldBack(std::exchange(mWorker->keptBack, 0));
    }
    mWorker->changed.notify_one();
  }
  if (WorkerMark::onWorkerThread()) {
    mThread.detach();
  } else {
    mThread.join();
  }
}

void PlainActiveObject::postAction(const std::shared_ptr<IAction>& action) {
  if (action) {
    post(ActionRunner{action});
  } else {
    post(runEmptyAction);
  }
}

void PlainActiveObject::postFunction(const std::function<void()>& function) { post(std::function<void()>(function)); }

void PlainActiveObject::postMovedFunction(std::function<void()>&& function) { post(std::move(function)); }

bool PlainActiveObject::onThread() const { return std::this_thread::get_id() == mThreadId; }

bool PlainActiveObject::hold() {
  Worker& worker = *mWorker;
  std::lock_guard<std::mutex> lock(worker.mutex);
  if (worker.held || worker.stopping) return false;
  worker.held = true;
  worker.keptBack = worker.queue.size();
  worker.work.holdBack(worker.keptBack);
  return true;
}

// Notified under the mutex, as a post is: a released item may end this
// object as soon as the mutex is free.
bool PlainActiveObject::release() {
  Worker& worker = *mWorker;
  std::lock_guard<std::mutex> lock(worker.mutex);
  if (!worker.held) return false;
  worker.held = false;
  worker.work.releaseHeldBack(std::exchange(worker.keptBack, 0));
  worker.changed.notify_one();
  return true;
}

void PlainActiveObject::lock() {
  Worker& worker = *mWorker;
  if (SchedulingPoints* points = schedulingPoints()) points->lockTaking(&worker);
  worker.itemLock.lock();
}

void PlainActiveObject::unlock() {
  Worker& worker = *mWorker;
  worker.itemLock.unlock();
  if (SchedulingPoints* points = schedulingPoints()) points->lockGiven(&worker);
}

// The item is counted before it is queued, so that the worker cannot count
// it finished first. The notification goes under the mutex: the item may end
// this object as soon as the mutex is free.
void PlainActiveObject::post(std::function<void()>&& function) {
  Worker& worker = *mWorker;
  std::lock_guard<std::mutex> lock(worker.mutex);
  if (worker.held) {
    worker.work.queuedHeldBack();
    ++worker.keptBack;
  } else {
    worker.work.queued();
  }
  worker.queue.push_back(std::move(function));
  worker.changed.notify_one();
}

// Ends once stopping with nothing queued: the destructor's stop comes behind
// everything queued before it, and what the items post meanwhile. An item
// starts when it leaves the queue, which it does only with the item lock
// taken and the object not held: so none starts once hold() has returned,
// and a holder that then takes the scoped lock waits for the one that did.
void PlainActiveObject::run(const std::shared_ptr<Worker>& worker) {
  const WorkerMark mark;
  Worker& w = *worker;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(w.mutex);
      w.changed.wait(lock, [&w] { return (!w.held && !w.queue.empty()) || (w.stopping && w.queue.empty()); });
      if (w.queue.empty()) return;
    }
    std::function<void()> item;
    SchedulingPoints* const points = schedulingPoints();
    {
      std::lock_guard<std::recursive_mutex> itemLock(w.itemLock);
      {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (w.held) continue;
        item = std::move(w.queue.front());
        w.queue.pop_front();
      }
      if (points != nullptr) points->itemStarts(&w);
      runReporting(item);
    }
    if (points != nullptr) points->itemEnded(&w);
    item = nullptr;  // the captures go outside the item lock
    w.work.finished(1);
  }
}

}  // namespace activeobject

#include "active_object.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "pell/trace.h"

namespace activeobject {
namespace {

// Room kept in each of the two queue vectors: enough for the bursts a
// server sees without growing; a larger burst grows them, and the worker
// lets the room go again once it has run such a batch.
constexpr std::size_t kReservedItems = 32;
constexpr std::size_t kKeptItems = 4096;

void reportEscapedException(const char* what) {
  pell_sds_log(__FILE__, __LINE__, __PRETTY_FUNCTION__, "ZELK", pell_sds_fatal(1, 11504, "%s", what));
}

}  // namespace

ActiveObject::Worker::Worker() { queue.reserve(kReservedItems); }

ActiveObject::ActiveObject()
    : mWorker(std::make_shared<Worker>()), mThread([worker = mWorker] { run(worker); }), mThreadId(mThread.get_id()) {}

ActiveObject::~ActiveObject() {
  std::shared_ptr<ParkingSpot> sleeper;
  {
    std::lock_guard<ParkingLock> lock(mWorker->queueLock);
    mWorker->stopping = true;
    releaseHeld(*mWorker);
    sleeper = claimSleeper(mWorker);
  }
  if (sleeper) WakeRelay::wake(std::move(sleeper));
  if (onThread()) {
    mThread.detach();
  } else {
    mThread.join();
  }
}

void ActiveObject::postAction(const std::shared_ptr<IAction>& action) {
  post(std::function<void()>(), std::shared_ptr<IAction>(action), true);
}

void ActiveObject::postFunction(const std::function<void()>& function) {
  post(std::function<void()>(function), nullptr, false);
}

void ActiveObject::postMovedFunction(std::function<void()>&& function) { post(std::move(function), nullptr, false); }

bool ActiveObject::onThread() const { return std::this_thread::get_id() == mThreadId; }

// While held, every queued item is a held one.
bool ActiveObject::hold() {
  Worker& worker = *mWorker;
  std::lock_guard<ParkingLock> lock(worker.queueLock);
  if (worker.held) return false;
  worker.held = true;
  worker.work.holdBack(worker.queue.size());
  return true;
}

bool ActiveObject::release() {
  std::shared_ptr<ParkingSpot> sleeper;
  {
    std::lock_guard<ParkingLock> lock(mWorker->queueLock);
    if (!mWorker->held) return false;
    releaseHeld(*mWorker);
    sleeper = claimSleeper(mWorker);
  }
  if (sleeper) WakeRelay::wake(std::move(sleeper));
  return true;
}

void ActiveObject::releaseHeld(Worker& worker) {
  if (!worker.held) return;
  worker.held = false;
  worker.work.releaseHeldBack(worker.queue.size());
}

void ActiveObject::lock() { mWorker->itemLock.lock(); }

void ActiveObject::unlock() { mWorker->itemLock.unlock(); }

void ActiveObject::post(std::function<void()>&& function, std::shared_ptr<IAction>&& action, bool isAction) {
  // The item may drop the last reference to this active object as soon as
  // the worker can take it, so nothing of this object is touched once the
  // queue lock is given back (whose unlock is made safe for exactly that).
  // A sleeping worker is woken after the lock, through a reference of our
  // own to what it shares, so that it never wakes only to wait for the lock.
  std::shared_ptr<ParkingSpot> sleeper;
  {
    Worker& worker = *mWorker;
    std::lock_guard<ParkingLock> lock(worker.queueLock);
    if (worker.held) {
      worker.work.queuedHeldBack();
      worker.queue.emplace_back(std::move(function), std::move(action), isAction);
      return;
    }
    // Counted before it is queued, so that a waiter never sees the process
    // quiet while this item is pending.
    worker.work.queuedInTurn();
    worker.queue.emplace_back(std::move(function), std::move(action), isAction);
    sleeper = claimSleeper(mWorker);
  }
  if (sleeper) WakeRelay::wake(std::move(sleeper));
}

std::shared_ptr<ParkingSpot> ActiveObject::claimSleeper(const std::shared_ptr<Worker>& worker) {
  if (!worker->sleeping) return nullptr;
  worker->sleeping = false;
  return std::shared_ptr<ParkingSpot>(worker, &worker->parking);
}

void ActiveObject::run(const std::shared_ptr<Worker>& worker) {
  // The worker takes the whole queue at once and hands back an empty vector
  // that keeps its capacity, so posting allocates nothing once both have
  // the room a burst needs.
  std::vector<Item> batch;
  batch.reserve(kReservedItems);
  std::uint64_t taken = 0;
  while (takeBatch(*worker, batch, taken)) {
    const std::size_t ran = runBatch(*worker, batch);
    taken += ran;
    batch.clear();
    if (batch.capacity() > kKeptItems) {
      std::vector<Item>().swap(batch);
      batch.reserve(kReservedItems);
    }
    worker->work.finished(ran);
  }
}

// Waits for work and swaps it into BATCH (empty on entry); false when the
// active object is stopping and nothing is left. TAKEN is the number of
// items taken so far: while the queued count equals it, the queue is empty.
bool ActiveObject::takeBatch(Worker& worker, std::vector<Item>& batch, std::uint64_t taken) {
  if (worker.work.queuedCount() == taken) {
    worker.lookout.look([&worker, taken] { return worker.work.queuedCount() != taken; });
  }
  for (;;) {
    {
      std::lock_guard<ParkingLock> lock(worker.queueLock);
      if (!worker.queue.empty() && !worker.held) {
        batch.swap(worker.queue);
        return true;
      }
      if (worker.stopping) return false;
      worker.sleeping = true;
    }
    worker.parking.sleep();
    WakeRelay::serve();
  }
}

// The items left are counted back before the ones run are counted finished,
// so that the idle accounting never sees them as neither pending nor held.
std::size_t ActiveObject::runBatch(Worker& worker, std::vector<Item>& batch) {
  std::size_t ran = 0;
  while (ran < batch.size() && !worker.held.load(std::memory_order_relaxed)) runItem(worker, batch[ran++]);
  if (ran == batch.size()) return ran;
  std::lock_guard<ParkingLock> lock(worker.queueLock);
  const std::size_t left = batch.size() - ran;
  worker.queue.insert(worker.queue.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(ran)),
                      std::make_move_iterator(batch.end()));
  // Released meanwhile: the items go back as pending ones.
  if (worker.held) worker.work.holdBack(left);
  return ran;
}

void ActiveObject::runItem(Worker& worker, Item& item) {
  {
    std::lock_guard<ReentrantLock> lock(worker.itemLock);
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
  item.function = nullptr;
  item.action.reset();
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

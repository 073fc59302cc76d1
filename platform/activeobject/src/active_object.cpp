#include "active_object.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "cpu_relax.h"
#include "pell/trace.h"

namespace activeobject {
namespace {

// Room kept in each of the two queue vectors: enough for the bursts a
// server sees without growing; a larger burst grows them, and the worker
// lets the room go again once it has run such a batch.
constexpr std::size_t kReservedItems = 32;
constexpr std::size_t kKeptItems = 4096;

// How long the worker looks for more work before it sleeps, in processor
// pauses (some tens of nanoseconds each). The limit adapts: it doubles each
// time looking found work, so that a steady stream of posts finds the
// worker awake and never pays for a wake-up, and halves each time the
// worker had to sleep after all, so that sparse posts cost little more than
// the sleep.
constexpr int kMinLookRounds = 32;
constexpr int kMaxLookRounds = 1024;

// Looks at the queued count, without the lock, until it differs from TAKEN
// or ROUNDS pauses are spent, then gives the processor away once (on a busy
// machine the producer, or another worker with work, may need the core) and
// looks a last time; true when work came. The gaps between looks double up
// to kLongestGap, so that a producer in the middle of many posts is left
// alone with the counter's cache line and its items gather into one batch,
// while an item that comes waits at most one gap. Only one yield:
// a worker that has yielded is neither running nor asleep, and a post then
// reaches it only when the scheduler comes back to it.
bool lookForWork(const simcore::WorkCounter& work, std::uint64_t taken, int rounds) {
  constexpr int kLongestGap = 64;
  for (int gap = 1, spent = 0; spent < rounds; spent += gap, gap = std::min(2 * gap, kLongestGap)) {
    for (int i = 0; i < gap; ++i) cpuRelax();
    if (work.queuedCount() != taken) return true;
  }
  std::this_thread::yield();
  return work.queuedCount() != taken;
}

void reportEscapedException(const char* what) {
  pell_sds_log(__FILE__, __LINE__, __PRETTY_FUNCTION__, "ZELK", pell_sds_fatal(1, 11504, "%s", what));
}

}  // namespace

ActiveObject::Worker::Worker() : lookRounds(kMinLookRounds) { queue.reserve(kReservedItems); }

ActiveObject::ActiveObject()
    : mWorker(std::make_shared<Worker>()), mThread([worker = mWorker] { run(worker); }), mThreadId(mThread.get_id()) {}

ActiveObject::~ActiveObject() {
  {
    std::lock_guard<ParkingLock> lock(mWorker->queueLock);
    mWorker->stopping = true;
    releaseHeld(*mWorker);
    wakeSleeping(*mWorker);
  }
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
  Worker& worker = *mWorker;
  std::lock_guard<ParkingLock> lock(worker.queueLock);
  if (!worker.held) return false;
  releaseHeld(worker);
  wakeSleeping(worker);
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
  Worker& worker = *mWorker;
  // The wake-up is given under the queue lock: the item may drop the last
  // reference to this active object as soon as the worker can take it, and
  // the worker may end with it, so nothing of either is touched once the
  // lock is given back (whose unlock is made safe for exactly that).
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
  wakeSleeping(worker);
}

void ActiveObject::wakeSleeping(Worker& worker) {
  if (!worker.sleeping) return;
  worker.sleeping = false;
  std::lock_guard<std::mutex> lock(worker.parkMutex);
  worker.woken = true;
  worker.wake.notify_one();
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
    const bool found = lookForWork(worker.work, taken, worker.lookRounds);
    worker.lookRounds =
        found ? std::min(2 * worker.lookRounds, kMaxLookRounds) : std::max(worker.lookRounds / 2, kMinLookRounds);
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
    std::unique_lock<std::mutex> park(worker.parkMutex);
    worker.wake.wait(park, [&worker] { return worker.woken; });
    worker.woken = false;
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

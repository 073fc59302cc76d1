#include "active_object.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "pell/trace.h"
#include "wake_relay.h"

namespace activeobject {
namespace {

using activeobject_detail::CallableOps;
using activeobject_detail::kCallableOps;

void reportEscapedException(const char* what) {
  pell_sds_log(__FILE__, __LINE__, __PRETTY_FUNCTION__, "ZELK", pell_sds_fatal(1, 11504, "%s", what));
}

// A posted action, as the callable that runs it.
struct ActionRunner {
  std::shared_ptr<IAction> action;
  void operator()() const { action->execute(); }
};

using Function = std::function<void()>;
static_assert(activeobject_detail::fitsSlot<Function> && activeobject_detail::fitsSlot<ActionRunner>,
              "a slot holds a std::function and an action");

}  // namespace

namespace {

// Set on every worker thread of this library while it runs.
thread_local bool onAWorker = false;

}  // namespace

ActiveObject::ActiveObject()
    : mWorker(std::make_shared<Worker>()), mThread([worker = mWorker] { run(worker); }), mThreadId(mThread.get_id()) {}

// Released first, so that the worker runs what it holds back, and marked
// stopping under the same lock, so that no later hold keeps anything back;
// the stop mark goes behind everything queued. A worker never joins: two
// objects whose queued items hold each other's last reference end on each
// other's workers, and each would wait for the other for ever.
ActiveObject::~ActiveObject() {
  bool wake = false;
  {
    std::lock_guard<ParkingLock> lock(mWorker->gateLock);
    mWorker->stopping = true;
    if (mWorker->held.load(std::memory_order_relaxed)) wake = letGo();
  }
  if (wake) wakeSleeper();
  post(nullptr, nullptr);
  if (onAWorker) {
    mThread.detach();
  } else {
    mThread.join();
  }
}

// An empty action stands in for a function that says so when it runs.
void ActiveObject::postAction(const std::shared_ptr<IAction>& action) {
  if (action) {
    ActionRunner runner{action};
    post(&kCallableOps<ActionRunner>, &runner);
  } else {
    postFunction([] { throw std::invalid_argument("empty action posted"); });
  }
}

void ActiveObject::postFunction(const std::function<void()>& function) {
  Function copy(function);
  post(&kCallableOps<Function>, &copy);
}

void ActiveObject::postMovedFunction(std::function<void()>&& function) { post(&kCallableOps<Function>, &function); }

void ActiveObject::postCallable(const CallableOps& ops, void* callable) { post(&ops, callable); }

bool ActiveObject::onThread() const { return std::this_thread::get_id() == mThreadId; }

// Who counts the items kept back: nobody at the hold. The worker, when it
// finds the object held before it starts an item, counts under the gate
// lock every item claimed so far from its place on (parkedAt is the claim
// count it read); a post that finds the object held counts its own item
// under the gate lock if the worker has parked and its number is at or
// beyond parkedAt. A post that finds the object not held claimed before
// the hold's flag was set, so the worker's count, read after the flag,
// includes it (the claim, the flag and the count are all sequentially
// consistent). Between the hold and the worker's count the held items
// count as pending, as they may still start; a release puts every counted
// item back at once. "Putting a batch back" is the worker not moving on.
//
// The worker looks at the flag after it has taken the item lock for the next
// item, so no item starts once hold() has returned: the one it may have
// started before still runs, and a holder that then takes the scoped lock
// waits for it to end.
bool ActiveObject::hold() {
  Worker& worker = *mWorker;
  std::lock_guard<ParkingLock> lock(worker.gateLock);
  if (worker.stopping || worker.held.load(std::memory_order_relaxed)) return false;
  worker.held.store(true);
  return true;
}

// The worker is woken only when it sleeps until the release.
bool ActiveObject::release() {
  bool wake = false;
  {
    std::lock_guard<ParkingLock> lock(mWorker->gateLock);
    if (!mWorker->held.load(std::memory_order_relaxed)) return false;
    wake = letGo();
  }
  if (wake) wakeSleeper();
  return true;
}

bool ActiveObject::letGo() {
  Worker& worker = *mWorker;
  const bool parked = worker.parked;
  if (parked) {
    worker.work.releaseHeldBack(worker.heldItems);
    worker.heldItems = 0;
    worker.parked = false;
  }
  worker.held.store(false);
  return parked;
}

void ActiveObject::keepBack(std::uint64_t number) {
  Worker& worker = *mWorker;
  std::lock_guard<ParkingLock> lock(worker.gateLock);
  if (!worker.parked || number < worker.parkedAt) return;
  ++worker.heldItems;
  worker.work.holdBack(1);
}

void ActiveObject::lock() { mWorker->itemLock.lock(); }

void ActiveObject::unlock() { mWorker->itemLock.unlock(); }

// The claim counts the item queued before the post returns. Once the slot
// is published its item may run and end this object, so nothing of it is
// touched after that, unless the worker was waiting for this very slot:
// then it runs nothing until this thread has woken it.
inline void ActiveObject::post(const CallableOps* ops, void* callable) {
  Worker& worker = *mWorker;
  const std::uint64_t number = worker.ring.claim();
  if (worker.held.load()) keepBack(number);
  ItemRing::Slot& slot = worker.ring.slot(number);
  if (ops != nullptr) {
    ops->moveTo(callable, slot.callable);
    slot.ops = ops;
  }
  const ItemRing::Kind kind = ops != nullptr ? ItemRing::kItem : ItemRing::kStop;
  const std::uint64_t replaced = slot.state.exchange(ItemRing::stateOf(number, kind), std::memory_order_release);
  if (replaced == ItemRing::stateOf(number, ItemRing::kWaiting)) wakeSleeper();
}

void ActiveObject::wakeSleeper() { WakeRelay::wake(std::shared_ptr<ParkingSpot>(mWorker, &mWorker->parking)); }

// The items run are counted finished whenever the worker is about to wait,
// so that the idle accounting sees them before it sleeps. The stop mark is
// looked at before the gate: a stopping object is never held.
void ActiveObject::run(const std::shared_ptr<Worker>& worker) {
  onAWorker = true;
  Worker& w = *worker;
  std::uint64_t ran = 0;  // run, and not yet counted finished
  for (;;) {
    ItemRing::Slot& slot = w.ring.headSlot();
    const std::uint64_t number = w.ring.head();
    std::uint64_t state = slot.state.load(std::memory_order_acquire);
    if (state < ItemRing::stateOf(number, ItemRing::kItem)) {
      reportFinished(w, ran);
      state = waitFor(w, slot, number);
    }
    if (ItemRing::kindOf(state) == ItemRing::kStop) break;
    // A held object parks at once; the look under the item lock is the one
    // that counts.
    if (w.held.load(std::memory_order_acquire) || !runItem(w, slot)) {
      reportFinished(w, ran);
      parkWhileHeld(w);
      continue;
    }
    w.ring.moveOn();
    ++ran;
  }
  w.work.finished(ran + 1);
}

inline void ActiveObject::reportFinished(Worker& worker, std::uint64_t& ran) {
  if (ran == 0) return;
  worker.work.finished(ran);
  ran = 0;
}

// The post of SLOT publishes it with an exchange: either it comes first and
// the mark fails, or it finds the mark and wakes the worker.
std::uint64_t ActiveObject::waitFor(Worker& worker, ItemRing::Slot& slot, std::uint64_t number) {
  worker.ring.recycle();
  const std::uint64_t published = ItemRing::stateOf(number, ItemRing::kItem);
  const std::uint64_t waiting = ItemRing::stateOf(number, ItemRing::kWaiting);
  std::uint64_t state = 0;
  const auto arrived = [&] { return (state = slot.state.load(std::memory_order_relaxed)) >= published; };
  if (arrived() || worker.lookout.look(arrived)) return slot.state.load(std::memory_order_acquire);
  if (slot.state.compare_exchange_strong(state, waiting, std::memory_order_acquire)) {
    do {
      worker.parking.sleep();
      WakeRelay::serve();
    } while ((state = slot.state.load(std::memory_order_acquire)) == waiting);
  }
  return state;
}

// Only the release wakes a parked worker.
void ActiveObject::parkWhileHeld(Worker& worker) {
  {
    std::lock_guard<ParkingLock> lock(worker.gateLock);
    if (!worker.held.load()) return;
    const std::uint64_t claimed = worker.ring.claims().load();
    worker.parked = true;
    worker.parkedAt = claimed;
    worker.heldItems = claimed - worker.ring.head();
    worker.work.holdBack(worker.heldItems);
  }
  worker.parking.sleep();
  WakeRelay::serve();
}

// The gate is looked at under the item lock (see hold()). Acquire: what came
// before the release that let the object go comes before the item.
inline bool ActiveObject::runItem(Worker& worker, ItemRing::Slot& slot) {
  {
    std::lock_guard<ReentrantLock> lock(worker.itemLock);
    if (worker.held.load(std::memory_order_acquire)) return false;
    try {
      slot.ops->run(slot.callable);  // an empty std::function throws std::bad_function_call
    } catch (const std::exception& e) {
      reportEscapedException(e.what());
    } catch (...) {
      reportEscapedException("unknown exception");
    }
  }
  // The captures go outside the item lock: their destructors may release the
  // last reference to another active object.
  slot.ops->destroy(slot.callable);
  return true;
}

}  // namespace activeobject

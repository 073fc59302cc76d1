#include "active_object.h"

#include <functional>
#include <memory>
#include <mutex>

#include "item_runner.h"
#include "scheduling_points.h"
#include "wake_relay.h"
#include "worker_mark.h"

namespace activeobject {
namespace {

using activeobject_detail::CallableOps;
using activeobject_detail::kCallableOps;

using Function = std::function<void()>;
static_assert(activeobject_detail::fitsSlot<Function> && activeobject_detail::fitsSlot<ActionRunner>,
              "a slot holds a std::function and an action");

}  // namespace

ActiveObject::ActiveObject()
    : mWorker(std::make_shared<Worker>()), mThread([worker = mWorker] { run(worker); }), mThreadId(mThread.get_id()) {}

// The gate lets go for good first, so that the worker runs what it holds
// back and no later hold keeps anything back; then the stop mark [A7].
ActiveObject::~ActiveObject() {
  if (mWorker->gate.stop()) wakeSleeper();
  post(nullptr, nullptr);
  if (WorkerMark::onWorkerThread()) {
    mThread.detach();
  } else {
    simcore::schedule::blockOnEnd({mWorker->scheduled});
    mThread.join();
    simcore::schedule::resume();
  }
}

// An empty action stands in for a function that says so when it runs.
void ActiveObject::postAction(const std::shared_ptr<IAction>& action) {
  if (action) {
    ActionRunner runner{action};
    post(&kCallableOps<ActionRunner>, &runner);
  } else {
    postFunction(runEmptyAction);
  }
}

void ActiveObject::postFunction(const std::function<void()>& function) {
  Function copy(function);
  post(&kCallableOps<Function>, &copy);
}

void ActiveObject::postMovedFunction(std::function<void()>&& function) { post(&kCallableOps<Function>, &function); }

void ActiveObject::postCallable(const CallableOps& ops, void* callable) { post(&ops, callable); }

bool ActiveObject::onThread() const { return std::this_thread::get_id() == mThreadId; }

// An exploring run's scheduler learns of the gate at once (simcore/schedule.h),
// as it learns of every post.
bool ActiveObject::hold() {
  if (!mWorker->gate.hold()) return false;
  simcore::schedule::setHeld(mWorker->scheduled, true);
  return true;
}

// The worker is woken only when it sleeps until the release [G5].
bool ActiveObject::release() {
  bool wake = false;
  if (!mWorker->gate.release(wake)) return false;
  simcore::schedule::setHeld(mWorker->scheduled, false);
  if (wake) wakeSleeper();
  return true;
}

// A take that may wait is also a scheduling point of an exploring run.
void ActiveObject::lock() {
  Worker& worker = *mWorker;
  if (SchedulingPoints* points = schedulingPoints()) points->lockTaking(&worker);
  const bool outer = !worker.itemLock.heldByCaller();
  if (outer) simcore::schedule::beforeLock(&worker, "scoped lock");
  worker.itemLock.lock();
  if (outer) simcore::schedule::locked(&worker);
}

void ActiveObject::unlock() {
  Worker& worker = *mWorker;
  const bool last = worker.itemLock.depth() == 1;
  worker.itemLock.unlock();
  if (last) simcore::schedule::unlocked(&worker);
  if (SchedulingPoints* points = schedulingPoints()) points->lockGiven(&worker);
}

inline void ActiveObject::post(const CallableOps* ops, void* callable) {
  Worker& worker = *mWorker;
  simcore::schedule::posted(worker.scheduled);
  const std::uint64_t number = worker.ring.claim();  // [A1]
  if (worker.gate.engaged() && !worker.gate.keepBack(number)) simcore::schedule::heldGoesToGate(worker.scheduled);
  ItemRing::Slot& slot = worker.ring.slot(number);
  if (ops != nullptr) {
    ops->moveTo(callable, slot.callable);
    slot.ops = ops;
  }
  const ItemRing::Kind kind = ops != nullptr ? ItemRing::kItem : ItemRing::kStop;
  // [A2], [A3]; after it only the wake [A4].
  const std::uint64_t replaced = slot.state.exchange(ItemRing::stateOf(number, kind), std::memory_order_release);
  if (replaced == ItemRing::stateOf(number, ItemRing::kWaiting)) wakeSleeper();
}

void ActiveObject::wakeSleeper() { WakeRelay::wake(std::shared_ptr<ParkingSpot>(mWorker, &mWorker->parking)); }

// In an exploring run the worker hands its turn over before it waits or
// parks, and takes an item (or the stop mark) only in its turn.
void ActiveObject::run(const std::shared_ptr<Worker>& worker) {
  const WorkerMark mark;
  Worker& w = *worker;
  simcore::schedule::begin(w.scheduled, true);
  std::uint64_t ran = 0;  // run, and not yet counted finished [A6]
  for (;;) {
    ItemRing::Slot& slot = w.ring.headSlot();
    const std::uint64_t number = w.ring.head();
    std::uint64_t state = slot.state.load(std::memory_order_acquire);  // [A2]
    if (state < ItemRing::stateOf(number, ItemRing::kItem)) {
      reportFinished(w, ran);
      simcore::schedule::idle();
      state = waitFor(w, slot, number);
    }
    if (!w.gate.engaged()) simcore::schedule::awaitWork("item start");
    if (ItemRing::kindOf(state) == ItemRing::kStop) break;  // [A7]
    if (!runItem(w, slot)) {
      reportFinished(w, ran);
      simcore::schedule::idle();
      parkWhileHeld(w);
      continue;
    }
    w.ring.moveOn();
    ++ran;
  }
  w.gate.finished(ran + 1);
  simcore::schedule::end();
}

inline void ActiveObject::reportFinished(Worker& worker, std::uint64_t& ran) {
  if (ran == 0) return;
  worker.gate.finished(ran);  // [A6]
  ran = 0;
}

std::uint64_t ActiveObject::waitFor(Worker& worker, ItemRing::Slot& slot, std::uint64_t number) {
  worker.ring.recycle();
  const std::uint64_t published = ItemRing::stateOf(number, ItemRing::kItem);
  const std::uint64_t waiting = ItemRing::stateOf(number, ItemRing::kWaiting);
  std::uint64_t state = 0;
  // Relaxed while looking; the acquire load follows once it is there [A2].
  const auto arrived = [&] { return (state = slot.state.load(std::memory_order_relaxed)) >= published; };
  if (arrived() || worker.lookout.look(arrived)) return slot.state.load(std::memory_order_acquire);
  if (slot.state.compare_exchange_strong(state, waiting, std::memory_order_acquire)) {  // [A3]
    do {
      worker.parking.sleep();
      WakeRelay::serve();
    } while ((state = slot.state.load(std::memory_order_acquire)) == waiting);  // [A2]
  }
  return state;
}

void ActiveObject::parkWhileHeld(Worker& worker) {
  if (!worker.gate.park(worker.ring.head())) return;
  worker.parking.sleep();  // [G5]
  WakeRelay::serve();
}

// Acquire (the gate's flag, [G1]): what came before the release that let
// the object go comes before the item.
inline bool ActiveObject::runItem(Worker& worker, ItemRing::Slot& slot) {
  SchedulingPoints* const points = schedulingPoints();
  {
    simcore::schedule::beforeLock(&worker, "item lock");
    std::lock_guard<ReentrantLock> lock(worker.itemLock);
    simcore::schedule::locked(&worker);
    if (worker.gate.engaged()) {  // [A5]
      simcore::schedule::unlocked(&worker);
      return false;
    }
    simcore::schedule::startWork();
    if (points != nullptr) points->itemStarts(&worker);
    runReporting([&slot] { slot.ops->run(slot.callable); });
    simcore::schedule::unlocked(&worker);
  }
  if (points != nullptr) points->itemEnded(&worker);
  // The captures go outside the item lock: their destructors may release the
  // last reference to another active object [A6].
  slot.ops->destroy(slot.callable);
  return true;
}

}  // namespace activeobject

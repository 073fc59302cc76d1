#pragma once
// The library's active object: one worker thread that runs posted items one
// at a time in posting order.
//
// Threads: post and onThread from any thread; items run on the worker.
// Locks: the queue lock guards the queue and the worker's sleeping and
// stopping flags and is never held while an item runs; the item lock
// (re-entrant) is held by the worker around each item and is the lock
// behind scoped_lock. A sleeping worker waits on its parking spot, which
// only the thread that cleared the sleeping flag wakes (through WakeRelay).
//
// Cost: a post is one short hold of a lock that costs two atomic
// operations when free and a move into a vector whose capacity is reused;
// the worker is woken only when it has said that it sleeps, by one system
// call after the lock is given back (made by a worker that relays wake-ups
// when there is one, WakeRelay), and while posts keep coming it looks
// for more work for a while before it sleeps (WorkLookout). Idle accounting
// is this object's own WorkCounter.
//
// A gate (activeobject/control.h): while the object is held its worker
// starts no item, so that posted items queue and its item lock stays free;
// the queued items are kept back from the idle accounting. An item that
// holds its own object is the last one that runs.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "activeobject/IActiveObject.h"
#include "parking_lock.h"
#include "parking_spot.h"
#include "reentrant_lock.h"
#include "simcore/work_tracker.h"
#include "wake_relay.h"
#include "work_lookout.h"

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
  using IActiveObject::postFunction;
  bool onThread() const override;

  // False when the object is held already (or, for release, is not held).
  bool hold();
  bool release();

protected:
  void postMovedFunction(std::function<void()>&& function) override;
  void lock() override;
  void unlock() override;

private:
  // One queued piece of work: an action, or a function when isAction is
  // false.
  struct Item {
    Item(std::function<void()>&& f, std::shared_ptr<IAction>&& a, bool actionItem)
        : function(std::move(f)), action(std::move(a)), isAction(actionItem) {}

    std::function<void()> function;
    std::shared_ptr<IAction> action;
    bool isAction;
  };

  // What the worker thread needs; shared with it, so that it outlives the
  // active object when the worker detaches.
  struct Worker {
    Worker();

    ParkingLock queueLock;
    std::vector<Item> queue;  // guarded by queueLock
    bool sleeping = false;    // guarded by queueLock: the worker waits for a wake-up
    bool stopping = false;    // guarded by queueLock
    // Written under queueLock; the worker also reads it between the items
    // of a batch without the lock. On a cache line of its own, apart from
    // the queue that every post writes, so that those reads stay hits.
    alignas(64) std::atomic<bool> held{false};
    // Counted queued under queueLock, finished by the worker after each
    // batch; the worker also reads the queued count to look for work
    // without the lock.
    simcore::WorkCounter work;
    ParkingSpot parking;  // woken only for whoever cleared sleeping
    ReentrantLock itemLock;
    WorkLookout lookout;  // only the worker
  };

  static void run(const std::shared_ptr<Worker>& worker);
  static bool takeBatch(Worker& worker, std::vector<Item>& batch, std::uint64_t taken);
  // Called under the queue lock: when the worker sleeps, clears its flag
  // and gives a reference to its parking spot for waking it (WakeRelay)
  // once the lock is given back.
  static std::shared_ptr<ParkingSpot> claimSleeper(const std::shared_ptr<Worker>& worker);
  // Runs the batch's items while the object is not held; the items left
  // go back to the front of the queue. The number of items run.
  static std::size_t runBatch(Worker& worker, std::vector<Item>& batch);
  // Called under the queue lock.
  static void releaseHeld(Worker& worker);
  static void runItem(Worker& worker, Item& item);
  static void execute(Item& item);
  void post(std::function<void()>&& function, std::shared_ptr<IAction>&& action, bool isAction);

  const std::shared_ptr<Worker> mWorker;
  std::thread mThread;
  std::thread::id mThreadId;  // written once in the constructor
};

}  // namespace activeobject

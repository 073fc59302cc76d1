#pragma once
// The library's active object: one worker thread that runs posted items one
// at a time in posting order.
//
// Threads: post and onThread from any thread; items run on the worker.
// The queue is an ItemRing: a post claims a slot with one fetch_add (which
// also counts the item queued for the idle accounting), moves its callable
// into it and publishes it; the worker runs the slots in number order. When
// the slot it needs next is not published yet (nothing posted, or its post
// is still filling it) the worker looks for it for a while (WorkLookout),
// then marks the slot waiting and sleeps on its parking spot; the post that
// publishes that slot finds the mark and wakes it (through WakeRelay). The
// item lock (re-entrant) is held by the worker around each item and is the
// lock behind scoped_lock.
//
// Cost: a post writes the claim count's line and its slot's line, and reads
// lines that change once per segment or only when the object is held;
// nothing of it takes a lock or allocates once the object has the segments
// its bursts need. A callable posted as itself and small enough for a slot
// is not allocated at all.
//
// A gate (activeobject/control.h): while the object is held its worker
// starts no item (it looks at the gate with the item lock taken, so none
// starts once hold() has returned), so that posted items queue and its item
// lock stays free;
// the queued items are kept back from the idle accounting. An item that
// holds its own object is the last one that runs. Holding, releasing and
// stopping take the gate lock, and so does a post that finds the object
// held; see hold() in the source for who counts what.
//
// Stopping posts a stop mark behind everything queued; the worker ends when
// it reaches it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "activeobject/IActiveObject.h"
#include "item_ring.h"
#include "parking_lock.h"
#include "parking_spot.h"
#include "reentrant_lock.h"
#include "simcore/work_tracker.h"
#include "work_lookout.h"

namespace activeobject {

class ActiveObject final : public IActiveObject {
public:
  ActiveObject();
  // From a thread that is no worker of this library: runs what is queued,
  // then joins. From a worker, its own (an item dropped the last reference)
  // or another object's: lets the worker finish the queue on its own and
  // detaches, so that no worker ever waits for another.
  ~ActiveObject() override;
  ActiveObject(const ActiveObject&) = delete;
  ActiveObject& operator=(const ActiveObject&) = delete;

  void postAction(const std::shared_ptr<IAction>& action) override;
  void postFunction(const std::function<void()>& function) override;
  using IActiveObject::postFunction;
  bool onThread() const override;

  // False when the object is held already or is being destroyed (or, for
  // release, is not held).
  bool hold();
  bool release();

protected:
  void postMovedFunction(std::function<void()>&& function) override;
  void postCallable(const activeobject_detail::CallableOps& ops, void* callable) override;
  void lock() override;
  void unlock() override;

private:
  // What the worker thread needs; shared with it, so that it outlives the
  // active object when the worker detaches.
  struct Worker {
    ItemRing ring;
    // Read by every post and before every item; written by hold and release.
    alignas(64) std::atomic<bool> held{false};
    ParkingLock gateLock;
    // Guarded by gateLock. Parked: the worker, held, has counted the items
    // it keeps back and sleeps until the release; parkedAt is the claim
    // count it saw, heldItems the items kept back.
    bool parked = false;
    bool stopping = false;  // the destructor has begun: holds change nothing
    std::uint64_t parkedAt = 0;
    std::uint64_t heldItems = 0;
    simcore::WorkCounter work{ring.claims()};
    ParkingSpot parking;  // woken only by whoever the worker waits for
    ReentrantLock itemLock;
    WorkLookout lookout;  // only the worker
  };

  static void run(const std::shared_ptr<Worker>& worker);
  // Waits until SLOT is published for NUMBER; its state then.
  static std::uint64_t waitFor(Worker& worker, ItemRing::Slot& slot, std::uint64_t number);
  // Takes the gate lock: if the object is held, counts the items queued
  // from the worker's place on as kept back and sleeps until the release.
  static void parkWhileHeld(Worker& worker);
  // Runs the slot's item, then destroys it; false, running nothing, when
  // the object is held.
  static bool runItem(Worker& worker, ItemRing::Slot& slot);
  static void reportFinished(Worker& worker, std::uint64_t& ran);

  // Posts the callable at CALLABLE, which OPS moves into the slot, or
  // without one (OPS null) the stop mark.
  void post(const activeobject_detail::CallableOps* ops, void* callable);
  // Takes the gate lock: counts the item of NUMBER, posted while held, as
  // kept back unless the worker has counted it.
  void keepBack(std::uint64_t number);
  // Called with the gate lock while held: the object is held no more, the
  // kept-back items count as pending again; true when the worker has to
  // be woken.
  bool letGo();
  // Called when the worker sleeps until this thread wakes it: wakes it
  // through WakeRelay, which keeps its parking spot alive until then.
  void wakeSleeper();

  const std::shared_ptr<Worker> mWorker;
  std::thread mThread;
  std::thread::id mThreadId;  // written once in the constructor
};

}  // namespace activeobject

#pragma once
// The library's active object: one worker thread that runs posted items one
// at a time in posting order. This is its core: posting, the ring, running,
// sleeping and waking. What tests and tools add (the gate and the idle
// accounting, ObjectGate; the scheduling points, activeobject/scheduling.h;
// touch recording, in the factory and the scoped lock) it reaches through
// one seam: one word per object read on every post and before every item
// (the gate's engaged()), one process-wide pointer read at every item
// (the scheduling points), and one call per batch of items run (the idle
// accounting's finished count). With no object held and no scheduler
// installed that is a load and a branch each.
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
// Invariants (cited as [A1] ... where the code relies on them; the ring's
// own are [R1] ... in item_ring.h, the gate's [G1] ... in object_gate.h):
//
// A1  A post counts its item queued before it returns: its claim is that
//     count (sequentially consistent, [G1]).
// A2  A post writes its slot (the callable and its operations) before it
//     publishes the slot with a release exchange of the slot's state; the
//     worker reads the state with acquire before it touches the slot.
// A3  The worker sleeps for a slot only after a compare-and-swap of the
//     slot's state from what it read to "waiting"; the post's exchange
//     returns either the earlier state (the worker's swap then fails and it
//     sees the item) or "waiting" (the post then wakes the worker). Exactly
//     one of the two happens, and only the post of that very slot wakes.
// A4  Once a post has published its slot, the item may run and end the
//     object: the post touches nothing of it afterwards, unless its exchange
//     returned "waiting" (the worker then runs nothing until woken); the
//     wake holds the worker's parts by a shared reference until it is done.
// A5  The worker looks at the gate with the item lock taken, before each
//     item; so none starts once hold() has returned ([G2]).
// A6  An item's captures are destroyed after the item lock is given back
//     and before the item counts as finished; finished items are counted
//     before the worker looks for more work or sleeps, so the idle wait sees
//     them before it could wait for the worker.
// A7  The destructor posts the stop mark behind everything queued, after it
//     has let the gate go for good ([G4]); the worker looks at the stop mark
//     before the gate. On a worker of this library (its own or another
//     object's) the destructor detaches instead of joining, so no worker
//     ever waits for another.
//
// Cost: a post writes the claim count's line and its slot's line, and reads
// lines that change once per segment or only when the object is held;
// nothing of it takes a lock or allocates once the object has the segments
// its bursts need. A callable posted as itself and small enough for a slot
// is not allocated at all.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "gated_object.h"
#include "item_ring.h"
#include "object_gate.h"
#include "parking_spot.h"
#include "reentrant_lock.h"
#include "simcore/schedule.h"
#include "work_lookout.h"

namespace activeobject {

class ActiveObject final : public GatedObject {
public:
  ActiveObject();
  // From a thread that is no worker of this library: runs what is queued,
  // then joins. From a worker, its own (an item dropped the last reference)
  // or another object's: lets the worker finish the queue on its own and
  // detaches, so that no worker ever waits for another [A7].
  ~ActiveObject() override;
  ActiveObject(const ActiveObject&) = delete;
  ActiveObject& operator=(const ActiveObject&) = delete;

  void postAction(const std::shared_ptr<IAction>& action) override;
  void postFunction(const std::function<void()>& function) override;
  using IActiveObject::postFunction;
  bool onThread() const override;

  bool hold() override;
  bool release() override;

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
    ObjectGate gate{ring.claims()};
    ParkingSpot parking;  // woken only by whoever the worker waits for
    ReentrantLock itemLock;
    WorkLookout lookout;  // only the worker
    // Its number in an exploring run (simcore/schedule.h), taken by the
    // thread that makes the object; -1 outside one.
    const int scheduled = simcore::schedule::enroll("active object", true);
  };

  static void run(const std::shared_ptr<Worker>& worker);
  // Waits until SLOT is published for NUMBER; its state then.
  static std::uint64_t waitFor(Worker& worker, ItemRing::Slot& slot, std::uint64_t number);
  // Sleeps until the release, unless the gate let go meanwhile.
  static void parkWhileHeld(Worker& worker);
  // Runs the slot's item, then destroys it; false, running nothing, when
  // the object is held.
  static bool runItem(Worker& worker, ItemRing::Slot& slot);
  static void reportFinished(Worker& worker, std::uint64_t& ran);

  // Posts the callable at CALLABLE, which OPS moves into the slot, or
  // without one (OPS null) the stop mark.
  void post(const activeobject_detail::CallableOps* ops, void* callable);
  // Called when the worker sleeps until this thread wakes it: wakes it
  // through WakeRelay, which keeps its parking spot alive until then [A4].
  void wakeSleeper();

  const std::shared_ptr<Worker> mWorker;
  std::thread mThread;
  std::thread::id mThreadId;  // written once in the constructor
};

}  // namespace activeobject

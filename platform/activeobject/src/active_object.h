#pragma once
// The library's active object: one worker thread that runs posted items one
// at a time in posting order.
//
// Threads: post and onThread from any thread; items run on the worker.
// The queue is a stack of item nodes in one atomic word, together with the
// worker's sleeping flag and the object's held and stopping flags: a post
// pushes its node with one compare-and-swap, and the worker takes the whole
// stack at once and reverses it, so that items run in the order of the
// pushes that succeeded. A post that finds the sleeping flag clears it in
// the same swap and so is the one that wakes the worker (through WakeRelay);
// the worker sets the flag only while the stack is empty or held, and then
// waits on its parking spot. The item lock (re-entrant) is held by the
// worker around each item and is the lock behind scoped_lock.
//
// Cost: a post takes a spare node, counts the item queued and pushes it,
// three atomic operations on one cache line; nothing of it takes a lock or
// allocates once the object has the nodes its bursts need. While posts keep
// coming the worker looks for more work for a while before it sleeps
// (WorkLookout). Idle accounting is this object's own WorkCounter.
//
// A gate (activeobject/control.h): while the object is held its worker
// starts no item, so that posted items queue and its item lock stays free;
// the queued items are kept back from the idle accounting. An item that
// holds its own object is the last one that runs. Holding, releasing,
// stopping and posting to a held object take the gate lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "activeobject/IActiveObject.h"
#include "parking_lock.h"
#include "parking_spot.h"
#include "reentrant_lock.h"
#include "simcore/work_tracker.h"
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
  // One queued piece of work: an action, or else a function. Linked into
  // the queue's stack or a batch by next. One cache line, which also leaves
  // room for the queue word's three flags.
  struct alignas(64) Node {
    Node* next = nullptr;
    std::uint32_t index = 0;  // 1 + its place in the slabs; 0: allocated alone
    std::function<void()> function;
    std::shared_ptr<IAction> action;
  };

  static constexpr std::uint32_t kSlabNodes = 64;
  static constexpr std::uint32_t kMaxSlabs = 128;
  // The links of the spare nodes sit apart from the nodes, so that a poster
  // taking one reads a line that the worker wrote for many of them at once
  // and not the node itself; it may read a link that is being rewritten
  // when it loses its node to another poster.
  struct Slab {
    Node nodes[kSlabNodes];
    std::atomic<std::uint32_t> nextSpare[kSlabNodes] = {};
  };

  // What the worker thread needs; shared with it, so that it outlives the
  // active object when the worker detaches.
  struct Worker {
    Worker() = default;
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // The line every post writes: the stack of queued nodes with the flags
    // (kSleeping, kHeld, kStopping), the spare nodes' stack (the index of
    // its top node, and above it a count of the nodes taken, so that a
    // poster whose top node was taken and given back meanwhile fails its
    // swap), and the queued count of the idle accounting.
    alignas(64) std::atomic<std::uintptr_t> queue{0};
    std::atomic<std::uint64_t> spares{0};
    std::atomic<std::uint64_t> queued{0};
    // Read by the worker between the items of a batch; mirrors kHeld.
    alignas(64) std::atomic<bool> held{false};
    // The nodes, allocated a slab at a time as posts need them and kept
    // until the object goes; beyond them a node is allocated alone.
    std::atomic<Slab*> slabs[kMaxSlabs] = {};
    std::atomic<std::uint32_t> slabCount{0};
    ParkingLock gateLock;
    std::uint64_t heldItems = 0;  // guarded by gateLock: the items kept back
    simcore::WorkCounter work{queued};
    ParkingSpot parking;  // woken only for whoever cleared kSleeping
    ReentrantLock itemLock;
    WorkLookout lookout;  // only the worker
  };

  // The spent nodes of the worker's batch, until they go back to the spares
  // in one swap. Only the worker.
  class SpentNodes;

  static void run(const std::shared_ptr<Worker>& worker);
  // Waits for work and returns it in posting order; null when the object is
  // stopping and nothing is left.
  static Node* takeBatch(Worker& worker);
  // Runs the batch's items while the object is not held; the items left go
  // back to the front of the queue. The number of items run.
  static std::size_t runBatch(Worker& worker, Node* batch, SpentNodes& spent);
  // Takes the gate lock: puts REST back under the held queue and keeps it
  // back; false when the object is not held any more.
  static bool putBackIfHeld(Worker& worker, Node* rest);
  // Called with the gate lock while held: the kept-back items count as
  // pending again.
  static void countHeldAsPending(Worker& worker);
  static void runItem(Worker& worker, Node& node);
  static void execute(Node& node);

  void post(std::function<void()>&& function, std::shared_ptr<IAction>&& action);
  static Node* takeNode(Worker& worker);
  static std::atomic<std::uint32_t>& nextSpareOf(Worker& worker, std::uint32_t index);
  // Pushes the chain FIRST..LAST, linked already, onto the spares.
  static void pushSpares(Worker& worker, Node* first, Node* last);
  // A node of a new slab, whose others become spares.
  static Node* takeNewSlab(Worker& worker);
  // Pushes NODE unless the object is held; false when it is held.
  bool pushUnlessHeld(Node* node);
  void pushHeld(Node* node);
  // Called when this thread cleared kSleeping: wakes the worker (through
  // WakeRelay, which keeps its parking spot alive until then).
  void wakeSleeper();

  const std::shared_ptr<Worker> mWorker;
  std::thread mThread;
  std::thread::id mThreadId;  // written once in the constructor
};

}  // namespace activeobject

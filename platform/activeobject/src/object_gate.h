#pragma once
// What an ActiveObject adds to its core for tests and tools: the gate of
// activeobject/control.h and the idle accounting of the work tracker. The
// core reaches it through one word, read on every post and before every
// item (engaged(): false unless the object is held), and through one call
// per batch of items run (finished()); everything else here runs only while
// the object is held, or when it is held, released or destroyed.
//
// Invariants (cited as [G1] ... where the code relies on them):
//
// G1  The held flag is written only under the gate lock, by hold, release
//     and stop; its stores and the post's load are sequentially consistent,
//     as are the claim and the worker's read of the claim count in park.
// G2  No item starts once hold() has returned: the worker reads the flag
//     with the item lock taken, before each item (ActiveObject's [A5]).
// G3  Who counts the items kept back: nobody at the hold. The worker, when
//     it finds the object held before an item, counts under the gate lock
//     every item claimed so far from its place on (parkedAt is the claim
//     count it read). A post that finds the object held counts its own item
//     under the gate lock if the worker has parked and its number is at or
//     beyond parkedAt. A post that finds it not held claimed before the
//     flag was set, so the worker's count, read after the flag, includes it
//     [G1]. Between the hold and the worker's count the held items count as
//     pending, as they may still start; a release puts every counted item
//     back at once.
// G4  Once stop() has run no hold changes anything, so the worker, going on
//     to the stop mark, never parks again.
// G5  Only a release (or stop) wakes a parked worker, and only when it has
//     parked: the worker sleeps after park() returned true and nothing else
//     wakes its parking spot meanwhile.
//
// Threads: engaged, hold, release and stop from any thread; keepBack from
// posting threads; park and finished only on the worker.

#include <atomic>
#include <cstdint>

#include "parking_lock.h"
#include "simcore/work_tracker.h"

namespace activeobject {

class ObjectGate {
public:
  // CLAIMS is the ring's claim count: the queued count of the idle
  // accounting.
  explicit ObjectGate(std::atomic<std::uint64_t>& claims) : mClaims(claims), mWork(claims) {}

  bool engaged() const { return mHeld.load(); }  // [G1]

  // False when held already or stopping.
  bool hold();
  // False when not held; WAKE tells whether the worker has to be woken.
  bool release(bool& wake);
  // The destructor's: lets go and refuses every later hold; true when the
  // worker has to be woken.
  bool stop();

  // A post that found the gate engaged, for its item NUMBER: false when the
  // worker has not parked yet, so it will come to the item and park then.
  bool keepBack(std::uint64_t number);
  // The worker, finding the gate engaged before the item of HEAD: true
  // when it is to sleep until the release wakes it.
  bool park(std::uint64_t head);
  // The worker: COUNT items have run and their captures are gone.
  void finished(std::uint64_t count) { mWork.finished(count); }

private:
  // Called with the gate lock while held: true when the worker has to be
  // woken.
  bool letGo();

  alignas(64) std::atomic<bool> mHeld{false};
  ParkingLock mLock;
  // Guarded by mLock. Parked: the worker has counted the items it keeps
  // back and sleeps until the release; parkedAt is the claim count it saw,
  // heldItems the items kept back.
  bool mParked = false;
  bool mStopping = false;
  std::uint64_t mParkedAt = 0;
  std::uint64_t mHeldItems = 0;
  std::atomic<std::uint64_t>& mClaims;
  simcore::WorkCounter mWork;
};

}  // namespace activeobject

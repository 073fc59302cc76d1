#pragma once
// Wakes sleeping workers for the thread that posted to them.
//
// Waking a worker that sleeps is a system call that costs the waker several
// microseconds when the worker's core is idle. A thread that posts to many
// sleeping objects in a row (an engine event handed to every server) would
// pay for each of them in turn while the cores it wakes wait for it. So a
// worker that has just been woken first wakes, in turn, the sleepers queued
// here meanwhile, and each worker woken that way does the same: the wake-ups
// spread over the cores being woken, and the poster pays for one only when
// no worker is relaying.
//
// Every wake through the relay makes its sleeper a relaying worker, which
// calls serve() once after each return from its parking spot. A waker queues
// only while some worker relays. A relay takes a couple of the queued
// sleepers (so that its own items wait for no more), counts them as relaying
// and leaves; all under the relay's lock, so a queued sleeper always has a
// relaying worker that will wake it or look at the queue. The lock is a
// SpinLock: its sections are a few pointer moves, taken in bursts by the
// poster and the workers it woke.
//
// Threads: any thread wakes; each worker serves on its own thread.

#include <memory>

#include "parking_spot.h"

namespace activeobject {

class WakeRelay {
public:
  // Wakes the sleeper at SPOT now, or has a relaying worker wake it. The
  // reference keeps the spot alive until it has been woken.
  static void wake(std::shared_ptr<ParkingSpot> spot);
  // Called by a worker each time it returns from its parking spot.
  static void serve();
};

}  // namespace activeobject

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
// What it buys, measured (bench_activeobject 1to16/module/activeobject: one
// thread posts batches of 1,024 items to 16 objects that sleep between
// batches; this relay against the same build waking every sleeper from the
// posting thread, three interleaved runs on a loaded 15-core machine): the
// posting thread's CPU time per batch 48 to 87 us against 93 to 226 us, and
// 1.16 to 1.72 times the items per second. Why process-wide: the sleepers a
// poster wakes belong to many objects, and any worker just woken may relay
// for any of them.
//
// Invariants (cited as [W1] ... where the code relies on them):
//
// W1  A waker queues a sleeper only while some worker counts as relaying;
//     queueing, taking and the count change under the relay's lock, so a
//     queued sleeper always has a relaying worker that will wake it or look
//     at the queue again before it stops counting.
// W2  Every wake through the relay counts its sleeper as relaying, and the
//     sleeper calls serve() once after each return from its parking spot, so
//     the count goes back down once per wake.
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

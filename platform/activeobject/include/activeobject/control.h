#pragma once
// Control surface of the active-object runtime for tests and the simulator:
// gates on active objects. (The idle wait is in IObjectFactory.h; which
// objects a call makes or locks, in touch_recorder.h.)
//
// A held active object starts no item from the moment hold() returns: what
// is posted to it queues, in order, and its scoped lock stays free, so that
// callers locking it go on. An item that had started before may still be
// running; taking the scoped lock after hold() waits for it, and from then
// on nothing runs until the release.
// Its queued items do not count against the idle wait: waitAllIdle returns
// while they wait. Release lets them run, in order. An item that holds its
// own object is the last one that runs before the release. An object
// destroyed while held runs what it queued, as any object does: once its
// destructor has begun, a hold (by an item still queued) changes nothing.
//
// Threads: any thread, also an item of the object itself.

#include "activeobject/IActiveObject.h"

namespace activeobject {

enum class GateChange {
  Done,
  Already,  // held already or being destroyed (hold), not held (release): nothing changed
  Foreign,  // not an active object of this library: nothing changed
};

GateChange hold(IActiveObject& object);
GateChange release(IActiveObject& object);

}  // namespace activeobject

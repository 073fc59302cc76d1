#pragma once
// Where a controlled scheduler takes part in the runtime: an exploring run
// of zelk-sim runs the threads that take part one at a time and hands over
// between them at scheduling points. This library's points:
//
// - itemStarts: on the object's worker, when an item is about to run: the
//   item lock is taken and the gate let it through (a held object's worker
//   parks without reaching a point, until the release);
// - itemEnded: on the worker, once the item has run and the item lock is
//   free again (its captures are destroyed after the point);
// - lockTaking: on any thread, before it takes an object's scoped lock (also
//   a re-entrant take, which never waits), so before it may wait for it;
// - lockGiven: on the same thread, once that scoped lock is given back.
//
// So an object's lock is busy from itemStarts to itemEnded on its worker
// and from the return of lockTaking to lockGiven on a holder: a scheduler
// that lets a thread past lockTaking only while the lock is not busy
// elsewhere never has a thread wait inside the lock. Each point may block
// the calling thread until the scheduler lets it go on; in itemStarts the
// worker holds its object's item lock, in lockTaking the thread holds none
// of that object's.
//
// The object is named by a key that is the same at every point of one
// object, for either implementation of the library, and unique among the
// live objects; the runtime never dereferences it for the scheduler.
//
// A scheduler installs its points once, before the objects it controls run
// items, and removes them (nullptr) once they are quiet. Without points each
// point costs one load of a process-wide pointer and a branch.
//
// Threads: setSchedulingPoints from any thread, not while items run; the
// points are called on the threads named above.

namespace activeobject {

class SchedulingPoints {
public:
  virtual ~SchedulingPoints() = default;
  virtual void itemStarts(const void* object) = 0;
  virtual void itemEnded(const void* object) = 0;
  virtual void lockTaking(const void* object) = 0;
  virtual void lockGiven(const void* object) = 0;
};

// Installs POINTS for every active object of the process (nullptr: none)
// and returns the points installed before.
SchedulingPoints* setSchedulingPoints(SchedulingPoints* points);

}  // namespace activeobject

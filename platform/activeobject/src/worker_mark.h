#pragma once
// Which threads are workers of this library (of either implementation): a
// worker never waits for another, so an object destroyed on one detaches
// its own worker instead of joining it.
//
// The marks are a process-wide set of thread ids rather than a thread_local
// flag: the first use of a thread_local in the MinGW build takes a lock of
// the runtime's that a thread ending at the same moment may hold, and
// workers ending on other workers hung that way under Wine. A worker's mark
// goes with it, since ids of ended threads are given to new ones.
//
// Threads: each worker marks itself for as long as a WorkerMark of its own
// lives; any thread asks.

namespace activeobject {

class WorkerMark {
public:
  WorkerMark();
  ~WorkerMark();
  WorkerMark(const WorkerMark&) = delete;
  WorkerMark& operator=(const WorkerMark&) = delete;

  // True on a thread that holds a mark.
  static bool onWorkerThread();
};

}  // namespace activeobject

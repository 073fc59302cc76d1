#pragma once
// Work that has been queued and has not finished yet, process-wide, so that
// tests and the simulator can wait until everything is quiet instead of
// sleeping.
//
// A queue keeps its own WorkCounter (an active object does), so that its
// posting path touches nothing shared with other queues; the event threads
// of the simulated libraries share one counter through workPosted and
// workDone. waitQuiet looks at every counter.

#include <atomic>
#include <cstdint>

namespace simcore {

// The queued and finished counts of one queue. Both only grow; the queue is
// quiet while they are equal. Registered for waitQuiet while it lives.
class WorkCounter {
public:
  WorkCounter();
  ~WorkCounter();
  WorkCounter(const WorkCounter&) = delete;
  WorkCounter& operator=(const WorkCounter&) = delete;

  // Called when an item is queued, before the queueing call returns.
  void queued() { mQueued.fetch_add(1); }
  // The same for a queue whose queueing threads take turns (under the
  // queue's mutex): a plain store, no read-modify-write.
  void queuedInTurn() { mQueued.store(mQueued.load(std::memory_order_relaxed) + 1); }
  // Called when COUNT items have finished running (or were dropped), their
  // captures destroyed; wakes waitQuiet when it waits.
  void finished(std::uint64_t count);

  std::uint64_t queuedCount() const { return mQueued.load(); }
  std::uint64_t finishedCount() const { return mFinished.load(); }

private:
  // Apart, so that the queueing threads and the running thread do not write
  // to the same cache line.
  alignas(64) std::atomic<std::uint64_t> mQueued{0};
  alignas(64) std::atomic<std::uint64_t> mFinished{0};
};

// The shared counter: called when an item is queued, before the queueing
// call returns, and when it has finished running (or was dropped).
void workPosted();
void workDone();

// Blocks until no queued item is pending or running anywhere in the process.
void waitQuiet();
bool isQuiet();

}  // namespace simcore

#pragma once
// Work that has been queued and has not finished yet, process-wide, so that
// tests and the simulator can wait until everything is quiet instead of
// sleeping.
//
// Each queue keeps its own WorkCounter (an active object, an event thread),
// so that its posting path touches nothing shared with other queues.
// waitQuiet looks at every counter.
//
// A queue that is held (a gate: its items queue and none runs) keeps its
// items back: they count as queued but not against quiet, so that a wait
// for quiet does not wait for a held queue. The queue says which of its
// items it keeps back through the holding calls below, each made under the
// queue's own lock.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace simcore {

// The queued and finished counts of one queue. Both only grow; the queue is
// quiet while they are equal. Registered for waitQuiet while it lives.
class WorkCounter {
public:
  WorkCounter();
  // For a queue that keeps the queued count itself, beside what its posts
  // write anyway; QUEUED starts at zero and outlives this counter.
  explicit WorkCounter(std::atomic<std::uint64_t>& queued);
  ~WorkCounter();
  WorkCounter(const WorkCounter&) = delete;
  WorkCounter& operator=(const WorkCounter&) = delete;

  // Called when an item is queued, before the queueing call returns.
  void queued() { mQueued.fetch_add(1); }
  // Called when COUNT items have finished running (or were dropped), their
  // captures destroyed; wakes waitQuiet when it watches this counter and the
  // counter is quiet now.
  void finished(std::uint64_t count);

  // ITEMS more of the items already counted queued are kept back.
  void holdBack(std::uint64_t items);
  // One more item is queued and kept back at once.
  void queuedHeldBack();
  // ITEMS of the kept-back items count against quiet again.
  void releaseHeldBack(std::uint64_t items);

  std::uint64_t queuedCount() const { return mQueued.load(); }
  std::uint64_t finishedCount() const { return mFinished.load(); }
  // Written and read under the process-wide registry's mutex only, so that
  // waitQuiet sees it and the queued count move together.
  std::uint64_t heldBackCount() const { return mHeldBack.load(std::memory_order_relaxed); }
  // As many finished or kept back as queued. Exact under the registry's
  // mutex; elsewhere the kept-back count may lag.
  bool quiet() const;
  // waitQuiet, under the registry's mutex: wake me when you go quiet.
  void watch() { mWatched.store(true); }

private:
  // Apart, so that the queueing threads and the running thread do not write
  // to the same cache line.
  alignas(64) std::atomic<std::uint64_t> mOwnQueued{0};
  std::atomic<std::uint64_t>& mQueued;
  alignas(64) std::atomic<std::uint64_t> mFinished{0};
  std::atomic<std::uint64_t> mHeldBack{0};
  // With the running thread's count, which reads it after every batch.
  std::atomic<bool> mWatched{false};
};

// Blocks until no queued item is pending or running anywhere in the process.
void waitQuiet();
// The same for at most LIMIT; false when the process was not quiet by then.
bool waitQuietFor(std::chrono::milliseconds limit);
bool isQuiet();

}  // namespace simcore

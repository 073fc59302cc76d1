#pragma once
// The look of the idle wait at every queue's counts, apart so that a test
// can give it counters whose counts move while it looks.
//
// COUNTER has finishedCount(), heldBackCount() and queuedCount(), as
// WorkCounter has.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace simcore {

// One look at every counter, under the registry's mutex. The queued counts
// are read twice: when each counter showed as many finished (or kept back)
// as queued items and no queued count moved between the two passes, then at
// the moment between the passes every counter was quiet at once. An item
// that queues another before it finishes therefore never lets the process
// look quiet. A queued item that is kept back moves its counts under this
// mutex, so no pass sees one count move without the other.
template <class Counter>
bool allQuiet(const std::vector<Counter*>& counters, std::vector<std::uint64_t>& seen) {
  for (;;) {
    seen.clear();
    for (const Counter* counter : counters) {
      const std::uint64_t finished = counter->finishedCount() + counter->heldBackCount();
      const std::uint64_t queued = counter->queuedCount();
      if (finished != queued) return false;
      seen.push_back(queued);
    }
    bool moved = false;
    for (std::size_t i = 0; i < counters.size() && !moved; ++i) moved = counters[i]->queuedCount() != seen[i];
    if (!moved) return true;
  }
}

}  // namespace simcore

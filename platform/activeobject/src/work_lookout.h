#pragma once
// How a worker looks for more work before it sleeps: it spins for a while,
// reading a count that a post changes, and may then yield the processor once
// and look a last time. Both adapt to what looking has been finding.
//
// - The spin, in processor pauses (some tens of nanoseconds each), doubles
//   each time looking found work, so that a steady stream of posts finds the
//   worker awake and never pays for a wake-up, and halves each time the
//   worker had to sleep after all, so that sparse posts cost little more
//   than the sleep. Its gaps between looks double up to a bound, so that a
//   producer in the middle of many posts is left alone with the count's
//   cache line and its items gather into one batch.
// - The yield lets a producer that shares the core post the next item
//   (many objects fed by one producer on few cores live on it). Only one: a
//   worker that has yielded is neither running nor asleep, and a post then
//   reaches it only when the scheduler comes back to it.
//
// Threads: only the worker uses it.

#include <algorithm>
#include <thread>

#include "cpu_relax.h"

namespace activeobject {

class WorkLookout {
public:
  // Looks until ARRIVED() is true or the look ends; true when work came.
  template <class Arrived>
  bool look(const Arrived& arrived) {
    const bool found = spin(arrived) || yieldAndLook(arrived);
    mRounds = found ? std::min(2 * mRounds, kMaxRounds) : std::max(mRounds / 2, kMinRounds);
    return found;
  }

private:
  static constexpr int kMinRounds = 32;
  static constexpr int kMaxRounds = 1024;
  static constexpr int kLongestGap = 64;

  template <class Arrived>
  bool spin(const Arrived& arrived) const {
    for (int gap = 1, spent = 0; spent < mRounds; spent += gap, gap = std::min(2 * gap, kLongestGap)) {
      for (int i = 0; i < gap; ++i) cpuRelax();
      if (arrived()) return true;
    }
    return false;
  }

  template <class Arrived>
  static bool yieldAndLook(const Arrived& arrived) {
    std::this_thread::yield();
    return arrived();
  }

  int mRounds = kMinRounds;
};

}  // namespace activeobject

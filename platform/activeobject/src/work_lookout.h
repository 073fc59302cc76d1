#pragma once
// How a worker looks for more work before it sleeps: it spins for a while,
// reading a word that a post changes, and may then yield the processor once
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
//   reaches it only when the scheduler comes back to it. Where yields keep
//   finding nothing (objects that each get one item per round, all waiting
//   for the same next round) the worker yields only now and then, since a
//   yield there only hands the core to another such worker.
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
  static constexpr int kMinRounds = 4;
  static constexpr int kMaxRounds = 1024;
  static constexpr int kLongestGap = 64;
  // Fruitless yields in a row after which the worker yields only at every
  // kYieldEvery-th look.
  static constexpr int kFruitlessYields = 8;
  static constexpr unsigned kYieldEvery = 4;

  template <class Arrived>
  bool spin(const Arrived& arrived) const {
    for (int gap = 1, spent = 0; spent < mRounds; spent += gap, gap = std::min(2 * gap, kLongestGap)) {
      for (int i = 0; i < gap; ++i) cpuRelax();
      if (arrived()) return true;
    }
    return false;
  }

  template <class Arrived>
  bool yieldAndLook(const Arrived& arrived) {
    if (mFruitless >= kFruitlessYields && ++mSkipped % kYieldEvery != 0) return false;
    std::this_thread::yield();
    const bool found = arrived();
    mFruitless = found ? 0 : mFruitless + 1;
    return found;
  }

  int mRounds = kMinRounds;
  int mFruitless = 0;
  unsigned mSkipped = 0;
};

}  // namespace activeobject

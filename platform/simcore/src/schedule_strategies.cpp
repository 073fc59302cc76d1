// The strategies of the controlled scheduler (schedule.h).

#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include "simcore/schedule.h"

namespace simcore::schedule {
namespace {

class DefaultOrder final : public Strategy {
public:
  int choose(long long, const std::vector<int>&, int byDefault, int) override { return byDefault; }
};

class Replay final : public Strategy {
public:
  explicit Replay(std::map<long long, int> decisions) : mDecisions(std::move(decisions)) {}
  int choose(long long decision, const std::vector<int>&, int byDefault, int) override {
    const auto found = mDecisions.find(decision);
    return found == mDecisions.end() ? byDefault : found->second;
  }

private:
  const std::map<long long, int> mDecisions;
};

class RandomChoice final : public Strategy {
public:
  explicit RandomChoice(unsigned long long seed) : mRandom(seed) {}
  int choose(long long, const std::vector<int>& candidates, int, int) override {
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    return candidates[pick(mRandom)];
  }

private:
  std::mt19937_64 mRandom;
};

// At the start of each step the threads get new priorities, DEPTH and
// above, all different; the J-th change point of the step gives the thread
// that would run there the priority DEPTH - J, below every other, so that
// each change point preempts. (Lowering the thread that handed over instead
// would lose every change point at which that thread cannot go on or none
// handed over: a thread that ended, one that waits, work posted while
// nobody ran.)
class Priorities final : public Strategy {
public:
  Priorities(unsigned long long seed, int depth, std::vector<long long> steps)
      : mRandom(seed), mDepth(depth), mSteps(std::move(steps)) {
    beginStep();
  }

  void threadMade(int thread) override { mPriority[thread] = newPriority(); }

  void stepEnded() override {
    ++mStep;
    beginStep();
  }

  int choose(long long, const std::vector<int>& candidates, int, int) override {
    const auto [first, last] = mChanges.equal_range(mDecision++);
    for (auto change = first; change != last; ++change) mPriority[highest(candidates)] = change->second;
    return highest(candidates);
  }

private:
  // The change points are drawn among the decisions the step had in the
  // default order; a step that had none gets none.
  void beginStep() {
    mDecision = 0;
    mChanges.clear();
    const long long steps = mStep < mSteps.size() ? mSteps[mStep] : 0;
    if (steps > 0) {
      std::uniform_int_distribution<long long> at(0, steps - 1);
      for (int j = 1; j < mDepth; ++j) mChanges.emplace(at(mRandom), mDepth - j);
    }
    mTaken.clear();
    for (auto& [thread, priority] : mPriority) priority = newPriority();
  }

  long long newPriority() {
    std::uniform_int_distribution<long long> pick(0, 1'000'000'000);
    long long priority = mDepth + pick(mRandom);
    while (mTaken.count(priority) != 0) ++priority;
    mTaken.insert(priority);
    return priority;
  }

  int highest(const std::vector<int>& candidates) {
    int best = candidates.front();
    for (int thread : candidates) {
      if (mPriority[thread] > mPriority[best]) best = thread;
    }
    return best;
  }

  std::mt19937_64 mRandom;
  const int mDepth;
  const std::vector<long long> mSteps;  // the decisions of each step in the default order
  size_t mStep = 0;
  long long mDecision = 0;                       // within the step
  std::multimap<long long, long long> mChanges;  // decision within the step -> the priority given there
  std::map<int, long long> mPriority;
  std::set<long long> mTaken;
};

long long number(const std::string& text, const std::string& schedule) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) {
    throw std::invalid_argument("not a schedule: " + schedule);
  }
  return std::stoll(text);
}

}  // namespace

std::unique_ptr<Strategy> defaultOrder() { return std::make_unique<DefaultOrder>(); }

std::unique_ptr<Strategy> replay(const std::string& schedule) {
  std::map<long long, int> decisions;
  if (schedule != "-") {
    size_t start = 0;
    while (start <= schedule.size()) {
      const size_t end = std::min(schedule.find(',', start), schedule.size());
      const std::string item = schedule.substr(start, end - start);
      const size_t colon = item.find(':');
      if (colon == std::string::npos) throw std::invalid_argument("not a schedule: " + schedule);
      decisions[number(item.substr(0, colon), schedule)] = static_cast<int>(number(item.substr(colon + 1), schedule));
      start = end + 1;
    }
  }
  return std::make_unique<Replay>(std::move(decisions));
}

std::unique_ptr<Strategy> randomChoice(unsigned long long seed) { return std::make_unique<RandomChoice>(seed); }

std::unique_ptr<Strategy> priorities(unsigned long long seed, int depth, std::vector<long long> steps) {
  return std::make_unique<Priorities>(seed, depth, std::move(steps));
}

}  // namespace simcore::schedule

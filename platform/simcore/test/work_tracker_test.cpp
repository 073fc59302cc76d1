#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "quiet_look.h"
#include "simcore/work_tracker.h"

namespace simcore {
namespace {

// A queue's counts as the idle wait reads them. The first read of its
// queued count may do something in between: what another queue's item does
// while the wait is looking at the counters one after the other.
struct MovingCounter {
  std::uint64_t queued = 0;
  std::uint64_t finished = 0;
  std::uint64_t heldBack = 0;
  mutable std::function<void()> afterFirstRead;

  std::uint64_t finishedCount() const { return finished; }
  std::uint64_t heldBackCount() const { return heldBack; }
  std::uint64_t queuedCount() const {
    const std::uint64_t count = queued;
    if (afterFirstRead) std::exchange(afterFirstRead, nullptr)();
    return count;
  }
};

struct LookCase {
  const char* name;
  // Three queues, read in order: the first is quiet; the second runs an item
  // that, while the wait reads the first, posts to QUEUE (or to none, -1)
  // and finishes.
  int postsTo;
  bool quiet;
};

class IdleWaitLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(IdleWaitLook, AnItemThatPostsAndFinishesWhileTheWaitLooksNeverMakesItQuiet) {
  std::vector<MovingCounter> queues(3);
  queues[0] = {1, 1, 0, nullptr};
  queues[1] = {1, 0, 0, nullptr};
  queues[2] = {2, 1, 1, nullptr};
  const int postsTo = GetParam().postsTo;
  queues[0].afterFirstRead = [&queues, postsTo] {
    if (postsTo >= 0) ++queues[static_cast<std::size_t>(postsTo)].queued;
    ++queues[1].finished;
  };
  std::vector<MovingCounter*> counters{&queues[0], &queues[1], &queues[2]};
  std::vector<std::uint64_t> seen;
  EXPECT_EQ(allQuiet(counters, seen), GetParam().quiet);
}

INSTANTIATE_TEST_SUITE_P(Posts, IdleWaitLook,
                         ::testing::Values(LookCase{"ToAQueueAlreadyRead", 0, false},
                                           LookCase{"ToItsOwnQueue", 1, false},
                                           LookCase{"ToAQueueNotReadYet", 2, false}, LookCase{"Nowhere", -1, true}),
                         [](const ::testing::TestParamInfo<LookCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace simcore

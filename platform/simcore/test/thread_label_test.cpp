// Thread labels: each thread's own, and threads that end while others run.

#include "simcore/thread_label.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "simcoretest/test_support.h"

namespace {

TEST(ThreadLabel, IsEachThreadsOwn) {
  simcore::setThreadLabel("caller");
  std::string seenThere;
  std::thread other([&seenThere] {
    simcore::setThreadLabel("engine");
    seenThere = simcore::threadLabel();
  });
  other.join();
  EXPECT_EQ(seenThere, "engine");
  EXPECT_EQ(simcore::threadLabel(), "caller");
  simcore::setThreadLabel("");
}

TEST(ThreadLabel, AThreadWithoutOneHasNone) {
  std::string seen = "unset";
  std::thread other([&seen] { seen = simcore::threadLabel(); });
  other.join();
  EXPECT_EQ(seen, "");
}

// A label outlives the thread that was given it without a destructor of the
// thread's own (see endThreadsAmidWriters).
TEST(ThreadLabel, ThreadsThatEndLeaveTheirLabelsSound) {
  simcoretest::endThreadsAmidWriters(400, [](int i) {
    simcore::setThreadLabel(i % 2 == 0 ? "together 1" : "a label longer than a short text");
    EXPECT_FALSE(simcore::threadLabel().empty());
  });
}

}  // namespace

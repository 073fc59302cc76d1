// Counting recorded lines by kind instead of passing them to the sink.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "simcore/recorder.h"

namespace {

using Counts = std::vector<std::pair<std::string, long long>>;

// Counting is process-wide; each test switches it off again and uses kinds
// of its own.
class CountingLines : public ::testing::Test {
protected:
  ~CountingLines() override { simcore::setCounting(false); }
  simcore::RecordCapture mCapture;
};

TEST_F(CountingLines, RecordedLinesAreCountedByTheirFirstWordAndNotPassedOn) {
  simcore::setCounting(true);
  ASSERT_TRUE(simcore::counting());
  simcore::record("alpha one");
  simcore::record("beta");
  simcore::record("alpha two three");
  simcore::lineCount("gamma").add();
  simcore::setCounting(false);
  simcore::record("alpha written");

  EXPECT_EQ(mCapture.lines(), std::vector<std::string>{"alpha written"});
  Counts ours;
  for (const auto& count : simcore::lineCounts()) {
    if (count.first == "alpha" || count.first == "beta" || count.first == "gamma") ours.push_back(count);
  }
  EXPECT_EQ(ours, (Counts{{"alpha", 2}, {"beta", 1}, {"gamma", 1}}));
}

TEST_F(CountingLines, CountsFromManyThreadsAddUp) {
  simcore::LineCount& count = simcore::lineCount("delta");
  EXPECT_EQ(&count, &simcore::lineCount("delta"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&count] {
      for (int i = 0; i < 1000; ++i) count.add();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(count.count(), 8000);
}

TEST_F(CountingLines, KindsNeverCountedAreNotListed) {
  simcore::lineCount("epsilon");
  for (const auto& count : simcore::lineCounts()) EXPECT_NE(count.first, "epsilon");
}

}  // namespace

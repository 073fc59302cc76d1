// Counting recorded lines by kind instead of passing them to the sink.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "simcore/recorder.h"

namespace {

using Counts = std::vector<std::pair<std::string, long long>>;

// Counting is process-wide and its counts are never reset; each test
// switches it off again, uses kinds of its own and compares what it added, so
// the tests also hold when run again in the same process.
class CountingLines : public ::testing::Test {
protected:
  ~CountingLines() override { simcore::setCounting(false); }
  simcore::RecordCapture mCapture;
};

// Each kind's count so far, 0 for a kind not counted yet.
long long countOf(const std::string& kind) {
  for (const auto& count : simcore::lineCounts()) {
    if (count.first == kind) return count.second;
  }
  return 0;
}

TEST_F(CountingLines, RecordedLinesAreCountedByTheirFirstWordAndNotPassedOn) {
  const Counts before{{"alpha", countOf("alpha")}, {"beta", countOf("beta")}, {"gamma", countOf("gamma")}};
  simcore::setCounting(true);
  ASSERT_TRUE(simcore::counting());
  simcore::record("alpha one");
  simcore::record("beta");
  simcore::record("alpha two three");
  simcore::lineCount("gamma").add();
  simcore::setCounting(false);
  simcore::record("alpha written");

  EXPECT_EQ(mCapture.lines(), std::vector<std::string>{"alpha written"});
  Counts added;
  for (const auto& [kind, count] : before) added.emplace_back(kind, countOf(kind) - count);
  EXPECT_EQ(added, (Counts{{"alpha", 2}, {"beta", 1}, {"gamma", 1}}));
}

TEST_F(CountingLines, CountsFromManyThreadsAddUp) {
  simcore::LineCount& count = simcore::lineCount("delta");
  EXPECT_EQ(&count, &simcore::lineCount("delta"));
  const long long before = count.count();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&count] {
      for (int i = 0; i < 1000; ++i) count.add();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(count.count() - before, 8000);
}

TEST_F(CountingLines, KindsNeverCountedAreNotListed) {
  simcore::lineCount("epsilon");
  for (const auto& count : simcore::lineCounts()) EXPECT_NE(count.first, "epsilon");
}

}  // namespace

/*
 * Checks how the outcome of one scenario file is ranked, passed between processes and summed up.
 * Statuses are plain integers: one function picks the worse of two, one stands in when a child
 * left no result, and one settles a child's exit status against the status it wrote. The result
 * itself goes through a file and back, and its summary line is built from the counts and the
 * errors it holds.
 */
#include "sim_file_result.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using zelksim::FileResult;

struct Statuses {
  int a;
  int b;
  int worse;
};

class WorseStatus : public ::testing::TestWithParam<Statuses> {};

TEST_P(WorseStatus, RanksUsageOverFailureOverSuccessAndCrashesAboveAll) {
  EXPECT_EQ(zelksim::worseStatus(GetParam().a, GetParam().b), GetParam().worse);
  // The same pair the other way round: the answer must not depend on the order of the arguments.
  EXPECT_EQ(zelksim::worseStatus(GetParam().b, GetParam().a), GetParam().worse);
}

// From 0 to 5 the higher status wins, and 139 and 143 beat the lower ones. The row with
// -1073741819 shows that a plain maximum is not enough: it would choose 0, but the negative status
// has to win.
INSTANTIATE_TEST_SUITE_P(Statuses, WorseStatus,
                         ::testing::Values(Statuses{0, 0, 0}, Statuses{0, 1, 1}, Statuses{1, 2, 2}, Statuses{0, 2, 2},
                                           Statuses{2, 3, 3}, Statuses{3, 139, 139},
                                           Statuses{0, -1073741819, -1073741819}, Statuses{1, 4, 4}, Statuses{3, 4, 4},
                                           Statuses{4, 5, 5}, Statuses{4, 143, 143}));

// A child that ends before it wrote its result never passes.
TEST(UnreportedResult, IsAnErrorEvenAfterStatusZero) {
  // Without a result, statuses 0 and 1 both become 2, while 4, 139 and 143 stay as they are.
  const FileResult ended = zelksim::unreportedResult("a.zsc", 0, 0);
  EXPECT_EQ(ended.status, 2);
  ASSERT_EQ(ended.errors.size(), 1U);
  EXPECT_EQ(ended.errors[0].message, "its process ended with status 0 and no result");
  EXPECT_EQ(zelksim::unreportedResult("a.zsc", 1, 0).status, 2);
  EXPECT_EQ(zelksim::unreportedResult("a.zsc", 4, 0).status, 4);
  EXPECT_EQ(zelksim::unreportedResult("a.zsc", 139, 0).status, 139);
  // The last argument is 15 here instead of 0: the status is kept, but the message speaks of an
  // interruption rather than of the status.
  const FileResult interrupted = zelksim::unreportedResult("a.zsc", 143, 15);
  EXPECT_EQ(interrupted.status, 143);
  EXPECT_EQ(interrupted.errors.at(0).message, "interrupted while it ran");
}

// The status the process ended with, the status in the result it wrote, and the one that should
// count.
struct Settling {
  int process;
  int result;
  int settled;
};

class SettledStatus : public ::testing::TestWithParam<Settling> {};

TEST_P(SettledStatus, IsTheProcesssUnlessItCrashedAfterItsRunEnded) {
  EXPECT_EQ(zelksim::settledStatus(GetParam().process, GetParam().result), GetParam().settled);
}

// Where the two differ, the process wins with 3 over 1, 2 over 0 and 4 over 0. After a crash the
// written result wins instead: 139 with 1 settles to 1, and -1073741819 with 0 settles to 0.
INSTANTIATE_TEST_SUITE_P(Statuses, SettledStatus,
                         ::testing::Values(Settling{0, 0, 0}, Settling{1, 1, 1}, Settling{3, 1, 3}, Settling{2, 0, 2},
                                           Settling{139, 1, 1}, Settling{-1073741819, 0, 0}, Settling{139, 139, 139},
                                           Settling{4, 0, 4}, Settling{139, 4, 4}));

// Holds what a careless writer would lose: quotes and line ends inside texts, a space in the path,
// and an output entry without lines.
FileResult sample() {
  FileResult result;
  result.file = "scenarios/a b.zsc";
  result.status = 1;
  result.steps = 12;
  result.expectations = 5;
  result.seconds = 0.25;
  result.failures.push_back({{"scenarios/a b.zsc", 7}, "expected the line: x \"y\"", "  the step ...\n    x\n"});
  result.errors.push_back({{"scenarios/a b.zsc", 9}, "unknown command \"hots\"", ""});
  result.outputs.push_back({3, {"host confirm registerModule", "got A printer null"}});
  result.outputs.push_back({4, {}});
  return result;
}

// The names are fixed, so each test needs a name of its own and removes its file afterwards.
std::string temporaryPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("zelk-sim-file-result-test-" + name)).string();
}

TEST(FileResult, GoesToTheParentAndBackUnchanged) {
  const std::string path = temporaryPath("round-trip.json");
  ASSERT_TRUE(zelksim::writeFileResult(sample(), path));
  FileResult read;
  ASSERT_TRUE(zelksim::readFileResult(path, read));
  // Removed before the comparisons, so that a failing one leaves no file behind.
  std::filesystem::remove(path);
  const FileResult written = sample();
  EXPECT_EQ(read.file, written.file);
  EXPECT_EQ(read.status, written.status);
  EXPECT_EQ(read.steps, written.steps);
  EXPECT_EQ(read.expectations, written.expectations);
  EXPECT_DOUBLE_EQ(read.seconds, written.seconds);
  // The sizes are asserted, not just expected, because the lines after them index into the lists.
  ASSERT_EQ(read.failures.size(), 1U);
  EXPECT_EQ(read.failures[0].at.line, 7);
  EXPECT_EQ(read.failures[0].message, written.failures[0].message);
  EXPECT_EQ(read.failures[0].detail, written.failures[0].detail);
  ASSERT_EQ(read.errors.size(), 1U);
  EXPECT_EQ(read.errors[0].message, written.errors[0].message);
  ASSERT_EQ(read.outputs.size(), 2U);
  EXPECT_EQ(read.outputs[0].line, 3);
  EXPECT_EQ(read.outputs[0].lines, written.outputs[0].lines);
  EXPECT_TRUE(read.outputs[1].lines.empty());
}

TEST(FileResult, AMissingOrForeignFileIsNoResult) {
  FileResult read;
  EXPECT_FALSE(zelksim::readFileResult(temporaryPath("missing.json"), read));
  const std::string path = temporaryPath("foreign.json");
  // Two of these texts are valid JSON but no result: an object with nothing but the file's name,
  // and an array. The other two, the empty text and the cut-off object, do not parse at all.
  for (const char* text : {"", "{\"file\":\"a.zsc\"}", "[1,2]", "{\"file\":"}) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before it is read. Opening it again replaces the previous text.
    std::ofstream(path) << text;
    EXPECT_FALSE(zelksim::readFileResult(path, read)) << text;
  }
  std::filesystem::remove(path);
}

TEST(FileResult, SummaryNamesTheFileItsCountsAndWhereItStoppedOrThatItDidNotRun) {
  FileResult result = sample();
  EXPECT_EQ(result.summary(), "scenarios/a b.zsc: 12 steps, 5 expectations, 1 failed; stopped at line 9");
  result.errors = {{{"x.zsc", 0}, "cannot read x.zsc", ""}};
  EXPECT_EQ(result.summary(), "scenarios/a b.zsc: 12 steps, 5 expectations, 1 failed; not run");
  result.errors.clear();
  EXPECT_EQ(result.summary(), "scenarios/a b.zsc: 12 steps, 5 expectations, 1 failed");
}

}  // namespace

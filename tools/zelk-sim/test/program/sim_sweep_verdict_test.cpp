/*
 * Checks what sweepFindings reports when it compares a swept run with the tally of the same
 * scenario without the failure, and checks the tally itself. One fixed tally from unfaulted is the
 * yardstick for the parameter cases, and each case brings its own exit status, steps and expected
 * findings. The tests of RunTally use the same tally to pin down which lines are counted and what
 * survives writing to a file and reading back.
 */
#include "sim_sweep_verdict.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using zelksim::RunTally;
using zelksim::SweptRun;

// The run without the failure: a step at line 5 delivering one line once
// and another twice, and two confirmations of one step.
RunTally unfaulted() {
  RunTally tally;
  // "engine y" is neither a client line nor a confirmation and is counted nowhere.
  tally.addStep(5, {"client A printer x 1", "engine y", "client A printer x 2", "client A printer x 2",
                    "host confirm registerModule"});
  tally.addStep(9, {"host confirm registerModule", "host confirm terminateModule"});
  return tally;
}

// The steps are a list of pairs, not a map, so that one line number can come twice, as it does for
// a retried step.
SweptRun run(int status, const std::vector<std::pair<int, std::vector<std::string>>>& steps) {
  SweptRun swept{status, true, {}};
  for (const auto& [line, output] : steps) swept.tally.addStep(line, output);
  return swept;
}

// All confirmations of the unfaulted run in one step. They are compared over the whole run, so it
// does not matter that unfaulted spreads them over two.
const std::vector<std::string> kWhole = {"host confirm registerModule", "host confirm registerModule",
                                         "host confirm terminateModule"};

struct Verdict {
  const char* name;
  SweptRun run;
  std::vector<std::string> findings;
};

// The suite below has no name generator and its cases are only numbered; this is how a failing
// case shows its name.
std::ostream& operator<<(std::ostream& out, const Verdict& verdict) { return out << verdict.name; }

class SweepVerdict : public ::testing::TestWithParam<Verdict> {};

TEST_P(SweepVerdict, FindsWhatWentWrong) {
  EXPECT_EQ(zelksim::sweepFindings("f.zsc", unfaulted(), GetParam().run), GetParam().findings);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SweepVerdict,
    ::testing::Values(Verdict{"AsWithoutTheFailure", run(1, {{5, {"client A printer x 1"}}, {9, kWhole}}), {}},
                      Verdict{"ALineOnceWithoutTheFailureTwice",
                              run(0, {{5, {"client A printer x 1", "client A printer x 1"}}, {9, kWhole}}),
                              {"client A printer x 1 came 2 times in the step at f.zsc:5, once without the failure"}},
                      Verdict{"ALineTwiceWithoutTheFailureTwice",
                              run(0, {{5, {"client A printer x 2", "client A printer x 2"}}, {9, kWhole}}),
                              {}},
                      Verdict{"ALineTwiceInTheRetryOfItsStep",
                              run(0, {{5, {"client A printer x 1"}}, {5, {"client A printer x 1"}}, {9, kWhole}}),
                              {}},
                      Verdict{"AStepConfirmedLessOften",
                              run(1, {{9, {"host confirm registerModule", "host confirm terminateModule"}}}),
                              {"registerModule was confirmed 1 times by the end, 2 without the failure"}},
                      Verdict{"AStepConfirmedMoreOften",
                              run(0, {{9,
                                       {"host confirm registerModule", "host confirm registerModule",
                                        "host confirm registerModule", "host confirm terminateModule"}}}),
                              {}},
                      Verdict{"ASanitizerReport", run(3, {}), {"a sanitizer reported a fault (on standard error)"}},
                      Verdict{"AHang", run(4, {}), {"a step did not finish within its time limit"}},
                      Verdict{"ACrash", run(139, {}), {"the run crashed (exit status 139)"}},
                      Verdict{"NoResult", SweptRun{0, false, {}}, {"the run ended with status 0 and no result"}},
                      Verdict{"StoppedByAUsageError", run(2, {}), {}}));

TEST(RunTally, CountsClientLinesPerStepAndConfirmationsOverTheRun) {
  const RunTally tally = unfaulted();
  ASSERT_EQ(tally.steps.size(), 1u);
  EXPECT_EQ(tally.steps[0].line, 5);
  EXPECT_EQ(tally.steps[0].clientLines,
            (std::map<std::string, int>{{"client A printer x 1", 1}, {"client A printer x 2", 2}}));
  EXPECT_EQ(tally.confirms, (std::map<std::string, int>{{"registerModule", 2}, {"terminateModule", 1}}));
}

TEST(RunTally, ReadsBackWhatItWrote) {
  RunTally tally = unfaulted();
  tally.calls = {{"engine.getEiItem", 3}, {"tovi.tray.Connect", 1}};
  tally.struck = true;
  tally.struckLine = 5;
  const std::string path = (std::filesystem::temp_directory_path() / "zelk-sim-tally-test.json").string();
  ASSERT_TRUE(zelksim::writeRunTally(tally, path));

  RunTally read;
  ASSERT_TRUE(zelksim::readRunTally(path, read));
  // Removed before the checks that can end the test early; the last check also needs the file
  // gone, to see that reading a missing tally fails.
  std::filesystem::remove(path);
  ASSERT_EQ(read.calls.size(), 2u);
  EXPECT_EQ(read.calls[1].name, "tovi.tray.Connect");
  EXPECT_EQ(read.calls[0].count, 3);
  EXPECT_TRUE(read.struck);
  EXPECT_EQ(read.struckLine, 5);
  EXPECT_EQ(read.confirms, tally.confirms);
  ASSERT_EQ(read.steps.size(), 1u);
  EXPECT_EQ(read.steps[0].clientLines, tally.steps[0].clientLines);
  EXPECT_FALSE(zelksim::readRunTally(path, read));
}

}  // namespace

/*
 * Checks what a ScenarioReport writes on its error stream and what it keeps. A test announces
 * steps with beginStep, hands over a miss or a usage error, and compares the written text, the
 * stored entries and the summary. The order of calls matters: a failure is placed at the step
 * begun last, while the lines it shows are ascribed to the latest step that was not begun as a
 * check.
 */
#include "sim_scenario_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using zelksim::ExpectationMiss;
using zelksim::ScenarioReport;
using Lines = std::vector<std::string>;

// Two lines begin with host and one with ulva, which lets the rows below tell the closest lines
// from the others.
const Lines kStep = {"host confirm registerModule", "ulva initialise", "host confirm connectModule"};

struct Told {
  const char* name;
  // Closest shows the lines most like the wanted one, EveryLine adds the whole step after them,
  // and Quiet writes nothing.
  ScenarioReport::Detail detail;
  ExpectationMiss miss;
  // The caller passes the step's lines in; the report is never given them through beginStep.
  Lines stepLines;
  std::string errors;  // what the report writes on the error stream
};

class FailedExpectation : public ::testing::TestWithParam<Told> {};

TEST_P(FailedExpectation, IsToldWithItsLocationAndTheStepsLines) {
  std::ostringstream errors;
  ScenarioReport report(errors, GetParam().detail);
  report.beginStep({"s.zsc", 4}, "host register connect", false);
  report.beginStep({"s.zsc", 5}, "expect x", true);
  report.countExpectation();
  report.beginStep({"s.zsc", 6}, "expect y", true);
  report.countExpectation();
  report.expectationFailed(GetParam().miss, GetParam().stepLines);

  EXPECT_EQ(errors.str(), GetParam().errors);
  // This holds for the Quiet row too: the failure is kept even though nothing is written.
  ASSERT_EQ(report.failures().size(), 1U);
  EXPECT_EQ(report.failures()[0].at.line, 6);
  EXPECT_EQ(report.failures()[0].message, "expected " + GetParam().miss.expected);
  // Counting an expectation and reporting its failure are separate calls, so the failed one is
  // among the two.
  EXPECT_EQ(report.summary(), "3 steps, 2 expectations, 1 failed");
}

const std::string kHeading = "s.zsc:6: expected the line: host confirm prepareModule\n";
// The fields are the words put after "expected", the lines to look for likenesses of, and the
// lines at fault, which are empty here.
const ExpectationMiss kPrepare{"the line: host confirm prepareModule", {"host confirm prepareModule"}, {}};

// Lines count as close when they begin with the same word as a wanted line: "host confirm
// prepareModule" brings up both host lines and leaves "ulva initialise" out, while "power connect"
// finds none. Lines at fault are shown in place of the closest ones. With two wanted lines the
// likenesses of the first come first, so ulva stands before the host lines although the step wrote
// a host line before it.
INSTANTIATE_TEST_SUITE_P(
    Report, FailedExpectation,
    ::testing::Values(
        Told{"Closest", ScenarioReport::Detail::Closest, kPrepare, kStep,
             kHeading + "  the step at s.zsc:4 (host register connect) wrote 3 lines; the closest:\n"
                        "    host confirm registerModule\n    host confirm connectModule\n"},
        Told{"EveryLine", ScenarioReport::Detail::EveryLine, kPrepare, kStep,
             kHeading + "  the step at s.zsc:4 (host register connect) wrote 3 lines; the closest:\n"
                        "    host confirm registerModule\n    host confirm connectModule\n"
                        "  every line of the step:\n"
                        "    host confirm registerModule\n    ulva initialise\n    host confirm connectModule\n"},
        Told{"Quiet", ScenarioReport::Detail::Quiet, kPrepare, kStep, ""},
        Told{"NoneAlike", ScenarioReport::Detail::Closest,
             ExpectationMiss{"the line: power connect", {"power connect"}, {}}, kStep,
             "s.zsc:6: expected the line: power connect\n"
             "  the step at s.zsc:4 (host register connect) wrote 3 lines; none begins with the same word\n"},
        Told{"EmptyStep",
             ScenarioReport::Detail::Closest,
             kPrepare,
             {},
             kHeading + "  the step at s.zsc:4 (host register connect) wrote 0 lines\n"},
        Told{"AtFault", ScenarioReport::Detail::Closest,
             ExpectationMiss{"no line starting with: ulva", {}, {"ulva initialise"}}, kStep,
             "s.zsc:6: expected no line starting with: ulva\n"
             "  the step at s.zsc:4 (host register connect) wrote 3 lines; at fault:\n    ulva initialise\n"},
        Told{"BothLinesOfABefore", ScenarioReport::Detail::Closest,
             ExpectationMiss{"the line: ulva x, and after it: host y", {"ulva x", "host y"}, {}}, kStep,
             "s.zsc:6: expected the line: ulva x, and after it: host y\n"
             "  the step at s.zsc:4 (host register connect) wrote 3 lines; the closest:\n"
             "    ulva initialise\n    host confirm registerModule\n    host confirm connectModule\n"}),
    [](const ::testing::TestParamInfo<Told>& param) { return std::string(param.param.name); });

TEST(ScenarioReport, ShowsTheFirstFiveOfManyAlikeLinesUnlessVerbose) {
  const Lines flood(8, "client A printer printerStatusChanged 1");
  const ExpectationMiss miss{"the line: client A printer printerStatusChanged 2",
                             {"client A printer printerStatusChanged 2"},
                             {}};
  std::ostringstream errors;
  ScenarioReport report(errors, ScenarioReport::Detail::Closest);
  // No check is begun after this step, so the failure and the lines are both placed at f.zsc:1.
  report.beginStep({"f.zsc", 1}, "engine event printerStatusChanged 1", false);
  report.expectationFailed(miss, flood);
  std::string expected =
      "f.zsc:1: expected the line: client A printer printerStatusChanged 2\n"
      "  the step at f.zsc:1 (engine event printerStatusChanged 1) wrote 8 lines; the closest:\n";
  // Five of the eight equal lines are listed, repeats included, and the other 8 - 5 = 3 are only
  // counted.
  for (int i = 0; i < 5; ++i) expected += "    client A printer printerStatusChanged 1\n";
  expected += "    ... and 3 lines more (-v shows them)\n";
  EXPECT_EQ(errors.str(), expected);
}

TEST(ScenarioReport, AnExpectationBeforeAnyStepSaysSo) {
  std::ostringstream errors;
  ScenarioReport report(errors, ScenarioReport::Detail::Closest);
  // The only step begun is itself a check, so there is no origin to name. This is told apart from
  // a step that ran and wrote 0 lines.
  report.beginStep({"f.zsc", 2}, "expect host confirm registerModule", true);
  report.expectationFailed(kPrepare, {});
  EXPECT_EQ(errors.str(), "f.zsc:2: expected the line: host confirm prepareModule\n  no step ran before it\n");
}

TEST(ScenarioReport, KeepsUsageErrorsApartFromFailures) {
  std::ostringstream errors;
  ScenarioReport report(errors, ScenarioReport::Detail::Closest);
  // A usage error is kept with its place but is neither a failure nor written to the stream by
  // this call.
  report.usageError({"f.zsc", 7}, "unknown command \"hots\"");
  EXPECT_TRUE(report.failures().empty());
  ASSERT_EQ(report.usageErrors().size(), 1U);
  EXPECT_EQ(zelksim::toString(report.usageErrors()[0].at), "f.zsc:7");
  EXPECT_EQ(errors.str(), "");
}

}  // namespace

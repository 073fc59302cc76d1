// What the expectation commands tell the scenario's report when they fail:
// the FILE:LINE of the expectation, what it expected, and the step's lines
// closest to it (or the lines at fault), as the runner hands them over.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sim_commands.h"
#include "sim_context.h"
#include "sim_scenario_report.h"
#include "sim_scenario_runner.h"

namespace {

using zelksim::Action;
using zelksim::CommandLine;
using zelksim::SimContext;

// One scenario that fails in exactly one expectation. The report is compared as a whole, so
// indentation, line ends and singular or plural forms in the expected text count.
struct Failing {
  const char* name;
  const char* scenario;
  const char* told;  // the report's text on the error stream
};

// Runs a scenario with the real control commands and a report, but without a host: "emit" supplies
// the step's lines, so a case decides exactly what an expectation gets to see.
class ExpectationReport : public ::testing::TestWithParam<Failing> {
protected:
  ExpectationReport() {
    registry.add({"emit", "emit TEXT", "Writes TEXT as a transcript line.", [](const CommandLine& command) {
                    const std::string text = command.rest();
                    // The text is captured by value because the action runs later, when the parsed
                    // command may be gone.
                    return Action([text](SimContext& simContext) { simContext.transcript().write(text); });
                  }});
    zelksim::registerControlCommands(registry);
    // Connects the expectation commands to the report; they reach it through the context they run
    // in.
    context.setReport(&report);
  }

  // Three separate streams: out takes the transcript, errors what the runner itself complains
  // about, and told the report. That way a test can require the report to be exact or empty
  // whatever the others hold.
  std::ostringstream out;
  std::ostringstream errors;
  std::ostringstream told;
  zelksim::Transcript transcript{out, zelksim::Transcript::Format::Text};
  SimContext context{transcript, nullptr};
  zelksim::CommandRegistry registry;
  zelksim::ScenarioReport report{told, zelksim::ScenarioReport::Detail::Closest};
  zelksim::ScenarioRunner runner{registry, context, [] {}, errors};
};

TEST_P(ExpectationReport, TellsWhereWhatAndTheClosestLines) {
  std::istringstream in(GetParam().scenario);
  // True even though an expectation fails: a failed expectation does not make run return false, it
  // shows in the report and as an expect-failed line in the transcript.
  EXPECT_TRUE(runner.run("t.zsc", in));
  EXPECT_EQ(told.str(), GetParam().told);
  EXPECT_EQ(report.failures().size(), 1U);
  EXPECT_NE(out.str().find("expect-failed"), std::string::npos);
}

// The heading tells how the lines were chosen. "The closest" are those that share the most leading
// words: for "a b 3" these are "a b 1" and "a b 2", not "a c", and for "d e" it is "d". "At fault"
// are lines that should not be there, and "found" are those counted when there were too few. In
// the case with a count, 2 lines go to the count and "a c" to the glob, so of 4 lines only "d" is
// left. Blank lines and earlier checks do not change which step is meant.
INSTANTIATE_TEST_SUITE_P(
    Commands, ExpectationReport,
    ::testing::Values(
        Failing{"Expect", "emit a b 1 ; emit a b 2 ; emit a c ; emit d\nexpect a b 3\n",
                "t.zsc:2: expected the line: a b 3\n"
                "  the step at t.zsc:1 (emit a b 1 ; emit a b 2 ; emit a c ; emit d) wrote 4 lines; the closest:\n"
                "    a b 1\n    a b 2\n"},
        Failing{"ExpectAfterOtherChecks", "emit a b 1 ; emit a b 2 ; emit a c ; emit d\nexpect d\n\nexpect a c 1\n",
                "t.zsc:4: expected the line: a c 1\n"
                "  the step at t.zsc:1 (emit a b 1 ; emit a b 2 ; emit a c ; emit d) wrote 4 lines; the closest:\n"
                "    a c\n"},
        Failing{"ExpectNot", "emit a b 1 ; emit a b 2 ; emit a c ; emit d\nexpect-not a b\n",
                "t.zsc:2: expected no line starting with: a b\n"
                "  the step at t.zsc:1 (emit a b 1 ; emit a b 2 ; emit a c ; emit d) wrote 4 lines; at fault:\n"
                "    a b 1\n    a b 2\n"},
        Failing{"ExpectMatch", "emit a b 1 ; emit a b 2 ; emit a c ; emit d\nexpect-match a b [3-9]\n",
                "t.zsc:2: expected a line matching: a b [3-9]\n"
                "  the step at t.zsc:1 (emit a b 1 ; emit a b 2 ; emit a c ; emit d) wrote 4 lines; the closest:\n"
                "    a b 1\n    a b 2\n"},
        Failing{"ExpectCount", "emit a b 1 ; emit a b 2 ; emit a c ; emit d\nexpect-count 3 a b\n",
                "t.zsc:2: expected 3 lines starting with: a b, found 2\n"
                "  the step at t.zsc:1 (emit a b 1 ; emit a b 2 ; emit a c ; emit d) wrote 4 lines; found:\n"
                "    a b 1\n    a b 2\n"},
        Failing{"ExpectCountTooMany", "emit a b 1 ; emit a b 2 ; emit a c ; emit d\nexpect-count 1 a b\n",
                "t.zsc:2: expected 1 line starting with: a b, found 2\n"
                "  the step at t.zsc:1 (emit a b 1 ; emit a b 2 ; emit a c ; emit d) wrote 4 lines; at fault:\n"
                "    a b 1\n    a b 2\n"},
        // A line delivered twice needs two expectations: one expect covers one of them.
        Failing{"NothingElseAfterADoubleDelivery",
                "emit a b ; emit a c ; emit a b\nexpect a b\nexpect a c\nexpect-nothing-else\n",
                "t.zsc:4: expected nothing else: 1 line that no expectation of the step covers\n"
                "  the step at t.zsc:1 (emit a b ; emit a c ; emit a b) wrote 3 lines; at fault:\n"
                "    a b\n"},
        Failing{"NothingElseOfASilentStep", "emit a b\nexpect-nothing-else\n",
                "t.zsc:2: expected nothing else: 1 line that no expectation of the step covers\n"
                "  the step at t.zsc:1 (emit a b) wrote 1 line; at fault:\n"
                "    a b\n"},
        Failing{
            "NothingElseBesidesACount",
            "emit a b 1 ; emit a b 2 ; emit a c ; emit d\nexpect-count 2 a b\nexpect-glob a ?\nexpect-nothing-else\n",
            "t.zsc:4: expected nothing else: 1 line that no expectation of the step covers\n"
            "  the step at t.zsc:1 (emit a b 1 ; emit a b 2 ; emit a c ; emit d) wrote 4 lines; at fault:\n"
            "    d\n"},
        Failing{"ExpectCountOfNone", "emit a b 1 ; emit a b 2 ; emit a c ; emit d\nexpect-count 1 d e\n",
                "t.zsc:2: expected 1 line starting with: d e, found 0\n"
                "  the step at t.zsc:1 (emit a b 1 ; emit a b 2 ; emit a c ; emit d) wrote 4 lines; the closest:\n"
                "    d\n"},
        Failing{"ExpectBefore", "emit a b 1 ; emit a b 2 ; emit a c ; emit d\nexpect-before d || a c\n",
                "t.zsc:2: expected the line: d, and after it: a c\n"
                "  the step at t.zsc:1 (emit a b 1 ; emit a b 2 ; emit a c ; emit d) wrote 4 lines; the closest:\n"
                "    d\n    a c\n"},
        Failing{"JoinedToItsStep", "emit a b 1 ; expect a b 2\n",
                "t.zsc:1: expected the line: a b 2\n"
                "  the step at t.zsc:1 (emit a b 1 ; expect a b 2) wrote 1 line; the closest:\n    a b 1\n"}),
    [](const ::testing::TestParamInfo<Failing>& param) { return std::string(param.param.name); });

// Every line covered once, whatever the order of the expectations: the
// pattern written first must not take the line the plain one needs.
TEST_F(ExpectationReport, NothingElseHoldsWhenEveryLineIsCoveredOnce) {
  // Five lines and four expectations: the count covers both "b", the glob "c 1", and "expect a x"
  // can take only "a x", so the pattern has to be given "a y". The "wait" then starts a step that
  // writes nothing, where expect-nothing-else holds without any other expectation.
  std::istringstream in(
      "emit a x ; emit a y ; emit b ; emit b ; emit c 1\n"
      "expect-match a .*\nexpect a x\nexpect-count 2 b\nexpect-glob c *\nexpect-nothing-else\n"
      "wait\nexpect-nothing-else\n");
  EXPECT_TRUE(runner.run("t.zsc", in));
  // Expectations that hold leave no trace in the report.
  EXPECT_EQ(told.str(), "");
  EXPECT_EQ(report.failures().size(), 0U);
}

// Shares the fixture of the parameter cases but has no parameter itself, so neither this test nor
// the fixture's constructor may call GetParam.
TEST_F(ExpectationReport, SaysOneExpectationAndOneStep) {
  std::istringstream in("emit a\nexpect a\n");
  EXPECT_TRUE(runner.run("t.zsc", in));
  // The line with the expectation counts as a step as well, which makes two.
  EXPECT_EQ(report.summary(), "2 steps, 1 expectation, 0 failed");
}

TEST_F(ExpectationReport, CountsStepsAndExpectationsThatHeld) {
  // Five lines give 4 steps, as the comment is none. The expectations are counted one by one, not
  // by line: two joined on the second line and one on the last make 3.
  std::istringstream in("emit a\nexpect a ; expect-not b\n# no step\nemit b\nexpect-count 1 b\n");
  EXPECT_TRUE(runner.run("t.zsc", in));
  EXPECT_EQ(report.summary(), "4 steps, 3 expectations, 0 failed");
  EXPECT_EQ(told.str(), "");
}

}  // namespace

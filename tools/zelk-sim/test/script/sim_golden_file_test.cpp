/*
 * Checks how a GoldenFile turns a scenario and the lines its run wrote into the same file with
 * expectations added. blessedRun is the common path: it runs the text with a real runner, whose
 * step observer hands the step records to the GoldenFile, and the tests then read blessed(),
 * added() and failedChecks(). The loose form adds what no check covers yet; the exact form also
 * minds how often a line came and closes a step with expect-nothing-else. The cases of both
 * blessing tables are run twice, the second time on their own result.
 */
#include "sim_golden_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim_commands.h"
#include "sim_context.h"
#include "sim_transcript.h"

namespace {

using zelksim::Action;
using zelksim::CommandLine;
using zelksim::GoldenFile;
using zelksim::SimContext;

// The control commands (the expectations) and "emit TEXT", which writes TEXT
// as a transcript line.
const zelksim::CommandRegistry& registry() {
  // Built once, on the first call, and shared by the tests from then on; it is const, so no test
  // can change the commands of another.
  static const zelksim::CommandRegistry commands = [] {
    zelksim::CommandRegistry r;
    r.add({"emit", "emit TEXT", "Writes TEXT as a transcript line.", [](const CommandLine& command) {
             const std::string text = command.rest();
             // Captured by value: the action outlives the parsed command it was prepared from.
             return Action([text](SimContext& context) { context.transcript().write(text); });
           }});
    zelksim::registerControlCommands(r);
    return r;
  }();
  return commands;
}

// Runs TEXT as a scenario file and gives what a blessing makes of it, with
// OTHER_RUNS as the lines of the file's further runs (exact form).
GoldenFile blessedRun(const std::string& text, GoldenFile::Form form = GoldenFile::Form::Loose,
                      const std::vector<GoldenFile::RunLines>& otherRuns = {}) {
  std::ostringstream out;
  std::ostringstream errors;
  zelksim::Transcript transcript(out, zelksim::Transcript::Format::Text);
  SimContext context(transcript, nullptr);
  zelksim::ScenarioRunner runner(
      registry(), context, [] {}, errors);
  GoldenFile golden(text, form);
  // The further runs are added before the scenario runs, so they are known when its steps are
  // recorded.
  for (const GoldenFile::RunLines& run : otherRuns) golden.addRun(run);
  // Must be set before run, or no step would be recorded. The observer holds a reference to the
  // local golden and is not used after run returns.
  runner.setStepObserver([&golden](const zelksim::ScenarioRunner::StepRecord& step) { golden.record(step); });
  std::istringstream in(text);
  // Holds for files with failing checks too; those are told by failedChecks, so a false here means
  // that the scenario itself did not run.
  EXPECT_TRUE(runner.run("test.zsc", in)) << errors.str();
  return golden;
}

// Both texts are whole files, with their line ends. The loose and the exact table share this type.
struct BlessCase {
  const char* name;
  const char* file;
  const char* blessed;
};

class Blessing : public ::testing::TestWithParam<BlessCase> {};

TEST_P(Blessing, AddsTheExpectationsTheRunCallsFor) {
  const GoldenFile golden = blessedRun(GetParam().file);
  EXPECT_EQ(golden.blessed(), GetParam().blessed);
  EXPECT_TRUE(golden.failedChecks().empty());
}

// Blessing must settle after one pass: on its own output it finds no failing check, adds nothing
// and returns the same text.
TEST_P(Blessing, GivesAFileThatHoldsAndNeedsNoMore) {
  const std::string blessed = blessedRun(GetParam().file).blessed();
  const GoldenFile again = blessedRun(blessed);
  EXPECT_TRUE(again.failedChecks().empty());
  EXPECT_EQ(again.added(), 0);
  EXPECT_EQ(again.blessed(), blessed);
}

// In the loose form one expectation covers every line it matches: "a" written twice is expected
// once, the pattern "x \d" covers "x 1" and "x 2", and expect-before covers both lines it names,
// so only the line left over is added. An expectation joined to its step by ";" is taken as part
// of the step and does not count as covering, hence the second "expect a". Added lines take over
// the indentation and the line end of the step, and a file without a last line end stays without
// one.
const BlessCase kBlessCases[] = {
    {"OneLine", "emit a\n", "emit a\nexpect a\n"},
    {"StepWithoutLines", "wait\nemit a\n", "wait\nemit a\nexpect a\n"},
    {"CommentsBlankLinesAndExistingExpectationsStay", "# first\nemit a ; emit b\nexpect a\n\n# then\nemit c\n",
     "# first\nemit a ; emit b\nexpect a\nexpect b\n\n# then\nemit c\nexpect c\n"},
    {"NewExpectationsAfterTheLastCheckOfTheStep", "emit a ; emit b\nexpect-not c\n# between\nexpect b\n\nemit c\n",
     "emit a ; emit b\nexpect-not c\n# between\nexpect b\nexpect a\n\nemit c\nexpect c\n"},
    {"LineWrittenTwiceIsExpectedOnce", "emit a ; emit b ; emit a\n", "emit a ; emit b ; emit a\nexpect a\nexpect b\n"},
    {"PatternExpectsEveryLineItMatches", "emit x 1 ; emit y ; emit x 2\nexpect-match x \\d\n",
     "emit x 1 ; emit y ; emit x 2\nexpect-match x \\d\nexpect y\n"},
    {"CountOfOneExpectsItsLine", "emit p 1 ; emit q\nexpect-count 1 p\n",
     "emit p 1 ; emit q\nexpect-count 1 p\nexpect q\n"},
    {"CountExpectsEveryLineItCounts", "emit p 1 ; emit q ; emit p 2\nexpect-count 2 p\n",
     "emit p 1 ; emit q ; emit p 2\nexpect-count 2 p\nexpect q\n"},
    {"OrderExpectsBothItsLines", "emit a ; emit b ; emit c\nexpect-before a || c\n",
     "emit a ; emit b ; emit c\nexpect-before a || c\nexpect b\n"},
    {"ExpectationJoinedToAStepIsPartOfIt", "emit a ; expect a\n", "emit a ; expect a\nexpect a\n"},
    {"IndentationAndLineEndsOfTheStep", "  emit a\r\n\temit b\n", "  emit a\r\n  expect a\r\n\temit b\n\texpect b\n"},
    {"LastLineWithoutLineEnd", "emit a", "emit a\nexpect a"},
    {"RandomValuesAsPatterns", "emit c A sessionid x {data1=5,data2=-6,data3=7,data4=8}\n",
     "emit c A sessionid x {data1=5,data2=-6,data3=7,data4=8}\n"
     "expect-match c A sessionid x \\{data1=-?\\d+,data2=-?\\d+,data3=-?\\d+,data4=-?\\d+\\}\n"},
    {"CheckBeforeTheFirstStepIsLeftAlone", "expect-not a\nemit a\n", "expect-not a\nemit a\nexpect a\n"},
};

INSTANTIATE_TEST_SUITE_P(GoldenFile, Blessing, ::testing::ValuesIn(kBlessCases),
                         [](const ::testing::TestParamInfo<BlessCase>& param) {
                           return std::string(param.param.name);
                         });

// A suite of its own, so that the exact table can run through the same two checks with the other
// form.
class ExactBlessing : public ::testing::TestWithParam<BlessCase> {};

TEST_P(ExactBlessing, ExpectsEveryLineAsOftenAsItCameAndNothingElse) {
  const GoldenFile golden = blessedRun(GetParam().file, GoldenFile::Form::Exact);
  EXPECT_EQ(golden.blessed(), GetParam().blessed);
  EXPECT_TRUE(golden.failedChecks().empty());
}

TEST_P(ExactBlessing, GivesAFileThatHoldsAndNeedsNoMore) {
  const std::string blessed = blessedRun(GetParam().file, GoldenFile::Form::Exact).blessed();
  const GoldenFile again = blessedRun(blessed, GoldenFile::Form::Exact);
  EXPECT_TRUE(again.failedChecks().empty());
  EXPECT_EQ(again.added(), 0);
  EXPECT_EQ(again.blessed(), blessed);
}

// Here an expectation covers a single line. With "a", "b", "b" written and "expect b" present, "a"
// and one "b" are left to add. Equal lines become a count only where no other line starts the same
// way: with "a b" among them a count of "a" would give 3, not 2. Lines that differ only in random
// values give the same pattern, written once for each line. A step without output still gets
// expect-nothing-else, so that later output in it fails.
const BlessCase kExactCases[] = {
    {"OneLine", "emit a\n", "emit a\nexpect a\nexpect-nothing-else\n"},
    {"SilentStep", "wait\nemit a\n", "wait\nexpect-nothing-else\nemit a\nexpect a\nexpect-nothing-else\n"},
    {"LineWrittenTwiceIsCounted", "emit a ; emit b ; emit a\n",
     "emit a ; emit b ; emit a\nexpect-count 2 a\nexpect b\nexpect-nothing-else\n"},
    // A count of "a" would count "a b" as well.
    {"LineThatStartsAnotherIsExpectedAsOftenAsItCame", "emit a ; emit a b ; emit a\n",
     "emit a ; emit a b ; emit a\nexpect a\nexpect a\nexpect a b\nexpect-nothing-else\n"},
    {"ExistingExpectationsCoverTheirLines", "emit a ; emit b ; emit b\nexpect b\n\nemit c\n",
     "emit a ; emit b ; emit b\nexpect b\nexpect a\nexpect b\nexpect-nothing-else\n\nemit c\nexpect c\n"
     "expect-nothing-else\n"},
    {"AStepEndedExactlyGetsNoSecondEnd", "emit a\nexpect a\nexpect-nothing-else\n",
     "emit a\nexpect a\nexpect-nothing-else\n"},
    {"RandomValuesAsPatterns", "emit x {data1=5,data2=-6,data3=7,data4=8} ; emit x {data1=1,data2=2,data3=3,data4=4}\n",
     "emit x {data1=5,data2=-6,data3=7,data4=8} ; emit x {data1=1,data2=2,data3=3,data4=4}\n"
     "expect-match x \\{data1=-?\\d+,data2=-?\\d+,data3=-?\\d+,data4=-?\\d+\\}\n"
     "expect-match x \\{data1=-?\\d+,data2=-?\\d+,data3=-?\\d+,data4=-?\\d+\\}\nexpect-nothing-else\n"},
};

INSTANTIATE_TEST_SUITE_P(GoldenFile, ExactBlessing, ::testing::ValuesIn(kExactCases),
                         [](const ::testing::TestParamInfo<BlessCase>& param) {
                           return std::string(param.param.name);
                         });

// A freshly blessed file fails a run that delivers its line twice.
TEST(GoldenFile, ExactFileFailsADoubleDelivery) {
  const std::string blessed = blessedRun("emit a\n", GoldenFile::Form::Exact).blessed();
  std::string doubled = blessed;
  // Replaces the 6 characters of "emit a" at the start; the expectations below stay as blessed and
  // keep their line numbers.
  doubled.replace(0, 6, "emit a ; emit a");
  EXPECT_EQ(blessedRun(doubled, GoldenFile::Form::Exact).failedChecks(), std::vector<int>{3});
}

// Where the runs differ, only what every run wrote is expected and the step
// is left open, with the comment that says why; blessing again adds nothing.
TEST(GoldenFile, StepWhoseRunsDifferedKeepsWhatEveryRunWrote) {
  const std::string file = "emit a ; emit b ; emit b\nemit c\n";
  const std::vector<GoldenFile::RunLines> others = {{{1, {"b", "a"}}, {2, {"c"}}}};
  const std::string blessed = blessedRun(file, GoldenFile::Form::Exact, others).blessed();
  EXPECT_EQ(blessed, "emit a ; emit b ; emit b\n" + std::string(GoldenFile::kRunsDifferedComment) +
                         "\nexpect a\nexpect b\nemit c\nexpect c\nexpect-nothing-else\n");
  // The blessed file's steps are at lines 1 and 5.
  const GoldenFile again = blessedRun(blessed, GoldenFile::Form::Exact, {{{1, {"b", "a"}}, {5, {"c"}}}});
  EXPECT_TRUE(again.failedChecks().empty());
  EXPECT_EQ(again.blessed(), blessed);
}

TEST(GoldenFile, ValuesThatVaryBetweenRunsAreNoDifference) {
  const std::string file = "emit x {data1=5,data2=6,data3=7,data4=8}\n";
  // Other numbers than in the file, but both lines lead to the same pattern, so the runs count as
  // equal and the step is closed instead of left open.
  const std::vector<GoldenFile::RunLines> others = {{{1, {"x {data1=1,data2=2,data3=3,data4=4}"}}}};
  EXPECT_EQ(blessedRun(file, GoldenFile::Form::Exact, others).blessed(),
            file + "expect-match x \\{data1=-?\\d+,data2=-?\\d+,data3=-?\\d+,data4=-?\\d+\\}\nexpect-nothing-else\n");
}

TEST(GoldenFile, NamesTheChecksThatDidNotHold) {
  const GoldenFile golden = blessedRun("emit a\nexpect a\nexpect b\nemit c\nexpect-not c\nemit d ; expect e\n");
  // The numbers are lines of the file: "expect b" on 3, "expect-not c" on 5, and on 6 the check
  // joined to its own step.
  EXPECT_EQ(golden.failedChecks(), (std::vector<int>{3, 5, 6}));
}

struct ExpectationCase {
  const char* line;
  const char* expectation;
};

// The cases have no names, so a failing one is shown by its transcript line.
std::ostream& operator<<(std::ostream& out, const ExpectationCase& expectationCase) {
  return out << expectationCase.line;
}

class Expectation : public ::testing::TestWithParam<ExpectationCase> {};

// Each expectation is also a line the simulator accepts, holding on its
// transcript line and on no other step.
TEST_P(Expectation, IsWrittenSoThatItHoldsOnItsLine) {
  const std::string expectation = GoldenFile::expectationFor(GetParam().line);
  EXPECT_EQ(expectation, GetParam().expectation);

  const std::vector<std::string> commands = zelksim::ScenarioParser::splitCommands(expectation);
  // The expectation must survive the parser as one command. This is why a ";" in the line is
  // written as \x3b: as a plain character it would split the command in two.
  ASSERT_EQ(commands.size(), 1u);
  const CommandLine command(commands.front());
  const Action check = registry().find(command.name())->prepare(command);
  // Runs the prepared check against a single line, without a scenario; the second call makes sure
  // that a pattern is not so wide that it holds on anything.
  EXPECT_TRUE(GoldenFile::hold({check}, {GetParam().line}));
  EXPECT_FALSE(GoldenFile::hold({check}, {"something else"}));
}

// A line becomes a pattern only where it must. Four data fields do, three do not; a UUID does, but
// not with one more digit behind it. In a pattern the special characters are escaped, while the
// plain form keeps "(a.b)*" as it is. Mangled names are reduced to their innermost name by the
// length before it, as in 27 for ZelkSessionIdentifierServer. Without the leading N or the closing
// E, or with a length of 99 where two characters follow, the text stays as written. Blanks at
// either end become \x20.
const ExpectationCase kExpectationCases[] = {
    {"host confirm registerModule", "expect host confirm registerModule"},
    {"setting \"method:/printer.billingcounter#TOTAL\" \"1\"",
     "expect setting \"method:/printer.billingcounter#TOTAL\" \"1\""},
    {"client A printer x {state=6,warmUpTime=0} [on engine]",
     "expect client A printer x {state=6,warmUpTime=0} [on engine]"},
    {"client A sessionid engineSessionIdentifierChanged {data1=-1,data2=22,data3=333,data4=-4444}",
     "expect-match client A sessionid engineSessionIdentifierChanged "
     "\\{data1=-?\\d+,data2=-?\\d+,data3=-?\\d+,data4=-?\\d+\\}"},
    {"trace 2 S::update \"8737760b-fea0-4005-868b-4b32c722d05a\"",
     "expect-match trace 2 S::update \"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\""},
    {"x {data1=1,data2=2,data3=3} (a.b)*", "expect x {data1=1,data2=2,data3=3} (a.b)*"},
    {"x 8737760b-fea0-4005-868b-4b32c722d05a0", "expect x 8737760b-fea0-4005-868b-4b32c722d05a0"},
    {"x {data1=1,data2=2,data3=3,data4=4}.[y] ; #z",
     "expect-match x \\{data1=-?\\d+,data2=-?\\d+,data3=-?\\d+,data4=-?\\d+\\}\\.\\[y\\] \\x3b \\x23z"},
    {"a ; b", "expect-match a \\x3b b"},
    {"power register \"PN4zelk27ZelkSessionIdentifierServerE\" <L>",
     "expect-match power register \"[^\"]*ZelkSessionIdentifierServer[^\"]*\" <L>"},
    {"power register \"N4zelk1AE\" \"N4zelk\" \"NE\" \"P4zelk1AE\"",
     "expect-match power register \"[^\"]*A[^\"]*\" \"N4zelk\" \"NE\" \"P4zelk1AE\""},
    {"power register \"N99AE\"", "expect power register \"N99AE\""},
    {" blanks at both ends ", "expect-match \\x20blanks at both ends\\x20"},
};

INSTANTIATE_TEST_SUITE_P(GoldenFile, Expectation, ::testing::ValuesIn(kExpectationCases));

}  // namespace

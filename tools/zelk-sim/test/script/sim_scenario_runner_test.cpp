/*
 * Drives ScenarioRunner through whole scripts and checks what it leaves behind: the transcript,
 * the error stream, the number of waits and its return value. A scenario file is parsed completely
 * first and then run step by step, where a step is one line with its commands; each step is
 * echoed, run and waited for. Failed checks are recorded in the shared SimContext and in the
 * transcript, while usage errors go to the error stream and make the run return false. The later
 * tests feed the same runner through the interactive prompt, which reads on after a mistake. The
 * fixtures build on one another, and tables of cases cover bad lines, checks, prompt sessions and
 * help.
 */
#include "sim_scenario_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pell/contract.h"
#include "sim_commands.h"
#include "sim_stream_line_reader.h"
#include "sim_usage_error.h"
#include "simcore/notation.h"
#include "simcore/work_tracker.h"

namespace {

using zelksim::Action;
using zelksim::CommandLine;
using zelksim::SimContext;

// A runner over a few test commands and the real control commands, writing
// the transcript into a string.
class Runner : public ::testing::Test {
protected:
  // The runner member is already constructed when this body runs, with the registry still empty.
  // It has to look commands up at the time of use, which also lets a test add a command of its own
  // later. Each handler works in two stages: it reads its arguments while the line is prepared and
  // returns an Action that does the work when the step runs.
  Runner() {
    // The text is taken out of the command line and captured by value, so the Action needs nothing
    // from the CommandLine when it runs later.
    registry.add({"emit", "emit TEXT", "Writes TEXT as a transcript line.", [](const CommandLine& command) {
                    const std::string text = command.rest();
                    return Action([text](SimContext& simContext) { simContext.transcript().write(text); });
                  }});
    // The number is read outside the Action. A bad one is therefore found while the file is
    // prepared, before any step has run, and calls shows exactly which commands were executed.
    registry.add({"log", "log N", "Notes N.", [this](const CommandLine& command) {
                    const int n = command.integer(0, "a number");
                    return Action([this, n](SimContext&) { calls.push_back(n); });
                  }});
    registry.add({"raise", "raise TEXT", "Throws.", [](const CommandLine& command) {
                    const std::string text = command.rest();
                    return Action([text](SimContext&) -> void { throw std::runtime_error(text); });
                  }});
    registry.add({"violate", "violate", "Fails a contract.", [](const CommandLine&) {
                    return Action([](SimContext&) -> void { throw ContractViolation("pre-condition failure: x"); });
                  }});
    // Throws from inside the Action, unlike a bad argument of log, so that the tests can tell a
    // usage error found at run time from one found during preparation.
    registry.add({"misuse", "misuse", "A usage error found while running.", [](const CommandLine&) {
                    return Action([](SimContext&) -> void { throw zelksim::UsageError("misuse: no such handle"); });
                  }});
    zelksim::registerControlCommands(registry);
  }

  // The name test.zsc is what error messages start with. The result tells about usage errors and
  // time limits only: a failed expect still returns true and has to be looked up with
  // context.expectFailed().
  bool runText(const std::string& text) {
    std::istringstream in(text);
    return runner.run("test.zsc", in);
  }

  // The order of these members matters. The transcript writes to out, the context uses the
  // transcript, and the runner uses the registry, the context, errors and, through its callback,
  // waits. Members are constructed from top to bottom and destroyed in reverse, so what is used
  // has to stand above its user.
  std::ostringstream out;
  std::ostringstream errors;
  zelksim::Transcript transcript{out, zelksim::Transcript::Format::Text};
  SimContext context{transcript, nullptr};
  zelksim::CommandRegistry registry;
  int waits = 0;
  std::vector<int> calls;
  // The callback takes the place of the wait after a step and merely counts, so waits equals the
  // number of times the runner waited.
  zelksim::ScenarioRunner runner{registry, context, [this] { ++waits; }, errors};
};

TEST_F(Runner, EchoesEachStepAndWaitsOnceAfterIt) {
  // Blank lines, lines of blanks and comment lines, indented or not, are neither echoed nor waited
  // for. The last line ends in a carriage return and a line feed, and neither may reach the text
  // that emit writes.
  EXPECT_TRUE(runText("emit a\n\n   \n# a comment\n  # another\nemit b ; emit c\r\n"));

  EXPECT_EQ(out.str(), "> emit a\na\n> emit b ; emit c\nb\nc\n");
  // Two and not three: the wait belongs to the step, so the two commands of the second step share
  // one.
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(errors.str(), "");
}

TEST_F(Runner, RunsTheCommandsOfALineInOrder) {
  EXPECT_TRUE(runText("log 1 ; log 2 ; log 3\nlog 4\n"));
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
}

// The whole file is prepared before its first line runs.
TEST_F(Runner, FileWithLinesThatDoNotParseRunsNothingAndReportsEachOfThem) {
  EXPECT_FALSE(runText("log 1\nlog 2 ; log x\nlog 3\nhots up\n# log y\nlog 4 # log z\nwait 1\n"));

  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(out.str(), "");
  // The list of commands is sorted and mixes those of the fixture with the control commands.
  // Adding a control command changes this text, and perhaps the shortened one in kBadLines.
  EXPECT_EQ(errors.str(),
            "test.zsc:2: log: a number (a 32-bit integer) expected, got x\n"
            "test.zsc:4: unknown command \"hots\"; expected one of: contracts, emit, expect, expect-before, "
            "expect-count, expect-count-glob, expect-glob, expect-match, expect-not, expect-not-after, "
            "expect-nothing-else, log, misuse, raise, trace, violate, wait\n"
            "test.zsc:7: wait: expected wait\n");
}

TEST_F(Runner, TellsTheContextWhereEachStepWasWritten) {
  std::vector<std::string> places;
  // The place is read inside the Action because the context describes the step that is running.
  // During preparation no step is.
  registry.add({"where", "where", "Notes the step's place.", [&places](const CommandLine&) {
                  return Action([&places](SimContext& simContext) {
                    places.push_back(simContext.stepSource() + ":" + std::to_string(simContext.stepLine()));
                  });
                }});
  std::istringstream in("\xEF\xBB\xBFwhere\r\n\r\n# where\r\nlog 1 ; where\r\n");

  EXPECT_TRUE(runner.run("a.zsc", in));
  EXPECT_EQ(places, (std::vector<std::string>{"a.zsc:1", "a.zsc:4"}));
  EXPECT_EQ(out.str(), "> where\n> log 1 ; where\n");
}

TEST_F(Runner, CheckingALinePreparesItsCommandsAndRunsNone) {
  runner.checkLine("log 1 ; log 2");
  runner.checkLine("# log x");
  runner.checkLine("   ");
  // checkLine lets the UsageError out to its caller, whereas run catches it, reports it with file
  // and line, and returns false.
  EXPECT_THROW(runner.checkLine("log 1 ; log x"), zelksim::UsageError);
  EXPECT_THROW(runner.checkLine("hots up"), zelksim::UsageError);

  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(out.str(), "");
}

struct BadLine {
  const char* line;
  const char* message;  // the start of what is reported after "test.zsc:1: "
};

// GoogleTest prints a parameter with this operator when a case fails. Without it the struct would
// be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const BadLine& bad) { return out << bad.line; }

// Takes WithParamInterface rather than TestWithParam, because Runner already derives from
// ::testing::Test and a second copy of that base would clash.
class RunnerBadLine : public Runner, public ::testing::WithParamInterface<BadLine> {};

TEST_P(RunnerBadLine, IsReportedWithFileLineAndWhatWasExpected) {
  EXPECT_FALSE(runText(GetParam().line));
  const std::string expected = std::string("test.zsc:1: ") + GetParam().message;
  // Compares just as much of the output as the table gives. That lets a row stop early, for
  // instance after the ( that precedes the regular expression library's own wording, which differs
  // between implementations.
  EXPECT_EQ(errors.str().substr(0, expected.size()), expected) << errors.str();
  EXPECT_EQ(out.str(), "");
}

// Two limits apply to integers: -2147483649 is read as a number and then refused by the 32-bit
// check, while -9223372036854775809 already fails in the notation as out of range. Counts are
// stricter, as a quoted "2" is refused even though it holds a digit. The || of the two-part checks
// needs blanks around it, so a||b is one word and the second part is missing. The regular
// expression and glob rows show that patterns are compiled during preparation, since nothing has
// been echoed.
const BadLine kBadLines[] = {
    {"hots up",
     "unknown command \"hots\"; expected one of: contracts, emit, expect, expect-before, expect-count, "
     "expect-count-glob, expect-glob, expect-match, expect-not, expect-not-after, expect-nothing-else,"},
    {"log 1 ;  ; log 2", "a command expected around \";\""},
    {" ; log 1", "a command expected around \";\""},
    {"log \"1", "log: unterminated text"},
    {"\"log 1", "unterminated \"log 1 (a quoted text needs its closing \")"},
    {"log [1,", "log: unterminated list"},
    {"log", "log: a number expected"},
    {"trace x", "trace: a trace level (a 32-bit integer) expected, got x"},
    {"log -2147483649", "log: a number (a 32-bit integer) expected, got -2147483649"},
    {"log 2147483648", "log: a number (a 32-bit integer) expected, got 2147483648"},
    {"log -9223372036854775809", "log: a number expected: integer out of range: -9223372036854775809"},
    {"trace -1", "trace: a trace level of 0 or more expected"},
    {"trace 1 2", "trace: expected trace N"},
    {"contracts maybe", "contracts: on or off expected, got maybe"},
    {"wait 3", "wait: expected wait"},
    {"expect", "expect: the expected transcript line expected"},
    {"expect-not   ", "expect-not: the prefix of the unexpected transcript line expected"},
    {"expect-match", "expect-match: a regular expression expected"},
    {"expect-match host (confirm", "expect-match: not a valid regular expression: host (confirm ("},
    {"expect-match [a", "expect-match: not a valid regular expression: [a ("},
    {"expect-match a{2,1}", "expect-match: not a valid regular expression: a{2,1} ("},
    {"expect-match a\\2222222222222222222", "expect-match: not a valid regular expression: a\\2222222222222222222 ("},
    {"expect-match a{1,99999999999999999999}",
     "expect-match: not a valid regular expression: a{1,99999999999999999999} ("},
    {"expect-count", "expect-count: expected expect-count N PREFIX"},
    {"expect-count 2", "expect-count: expected expect-count N PREFIX"},
    {"expect-count client A", "expect-count: a count of 0 or more expected, got client"},
    {"expect-count -1 client A", "expect-count: a count of 0 or more expected, got -1"},
    {"expect-count 2147483648 client A", "expect-count: a count of 0 or more expected, got 2147483648"},
    {"expect-count \"2\" client A", "expect-count: a count of 0 or more expected, got \"2\""},
    {"expect-glob", "expect-glob: a glob pattern expected"},
    {"expect-glob a [b", "expect-glob: not a valid glob pattern: a [b (a [ without its ]; write \\[ for a [)"},
    {"expect-glob a\\", "expect-glob: not a valid glob pattern: a\\ (a \\ ends the pattern"},
    {"expect-count-glob 2", "expect-count-glob: expected expect-count-glob N PATTERN"},
    {"expect-count-glob x a*", "expect-count-glob: a count of 0 or more expected, got x"},
    {"expect-count-glob 1 [a", "expect-count-glob: not a valid glob pattern: [a ("},
    {"expect-before a", "expect-before: expected expect-before LINE_A || LINE_B"},
    {"expect-before a ||", "expect-before: expected expect-before LINE_A || LINE_B"},
    {"expect-before || b", "expect-before: expected expect-before LINE_A || LINE_B"},
    {"expect-before a||b", "expect-before: expected expect-before LINE_A || LINE_B"},
    {"expect-not-after a", "expect-not-after: expected expect-not-after LINE || PREFIX"},
    {"expect-not-after || b", "expect-not-after: expected expect-not-after LINE || PREFIX"},
    {"log "
     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
     "]]]]]]]]]]]]]]]]]]",
     "log: a number expected: lists and records nested deeper than 64 levels"},
};

INSTANTIATE_TEST_SUITE_P(Lines, RunnerBadLine, ::testing::ValuesIn(kBadLines));

TEST_F(Runner, ReadsIntegersUpToTheEndsOfTheir32BitRange) {
  EXPECT_TRUE(runText("log -2147483648 ; log 2147483647 ; log -0\n")) << errors.str();
  // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit an
  // int, so a minus in front of it would apply to a wider type.
  EXPECT_EQ(calls, (std::vector<int>{-2147483647 - 1, 2147483647, 0}));
}

TEST_F(Runner, UsageErrorWhileRunningEndsTheLineAfterWaiting) {
  // The line parses, so it is echoed and log 1 runs. The error then drops log 2 and the rest of
  // the file, but the wait still takes place for the work that log 1 may have started.
  EXPECT_FALSE(runText("log 1 ; misuse ; log 2\nlog 3\n"));

  EXPECT_EQ(calls, std::vector<int>{1});
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(out.str(), "> log 1 ; misuse ; log 2\n");
  EXPECT_EQ(errors.str(), "test.zsc:1: misuse: no such handle\n");
}

// The retry runs at once, echoed and waited for like a step of the same
// line, and is not asked about again.
TEST_F(Runner, RunsTheRetryOfAStepAtOnceAfterIt) {
  std::vector<int> asked;
  // The callback is asked after each step and answers with a line to run, or with an empty text
  // for no retry.
  runner.setStepRetry([&asked](const zelksim::ScenarioStep& step) {
    asked.push_back(step.line);
    return step.line == 2 ? "log 5 ; emit again" : "";
  });

  EXPECT_TRUE(runText("log 1\nlog 2 ; emit two\nlog 3\n"));

  EXPECT_EQ(calls, (std::vector<int>{1, 2, 5, 3}));
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(waits, 4);
  EXPECT_EQ(out.str(), "> log 1\n> log 2 ; emit two\ntwo\n> log 5 ; emit again\nagain\n> log 3\n");
}

TEST_F(Runner, ExceptionEscapingACommandIsAnErrorLineAndTheLineGoesOn) {
  // An ordinary exception is an outcome of the scenario and not a mistake in the script, so the
  // run returns true. The quotes inside the message are escaped because the error line writes it
  // as a quoted text.
  EXPECT_TRUE(runText("raise engine \"down\" ; emit after\n"));
  EXPECT_EQ(out.str(), "> raise engine \"down\" ; emit after\nerror \"engine \\\"down\\\"\"\nafter\n");
}

TEST_F(Runner, ContractViolationAbandonsItsCommandSilently) {
  // The violated command writes no line through the runner and does not stop the next command of
  // its step. The run still counts as successful.
  EXPECT_TRUE(runText("violate ; emit after\n"));
  EXPECT_EQ(out.str(), "> violate ; emit after\nafter\n");
}

TEST_F(Runner, KeepsQuotedSeparatorsInsideTheirCommand) {
  // An escaped quote does not close the text, so the ; in "c \" ; d" is still inside it.
  EXPECT_EQ(zelksim::ScenarioParser::splitCommands(R"(emit "a ; b" ; emit "c \" ; d")"),
            (std::vector<std::string>{R"(emit "a ; b")", R"(emit "c \" ; d")"}));
  // A semicolon separates commands when it has blanks on both sides. Neither a;b nor the ;c with a
  // blank on one side qualifies, so the line stays one command.
  EXPECT_EQ(zelksim::ScenarioParser::splitCommands("emit a;b ;c"), std::vector<std::string>{"emit a;b ;c"});
}

// ---- expect and expect-not ------------------------------------------------------

TEST_F(Runner, ExpectLooksAtTheLastStepThatIsNoCheck) {
  // Lines made up of checks do not replace the step being looked at. Both later expect b lines
  // still see the output of emit b, and expect-not a holds because a was written by the step
  // before that.
  EXPECT_TRUE(runText("emit a\nemit b\nexpect b\nexpect-not a\nexpect b ; expect-not c\nexpect b\n"));

  EXPECT_FALSE(context.expectFailed());
  EXPECT_EQ(out.str(), "> emit a\na\n> emit b\nb\n> expect b\n> expect-not a\n> expect b ; expect-not c\n> expect b\n");
}

TEST_F(Runner, FailedExpectWritesItsLineAndTheScenarioGoesOn) {
  // The expect-failed line does not become output of the step under test: expect a still finds a
  // after the failure. The flag in the context stays set although later checks hold.
  EXPECT_TRUE(runText("emit a\nexpect b\nexpect a\nexpect-not a\nemit after\n"));

  EXPECT_TRUE(context.expectFailed());
  EXPECT_EQ(out.str(),
            "> emit a\na\n> expect b\nexpect-failed \"expect b\"\n> expect a\n> expect-not a\n"
            "expect-failed \"expect-not a\"\n> emit after\nafter\n");
}

TEST_F(Runner, ExpectComparesWholeLinesAndExpectNotPrefixes) {
  // The output begins with the expected text but has more after it. That is too little for expect,
  // which wants the whole line, and already enough to make expect-not fail.
  EXPECT_TRUE(
      runText("emit client A printer x {state=6}\n"
              "expect client A printer x\n"
              "expect-not client A printer x {state=\n"));
  EXPECT_EQ(out.str(),
            "> emit client A printer x {state=6}\nclient A printer x {state=6}\n"
            "> expect client A printer x\nexpect-failed \"expect client A printer x\"\n"
            "> expect-not client A printer x {state=\nexpect-failed \"expect-not client A printer x {state=\"\n");
}

// One check against the output of one step: whether it holds.
struct Check {
  const char* output;  // the step's lines, separated by '~'
  const char* check;   // the check command
  bool holds;
};

std::ostream& operator<<(std::ostream& out, const Check& check) {
  return out << "[" << check.output << "] " << check.check;
}

class RunnerCheck : public Runner, public ::testing::WithParamInterface<Check> {};

TEST_P(RunnerCheck, HoldsOrFailsWithItsLine) {
  std::string script;
  std::string step = GetParam().output;
  // Turns the short form into commands of one step: a~b becomes emit a ; emit b. The search
  // resumes at the start of the inserted text, which ends because that text contains no ~.
  for (size_t at = 0; (at = step.find('~', at)) != std::string::npos;) step.replace(at, 1, " ; emit ");
  script = "emit " + step + "\n" + GetParam().check + "\n";

  // True is expected for failing checks too, as false would mean that the check itself was refused
  // as wrongly written.
  EXPECT_TRUE(runText(script)) << errors.str();

  EXPECT_EQ(context.expectFailed(), !GetParam().holds) << out.str();
  // The failed line quotes the whole check command, so quotes and backslashes in a pattern appear
  // escaped. Flag and line are tested separately, in both directions, so neither can be set
  // without the other.
  const std::string failedLine = "expect-failed " + simcore::formatText(GetParam().check) + "\n";
  const bool written = out.str().find(failedLine) != std::string::npos;
  EXPECT_EQ(written, !GetParam().holds) << out.str();
}

// The two-part checks split at the first ||: x || y || z means the line x and then y || z. They
// treat a missing line differently, as expect-before fails without both lines while
// expect-not-after holds when its first line never came. One line cannot serve as both parts, so b
// || b fails on a single b. For expect-not-after the first occurrence counts, hence a~c~a~b 2
// fails. In a glob, ? stands for one character, \[ is a plain bracket, and braces have no special
// meaning.
const Check kChecks[] = {
    // expect-match: a line matches as a whole, not a part of it
    {"host confirm prepareModule", "expect-match host confirm \\w+Module", true},
    {"host confirm prepareModule", "expect-match host confirm", false},
    {"host confirm prepareModule", "expect-match confirm \\w+Module", false},
    {"x~host confirm prepareModule~y", "expect-match .*prepare.*", true},
    {"client A sessionid engineSessionIdentifierChanged {data1=12,data2=-3,data3=0,data4=77}",
     "expect-match client A sessionid engineSessionIdentifierChanged \\{data1=-?\\d+,data2=-?\\d+,data3=-?\\d+,"
     "data4=-?\\d+\\}",
     true},
    {"client A sessionid engineSessionIdentifierChanged {data1=12,data2=x,data3=0,data4=77}",
     "expect-match client A sessionid engineSessionIdentifierChanged \\{data1=-?\\d+,data2=-?\\d+,data3=-?\\d+,"
     "data4=-?\\d+\\}",
     false},
    {"a.b", "expect-match a\\.b", true},
    {"axb", "expect-match a\\.b", false},
    {"setting \"k\" \"1\"", "expect-match setting \"k\" \"[0-9]\"", true},
    // expect-count: exactly N lines start with the prefix
    {"a 1~b~a 2", "expect-count 2 a", true},
    {"a 1~b~a 2", "expect-count 1 a", false},
    {"a 1~b~a 2", "expect-count 3 a", false},
    {"a 1~b~a 2", "expect-count 0 c", true},
    {"a 1~b~a 2", "expect-count 0 b", false},
    {"client A x {state=6}~client A x {state=7}", "expect-count 2 client A x {state=", true},
    {"a 1~b~a 2", "expect-count 2   a", true},
    // expect-glob: a line matches the glob as a whole
    {"client A sessionid engineSessionIdentifierChanged {data1=12,data2=-3,data3=0,data4=77}",
     "expect-glob client A sessionid engineSessionIdentifierChanged {data1=*,data2=*,data3=*,data4=*}", true},
    {"x~host confirm prepareModule~y", "expect-glob host confirm *Module", true},
    {"x~host confirm prepareModule~y", "expect-glob host confirm", false},
    {"a [1,2]", "expect-glob a \\[?,?]", true},
    {"a [1,2]", "expect-glob a \\[?]", false},
    // expect-count-glob: exactly N lines match the glob
    {"client A x {state=6}~client B x {state=6}~client A x {state=7}", "expect-count-glob 2 client ? x {state=6}",
     true},
    {"client A x {state=6}~client B x {state=6}~client A x {state=7}", "expect-count-glob 3 client ? x {state=6}",
     false},
    {"client A x {state=6}~client B x {state=6}~client A x {state=7}", "expect-count-glob 3 client *", true},
    {"a~b", "expect-count-glob 0 c*", true},
    {"a~b", "expect-count-glob 0 ?", false},
    // expect-before: both lines, the first before the second
    {"a~b~c", "expect-before a || c", true},
    {"a~b~c", "expect-before c || a", false},
    {"a~b~c", "expect-before a || d", false},
    {"a~b~c", "expect-before d || c", false},
    {"a~b~c", "expect-before b || b", false},
    {"b~a~b", "expect-before a || b", true},
    {"x || y~z", "expect-before x || y || z", false},
    {"x || y~z", "expect-before x || y", false},
    // expect-not-after: no line with the prefix after the line
    {"a~b 1~c", "expect-not-after a || b", false},
    {"b 1~a~c", "expect-not-after a || b", true},
    {"b 1~c", "expect-not-after a || b", true},
    {"a~c~a~b 2", "expect-not-after a || b", false},
    {"a~a 1", "expect-not-after a || a", false},
    {"a 1~a", "expect-not-after a || a", true},
    {"x || y~z", "expect-not-after x || y || z", true},
    {"x~y || z", "expect-not-after x || y || z", false},
};

INSTANTIATE_TEST_SUITE_P(Checks, RunnerCheck, ::testing::ValuesIn(kChecks));

// A line that joins a check to a command is a step of its own: its checks
// look at what the line has written so far; a line of checks only looks at
// the step before it.
struct JoinedCheck {
  const char* script;  // lines separated by '\n'
  bool holds;
};

std::ostream& operator<<(std::ostream& out, const JoinedCheck& check) { return out << check.script; }

class RunnerJoinedCheck : public Runner, public ::testing::WithParamInterface<JoinedCheck> {};

TEST_P(RunnerJoinedCheck, LooksAtItsOwnLineSoFar) {
  EXPECT_TRUE(runText(GetParam().script)) << errors.str();
  EXPECT_EQ(context.expectFailed(), !GetParam().holds) << out.str();
}

// In "emit a\nexpect a ; emit b" the second line is a step of its own that has written nothing
// when its check runs, so the a of the line before is out of reach. In "emit a ; expect b ; emit
// b" the b comes too late. A following line of checks then looks at the joined line, as in the
// cases that end in expect b.
const JoinedCheck kJoinedChecks[] = {
    {"emit a ; expect a", true},
    {"emit a ; expect-not a", false},
    {"emit a\nemit b ; expect a", false},
    {"emit a\nemit b ; expect-not a", true},
    {"emit a\nexpect a ; expect-not b", true},
    {"emit a\nexpect b ; expect-not a", false},
    {"emit a\nemit b ; expect b\nexpect b", true},
    {"emit a\nemit b ; expect b\nexpect a", false},
    {"emit a\nexpect-not a ; emit b\nexpect b", true},
    {"emit a\nexpect-not a ; emit b\nexpect a", false},
    {"emit a\nexpect a ; emit b", false},
    {"emit a ; expect b ; emit b", false},
    {"emit a ; expect-count 1 a ; emit a ; expect-count 2 a", true},
    {"emit a 1 ; emit a 2 ; expect-before a 1 || a 2", true},
    {"emit a 2 ; emit a 1 ; expect-before a 1 || a 2", false},
    {"emit a 1 ; expect-match a \\d", true},
};

INSTANTIATE_TEST_SUITE_P(Joined, RunnerJoinedCheck, ::testing::ValuesIn(kJoinedChecks));

TEST_F(Runner, EveryCheckLooksAtTheLastStepThatIsNoCheck) {
  // Five lines of checks in a row, one of them with two checks, look at the same two lines of
  // output. None of them uses that output up.
  EXPECT_TRUE(
      runText("emit a 1 ; emit a 2\nexpect-count 2 a\nexpect-match a \\d\nexpect-before a 1 || a 2\n"
              "expect-count 2 a ; expect-before a 1 || a 2\nexpect a 2\n"));
  EXPECT_FALSE(context.expectFailed()) << out.str();
}

// What is no UTF-8 is shown as U+FFFD, and an expect matches the line as
// shown whether it is written with the replacement or with the bytes.
TEST_F(Runner, TranscriptIsValidUtf8AndExpectMatchesWhatItShows) {
  // The literals are split after \xFF and \xBD because a hexadecimal escape takes as many digits
  // as follow, and the letter b would be read as one of them.
  EXPECT_TRUE(
      runText("emit a\xFF"
              "b\nexpect a\xFF"
              "b\nexpect a\xEF\xBF\xBD"
              "b\nexpect-not a\xFF\n"));

  EXPECT_EQ(out.str(),
            "> emit a\xEF\xBF\xBD"
            "b\na\xEF\xBF\xBD"
            "b\n> expect a\xEF\xBF\xBD"
            "b\n> expect a\xEF\xBF\xBD"
            "b\n"
            "> expect-not a\xEF\xBF\xBD\nexpect-failed \"expect-not a\xEF\xBF\xBD\"\n");
}

TEST_F(Runner, ExpectSeesLinesWrittenFromOtherThreadsDuringTheStep) {
  // A second runner on the same registry and context, whose wait callback writes a line. That line
  // arrives after the commands of the step have returned, yet it has to count as the step's
  // output, which is why checks must look only after the wait.
  zelksim::ScenarioRunner waiting(
      registry, context, [this] { transcript.write("late line"); }, errors);
  std::istringstream in("emit early\nexpect late line\nexpect early\n");

  EXPECT_TRUE(waiting.run("test.zsc", in));
  EXPECT_FALSE(context.expectFailed()) << out.str();
}

// Work that never finishes while the test lives: a step that queues it is
// never quiet. Finished at the end, so that later waits see quiet again.
class NeverQuiet {
public:
  // Registering one piece of queued work is enough. The object is not handed to the runner, so a
  // test just has to keep it alive while the runner waits.
  NeverQuiet() { mCounter.queued(); }
  ~NeverQuiet() { mCounter.finished(1); }

private:
  simcore::WorkCounter mCounter;
};

TEST_F(Runner, AStepNotQuietWithinItsLimitEndsTheFile) {
  NeverQuiet busy;
  // The limit is in seconds, so this test really takes about one second.
  runner.setTimeLimit(zelksim::StepTimeLimit(1));

  EXPECT_FALSE(
      runText("emit client A printer x 1 ; emit engine y ; emit client A printer x 2 ; emit client B "
              "printer x 3\nemit b\nexpect b\nemit c\n"));

  EXPECT_TRUE(runner.timedOut());
  // A party is named by the first words of its line, with the handle for a client. Of the four
  // lines the report keeps the last one of client B, client A and engine, newest first, so client
  // A printer x 1 gives way to x 2.
  EXPECT_EQ(errors.str(),
            "test.zsc:1: the step did not finish within 1 s\n"
            "  the step wrote 4 lines so far; the last of each party:\n"
            "    client B printer x 3\n    client A printer x 2\n    engine y\n");
  EXPECT_EQ(out.str().rfind("> emit client A", 0), 0U);
  // The time limit ends the whole file: the second step is not even echoed.
  EXPECT_EQ(out.str().find("> emit b"), std::string::npos);
}

TEST_F(Runner, ACancelledWaitAtThePromptReadsTheNextLine) {
  NeverQuiet busy;
  // The flag is set before the wait begins, so the test needs no second thread to cancel it.
  std::atomic<bool> cancel{true};
  zelksim::StepTimeLimit limit(0);
  limit.setCancel(&cancel);
  runner.setTimeLimit(limit);
  std::istringstream in("emit a\nquit\n");
  zelksim::StreamLineReader reader(in, nullptr);
  std::ostringstream console;

  // A cancelled wait is reported on the error stream but does not count as a mistake, so the
  // session still ends with true.
  EXPECT_TRUE(runner.runInteractive(reader, console));

  EXPECT_FALSE(runner.timedOut());
  // The runner takes the flag back once it has acted on it. Left set, it would cancel the waits of
  // later steps as well.
  EXPECT_FALSE(cancel.load());
  EXPECT_EQ(errors.str().rfind("<stdin>:1: the wait for the step was cancelled", 0), 0U) << errors.str();
}

TEST_F(Runner, ExpectBeforeAnyStepFails) {
  // A check without a step to look at is a failed check and not a usage error, so the run itself
  // returns true.
  EXPECT_TRUE(runText("expect a\n"));
  EXPECT_TRUE(context.expectFailed());
}

// ---- the prompt ------------------------------------------------------------------

TEST_F(Runner, PromptExplainsCommandsAndCarriesOnAfterAnError) {
  std::istringstream in("help\nhelp emit\nhelp nothing\nbogus\n\"emit x\nhelp \"emit\nemit x\n");
  std::ostringstream prompts;
  zelksim::StreamLineReader reader(in, &prompts);
  std::ostringstream console;

  EXPECT_TRUE(runner.runInteractive(reader, console));

  const std::string shown = console.str();
  // The prompt text belongs to the reader's own stream and the help to the console. Keeping them
  // apart is what lets input without a prompt leave no trace of it.
  EXPECT_EQ(prompts.str().rfind("zelk> ", 0), 0u);
  EXPECT_EQ(shown.find("zelk> "), std::string::npos) << shown;
  EXPECT_NE(shown.find("  emit TEXT\n  log N\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  expect LINE\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  Writes TEXT as a transcript line.\n"), std::string::npos) << shown;
  EXPECT_NE(errors.str().find("<stdin>:3: help: unknown command \"nothing\""), std::string::npos) << errors.str();
  EXPECT_NE(errors.str().find("<stdin>:4: unknown command \"bogus\""), std::string::npos) << errors.str();
  // An open quote is told as such, not as an unknown command.
  EXPECT_NE(errors.str().find("<stdin>:5: unterminated \"emit x (a quoted text needs its closing \")"),
            std::string::npos)
      << errors.str();
  EXPECT_NE(errors.str().find("<stdin>:6: unterminated \"emit ("), std::string::npos) << errors.str();
  // Neither help nor the refused lines appear in the transcript, which holds executed steps only.
  EXPECT_EQ(out.str(), "> emit x\nx\n");
}

// Runs INPUT at the prompt, without a prompt shown; what runInteractive says.
class Prompt : public Runner {
protected:
  bool runPrompt(const std::string& input) {
    std::istringstream in(input);
    zelksim::StreamLineReader reader(in, nullptr);
    return runner.runInteractive(reader, console);
  }

  // Not cleared between calls of runPrompt, so the help of several sessions in one test would add
  // up.
  std::ostringstream console;
};

TEST_F(Prompt, AcceptsAByteOrderMarkCrlfAndComments) {
  EXPECT_TRUE(
      runPrompt("\xEF\xBB\xBF"
                "emit a # not emitted\r\n# only a comment\r\nhelp emit # explained\r\nquit # leaves\r\n"
                "emit b\r\n"))
      << errors.str();
  // The echo shows the line with its comment, while the command gets the text without it. The last
  // emit is missing because quit # leaves still counts as quit alone.
  EXPECT_EQ(out.str(), "> emit a # not emitted\na\n");
  EXPECT_NE(console.str().find("  Writes TEXT as a transcript line.\n"), std::string::npos) << console.str();
}

TEST_F(Prompt, EndsAtQuitOrExit) {
  for (const char* input : {"emit a\nquit\nemit b\n", "emit a\nexit\nemit b\n", "emit a\n  quit \t\nemit b\n"}) {
    // The fixture is shared by the three sessions, so the transcript text is emptied before each
    // one. The same runner can be started again after it was left.
    out.str("");
    EXPECT_TRUE(runPrompt(input)) << input;
    EXPECT_EQ(out.str(), "> emit a\na\n") << input;
  }
}

// Whether a session is clean: a mistake counts only while no later line has
// run or been answered.
struct PromptSession {
  const char* input;
  bool clean;
};

std::ostream& operator<<(std::ostream& out, const PromptSession& session) { return out << session.input; }

class PromptStatus : public Prompt, public ::testing::WithParamInterface<PromptSession> {};

TEST_P(PromptStatus, CountsOnlyAMistakeNoLaterLineCorrected) {
  EXPECT_EQ(runPrompt(GetParam().input), GetParam().clean) << errors.str();
}

// A line that runs or a help that is answered clears an earlier mistake. Blank lines, comments and
// quit do not, so a session that ends in bogus and quit is still reported as failed. A usage error
// at run time counts like one found while parsing, as the log 1 ; misuse rows show.
const PromptSession kPromptSessions[] = {
    {"", true},
    {"emit x\n", true},
    {"bogus\nemit x\n", true},
    {"emit x\nbogus\n", false},
    {"emit x\nbogus\nquit\n", false},
    {"emit x\nbogus\nexit\n", false},
    {"bogus\n\n   \n# a note\n", false},
    {"bogus\nhelp\n", true},
    {"bogus\nhelp emit\n", true},
    {"emit x\nhelp nothing\n", false},
    {"emit x\nlog 1 ; misuse\n", false},
    {"log 1 ; misuse\nlog 2\n", true},
    {"emit x\nlog y\n", false},
    {"emit x\nquit now\n", false},
    {"quit now\nemit x\n", true},
};

INSTANTIATE_TEST_SUITE_P(Sessions, PromptStatus, ::testing::ValuesIn(kPromptSessions));

TEST_F(Prompt, QuitWithWordsAfterItIsAMistakeAndDoesNotLeave) {
  EXPECT_TRUE(runPrompt("quit now\nemit x\n"));
  EXPECT_EQ(errors.str(), "<stdin>:1: expected quit alone, got quit now\n");
  EXPECT_EQ(out.str(), "> emit x\nx\n");
}

// What help shows for each of its forms, the prompt's own commands included.
struct HelpForm {
  const char* line;
  const char* shows;
};

std::ostream& operator<<(std::ostream& out, const HelpForm& form) { return out << form.line; }

class PromptHelp : public Prompt, public ::testing::WithParamInterface<HelpForm> {};

TEST_P(PromptHelp, ShowsTheCommand) {
  // Help counts as answered, so the session is clean although no step ran and the transcript stays
  // empty.
  EXPECT_TRUE(runPrompt(std::string(GetParam().line) + "\n")) << errors.str();
  EXPECT_NE(console.str().find(GetParam().shows), std::string::npos) << console.str();
  EXPECT_EQ(out.str(), "");
}

// Each row names a fragment that has to appear somewhere in the output, line breaks and
// indentation included. The same line may therefore stand here twice to test separate parts of a
// long answer.
const HelpForm kHelpForms[] = {
    {"help", "  emit TEXT\n  log N\n"},
    {"help", "At the prompt only:\n  help\n  help COMMAND\n  quit\n  exit\n"},
    {"  help  ", "  expect LINE\n"},
    {"help emit", "  emit TEXT\n\n  Writes TEXT as a transcript line.\n"},
    {"help help", "  help\n  help COMMAND\n\n  Lists every command"},
    {"help quit", "  quit\n\n  Leaves the prompt"},
    {"help exit", "  exit\n\n  The same as quit.\n"},
};

INSTANTIATE_TEST_SUITE_P(Forms, PromptHelp, ::testing::ValuesIn(kHelpForms));

TEST_F(Prompt, HelpOnAnUnknownCommandNamesThePromptsCommandsToo) {
  EXPECT_FALSE(runPrompt("help nothing\n"));
  EXPECT_NE(errors.str().find("<stdin>:1: help: unknown command \"nothing\"; commands: contracts, emit"),
            std::string::npos)
      << errors.str();
  // The prompt's own commands are named in a separate part, because they are not available in a
  // scenario file, where the list of an unknown command leaves them out.
  EXPECT_NE(errors.str().find("; at the prompt also: exit, help, quit\n"), std::string::npos) << errors.str();
}

}  // namespace

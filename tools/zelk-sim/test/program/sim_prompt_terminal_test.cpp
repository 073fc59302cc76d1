// The prompt as a person at a terminal meets it: zelk-sim -i on a
// pseudo-terminal of its own, typed at key by key.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sim_pseudo_terminal.h"

namespace {

using zelksimtest::PseudoTerminal;

const char* const kPrompt = "zelk> ";
const char* const kConfirmed = "host confirm terminateModule";

// Types KEYS once the prompt has been shown TIMES times and, with line
// editing, the line editor reads key by key.
::testing::AssertionResult typeAtPrompt(PseudoTerminal& terminal, const std::string& keys, int times) {
  if (!terminal.waitFor(kPrompt, times)) return ::testing::AssertionFailure() << "no prompt:\n" << terminal.shown();
#ifdef ZELK_SIM_LINE_EDITING
  if (!terminal.waitForKeyByKeyInput()) {
    return ::testing::AssertionFailure() << "the line editor does not read:\n" << terminal.shown();
  }
#endif
  terminal.type(keys);
  return ::testing::AssertionSuccess();
}

// The tests need a pseudo-terminal; a machine without any skips them and says why.
class PromptOnATerminal : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string problem = PseudoTerminal::unavailable();
    if (!problem.empty()) GTEST_SKIP() << "this machine has no pseudo-terminals (" << problem << ")";
  }
};

// A terminal that the line editor knows (its description comes with every
// system's terminal database).
PseudoTerminal startPrompt() { return PseudoTerminal(ZELK_SIM_PROGRAM, {"-i"}, "vt100"); }

TEST_F(PromptOnATerminal, ShowsThePromptRunsALineAndLeavesAtQuit) {
  PseudoTerminal terminal = startPrompt();

  ASSERT_TRUE(typeAtPrompt(terminal, "host terminate\r", 1));
  ASSERT_TRUE(terminal.waitFor(kConfirmed)) << terminal.shown();
  ASSERT_TRUE(typeAtPrompt(terminal, "help quit\r", 2));
  ASSERT_TRUE(terminal.waitFor("Leaves the prompt")) << terminal.shown();
  ASSERT_TRUE(typeAtPrompt(terminal, "quit\r", 3));

  EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
  EXPECT_NE(terminal.shown().find("> host terminate"), std::string::npos) << terminal.shown();
}

TEST_F(PromptOnATerminal, EndsAtTheEndOfInputAndCountsAMistakeLeftLast) {
  PseudoTerminal terminal = startPrompt();

  ASSERT_TRUE(typeAtPrompt(terminal, "hots up\r", 1));
  ASSERT_TRUE(terminal.waitFor("unknown command \"hots\"")) << terminal.shown();
  ASSERT_TRUE(typeAtPrompt(terminal, "\x04", 2));  // Ctrl-D on an empty line: the end of input

  EXPECT_EQ(terminal.waitForExit(), 2) << terminal.shown();
}

// The prompt and the typed lines are on the terminal; standard output, here
// a file, holds the transcript's JSON lines and nothing else.
TEST_F(PromptOnATerminal, LeavesStandardOutputToTheTranscript) {
  const std::string output = ::testing::TempDir() + "prompt_on_a_terminal_" + std::to_string(getpid()) + ".jsonl";
  {
    PseudoTerminal terminal(ZELK_SIM_PROGRAM, {"--format", "jsonl", "-i"}, "vt100", output);
    ASSERT_TRUE(typeAtPrompt(terminal, "host terminate\r", 1));
    ASSERT_TRUE(typeAtPrompt(terminal, "help exit\r", 2));
    ASSERT_TRUE(terminal.waitFor("The same as quit.")) << terminal.shown();
    ASSERT_TRUE(typeAtPrompt(terminal, "exit\r", 3));
    EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
    EXPECT_EQ(terminal.shown().find("terminateModule"), std::string::npos) << terminal.shown();
  }
  std::ifstream written(output);
  std::vector<std::string> lines;
  for (std::string line; std::getline(written, line);) lines.push_back(line);
  std::remove(output.c_str());

  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"kind":"step","line":"host terminate"})",
                       R"({"kind":"host","operation":"confirm","step":"terminateModule"})",
                   }));
}

// Ctrl-C drops the line being typed, not the session.
TEST_F(PromptOnATerminal, CtrlCCancelsTheLineBeingTyped) {
  PseudoTerminal terminal = startPrompt();

  ASSERT_TRUE(typeAtPrompt(terminal, "host register", 1));
  terminal.type("\x03");
  ASSERT_TRUE(typeAtPrompt(terminal, "host terminate\r", 2));
  ASSERT_TRUE(terminal.waitFor(kConfirmed)) << terminal.shown();
  ASSERT_TRUE(typeAtPrompt(terminal, "quit\r", 3));

  EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
  EXPECT_EQ(terminal.shown().find("registerModule"), std::string::npos) << terminal.shown();
}

// Ctrl-C stops the wait for a step that does not end: the prompt comes back.
TEST_F(PromptOnATerminal, CtrlCCancelsTheWaitForARunningStep) {
  PseudoTerminal terminal(ZELK_SIM_PROGRAM, {"--timeout", "0", REACTING_CLIENTS, "-i"}, "vt100", "/dev/null");

  ASSERT_TRUE(typeAtPrompt(terminal, "power 1 10\r", 1));
  // Once the line is read (its end echoed, the terminal set back) the step
  // runs; a Ctrl-C before that would drop the line instead.
  ASSERT_TRUE(terminal.waitFor("power 1 10\r\n")) << terminal.shown();
  ASSERT_TRUE(terminal.waitForSignalKeys()) << terminal.shown();
  terminal.type("\x03");
  ASSERT_TRUE(terminal.waitFor("<stdin>:1: the wait for the step was cancelled")) << terminal.shown();
  // The step's work goes on; quit ends the session without waiting for it.
  ASSERT_TRUE(typeAtPrompt(terminal, "quit\r", 2));
  EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
}

// Tab completes the command and then its step word.
TEST_F(PromptOnATerminal, TabCompletesTheWordBeingTyped) {
#ifndef ZELK_SIM_LINE_EDITING
  GTEST_SKIP() << "this zelk-sim was built without line editing (libedit), so its prompt completes nothing";
#endif
  PseudoTerminal terminal = startPrompt();

  ASSERT_TRUE(typeAtPrompt(terminal, "hos\tterminate\r", 1));
  ASSERT_TRUE(terminal.waitFor(kConfirmed)) << terminal.shown();
  ASSERT_TRUE(typeAtPrompt(terminal, "qu\t\r", 2));

  EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
}

TEST_F(PromptOnATerminal, RecallsTheLineBeforeWithTheUpArrow) {
#ifndef ZELK_SIM_LINE_EDITING
  GTEST_SKIP() << "this zelk-sim was built without line editing (libedit), so its prompt keeps no history";
#endif
  PseudoTerminal terminal = startPrompt();

  ASSERT_TRUE(typeAtPrompt(terminal, "host terminate\r", 1));
  ASSERT_TRUE(terminal.waitFor(kConfirmed)) << terminal.shown();
  ASSERT_TRUE(typeAtPrompt(terminal, "\x1b[A\r", 2));  // the up arrow as the terminal sends it, then Enter
  ASSERT_TRUE(terminal.waitFor(kConfirmed, 2)) << terminal.shown();
  ASSERT_TRUE(typeAtPrompt(terminal, "quit\r", 3));

  EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
}

}  // namespace

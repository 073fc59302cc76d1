// The prompt as a person at a terminal meets it: zelk-sim -i on a
// pseudo-terminal of its own, typed at key by key.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sim_pseudo_terminal.h"

namespace {

using zelksimtest::PseudoTerminal;

const char* const kPrompt = "zelk> ";
const char* const kConfirmed = "host confirm terminateModule";

// A terminal that the line editor knows (its description comes with every
// system's terminal database).
PseudoTerminal startPrompt() { return PseudoTerminal(ZELK_SIM_PROGRAM, {"-i"}, "vt100"); }

TEST(PromptOnATerminal, ShowsThePromptRunsALineAndLeavesAtQuit) {
  PseudoTerminal terminal = startPrompt();
  ASSERT_TRUE(terminal.waitFor(kPrompt)) << terminal.shown();

  terminal.type("host terminate\r");
  ASSERT_TRUE(terminal.waitFor(kConfirmed)) << terminal.shown();
  ASSERT_TRUE(terminal.waitFor(kPrompt, 2)) << terminal.shown();
  terminal.type("help quit\r");
  ASSERT_TRUE(terminal.waitFor("Leaves the prompt")) << terminal.shown();
  terminal.type("quit\r");

  EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
  EXPECT_NE(terminal.shown().find("> host terminate"), std::string::npos) << terminal.shown();
}

TEST(PromptOnATerminal, EndsAtTheEndOfInputAndCountsAMistakeLeftLast) {
  PseudoTerminal terminal = startPrompt();
  ASSERT_TRUE(terminal.waitFor(kPrompt)) << terminal.shown();

  terminal.type("hots up\r");
  ASSERT_TRUE(terminal.waitFor("unknown command \"hots\"")) << terminal.shown();
  ASSERT_TRUE(terminal.waitFor(kPrompt, 2)) << terminal.shown();
  terminal.type("\x04");  // Ctrl-D on an empty line: the end of input

  EXPECT_EQ(terminal.waitForExit(), 2) << terminal.shown();
}

// The prompt and the typed lines are on the terminal; standard output, here
// a file, holds the transcript's JSON lines and nothing else.
TEST(PromptOnATerminal, LeavesStandardOutputToTheTranscript) {
  const std::string output = ::testing::TempDir() + "prompt_on_a_terminal.jsonl";
  {
    PseudoTerminal terminal(ZELK_SIM_PROGRAM, {"--format", "jsonl", "-i"}, "vt100", output);
    ASSERT_TRUE(terminal.waitFor(kPrompt)) << terminal.shown();
    terminal.type("host terminate\r");
    ASSERT_TRUE(terminal.waitFor(kPrompt, 2)) << terminal.shown();
    terminal.type("help exit\r");
    ASSERT_TRUE(terminal.waitFor("The same as quit.")) << terminal.shown();
    terminal.type("exit\r");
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

TEST(PromptOnATerminal, RecallsTheLineBeforeWithTheUpArrow) {
#ifndef ZELK_SIM_LINE_EDITING
  GTEST_SKIP() << "this zelk-sim was built without line editing (libedit), so its prompt keeps no history";
#endif
  PseudoTerminal terminal = startPrompt();
  ASSERT_TRUE(terminal.waitFor(kPrompt)) << terminal.shown();

  terminal.type("host terminate\r");
  ASSERT_TRUE(terminal.waitFor(kConfirmed)) << terminal.shown();
  ASSERT_TRUE(terminal.waitFor(kPrompt, 2)) << terminal.shown();
  terminal.type("\x1b[A\r");  // the up arrow as the terminal sends it, then Enter
  ASSERT_TRUE(terminal.waitFor(kConfirmed, 2)) << terminal.shown();
  ASSERT_TRUE(terminal.waitFor(kPrompt, 3)) << terminal.shown();
  terminal.type("quit\r");

  EXPECT_EQ(terminal.waitForExit(), 0) << terminal.shown();
}

}  // namespace

// The prompt as a person at a terminal meets it: zelk-sim -i on a
// pseudo-terminal of its own, typed at key by key.

#include <gtest/gtest.h>

#include <string>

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

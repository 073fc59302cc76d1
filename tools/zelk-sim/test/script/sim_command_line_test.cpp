/*
 * Checks how a scenario line is split into a command name, the raw rest and arguments, and how
 * each argument is read as a type. A wrong argument must raise a usage error that begins with the
 * command's name and says what was expected. The tests compare whole messages, so a change of
 * wording has to be made here too.
 */
#include "sim_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_usage_error.h"

namespace {

using zelksim::CommandLine;

// Returns the message so that a test can compare it whole. The closing text stands for a use that
// threw nothing and matches no expected message; other exceptions pass through and fail the test.
std::string usageErrorOf(const std::function<void()>& use) {
  try {
    use();
  } catch (const zelksim::UsageError& e) {
    return e.what();
  }
  return "(no usage error)";
}

TEST(CommandLine, SplitsNameRestAndArguments) {
  // The blanks around the line are dropped, but the two before "a b" must survive in rest and
  // text. Blanks split arguments only outside quotes, so "a b" stays one argument.
  const CommandLine command("  engine answer getCombinedCounters {billing=[{id=4,value=7}],day=[]}  \"a b\"  ");

  EXPECT_EQ(command.name(), "engine");
  EXPECT_EQ(command.rest(), "answer getCombinedCounters {billing=[{id=4,value=7}],day=[]}  \"a b\"");
  EXPECT_EQ(command.text(), "engine answer getCombinedCounters {billing=[{id=4,value=7}],day=[]}  \"a b\"");
  EXPECT_EQ(command.args(), (std::vector<std::string>{"answer", "getCombinedCounters",
                                                      "{billing=[{id=4,value=7}],day=[]}", "\"a b\""}));
  EXPECT_EQ(command.word(0, "a subcommand"), "answer");
  EXPECT_EQ(command.quoted(3, "a name"), "a b");
  EXPECT_TRUE(command.value(2, "a record").isRecord());
}

TEST(CommandLine, KeepsRawTextThatIsNoNotation) {
  const CommandLine command("expect-not client A printer x {state=");
  EXPECT_EQ(command.rest(), "client A printer x {state=");
  // Making the command and taking its rest succeed even with an open record; only asking for the
  // arguments parses them and fails.
  EXPECT_EQ(usageErrorOf([&] { command.args(); }),
            "expect-not: unterminated list or record in client A printer x {state=");
}

TEST(CommandLine, ReadsTypedArguments) {
  const CommandLine command("c -15 true \"t\" word [1,2]");
  EXPECT_EQ(command.integer(0, "n"), -15);
  EXPECT_TRUE(command.boolean(1, "b"));
  EXPECT_EQ(command.quoted(2, "t"), "t");
  EXPECT_EQ(command.word(3, "w"), "word");
  EXPECT_EQ(command.value(4, "l").asList().size(), 2u);
  EXPECT_EQ(command.argCount(), 5u);
}

struct Misuse {
  const char* line;
  std::function<void(const CommandLine&)> use;
  const char* message;
};

// 4294967296 is 2 to the power of 32, too large for a 32-bit integer, so it must be refused and
// not wrap to 0. For {a}, the parser's own complaint follows the expectation.
TEST(CommandLine, NamesTheCommandAndWhatWasExpected) {
  const Misuse cases[] = {
      {"c", [](const CommandLine& c) { c.integer(0, "an engine"); }, "c: an engine expected"},
      {"c x", [](const CommandLine& c) { c.integer(0, "an engine"); },
       "c: an engine (a 32-bit integer) expected, got x"},
      {"c 4294967296", [](const CommandLine& c) { c.integer(0, "a value"); },
       "c: a value (a 32-bit integer) expected, got 4294967296"},
      {"c 1", [](const CommandLine& c) { c.boolean(0, "a flag"); }, "c: a flag (true or false) expected, got 1"},
      {"c word", [](const CommandLine& c) { c.quoted(0, "a key"); }, "c: a key (a quoted text) expected, got word"},
      {"c \"t\"", [](const CommandLine& c) { c.word(0, "a role"); }, "c: a role (a word) expected, got \"t\""},
      {"c {a}", [](const CommandLine& c) { c.value(0, "a record"); },
       "c: a record expected: '=' expected after a in {a}"},
      {"c 1 2 3", [](const CommandLine& c) { c.requireArgs(1, 2, "c A [B]"); }, "c: expected c A [B]"},
  };
  for (const Misuse& m : cases) {
    const CommandLine command(m.line);
    EXPECT_EQ(usageErrorOf([&] { m.use(command); }), m.message) << m.line;
  }
}

}  // namespace

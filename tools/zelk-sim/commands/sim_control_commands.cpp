// Commands that control the simulator itself: trace level, contract checking,
// waiting, and the checks expect and expect-not.

#include <algorithm>
#include <string>
#include <vector>

#include "pell/contract.h"
#include "pell/trace.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "simcore/notation.h"

namespace zelksim {
namespace {

Action prepareTrace(const CommandLine& command) {
  command.requireArgs(1, 1, "trace N");
  const int level = command.integer(0, "a trace level");
  if (level < 0) command.fail("a trace level of 0 or more expected");
  return [level](SimContext&) { pell::setTraceLevel(level); };
}

Action prepareContracts(const CommandLine& command) {
  command.requireArgs(1, 1, "contracts on|off");
  const std::string& state = command.word(0, "on or off");
  if (state != "on" && state != "off") command.fail("on or off expected, got " + state);
  const bool enabled = state == "on";
  return [enabled](SimContext&) { DbC::setEnabled(enabled); };
}

Action prepareWait(const CommandLine& command) {
  command.requireArgs(0, 0, "wait");
  return [](SimContext&) {};  // the step itself waits
}

void reportFailure(SimContext& context, const std::string& commandText) {
  context.transcript().write("expect-failed " + simcore::formatText(commandText));
  context.noteExpectFailed();
}

Action prepareExpect(const CommandLine& command) {
  if (command.rest().empty()) command.fail("the expected transcript line expected");
  const std::string expected = command.rest();
  const std::string text = command.text();
  return [expected, text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    if (std::find(output.begin(), output.end(), expected) == output.end()) reportFailure(context, text);
  };
}

Action prepareExpectNot(const CommandLine& command) {
  if (command.rest().empty()) command.fail("the prefix of the unexpected transcript line expected");
  const std::string prefix = command.rest();
  const std::string text = command.text();
  return [prefix, text](SimContext& context) {
    const std::vector<std::string> output = context.transcript().lastOutput();
    const bool found = std::any_of(output.begin(), output.end(), [&prefix](const std::string& line) {
      return line.compare(0, prefix.size(), prefix) == 0;
    });
    if (found) reportFailure(context, text);
  };
}

}  // namespace

void registerControlCommands(CommandRegistry& registry) {
  registry.add({"trace", "trace N", "Writes trace lines of level N and below from here on (0: none).", prepareTrace});
  registry.add({"contracts", "contracts on|off",
                "Turns contract checking on or off from here on. Unconditional checks stay on.", prepareContracts});
  registry.add({"wait", "wait", "Only waits until the module is quiet (every step does).", prepareWait});
  registry.add({"expect", "expect LINE",
                "Checks that the output of the last step before it (not counting expect and expect-not)\n"
                "has a line equal to LINE; prints expect-failed \"COMMAND\" and sets exit status 1 if not.",
                prepareExpect, true});
  registry.add({"expect-not", "expect-not PREFIX",
                "Checks that the output of the last step before it (not counting expect and expect-not)\n"
                "has no line starting with PREFIX; prints expect-failed \"COMMAND\" and sets exit status 1 if so.",
                prepareExpectNot, true});
}

}  // namespace zelksim

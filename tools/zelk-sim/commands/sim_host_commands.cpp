// The host's commands: the module's lifecycle steps.

#include <map>
#include <string>
#include <vector>

#include "sim_commands.h"
#include "sim_context.h"
#include "vardo/module.h"

namespace zelksim {
namespace {

using Step = void (vardo::Module::*)();

const std::map<std::string, std::vector<Step>>& stepsByName() {
  static const std::map<std::string, std::vector<Step>> steps = {
      {"register", {&vardo::Module::registerModule}},
      {"connect", {&vardo::Module::connectModule}},
      {"prepare", {&vardo::Module::prepareModule}},
      {"stop", {&vardo::Module::stopModule}},
      {"disconnect", {&vardo::Module::disconnectModule}},
      {"terminate", {&vardo::Module::terminateModule}},
      {"up", {&vardo::Module::registerModule, &vardo::Module::connectModule, &vardo::Module::prepareModule}},
      {"down", {&vardo::Module::stopModule, &vardo::Module::disconnectModule, &vardo::Module::terminateModule}},
  };
  return steps;
}

const char* const kStepWords = "register, connect, prepare, stop, disconnect, terminate, up or down";

Action prepareHost(const CommandLine& command) {
  if (command.argCount() == 0) command.fail(std::string("a lifecycle step expected: ") + kStepWords);
  std::vector<Step> steps;
  for (size_t i = 0; i < command.argCount(); ++i) {
    const auto found = stepsByName().find(command.args()[i]);
    if (found == stepsByName().end()) {
      command.fail("\"" + command.args()[i] + "\" is no lifecycle step; expected " + kStepWords);
    }
    steps.insert(steps.end(), found->second.begin(), found->second.end());
  }
  return [steps](SimContext& context) {
    vardo::Module& module = context.module();
    for (Step step : steps) (module.*step)();
  };
}

}  // namespace

void registerHostCommands(CommandRegistry& registry) {
  registry.add({"host", "host STEP ...\nhost up\nhost down",
                "Calls the module's lifecycle operations in the order given, without waiting in between.\n"
                "STEP: register, connect, prepare, stop, disconnect, terminate.\n"
                "up is register connect prepare; down is stop disconnect terminate.\n"
                "Each step the module confirms prints \"host confirm STEP\" (registerModule, ...).",
                prepareHost});
}

}  // namespace zelksim

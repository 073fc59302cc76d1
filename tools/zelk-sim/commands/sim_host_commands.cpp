// The host's commands: the module's lifecycle steps, from the scenario's
// thread, from a stand-in's event thread or from two threads at once, and
// the module library's answer for a module name.

#include <algorithm>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim_central_server.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_did_you_mean.h"
#include "sim_event_threads.h"
#include "sim_held_gates.h"
#include "sim_lifecycle_calls.h"
#include "sim_stand_in_control.h"
#include "simcore/notation.h"
#include "simcore/object_name.h"
#include "simcore/schedule.h"
#include "vardo/module.h"

namespace zelksim {
namespace {

// A lifecycle step: the operation, named as its confirmation names it.
struct Step {
  const char* name;
  void (vardo::Module::*call)();
};

const std::map<std::string, std::vector<Step>>& stepsByName() {
  static const Step registerStep{"registerModule", &vardo::Module::registerModule};
  static const Step connectStep{"connectModule", &vardo::Module::connectModule};
  static const Step prepareStep{"prepareModule", &vardo::Module::prepareModule};
  static const Step stopStep{"stopModule", &vardo::Module::stopModule};
  static const Step disconnectStep{"disconnectModule", &vardo::Module::disconnectModule};
  static const Step terminateStep{"terminateModule", &vardo::Module::terminateModule};
  static const std::map<std::string, std::vector<Step>> steps = {
      {"register", {registerStep}},
      {"connect", {connectStep}},
      {"prepare", {prepareStep}},
      {"stop", {stopStep}},
      {"disconnect", {disconnectStep}},
      {"terminate", {terminateStep}},
      {"up", {registerStep, connectStep, prepareStep}},
      {"down", {stopStep, disconnectStep, terminateStep}},
  };
  return steps;
}

const char* const kStepWords = "register, connect, prepare, stop, disconnect, terminate, up or down";

// The lifecycle steps named by the arguments from FIRST on.
std::vector<Step> stepsOf(const CommandLine& command, size_t first) {
  if (command.argCount() <= first) command.fail(std::string("a lifecycle step expected: ") + kStepWords);
  std::vector<Step> steps;
  for (size_t i = first; i < command.argCount(); ++i) {
    const auto found = stepsByName().find(command.args()[i]);
    if (found == stepsByName().end()) {
      std::vector<std::string> names;
      for (const auto& entry : stepsByName()) names.push_back(entry.first);
      command.fail("\"" + command.args()[i] + "\" is no lifecycle step; expected " + kStepWords +
                   didYouMean(command.args()[i], names));
    }
    steps.insert(steps.end(), found->second.begin(), found->second.end());
  }
  return steps;
}

void callSteps(SimContext& context, vardo::Module& module, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    context.state<LifecycleCalls>().add(step.name);
    (module.*step.call)();
  }
}

// A registration that the module's held gate keeps queued registers no
// central server until the gate is released: commands that need one say so.
void notePendingRegistration(SimContext& context, const std::vector<Step>& steps) {
  const bool registers = std::any_of(steps.begin(), steps.end(),
                                     [](const Step& step) { return step.call == &vardo::Module::registerModule; });
  if (!registers || tovi::ITovi::GetServer()) return;
  const std::shared_ptr<IActiveObject> module = context.moduleActiveObject();
  const std::optional<std::string> gate = context.state<HeldGates>().nameHolding(module.get());
  if (module && gate) setCentralServerPending("host register is queued behind the held gate \"" + *gate + "\"");
}

// `host twice STEP ...`: two threads of the host's make the calls, both
// released at once, so that each step arrives from two threads together.
Action prepareTwice(const CommandLine& command) {
  const std::vector<Step> steps = stepsOf(command, 1);
  return [steps](SimContext& context) {
    vardo::Module& module = context.module();
    std::promise<void> start;
    const std::shared_future<void> started = start.get_future().share();
    const int firstNumber = simcore::schedule::enroll("host 1", false);
    const int secondNumber = simcore::schedule::enroll("host 2", false);
    const auto caller = [&context, &module, &steps, started](int number) {
      simcore::schedule::begin(number, false);
      started.wait();
      callSteps(context, module, steps);
      simcore::schedule::end();
    };
    std::thread first(caller, firstNumber);
    std::thread second(caller, secondNumber);
    start.set_value();
    simcore::schedule::blockOnEnd({firstNumber, secondNumber});
    first.join();
    second.join();
    simcore::schedule::resume();
  };
}

// `host on THREAD STEP ...`: the calls made from THREAD, the scenario's own
// (caller) or a stand-in's event thread, where they wait behind the
// thread's earlier jobs (and its gate, when it is held).
Action prepareOn(const CommandLine& command) {
  std::vector<std::string> threads = {"caller"};
  for (const std::string& name : eventThreadNames()) threads.push_back(name);
  if (command.argCount() < 2) command.fail("a thread expected: " + joined(threads));
  const std::string thread = oneOf(command, 1, threads, "thread");
  const std::vector<Step> steps = stepsOf(command, 2);
  if (thread == "caller") return [steps](SimContext& context) { callSteps(context, context.module(), steps); };
  return [thread, steps](SimContext& context) {
    vardo::Module& module = context.module();
    // The context lives as long as the program runs scenarios.
    findEventThread(thread)->post([&context, &module, steps] { callSteps(context, module, steps); });
  };
}

// `host module NAME`: what the library's entry point answers for NAME.
Action prepareModule(const CommandLine& command) {
  command.requireArgs(2, 2, "host module \"NAME\"");
  const std::string name = command.quoted(1, "a module name");
  return [name](SimContext& context) {
    const vardo::Module* module = context.findModule(name);
    context.transcript().write(
        simcore::Record::call("host", {}, "module", {simcore::formatText(name)}).returning(simcore::objectRef(module)));
  };
}

Action prepareHost(const CommandLine& command) {
  if (command.argCount() > 0 && command.args()[0] == "twice") return prepareTwice(command);
  if (command.argCount() > 0 && command.args()[0] == "module") return prepareModule(command);
  if (command.argCount() > 0 && command.args()[0] == "on") return prepareOn(command);
  const std::vector<Step> steps = stepsOf(command, 0);
  return [steps](SimContext& context) {
    callSteps(context, context.module(), steps);
    notePendingRegistration(context, steps);
  };
}

}  // namespace

void registerHostCommands(CommandRegistry& registry) {
  registry.add({"host",
                "host STEP ...\nhost up\nhost down\nhost on caller|engine|cross|power|system STEP ...\n"
                "host twice STEP ...\nhost module \"NAME\"",
                "Calls the module's lifecycle operations in the order given, without waiting in between.\n"
                "STEP: register, connect, prepare, stop, disconnect, terminate.\n"
                "up is register connect prepare; down is stop disconnect terminate.\n"
                "Each step the module confirms prints \"host confirm STEP\" (registerModule, ...).\n"
                "on: the calls are made from that thread: caller (the scenario's own, as without on) or a\n"
                "stand-in's event thread (engine, cross, power, system), after the jobs queued there before;\n"
                "the step waits for them.\n"
                "twice: two threads of the host make the same calls, both started at once; the step waits\n"
                "for both.\n"
                "module: asks the module library's GetVardoModule for the module NAME; prints\n"
                "\"host module \"NAME\" -> <Class>\", or \"-> null\" when the library knows no such module.",
                prepareHost});
}

}  // namespace zelksim

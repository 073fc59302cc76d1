// The gates: `gate hold TARGET` keeps a server's active object, the module's
// own or a stand-in's event thread from starting any work, so that a
// scenario decides when work posted to it runs; `gate release TARGET` lets
// it run. The step's wait for quiet does not wait for a held target (the
// runtime counts its queued work as idle) and waits for what a release lets
// go. A target still held when the scenarios end is released then.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "activeobject/control.h"
#include "sim_central_server.h"
#include "sim_clients_state.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_event_threads.h"
#include "sim_held_gates.h"
#include "sim_server_roles.h"
#include "sim_stand_in_control.h"
#include "sim_sub_commands.h"
#include "sim_usage_error.h"

namespace zelksim {
namespace {

const char* const kTargetSynopsis = "client H ROLE|module|engine|cross|power|system";

// What a gate line names, read when the line is prepared.
struct TargetName {
  enum class Kind { Server, Module, Thread };
  Kind kind;
  std::string handle;  // Server: the handle and the role
  std::string role;
  std::string text;  // as the transcript names it: "client A printer", "module", "engine"
};

std::vector<std::string> targetWords() {
  std::vector<std::string> words = {"client", "module"};
  for (const std::string& name : eventThreadNames()) words.push_back(name);
  return words;
}

std::vector<std::string> serverRoles() {
  // dfd keeps no server.
  std::vector<std::string> roles = {"session"};
  for (const std::string& role : getRoles()) {
    if (role != "dfd") roles.push_back(role);
  }
  return roles;
}

TargetName targetOf(const CommandLine& command) {
  const std::string synopsis = "gate " + command.args()[0] + " " + kTargetSynopsis;
  if (command.argCount() < 2) command.fail(std::string("a target expected: ") + kTargetSynopsis);
  const std::string& word = oneOf(command, 1, targetWords(), "target");
  if (word != "client") {
    command.requireArgs(2, 2, synopsis);
    return {word == "module" ? TargetName::Kind::Module : TargetName::Kind::Thread, "", "", word};
  }
  command.requireArgs(4, 4, synopsis);
  const std::string& handle = handleArgument(command, 2);
  const std::string& role = oneOf(command, 3, serverRoles(), "server role");
  return {TargetName::Kind::Server, handle, role, "client " + handle + " " + role};
}

// A target found at run time: what it is (to tell two names of one target
// apart) and how to hold and release it.
struct Target {
  const void* identity;
  std::function<void()> hold;  // throws UsageError when it is held already
  std::function<void()> release;
};

Target activeObjectTarget(const std::string& text, std::shared_ptr<IActiveObject> object) {
  const auto hold = [text, object] {
    switch (activeobject::hold(*object)) {
      case activeobject::GateChange::Done:
        return;
      case activeobject::GateChange::Already:
        throw UsageError("gate: " + text + " is held already");
      case activeobject::GateChange::Foreign:
        throw UsageError("gate: the active object of " + text + " is not one the simulator can hold");
    }
  };
  // The release keeps the object alive until it ran: a held object whose
  // server is gone runs its queued work when released, not when dropped.
  const auto release = [object] { activeobject::release(*object); };
  return {object.get(), hold, release};
}

Target targetFor(const TargetName& name, SimContext& context) {
  switch (name.kind) {
    case TargetName::Kind::Module: {
      std::shared_ptr<IActiveObject> object = context.moduleActiveObject();
      if (!object) throw UsageError("gate: the module library made no active object as it loaded");
      return activeObjectTarget(name.text, std::move(object));
    }
    case TargetName::Kind::Server: {
      std::shared_ptr<IActiveObject> object =
          context.state<ClientsState>().existing(name.handle)->activeObjectOf(name.role);
      if (!object) throw UsageError("gate: no active object of " + name.text + " is known (or it is gone)");
      return activeObjectTarget(name.text, std::move(object));
    }
    case TargetName::Kind::Thread:
      break;
  }
  simcore::EventThread* thread = findEventThread(name.text);
  const std::string text = name.text;
  return {thread,
          [thread, text] {
            if (!thread->hold()) throw UsageError("gate: " + text + " is held already");
          },
          [thread] { thread->release(); }};
}

Action prepareHold(const CommandLine& command) {
  const TargetName name = targetOf(command);
  return [name](SimContext& context) {
    Target target = targetFor(name, context);
    HeldGates& gates = context.state<HeldGates>();
    if (const auto holding = gates.nameHolding(target.identity)) {
      throw UsageError("gate: " + name.text + " is held already (gate hold " + *holding + ")");
    }
    target.hold();
    gates.add({name.text, target.identity, std::move(target.release)});
  };
}

// A server target whose server is gone since is found by its name.
Action prepareRelease(const CommandLine& command) {
  const TargetName name = targetOf(command);
  return [name](SimContext& context) {
    const void* identity = nullptr;
    try {
      identity = targetFor(name, context).identity;
    } catch (const UsageError&) {
    }
    std::optional<HeldGates::Gate> gate = context.state<HeldGates>().take(name.text, identity);
    if (!gate) throw UsageError("gate: " + name.text + " is not held");
    setCentralServerPending("");
    gate->release();
  };
}

const SubCommands& gateSubCommands() {
  static const SubCommands table({
      {"hold", "gate hold TARGET",
       "from now on work posted to TARGET queues and does not run; the steps' wait for quiet\n"
       "does not wait for it. TARGET: client H ROLE (the active object guarding the server kept for H\n"
       "under ROLE, or its session), module (the module's own active object), or a stand-in's event\n"
       "thread: engine, cross, power, system.",
       prepareHold},
      {"release", "gate release TARGET",
       "the queued work runs, in order; the step waits for it. A target still held when the\n"
       "scenarios end is released then, with the line \"gate released TARGET at end\".",
       prepareRelease},
  });
  return table;
}

}  // namespace

void releaseGatesAtEnd(SimContext& context) {
  for (HeldGates::Gate& gate : context.state<HeldGates>().takeAll()) {
    context.transcript().write(simcore::Record::call("gate", {}, "released", {gate.name, "at", "end"}));
    setCentralServerPending("");
    gate.release();
  }
}

void registerGateCommands(CommandRegistry& registry) {
  registry.add(commandOf("gate", "Holds and releases the threads the module's work runs on.", gateSubCommands()));
}

}  // namespace zelksim

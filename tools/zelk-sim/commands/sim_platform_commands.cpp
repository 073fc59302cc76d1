// The other simulated libraries the module talks to: the power control
// manager, the system state manager, the Tovi libraries, the data
// repository, the billing connector and the Ulva client library.

#include <functional>
#include <string>
#include <vector>

#include "billing/control.h"
#include "brundi/control.h"
#include "configconnector/control.h"
#include "kalmi/control.h"
#include "registry/stand_ins.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_operation_reference.h"
#include "sim_stand_in_control.h"
#include "sim_sub_commands.h"
#include "sorn/control.h"
#include "tovi/control.h"
#include "tovi/notation.h"

namespace zelksim {
namespace {

// ---- power -------------------------------------------------------------

Action preparePower(const CommandLine& command) {
  const std::string& first = command.token(0, "ENGINE STATE, second, request, absent, refuse, present or fail");
  if (first == "fail") {
    return prepareFailure(command, 1, "power", "power fail OPERATION \"MESSAGE\" [once]|off");
  }
  if (first == "absent" || first == "refuse" || first == "present") {
    command.requireArgs(1, 1, "power absent|refuse|present");
    const kalmisim::Mode mode = first == "absent"   ? kalmisim::Mode::Absent
                                : first == "refuse" ? kalmisim::Mode::Refuse
                                                    : kalmisim::Mode::Present;
    return [mode](SimContext&) { kalmisim::setMode(mode); };
  }
  if (first == "request") {
    command.requireArgs(1, 1, "power request");
    return [](SimContext&) { kalmisim::fireRequest(); };
  }
  if (first == "second") {
    command.requireArgs(3, 3, "power second ENGINE STATE");
    const int engine = command.integer(1, "an engine number");
    const int state = command.integer(2, "a power state");
    return [engine, state](SimContext&) { kalmisim::fireSubStateChanged(engine, state); };
  }
  command.requireArgs(2, 2, "power ENGINE STATE");
  const int engine = command.integer(0, "an engine number");
  const int state = command.integer(1, "a power state");
  return [engine, state](SimContext&) { kalmisim::fireStateChanged(engine, state); };
}

// ---- system ------------------------------------------------------------

Action prepareSystemMode(const CommandLine& command) {
  // The count takes in the sub-command word: `system mode 4` has two arguments, mode at index 0
  // and the number at index 1.
  command.requireArgs(2, 2, "system mode N");
  const int mode = command.integer(1, "a system mode");
  return [mode](SimContext&) { brundisim::fireSystemModeChanged(mode); };
}

Action prepareSystemRequest(const CommandLine& command) {
  // Only the word itself may be given. The synopsis is the one systemPresence uses, so a wrong
  // count shows the same form for request and for the presence words.
  command.requireArgs(1, 1, "system request|absent|refuse-session|refuse-registration|present");
  return [](SimContext&) { brundisim::fireRequest(); };
}

// `system absent|refuse-session|refuse-registration|present`: MODE from now on.
std::function<Action(const CommandLine&)> systemPresence(brundisim::Mode mode) {
  // Works in two stages: the call made while the table is built fixes the mode, and the function
  // it returns checks a line and makes the action. Both lambdas copy the mode, because the
  // parameter is gone by the time either of them runs. This way one function serves all four
  // presence words.
  return [mode](const CommandLine& command) {
    command.requireArgs(1, 1, "system request|absent|refuse-session|refuse-registration|present");
    return Action([mode](SimContext&) { brundisim::setMode(mode); });
  };
}

Action prepareSystemFail(const CommandLine& command) {
  return prepareFailure(command, 1, "system", "system fail OPERATION \"MESSAGE\" [once]|off");
}

const SubCommands& systemSubCommands() {
  static const SubCommands table({
      {"fail", "system fail OPERATION \"MESSAGE\" [once]|off",
       "from now on OPERATION (" + joined(brundisim::operations()) +
           ")\n"
           "throws std::runtime_error(MESSAGE) and does nothing else (once: the next call only); off ends\n"
           "that.",
       prepareSystemFail},
      {"mode", "system mode N", "from its own thread, systemModeChanged(N) on every registered system-mode client.",
       prepareSystemMode},
      {"request", "system request", "their first operation.", prepareSystemRequest},
      {"absent", "system absent|refuse-session|refuse-registration|present",
       "Connect() returns no manager from now on.", systemPresence(brundisim::Mode::Absent)},
      {"refuse-session", "", "opening a session returns none.", systemPresence(brundisim::Mode::RefuseSession)},
      {"refuse-registration", "", "the system-mode registration returns none.",
       systemPresence(brundisim::Mode::RefuseRegistration)},
      {"present", "", "all work.", systemPresence(brundisim::Mode::Present)},
  });
  return table;
}

// ---- sibling -----------------------------------------------------------

Action prepareSibling(const CommandLine& command) {
  command.requireArgs(2, 2, "sibling NAME present|absent");
  const std::string library = oneOf(command, 0, tovisim::siblingLibraries(), "operation");
  const std::string& state = command.word(1, "present or absent");
  if (state != "present" && state != "absent") command.fail("present or absent expected, got " + state);
  const bool present = state == "present";
  return
      [library, present](SimContext&) { runControl("sibling", [&] { tovisim::setSiblingPresent(library, present); }); };
}

// ---- tovi --------------------------------------------------------------

Action prepareTovi(const CommandLine& command) {
  const std::string synopsis = "tovi LIBRARY fail OPERATION \"MESSAGE\" [once]|off";
  command.requireArgs(4, 5, synopsis);
  const std::string library = oneOf(command, 0, tovisim::libraries(), "Tovi library");
  const std::string& verb = command.word(1, "fail");
  if (verb != "fail") command.fail("fail expected, got " + verb);
  return prepareFailure(command, 2, "tovi " + library, synopsis);
}

// ---- connector ---------------------------------------------------------

Action prepareConnectorFail(const CommandLine& command) {
  return prepareFailure(command, 1, "connector", "connector fail OPERATION \"MESSAGE\" [once]|off");
}

const SubCommands& connectorSubCommands() {
  // A table even for a single sub-command: it goes through commandOf like the larger ones, and
  // another form needs only one more row.
  static const SubCommands table({
      {"fail", "connector fail OPERATION \"MESSAGE\" [once]|off",
       "from now on OPERATION (" + joined(configsim::connectorOperations()) +
           ")\n"
           "throws std::runtime_error(MESSAGE) and leaves the listener set before in place (once: the next\n"
           "call only); off ends that.",
       prepareConnectorFail},
  });
  return table;
}

// ---- ulva --------------------------------------------------------------

Action prepareUlvaFail(const CommandLine& command) {
  return prepareFailure(command, 1, "ulva", "ulva fail initialise|uninitialise \"MESSAGE\" [once]|off");
}

const SubCommands& ulvaSubCommands() {
  static const SubCommands table({
      {"fail", "ulva fail initialise|uninitialise \"MESSAGE\" [once]|off",
       "from now on the operation throws std::runtime_error(MESSAGE) (once: the next call only);\n"
       "off ends that.",
       prepareUlvaFail},
  });
  return table;
}

// ---- repo --------------------------------------------------------------

Action prepareRepoProtocol(const CommandLine& command) {
  // Exactly three arguments: the sub-command word, then the key at index 1 and the protocol at
  // index 2. Both are read with quoted, so they are given as quoted texts.
  command.requireArgs(3, 3, "repo protocol KEY PROTOCOL");
  const std::string key = command.quoted(1, "a key");
  const std::string protocol = command.quoted(2, "a protocol");
  // Key and protocol are copied into the action, which therefore does not depend on the command
  // line still being there when it runs.
  return [key, protocol](SimContext&) { sornsim::setProtocol(key, protocol); };
}

Action prepareRepoSet(const CommandLine& command) {
  // `repo set "a" "b"` stores b under a. The value is taken as text and passed on unchanged.
  command.requireArgs(3, 3, "repo set KEY VALUE");
  const std::string key = command.quoted(1, "a key");
  const std::string value = command.quoted(2, "a value");
  return [key, value](SimContext&) { sornsim::store(key, value); };
}

Action prepareRepoFail(const CommandLine& command) {
  return prepareFailure(command, 1, "repo", "repo fail OPERATION \"MESSAGE\" [once]|off");
}

const SubCommands& repoSubCommands() {
  // The row names are the words that may follow repo. Each prepare function still sees the whole
  // line, which is why they all count their own word as argument 0.
  static const SubCommands table({
      {"protocol", "repo protocol KEY PROTOCOL", "what keyType answers for KEY.", prepareRepoProtocol},
      {"set", "repo set KEY VALUE", "stores VALUE under KEY.", prepareRepoSet},
      {"fail", "repo fail OPERATION \"MESSAGE\" [once]|off",
       "from now on OPERATION (" + joined(sornsim::operations()) +
           ") throws std::runtime_error(MESSAGE)\n"
           "(once: the next call only); off ends that.",
       prepareRepoFail},
  });
  return table;
}

// ---- billing -----------------------------------------------------------

Action prepareBillingAnswer(const CommandLine& command) {
  command.requireArgs(3, 3, "billing answer getSerialAndBillingInfo VALUE");
  // Called only for its check, so the returned word is dropped. One name is accepted and the
  // action does not need it, but a misspelt one must still be an error.
  oneOf(command, 1, {"getSerialAndBillingInfo"}, "operation");
  // Declared outside the try block so that the action below can capture it after parsing.
  tovi::SerialBilling answer;
  try {
    // Parsing happens while the line is prepared, so a malformed value is reported there and not
    // in the middle of a scenario.
    answer = tovisim::parse<tovi::SerialBilling>(command.value(2, "a value"));
  } catch (const simcore::ParseError& e) {
    // Turns the parser's error into a failure of this command, with the operation named in front.
    // This relies on fail not returning: otherwise the action below would set a
    // default-constructed answer.
    command.fail(std::string("getSerialAndBillingInfo: answer: ") + e.what());
  }
  return [answer](SimContext&) { billingsim::setAnswer(answer); };
}

Action prepareBillingFail(const CommandLine& command) {
  return prepareFailure(command, 1, "billing", "billing fail OPERATION \"MESSAGE\" [once]|off");
}

const SubCommands& billingSubCommands() {
  // Here too the operations shown in the help are read once, on first use, so the list has to be
  // complete by then.
  static const SubCommands table({
      {"answer", "billing answer getSerialAndBillingInfo VALUE",
       "what getSerialAndBillingInfo answers from now on ({serial=N,billing=\"TEXT\"}).", prepareBillingAnswer},
      {"fail", "billing fail OPERATION \"MESSAGE\" [once]|off",
       "from now on OPERATION (" + joined(billingsim::operations()) +
           ") throws\n"
           "std::runtime_error(MESSAGE) (once: the next call only); off ends that.",
       prepareBillingFail},
  });
  return table;
}

// COMMAND with the reference help COMMAND fail shows: every operation of its
// failure switch.
Command withFailureReference(Command command) {
  command.reference = referenceOf(command.name, {failureEntry(command.name)});
  return command;
}

// ---- reset -------------------------------------------------------------

Action prepareReset(const CommandLine& command) {
  command.requireArgs(1, 1, "reset engine");
  oneOf(command, 0, {"engine"}, "part to reset");
  return [](SimContext&) { registry::resetEngines(); };
}

}  // namespace

void registerPlatformCommands(CommandRegistry& registry) {
  Command power{"power",
                "power ENGINE STATE\npower second ENGINE STATE\npower request\npower absent|refuse|present\n"
                "power fail OPERATION \"MESSAGE\" [once]|off",
                "The simulated power control manager (engine 0 is the scanner, 1 the printer).\n"
                "ENGINE STATE: from its own thread, the first notification on every registered listener, in\n"
                "  registration order. second: the second notification. request: the third operation.\n"
                "absent: Connect() returns no manager from now on; refuse: registration returns an empty\n"
                "  handle; present: both work again (the default).\n"
                "fail: from now on OPERATION (" +
                    joined(kalmisim::operations()) +
                    ") throws std::runtime_error(MESSAGE) and does\n"
                    "  nothing else (once: the next call only); off ends that.",
                preparePower};
  power.reference = referenceOf("power", {failureEntry("power")});
  registry.add(std::move(power));
  registry.add(withFailureReference(commandOf("system", "The simulated system state manager.", systemSubCommands())));
  registry.add({"sibling", "sibling NAME present|absent",
                "Whether the Tovi sibling library NAME publishes a server from now on; when absent its Connect()\n"
                "returns an empty pointer. NAME: " +
                    joined(tovisim::siblingLibraries()) + ".",
                prepareSibling});
  Command tovi{"tovi", "tovi LIBRARY fail OPERATION \"MESSAGE\" [once]|off",
               "The simulated Tovi libraries. LIBRARY: " + joined(tovisim::libraries()) +
                   ".\n"
                   "fail: from now on OPERATION throws std::runtime_error(MESSAGE) and does nothing else (once: the\n"
                   "  next call only); off ends that. OPERATION: RegisterServer or UnregisterServer for tovi (the\n"
                   "  central server's library), Connect for a sibling, any of the three for a billing-counter\n"
                   "  library.",
               prepareTovi};
  // help tovi LIBRARY (or help tovi LIBRARY fail): the operations of LIBRARY
  // that can be made to fail.
  std::vector<ReferenceEntry> toviReferences;
  for (const std::string& library : tovisim::libraries()) {
    toviReferences.push_back({library, [library] { return failureReference("tovi " + library); }});
    toviReferences.push_back(failureEntry("tovi", library));
  }
  tovi.reference = referenceOf("tovi", std::move(toviReferences));
  registry.add(std::move(tovi));
  registry.add(withFailureReference(
      commandOf("connector", "The config connector's static operations.", connectorSubCommands())));
  registry.add(withFailureReference(commandOf("ulva", "The simulated Ulva client library.", ulvaSubCommands())));
  registry.add(withFailureReference(
      commandOf("repo", "The simulated data repository (KEY, PROTOCOL and VALUE are quoted texts).",
                repoSubCommands())));
  registry.add(withFailureReference(commandOf("billing", "The simulated billing connector.", billingSubCommands())));
  registry.add({"reset", "reset engine",
                "Every stand-in's own state back to its defaults: answers, kept writes, engine items, presence,\n"
                "modes and failures. What the module registered (clients, listeners, observers, sessions,\n"
                "published servers) stays registered.",
                prepareReset});
}

}  // namespace zelksim

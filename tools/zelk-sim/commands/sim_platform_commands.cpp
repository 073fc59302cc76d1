// The other simulated libraries the module talks to: the power control
// manager, the system state manager, the Tovi libraries, the data
// repository, the billing connector and the Ulva client library.

#include <string>
#include <vector>

#include "billing/control.h"
#include "brundi/control.h"
#include "configconnector/control.h"
#include "kalmi/control.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_stand_in_control.h"
#include "sorn/control.h"
#include "tovi/control.h"
#include "tovi/notation.h"
#include "ulva/control.h"
#include "wolt/control.h"

namespace zelksim {
namespace {

// ---- power -------------------------------------------------------------

Action preparePower(const CommandLine& command) {
  const std::string& first = command.token(0, "ENGINE STATE, second, request, absent, refuse, present or fail");
  if (first == "fail") {
    return prepareFailure(command, 1, kalmisim::operations(), {kalmisim::setFailure, kalmisim::clearFailure},
                          "power fail OPERATION \"MESSAGE\" [once]|off");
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

Action prepareSystem(const CommandLine& command) {
  const std::string& verb =
      command.word(0, "fail, mode, request, absent, refuse-session, refuse-registration or present");
  if (verb == "fail") {
    return prepareFailure(command, 1, brundisim::operations(), {brundisim::setFailure, brundisim::clearFailure},
                          "system fail OPERATION \"MESSAGE\" [once]|off");
  }
  if (verb == "mode") {
    command.requireArgs(2, 2, "system mode N");
    const int mode = command.integer(1, "a system mode");
    return [mode](SimContext&) { brundisim::fireSystemModeChanged(mode); };
  }
  command.requireArgs(1, 1, "system request|absent|refuse-session|refuse-registration|present");
  if (verb == "request") return [](SimContext&) { brundisim::fireRequest(); };
  brundisim::Mode mode = brundisim::Mode::Present;
  if (verb == "absent") {
    mode = brundisim::Mode::Absent;
  } else if (verb == "refuse-session") {
    mode = brundisim::Mode::RefuseSession;
  } else if (verb == "refuse-registration") {
    mode = brundisim::Mode::RefuseRegistration;
  } else if (verb != "present") {
    command.fail("fail, mode, request, absent, refuse-session, refuse-registration or present expected, got " + verb);
  }
  return [mode](SimContext&) { brundisim::setMode(mode); };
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
  const FailureSwitch failures{
      [library](const std::string& operation, const std::string& message, simcore::Failing failing) {
        tovisim::setFailure(library, operation, message, failing);
      },
      [library](const std::string& operation) { tovisim::clearFailure(library, operation); }};
  return prepareFailure(command, 2, tovisim::operations(library), failures, synopsis);
}

// ---- connector ---------------------------------------------------------

Action prepareConnector(const CommandLine& command) {
  const std::string& verb = command.word(0, "fail");
  if (verb != "fail") command.fail("fail expected, got " + verb);
  return prepareFailure(command, 1, configsim::connectorOperations(),
                        {configsim::setConnectorFailure, configsim::clearConnectorFailure},
                        "connector fail OPERATION \"MESSAGE\" [once]|off");
}

// ---- ulva --------------------------------------------------------------

Action prepareUlva(const CommandLine& command) {
  const std::string& verb = command.word(0, "fail");
  if (verb != "fail") command.fail("fail expected, got " + verb);
  return prepareFailure(command, 1, ulvasim::operations(), {ulvasim::setFailure, ulvasim::clearFailure},
                        "ulva fail initialise|uninitialise \"MESSAGE\" [once]|off");
}

// ---- repo --------------------------------------------------------------

Action prepareRepo(const CommandLine& command) {
  const std::string& verb = command.word(0, "protocol, set or fail");
  if (verb == "protocol" || verb == "set") {
    command.requireArgs(3, 3, "repo " + verb + (verb == "set" ? " KEY VALUE" : " KEY PROTOCOL"));
    const std::string key = command.quoted(1, "a key");
    const std::string text = command.quoted(2, verb == "set" ? "a value" : "a protocol");
    if (verb == "set") return [key, text](SimContext&) { sornsim::store(key, text); };
    return [key, text](SimContext&) { sornsim::setProtocol(key, text); };
  }
  if (verb != "fail") command.fail("protocol, set or fail expected, got " + verb);
  return prepareFailure(command, 1, sornsim::operations(), {sornsim::setFailure, sornsim::clearFailure},
                        "repo fail OPERATION \"MESSAGE\" [once]|off");
}

// ---- billing -----------------------------------------------------------

Action prepareBilling(const CommandLine& command) {
  const std::string& verb = command.word(0, "answer or fail");
  if (verb == "answer") {
    command.requireArgs(3, 3, "billing answer getSerialAndBillingInfo VALUE");
    oneOf(command, 1, {"getSerialAndBillingInfo"}, "operation");
    tovi::SerialBilling answer;
    try {
      answer = tovisim::parse<tovi::SerialBilling>(command.value(2, "a value"));
    } catch (const simcore::ParseError& e) {
      command.fail(std::string("getSerialAndBillingInfo: answer: ") + e.what());
    }
    return [answer](SimContext&) { billingsim::setAnswer(answer); };
  }
  if (verb != "fail") command.fail("answer or fail expected, got " + verb);
  return prepareFailure(command, 1, billingsim::operations(), {billingsim::setFailure, billingsim::clearFailure},
                        "billing fail OPERATION \"MESSAGE\" [once]|off");
}

// ---- reset -------------------------------------------------------------

Action prepareReset(const CommandLine& command) {
  command.requireArgs(1, 1, "reset engine");
  oneOf(command, 0, {"engine"}, "part to reset");
  return [](SimContext&) {
    configsim::resetEngine();
    woltsim::resetEngine();
    kalmisim::resetEngine();
    brundisim::resetEngine();
    tovisim::resetEngine();
    sornsim::reset();
    billingsim::reset();
    ulvasim::reset();
  };
}

}  // namespace

void registerPlatformCommands(CommandRegistry& registry) {
  registry.add({"power",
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
                preparePower});
  registry.add({"system",
                "system mode N\nsystem request\nsystem absent|refuse-session|refuse-registration|present\n"
                "system fail OPERATION \"MESSAGE\" [once]|off",
                "The simulated system state manager.\n"
                "mode: from its own thread, systemModeChanged(N) on every registered system-mode client.\n"
                "request: their first operation.\n"
                "absent: Connect() returns no manager from now on; refuse-session: opening a session returns\n"
                "  none; refuse-registration: the system-mode registration returns none; present: all work.\n"
                "fail: from now on OPERATION (" +
                    joined(brundisim::operations()) +
                    ")\n"
                    "  throws std::runtime_error(MESSAGE) and does nothing else (once: the next call only); off ends\n"
                    "  that.",
                prepareSystem});
  registry.add({"sibling", "sibling NAME present|absent",
                "Whether the Tovi sibling library NAME publishes a server from now on; when absent its Connect()\n"
                "returns an empty pointer. NAME: " +
                    joined(tovisim::siblingLibraries()) + ".",
                prepareSibling});
  registry.add({"tovi", "tovi LIBRARY fail OPERATION \"MESSAGE\" [once]|off",
                "The simulated Tovi libraries. LIBRARY: " + joined(tovisim::libraries()) +
                    ".\n"
                    "fail: from now on OPERATION throws std::runtime_error(MESSAGE) and does nothing else (once: the\n"
                    "  next call only); off ends that. OPERATION: RegisterServer or UnregisterServer for tovi (the\n"
                    "  central server's library), Connect for a sibling, any of the three for a billing-counter\n"
                    "  library.",
                prepareTovi});
  registry.add({"connector", "connector fail OPERATION \"MESSAGE\" [once]|off",
                "The config connector's static operations.\n"
                "fail: from now on OPERATION (" +
                    joined(configsim::connectorOperations()) +
                    ")\n"
                    "  throws std::runtime_error(MESSAGE) and leaves the listener set before in place (once: the next\n"
                    "  call only); off ends that.",
                prepareConnector});
  registry.add({"ulva", "ulva fail initialise|uninitialise \"MESSAGE\" [once]|off",
                "The simulated Ulva client library.\n"
                "fail: from now on the operation throws std::runtime_error(MESSAGE) (once: the next call only);\n"
                "  off ends that.",
                prepareUlva});
  registry.add({"repo", "repo protocol KEY PROTOCOL\nrepo set KEY VALUE\nrepo fail OPERATION \"MESSAGE\" [once]|off",
                "The simulated data repository (KEY, PROTOCOL and VALUE are quoted texts).\n"
                "protocol: what keyType answers for KEY. set: stores VALUE under KEY.\n"
                "fail: from now on OPERATION (" +
                    joined(sornsim::operations()) +
                    ") throws std::runtime_error(MESSAGE)\n"
                    "  (once: the next call only); off ends that.",
                prepareRepo});
  registry.add({"billing",
                "billing answer getSerialAndBillingInfo VALUE\nbilling fail OPERATION \"MESSAGE\" [once]|off",
                "The simulated billing connector.\n"
                "answer: what getSerialAndBillingInfo answers from now on ({serial=N,billing=\"TEXT\"}).\n"
                "fail: from now on OPERATION (" +
                    joined(billingsim::operations()) +
                    ") throws\n"
                    "  std::runtime_error(MESSAGE) (once: the next call only); off ends that.",
                prepareBilling});
  registry.add({"reset", "reset engine",
                "Every stand-in's own state back to its defaults: answers, kept writes, engine items, presence,\n"
                "modes and failures. What the module registered (clients, listeners, observers, sessions,\n"
                "published servers) stays registered.",
                prepareReset});
}

}  // namespace zelksim

// The other simulated libraries the module talks to: the power control
// manager, the system state manager, the Tovi sibling libraries, the data
// repository and the billing connector.

#include <algorithm>
#include <string>
#include <vector>

#include "billing/control.h"
#include "brundi/control.h"
#include "kalmi/control.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_stand_in_control.h"
#include "sorn/control.h"
#include "tovi/control.h"
#include "tovi/notation.h"

namespace zelksim {
namespace {

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

// An operation name that must be one of OPERATIONS.
std::string operationArgument(const CommandLine& command, size_t index, const std::vector<std::string>& operations) {
  const std::string& operation = command.word(index, "an operation");
  if (std::find(operations.begin(), operations.end(), operation) == operations.end()) {
    command.fail("\"" + operation + "\" is no operation here; expected one of: " + joined(operations));
  }
  return operation;
}

// ---- power -------------------------------------------------------------

Action preparePower(const CommandLine& command) {
  const std::string& first = command.token(0, "ENGINE STATE, second, request, absent, refuse or present");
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
  const std::string& verb = command.word(0, "mode, request, absent, refuse-session, refuse-registration or present");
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
    command.fail("mode, request, absent, refuse-session, refuse-registration or present expected, got " + verb);
  }
  return [mode](SimContext&) { brundisim::setMode(mode); };
}

// ---- sibling -----------------------------------------------------------

Action prepareSibling(const CommandLine& command) {
  command.requireArgs(2, 2, "sibling NAME present|absent");
  const std::string library = operationArgument(command, 0, tovisim::siblingLibraries());
  const std::string& state = command.word(1, "present or absent");
  if (state != "present" && state != "absent") command.fail("present or absent expected, got " + state);
  const bool present = state == "present";
  return
      [library, present](SimContext&) { runControl("sibling", [&] { tovisim::setSiblingPresent(library, present); }); };
}

// ---- repo --------------------------------------------------------------

const std::vector<std::string>& repositoryOperations() {
  static const std::vector<std::string> operations = {"keyType", "read", "write", "disconnect"};
  return operations;
}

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
  command.requireArgs(3, 3, "repo fail OPERATION \"MESSAGE\"|off");
  const std::string operation = operationArgument(command, 1, repositoryOperations());
  return failureAction(command, operation, &sornsim::setFailure, &sornsim::clearFailure);
}

// ---- billing -----------------------------------------------------------

const std::vector<std::string>& billingOperations() {
  static const std::vector<std::string> operations = {"getSerialAndBillingInfo", "resetSerial", "setSerial"};
  return operations;
}

Action prepareBilling(const CommandLine& command) {
  const std::string& verb = command.word(0, "answer or fail");
  if (verb == "answer") {
    command.requireArgs(3, 3, "billing answer getSerialAndBillingInfo VALUE");
    operationArgument(command, 1, {"getSerialAndBillingInfo"});
    tovi::SerialBilling answer;
    try {
      answer = tovisim::parse<tovi::SerialBilling>(command.value(2, "a value"));
    } catch (const simcore::ParseError& e) {
      command.fail(std::string("getSerialAndBillingInfo: answer: ") + e.what());
    }
    return [answer](SimContext&) { billingsim::setAnswer(answer); };
  }
  if (verb != "fail") command.fail("answer or fail expected, got " + verb);
  command.requireArgs(3, 3, "billing fail OPERATION \"MESSAGE\"|off");
  const std::string operation = operationArgument(command, 1, billingOperations());
  return failureAction(command, operation, &billingsim::setFailure, &billingsim::clearFailure);
}

}  // namespace

void registerPlatformCommands(CommandRegistry& registry) {
  registry.add({"power", "power ENGINE STATE\npower second ENGINE STATE\npower request\npower absent|refuse|present",
                "The simulated power control manager (engine 0 is the scanner, 1 the printer).\n"
                "ENGINE STATE: from its own thread, the first notification on every registered listener, in\n"
                "  registration order. second: the second notification. request: the third operation.\n"
                "absent: Connect() returns no manager from now on; refuse: registration returns an empty\n"
                "  handle; present: both work again (the default).",
                preparePower});
  registry.add({"system", "system mode N\nsystem request\nsystem absent|refuse-session|refuse-registration|present",
                "The simulated system state manager.\n"
                "mode: from its own thread, systemModeChanged(N) on every registered system-mode client.\n"
                "request: their first operation.\n"
                "absent: Connect() returns no manager from now on; refuse-session: opening a session returns\n"
                "  none; refuse-registration: the system-mode registration returns none; present: all work.",
                prepareSystem});
  registry.add({"sibling", "sibling NAME present|absent",
                "Whether the Tovi sibling library NAME publishes a server from now on; when absent its Connect()\n"
                "returns an empty pointer. NAME: " +
                    joined(tovisim::siblingLibraries()) + ".",
                prepareSibling});
  registry.add({"repo", "repo protocol KEY PROTOCOL\nrepo set KEY VALUE\nrepo fail OPERATION \"MESSAGE\"|off",
                "The simulated data repository (KEY, PROTOCOL and VALUE are quoted texts).\n"
                "protocol: what keyType answers for KEY. set: stores VALUE under KEY.\n"
                "fail: from now on OPERATION (keyType, read, write, disconnect) throws std::runtime_error(MESSAGE);\n"
                "  off ends that.",
                prepareRepo});
  registry.add({"billing", "billing answer getSerialAndBillingInfo VALUE\nbilling fail OPERATION \"MESSAGE\"|off",
                "The simulated billing connector.\n"
                "answer: what getSerialAndBillingInfo answers from now on ({serial=N,billing=\"TEXT\"}).\n"
                "fail: from now on OPERATION (getSerialAndBillingInfo, resetSerial, setSerial) throws\n"
                "  std::runtime_error(MESSAGE); off ends that.",
                prepareBilling});
}

}  // namespace zelksim

// The simulated engine behind the config connector and the cross connectors:
// answers, failures, engine items and the events they fire.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "configconnector/control.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_engine_checks.h"
#include "sim_operation_reference.h"
#include "sim_stand_in_control.h"
#include "sim_sub_commands.h"
#include "tovi/notation.h"
#include "wolt/control.h"

namespace zelksim {
namespace {

using simcore::Value;

// The values of the arguments from FIRST on.
std::vector<Value> valuesFrom(const CommandLine& command, size_t first, size_t end, std::string_view what) {
  std::vector<Value> values;
  // end is exclusive. The test keeps an end below first from wrapping round to a huge size_t; the
  // loop then adds nothing.
  values.reserve(end > first ? end - first : 0);
  for (size_t i = first; i < end; ++i) values.push_back(command.value(i, what));
  return values;
}

// Runs a check of the line's arguments; its ParseError becomes the line's
// usage error.
template <class Check>
void checked(const CommandLine& command, Check check) {
  // Only ParseError is turned into a usage error; other exceptions pass through. The prepare
  // functions call this before they build their action, so a line that fails here has no action to
  // run.
  try {
    check();
  } catch (const simcore::ParseError& e) {
    command.fail(e.what());
  }
}

// ---- engine ------------------------------------------------------------

Action prepareItem(const CommandLine& command) {
  // The count includes the sub-command word, which is argument 0, so four means item, RESOURCE,
  // ITEM and VALUE.
  command.requireArgs(4, 4, "engine item RESOURCE ITEM VALUE");
  const std::vector<Value> args = {command.value(1, "a resource"), command.value(2, "an item")};
  const Value value = command.value(3, "a value");
  // The line is shorthand for an answer to getEiItem with the arguments RESOURCE and ITEM, so it
  // goes through the same check and the same setAnswer as engine answer.
  checked(command, [&] { checkEngineAnswer("getEiItem", args, value); });
  // The action holds its own copies of args and value, because it runs after this function and its
  // locals are gone.
  return [args, value](SimContext&) { runControl("engine", [&] { configsim::setAnswer("getEiItem", args, value); }); };
}

Action prepareItemList(const CommandLine& command) {
  command.requireArgs(4, 4, "engine itemlist RESOURCE ITEM LIST");
  const std::vector<Value> args = {command.value(1, "a resource"), command.value(2, "an item")};
  const Value value = command.value(3, "a list");
  // Differs from prepareItem in the operation: the value is checked and stored as the answer to
  // getEiItemList. The name here and the one in the action must stay the same, or the check would
  // cover another query than the one set.
  checked(command, [&] { checkEngineAnswer("getEiItemList", args, value); });
  return
      [args, value](SimContext&) { runControl("engine", [&] { configsim::setAnswer("getEiItemList", args, value); }); };
}

Action prepareAnswer(const CommandLine& command) {
  // Three is the least that can work: answer, OPERATION and VALUE. With just these, args below is
  // empty.
  if (command.argCount() < 3) command.fail("expected engine answer OPERATION [ARG ...] VALUE");
  const std::string operation = command.word(1, "a config server operation");
  // The last argument is the answer, so the call's arguments stop before it. For engine answer
  // getBillingCounter 9 4711 the count is 4, the range from 2 to 3 gives args {9}, and index 3
  // gives the value 4711.
  const std::vector<Value> args = valuesFrom(command, 2, command.argCount() - 1, "an argument");
  const Value value = command.value(command.argCount() - 1, "a value");
  checked(command, [&] { checkEngineAnswer(operation, args, value); });
  return [operation, args, value](SimContext&) {
    runControl("engine", [&] { configsim::setAnswer(operation, args, value); });
  };
}

Action prepareFail(const CommandLine& command) {
  // OPERATION stands at index 1 here, right after fail; in the cross form it stands at 2, because
  // the connector name comes first.
  return prepareFailure(command, 1, "engine", "engine fail OPERATION \"MESSAGE\" [once]|off",
                        "config server operation");
}

Action prepareEvent(const CommandLine& command) {
  if (command.argCount() < 2) command.fail("expected engine event OPERATION ARG ...");
  const std::string operation = command.word(1, "a config client operation");
  // An event has no trailing answer, so the range runs to the last argument, unlike in
  // prepareAnswer. It is empty when the line ends with OPERATION.
  const std::vector<Value> args = valuesFrom(command, 2, command.argCount(), "an argument");
  configsim::BoundEvent event;
  // Binding takes place while the line is prepared, so a ParseError from it is reported as a usage
  // error of the line; the action only has to fire the bound event.
  checked(command, [&] { event = bindEngineEvent(operation, args); });
  return [event = std::move(event)](SimContext&) { event(); };
}

// Serves both swdlBusy and restoreBusy. The table entry chooses the function to fire, and the
// usage text takes its name from the typed sub-command word, so the two cannot be told apart by
// anything else here.
Action prepareBusy(const CommandLine& command, void (*fire)(bool)) {
  command.requireArgs(2, 2, "engine " + command.args()[0] + " B");
  const bool busy = command.boolean(1, "true or false");
  return [fire, busy](SimContext&) { fire(busy); };
}

const SubCommands& engineSubCommands() {
  // Where a help text is empty, the next entry's text speaks for both: itemlist for item, and
  // restoreBusy for swdlBusy. Keep such pairs adjacent and in this order when adding entries.
  static const SubCommands table({
      {"item", "engine item RESOURCE ITEM VALUE", "", prepareItem},
      {"itemlist", "engine itemlist RESOURCE ITEM LIST",
       "set an engine item (an integer) or item list (a list of integers) of the\n"
       "quoted RESOURCE and ITEM, without an event.",
       prepareItemList},
      {"answer", "engine answer OPERATION [ARG ...] VALUE",
       "from now on the config server query OPERATION answers VALUE; with arguments, only\n"
       "when called with them (engine answer getBillingCounter 9 4711).",
       prepareAnswer},
      {"fail", "engine fail OPERATION \"MESSAGE\" [once]|off",
       "from now on OPERATION throws std::runtime_error(MESSAGE) (once: the next call only);\n"
       "off ends that.",
       prepareFail},
      {"event", "engine event OPERATION ARG ...",
       "from its own thread the connector calls the IConfigClient OPERATION on every client\n"
       "registered with it, in registration order.",
       prepareEvent},
      {"swdlBusy", "engine swdlBusy B", "",
       [](const CommandLine& command) { return prepareBusy(command, &configsim::fireSwdlBusy); }},
      {"restoreBusy", "engine restoreBusy B",
       "from its own thread the connector calls the software-download or\n"
       "restore server registered with it (B: true or false).",
       [](const CommandLine& command) { return prepareBusy(command, &configsim::fireRestoreBusy); }},
  });
  return table;
}

// ---- cross -------------------------------------------------------------

Action prepareCrossEvent(const CommandLine& command) {
  if (command.argCount() < 2) command.fail("expected cross event OPERATION ARG ...");
  const std::string operation = command.word(1, "a cross observer operation");
  const std::vector<Value> args = valuesFrom(command, 2, command.argCount(), "an argument");
  woltsim::BoundEvent event;
  // Follows the same steps as prepareEvent, but binds against the cross observer operations and
  // yields a woltsim event.
  checked(command, [&] { event = bindCrossEvent(operation, args); });
  return [event = std::move(event)](SimContext&) { event(); };
}

Action prepareCrossFail(const CommandLine& command) {
  // The typed connector name becomes part of the subject, "cross printer" or "cross scanner".
  // OPERATION is at index 2, behind that name and fail.
  return prepareFailure(command, 2, "cross " + command.args()[0],
                        "cross printer|scanner fail OPERATION \"MESSAGE\" [once]|off");
}

// `cross printer|scanner present|absent` or `... fail ...`.
Action prepareCrossConnector(const CommandLine& command) {
  // The table below sends only printer and scanner here, so a word other than printer means
  // scanner. A third connector would need its own case.
  const woltsim::Engine engine = command.args()[0] == "printer" ? woltsim::Engine::Printer : woltsim::Engine::Scanner;
  // This has to come before requireArgs, whose exact count of two would reject a fail line with
  // its operation and message. The count is tested first so that a bare "cross printer" does not
  // read args()[1] and goes on to the usage check.
  if (command.argCount() > 1 && command.args()[1] == "fail") return prepareCrossFail(command);
  command.requireArgs(2, 2, "cross printer|scanner present|absent");
  const std::string& state = command.word(1, "present or absent");
  if (state != "present" && state != "absent") command.fail("present or absent expected, got " + state);
  const bool present = state == "present";
  return [engine, present](SimContext&) { woltsim::setPresent(engine, present); };
}

const SubCommands& crossSubCommands() {
  // printer carries the usage lines and scanner the help text for both, so the two entries belong
  // together. The operation list is joined into the text once, when the table is first built.
  static const SubCommands table({
      {"printer", "cross printer|scanner present|absent\ncross printer|scanner fail OPERATION \"MESSAGE\" [once]|off",
       "", prepareCrossConnector},
      {"scanner", "",
       "present|absent: whether the library hands out that connector from now on;\n"
       "a connector handed out before keeps working.\n"
       "fail: from now on OPERATION on that connector (" +
           joined(woltsim::operations()) +
           ") throws std::runtime_error(MESSAGE) and does nothing else (once: the next call only); off\n"
           "ends that.",
       prepareCrossConnector},
      {"event", "cross event OPERATION ARG ...",
       "from its own thread the printer's connector calls the IZelkWoltObserver OPERATION on\n"
       "every registered observer.",
       prepareCrossEvent},
  });
  return table;
}

// help engine event, help cross event: every operation the event fires.
ReferenceEntry eventReference(const std::string& command, const std::string& what,
                              const std::vector<simcore::Signature>& signatures) {
  // command and what are copied, but signatures is captured by reference, so the vector passed in
  // must outlive the entry. The text is put together only when the entry's function is called.
  return {"event", [command, what, &signatures] {
            return operationReference(command + " event OPERATION ARG ... (every " + what + " operation)",
                                      command + " event ", signatures);
          }};
}

// help engine answer: every config server query an answer can be set for.
ReferenceEntry answerReference() {
  // Captures nothing: the signatures are fetched when the text is asked for, so this entry has no
  // lifetime to watch.
  return {"answer", [] {
            return operationReference(
                "engine answer OPERATION [ARG ...] VALUE (every config server query; the last word is its answer)",
                "engine answer ", configsim::answerSignatures());
          }};
}

}  // namespace

void registerEngineCommands(CommandRegistry& registry) {
  Command engine = commandOf("engine", "The simulated engine behind the config connector.", engineSubCommands());
  // The reference is added before the command is moved into the registry, since engine must not be
  // used after the move.
  engine.reference = referenceOf("engine", {eventReference("engine", "config client", configsim::eventSignatures()),
                                            answerReference(), failureEntry("engine")});
  registry.add(std::move(engine));
  Command cross = commandOf("cross", "The simulated cross connectors.", crossSubCommands());
  // fail exists per connector here, so there is one failure entry for printer and one for scanner,
  // where engine needs a single one.
  cross.reference = referenceOf("cross", {eventReference("cross", "cross observer", woltsim::eventSignatures()),
                                          failureEntry("cross", "printer"), failureEntry("cross", "scanner")});
  registry.add(std::move(cross));
}

}  // namespace zelksim

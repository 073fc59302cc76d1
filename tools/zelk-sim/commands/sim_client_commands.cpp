// The clients' commands: sessions, the servers they obtain, calls on them,
// recording clients that throw or run a command when called, and comparing
// kept servers.

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "activeobject/touch_recorder.h"
#include "pell/contract.h"
#include "sim_central_server.h"
#include "sim_client_handle.h"
#include "sim_clients_state.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_did_you_mean.h"
#include "sim_guarding_object.h"
#include "sim_operation_reference.h"
#include "sim_server_roles.h"
#include "sim_sub_commands.h"
#include "sim_usage_error.h"
#include "simclients/make_client.h"
#include "simclients/recording_client.h"
#include "simcore/notation.h"
#include "simcore/record.h"

namespace zelksim {
namespace {

// The separator goes in front of a word only when the text already holds something, so {"tray",
// "dfd"} gives "tray, dfd" with nothing trailing. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

// Compares whole words exactly, case included, since the role names checked with it are fixed
// spellings.
bool contains(const std::vector<std::string>& words, const std::string& word) {
  for (const std::string& w : words) {
    if (w == word) return true;
  }
  return false;
}

// ---- the forms of `client H ...` ---------------------------------------

Action prepareRegister(const CommandLine& command, const std::string& handle) {
  // The counts include the handle and the verb but not the word client itself: 2 is "H register",
  // 3 adds the name.
  command.requireArgs(2, 3, "client H register [NAME]");
  std::string name = handle;
  if (command.argCount() == 3) {
    // The argument is parsed in the notation rather than taken raw, so a bare word and a quoted
    // text both end up as plain text in value.text. Values of another kind, such as a number, are
    // refused below while the line is still being prepared.
    const simcore::Value value = command.value(2, "a client name");
    if (value.kind == simcore::Value::Kind::Text || value.kind == simcore::Value::Kind::Word) {
      name = value.text;
    } else {
      command.fail("a client name (a word or a quoted text) expected, got " + command.args()[2]);
    }
  }
  // The lambda holds copies of the handle and the name, so running the action later does not
  // depend on the command line it was prepared from.
  return [handle, name](SimContext& context) {
    std::shared_ptr<tovi::IServerSession> session;
    // Held weakly, so keeping the guard with the session does not by itself prolong the guarding
    // object's life.
    std::weak_ptr<IActiveObject> guard;
    {
      // The recorder has to exist before registerClient runs and still be alive when
      // guardingObject is given it, hence the block around all three. The session and the guard
      // are declared outside because they must outlast the recorder.
      const activeobject::TouchRecorder recorder;
      session = centralServer()->registerClient(name);
      guard = guardingObject(recorder, nullptr);
    }
    // Reached only when the registration succeeded: if registerClient throws, the handle is left
    // with whatever session it had before.
    context.state<ClientsState>().handle(handle)->setSession(std::move(session), std::move(guard));
  };
}

Action prepareGet(const CommandLine& command, const std::string& handle) {
  command.requireArgs(3, 3, "client H get ROLE");
  const std::string& role = command.word(2, "a server role");
  const ServerGet* get = findServerGet(role);
  if (get == nullptr) {
    command.fail("\"" + role + "\" is no server role; expected one of: " + joined(getRoles()) +
                 didYouMean(role, getRoles()));
  }
  return [handle, role, get](SimContext& context) {
    const std::string got = (*get)(*context.state<ClientsState>().handle(handle));
    context.transcript().write(simcore::Record::call("got", {handle, role}, "", {got}));
  };
}

Action prepareSubscribe(const CommandLine& command, const std::string& handle) {
  command.requireArgs(3, 3, "client H subscribe sessionid|counters-printer|counters-scanner");
  const std::string& what = command.word(2, "sessionid, counters-printer or counters-scanner");
  if (what == "sessionid") {
    return [handle](SimContext& context) {
      const std::shared_ptr<ClientHandle> client = context.state<ClientsState>().handle(handle);
      client->session()->subscribeEngineSessionIdentifier(
          client->clientAs<tovi::IEngineSessionIdentifierClient>("sessionid"));
    };
  }
  if (what != "counters-printer" && what != "counters-scanner") {
    command.fail("sessionid, counters-printer or counters-scanner expected, got " + what);
  }
  const ServerGet* get = findServerGet(what);
  return [handle, what, get](SimContext& context) {
    const std::shared_ptr<ClientHandle> client = context.state<ClientsState>().handle(handle);
    if (!client->keeps(what)) context.transcript().write("got " + handle + " " + what + " " + (*get)(*client));
    client->kept<tovi::ICounterServer>(what)->subscribe(0, client->clientAs<tovi::ICounterClient>(what));
  };
}

Action prepareCall(const CommandLine& command, const std::string& handle) {
  if (command.argCount() < 4) command.fail("expected client H call ROLE OPERATION ARG ...");
  const std::string& role = command.word(2, "a server role, session, tovi or settings");
  if (!isCallRole(role)) {
    command.fail("\"" + role + "\" is no server role; expected one of: " + joined(callRoles()) +
                 didYouMean(role, callRoles()));
  }
  const std::string& operation = command.word(3, "an operation");
  std::vector<simcore::Value> args;
  for (size_t i = 4; i < command.argCount(); ++i) args.push_back(command.value(i, "an argument"));
  ServerCall call;
  try {
    call = prepareServerCall(role, operation, args);
  } catch (const simcore::ParseError& e) {
    command.fail(e.what());
  }
  return [handle, role, operation, call](SimContext& context) {
    const CallResult result = call(*context.state<ClientsState>().handle(handle), context);
    if (result.hasResult) {
      context.transcript().write(simcore::Record::call("result", {handle, role}, operation).returning(result.text));
    }
  };
}

// Argument 2, a recording client's role.
const std::string& clientRole(const CommandLine& command) {
  // This reference is handed back to the caller and is good only as long as the command line. The
  // prepared actions capture by copy, which turns it into a string of their own.
  const std::string& role = command.word(2, "a client role");
  const auto& roles = simclients::roles();
  if (std::find(roles.begin(), roles.end(), role) == roles.end()) {
    command.fail("\"" + role + "\" is no client role; expected one of: " + joined(roles) + didYouMean(role, roles));
  }
  return role;
}

// Argument 3, an operation of ROLE's recording client.
const std::string& clientOperation(const CommandLine& command, const std::string& role) {
  // ROLE must have passed clientRole before, as the callers do, so that the operations are asked
  // only for a known role.
  const std::vector<std::string>& operations = simclients::operations(role);
  const std::string& operation = command.word(3, "a client operation");
  if (std::find(operations.begin(), operations.end(), operation) == operations.end()) {
    command.fail("the " + role + " client has no operation \"" + operation +
                 "\"; expected one of: " + joined(operations) + didYouMean(operation, operations));
  }
  return operation;
}

Action prepareThrow(const CommandLine& command, const std::string& handle) {
  const char* const synopsis = "client H throw ROLE OPERATION \"MESSAGE\" [nonstandard]|off";
  command.requireArgs(5, 6, synopsis);
  const std::string& role = clientRole(command);
  const std::string& operation = clientOperation(command, role);
  const bool off = command.args()[4] == "off";
  if (off && command.argCount() == 6) command.fail(std::string("off takes nothing after it; expected ") + synopsis);
  const std::string message = off ? std::string() : command.quoted(4, "a message or off");
  simclients::Thrown thrown = simclients::Thrown::StandardError;
  if (command.argCount() == 6) {
    const std::string& kind = command.word(5, "nonstandard");
    if (kind != "nonstandard") command.fail("nonstandard expected after the message, got " + kind);
    thrown = simclients::Thrown::NonStandard;
  }
  return [handle, role, operation, off, message, thrown](SimContext& context) {
    std::shared_ptr<simclients::RecordingClient> client = context.state<ClientsState>().handle(handle)->client(role);
    if (off) {
      client->clearThrow(operation);
    } else {
      client->setThrow(operation, message, thrown);
    }
  };
}

// The text after the first COUNT words of TEXT (words split by blanks).
std::string afterWords(const std::string& text, size_t count) {
  // Each turn skips blanks to the next word and then stops at the blank that ends it. For "h on
  // tray x do y" and 5, at goes 1, 4, 9, 11, 14, and the result starts at 15: "y". The remainder
  // is cut out as written, inner blanks and quotes included.
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    at = text.find_first_not_of(' ', at);
    at = text.find(' ', at);
    // No blank follows the word, so nothing can come after it: "h on" with 2 gives an empty
    // string. Running out of words ends here too, because a search from npos finds nothing.
    if (at == std::string::npos) return std::string();
  }
  const size_t start = text.find_first_not_of(' ', at);
  return start == std::string::npos ? std::string() : text.substr(start);
}

// How many reactions may run inside one another on one thread: a reaction
// whose command calls back into a client that reacts again would otherwise
// go on until the thread's stack runs out.
constexpr int kMostNestedReactions = 16;

// Runs a reaction's command inside a client's callback. Nothing may escape
// into the module: what the runner would report for a command of a step
// becomes a line here (a contract failure has its line already). WRITTEN_AT
// is the reaction's own line, which a reaction nested too deep names.
void runReaction(SimContext& context, const Action& action, const std::string& writtenAt) {
  thread_local int depth = 0;
  if (depth >= kMostNestedReactions) {
    context.transcript().write("error " + simcore::formatText("the reaction of " + writtenAt + " runs inside " +
                                                              std::to_string(depth) + " reactions already: not run"));
    return;
  }
  struct Nesting {
    Nesting() { ++depth; }
    ~Nesting() { --depth; }
  } nesting;
  try {
    action(context);
  } catch (const ContractViolation&) {
  } catch (const std::exception& e) {
    context.transcript().write(simcore::Record::of("error", {simcore::formatText(e.what())}));
  } catch (...) {
    context.transcript().write(simcore::Record::of("error", {simcore::formatText("unknown exception")}));
  }
}

// `client H on|once ROLE OPERATION do COMMAND`, `client H on ROLE OPERATION
// off`. COMMAND is prepared now, through the registry, so that a reaction
// that does not parse fails its line before anything runs.
Action prepareReaction(const CommandLine& command, const std::string& handle, const CommandRegistry& registry) {
  const bool once = command.args()[1] == "once";
  if (command.argCount() < 5) command.fail("expected client H on|once ROLE OPERATION do COMMAND, or on ... off");
  const std::string& role = clientRole(command);
  const std::string& operation = clientOperation(command, role);
  if (!once && command.args()[4] == "off") {
    command.requireArgs(5, 5, "client H on ROLE OPERATION off");
    return [handle, role, operation](SimContext& context) {
      context.state<ClientsState>().handle(handle)->client(role)->clearReaction(operation);
    };
  }
  if (command.args()[4] != "do" || command.argCount() < 6) {
    command.fail(std::string("do COMMAND") + (once ? "" : " or off") + " expected after the operation");
  }
  const CommandLine reactionLine(afterWords(command.rest(), 5));
  const Command* found = registry.find(reactionLine.name());
  if (found == nullptr) {
    command.fail("unknown command \"" + reactionLine.name() + "\" after do; expected one of: " + registry.names() +
                 registry.suggestion(reactionLine.name()));
  }
  if (found->check) command.fail("a reaction cannot be " + reactionLine.name() + ": it checks a step's output");
  Action reaction;
  try {
    reaction = found->prepare(reactionLine);
  } catch (const simcore::ParseError& e) {
    command.fail(reactionLine.name() + ": " + e.what());
  }
  return [handle, role, operation, once, reaction](SimContext& context) {
    SimContext* const shared = &context;  // lives as long as the program runs scenarios
    const std::string writtenAt = context.stepSource() + ':' + std::to_string(context.stepLine());
    context.state<ClientsState>().handle(handle)->client(role)->setReaction(
        operation, [shared, reaction, writtenAt] { runReaction(*shared, reaction, writtenAt); }, once);
  };
}

Action prepareRelease(const CommandLine& command, const std::string& handle) {
  command.requireArgs(2, 2, "client H release");
  return [handle](SimContext& context) {
    // The local shared_ptr keeps the handle object alive through both calls, even if a reaction
    // drops H while releaseServers is running.
    const std::shared_ptr<ClientHandle> client = context.state<ClientsState>().existing(handle);
    // The session is told first and the handle's references go second. If releaseServers throws,
    // the servers stay kept.
    client->session()->releaseServers();
    client->dropServers();
  };
}

Action prepareDrop(const CommandLine& command, const std::string& handle) {
  command.requireArgs(2, 2, "client H drop");
  // Unlike release, this action does not itself call releaseServers on the session; it only has
  // the state let go of the handle.
  return [handle](SimContext& context) { context.state<ClientsState>().drop(handle); };
}

// A client sub-command: the handle is argument 0, checked before the verb.
SubCommand clientSubCommand(std::string verb, std::string synopsis, std::string help,
                            Action (*prepare)(const CommandLine&, const std::string&)) {
  // Adapts a prepare function that wants the handle separately to the one-argument form the table
  // stores. The on and once entries are built by hand instead, because they need the registry as
  // well.
  return {std::move(verb), std::move(synopsis), std::move(help),
          [prepare](const CommandLine& command) { return prepare(command, command.args()[0]); }};
}

// The forms of `client H ...`; the reactions prepare their command through
// REGISTRY, which outlives the table.
std::shared_ptr<const SubCommands> clientSubCommands(const CommandRegistry& registry) {
  const auto reactionPrepare = [&registry](const CommandLine& command) {
    return prepareReaction(command, command.args()[0], registry);
  };
  return std::make_shared<const SubCommands>(
      std::vector<SubCommand>{
          clientSubCommand("register", "client H register [NAME]",
                           "registerClient on the central server with NAME (default H); keeps the session,\n"
                           "replacing one kept before.",
                           prepareRegister),
          clientSubCommand(
              "get", "client H get ROLE",
              "obtains the server of ROLE and keeps it; prints \"got H ROLE <Name>|null\". ROLE:\n"
              "printer, scanner, swdl, backup, serial, ei, colorcalibration, maintenance (from the session);\n"
              "finishing, cleaning, consumables, dfd (from the kept printer server; dfd subscribes and keeps\n"
              "nothing); counters-printer, counters-scanner, tray, printererror, scannererror, waitinfo,\n"
              "colorcalibrationserver, consumableblacklist (from the central server).",
              prepareGet),
          clientSubCommand("subscribe", "client H subscribe sessionid|counters-printer|counters-scanner",
                           "subscribeEngineSessionIdentifier on the session, or subscribe(0, c) on the kept\n"
                           "(else newly obtained and kept, printing \"got H ROLE <Name>\" as get does) billing\n"
                           "counter server. A client subscribed twice hears each change twice.",
                           prepareSubscribe),
          clientSubCommand(
              "call", "client H call ROLE OPERATION ARG ...",
              "OPERATION on the server kept for ROLE, on session, on tovi (the central server) or on\n"
              "settings (the simulator's settings server). Every argument is written but client arguments,\n"
              "which are the handle's recording clients. Prints \"result H ROLE OPERATION -> VALUE\" for an\n"
              "operation with a result. Nothing obtained this way is kept, except that a settings server\n"
              "from tovi getSettingsServer becomes the simulator's settings server if it has none.",
              prepareCall),
          clientSubCommand("throw", "client H throw ROLE OPERATION \"MESSAGE\" [nonstandard]|off",
                           "H's ROLE client throws std::runtime_error(MESSAGE) from OPERATION from now on (off: no\n"
                           "more); nonstandard: an object of a class outside the std::exception hierarchy that\n"
                           "carries MESSAGE, which only a handler of every exception stops. Client roles: printer, "
                           "scanner, finishing, cleaning, dfd, swdl, backup, sessionid,\n"
                           "counters-printer, counters-scanner, consumable, colorcalibration-client.",
                           prepareThrow),
          {"on", "client H on ROLE OPERATION do COMMAND\nclient H on ROLE OPERATION off",
           "whenever H's ROLE client receives OPERATION, it records the call, then runs COMMAND (any\n"
           "command but an expectation) inside the callback, on the delivering thread; its lines come\n"
           "right after the callback's line, and what COMMAND throws becomes an \"error\" line there.\n"
           "A reaction runs before a throw of the same operation. off: no more.",
           reactionPrepare},
          {"once", "client H once ROLE OPERATION do COMMAND", "as on, for the next call of OPERATION only.",
           reactionPrepare},
          clientSubCommand("release", "client H release",
                           "releaseServers on the session; the servers kept for H are dropped.", prepareRelease),
          clientSubCommand("drop", "client H drop",
                           "lets go of everything kept for H (session, servers, recording clients).", prepareDrop),
      },
      1);
}

Action prepareSame(const CommandLine& command) {
  command.requireArgs(4, 4, "same H ROLE H2 ROLE2");
  const std::string& first = handleArgument(command, 0);
  const std::string& firstRole = command.word(1, "a server role or session");
  const std::string& second = handleArgument(command, 2);
  const std::string& secondRole = command.word(3, "a server role or session");
  for (const std::string& role : {firstRole, secondRole}) {
    if (role != "session" && !contains(getRoles(), role)) {
      std::vector<std::string> roles = getRoles();
      roles.push_back("session");
      command.fail("\"" + role + "\" is no server role; expected session or one of: " + joined(getRoles()) +
                   didYouMean(role, roles));
    }
  }
  return [first, firstRole, second, secondRole](SimContext& context) {
    ClientsState& clients = context.state<ClientsState>();
    const void* a = clients.existing(first)->keptObject(firstRole);
    const void* b = clients.existing(second)->keptObject(secondRole);
    context.transcript().write(simcore::Record::of("same", {simcore::formatBool(a != nullptr && a == b)}));
  };
}

}  // namespace

void registerClientCommands(CommandRegistry& registry) {
  // The command's preparation owns the table that its subCommands points to.
  const std::shared_ptr<const SubCommands> table = clientSubCommands(registry);
  Command client = commandOf("client", "A client of the module under the handle H (letters, digits, - and _).", *table);
  client.prepare = [table](const CommandLine& command) {
    handleArgument(command, 0);
    return table->prepare(command);
  };
  // help client ROLE: the operations client H call ROLE ... can make.
  client.reference = [](const std::vector<std::string>& words) {
    if (words.size() != 1 || !isCallRole(words.front())) noReference("client " + joined(words), joined(callRoles()));
    const std::string& role = words.front();
    return operationReference("client H call " + role + " OPERATION ARG ... (client arguments are H's own)",
                              "client A call " + role + ' ', callSignatures(role));
  };
  registry.add(std::move(client));
  registry.add({"same", "same H ROLE H2 ROLE2",
                "Prints \"same true\" when the servers kept for H under ROLE and for H2 under ROLE2 are one\n"
                "object, else \"same false\" (also when either is null). ROLE may be session.",
                prepareSame});
}

}  // namespace zelksim

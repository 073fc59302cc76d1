// The clients' commands: sessions, the servers they obtain, calls on them,
// recording clients that throw, and comparing kept servers.

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim_central_server.h"
#include "sim_client_handle.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_server_roles.h"
#include "sim_sub_commands.h"
#include "sim_usage_error.h"
#include "simclients/make_client.h"
#include "simcore/notation.h"

namespace zelksim {
namespace {

// Every handle a scenario used, by name.
struct ClientsState {
  std::map<std::string, std::unique_ptr<ClientHandle>> handles;

  // The handle, made when the scenario names it first.
  ClientHandle& handle(const std::string& name) {
    std::unique_ptr<ClientHandle>& handle = handles[name];
    if (!handle) handle = std::make_unique<ClientHandle>(name);
    return *handle;
  }

  // A handle the scenario has used before; UsageError otherwise.
  ClientHandle& existing(const std::string& name) {
    const auto found = handles.find(name);
    if (found == handles.end()) throw UsageError("client " + name + " keeps nothing");
    return *found->second;
  }
};

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

bool contains(const std::vector<std::string>& words, const std::string& word) {
  for (const std::string& w : words) {
    if (w == word) return true;
  }
  return false;
}

// A handle: letters, digits, '-' and '_'.
const std::string& handleArgument(const CommandLine& command, size_t index) {
  const std::string& name = command.word(index, "a client handle");
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '_') {
      command.fail("a client handle (letters, digits, - and _) expected, got " + name);
    }
  }
  return name;
}

// ---- the forms of `client H ...` ---------------------------------------

Action prepareRegister(const CommandLine& command, const std::string& handle) {
  command.requireArgs(2, 3, "client H register [NAME]");
  std::string name = handle;
  if (command.argCount() == 3) {
    const simcore::Value value = command.value(2, "a client name");
    if (value.kind == simcore::Value::Kind::Text || value.kind == simcore::Value::Kind::Word) {
      name = value.text;
    } else {
      command.fail("a client name (a word or a quoted text) expected, got " + command.args()[2]);
    }
  }
  return [handle, name](SimContext& context) {
    std::shared_ptr<tovi::IServerSession> session = centralServer()->registerClient(name);
    context.state<ClientsState>().handle(handle).setSession(std::move(session));
  };
}

Action prepareGet(const CommandLine& command, const std::string& handle) {
  command.requireArgs(3, 3, "client H get ROLE");
  const std::string& role = command.word(2, "a server role");
  const ServerGet* get = findServerGet(role);
  if (get == nullptr) command.fail("\"" + role + "\" is no server role; expected one of: " + joined(getRoles()));
  return [handle, role, get](SimContext& context) {
    const std::string got = (*get)(context.state<ClientsState>().handle(handle));
    context.transcript().write("got " + handle + " " + role + " " + got);
  };
}

Action prepareSubscribe(const CommandLine& command, const std::string& handle) {
  command.requireArgs(3, 3, "client H subscribe sessionid|counters-printer|counters-scanner");
  const std::string& what = command.word(2, "sessionid, counters-printer or counters-scanner");
  if (what == "sessionid") {
    return [handle](SimContext& context) {
      ClientHandle& client = context.state<ClientsState>().handle(handle);
      client.session()->subscribeEngineSessionIdentifier(
          client.clientAs<tovi::IEngineSessionIdentifierClient>("sessionid"));
    };
  }
  if (what != "counters-printer" && what != "counters-scanner") {
    command.fail("sessionid, counters-printer or counters-scanner expected, got " + what);
  }
  const ServerGet* get = findServerGet(what);
  return [handle, what, get](SimContext& context) {
    ClientHandle& client = context.state<ClientsState>().handle(handle);
    if (!client.keeps(what)) (*get)(client);
    client.kept<tovi::ICounterServer>(what)->subscribe(0, client.clientAs<tovi::ICounterClient>(what));
  };
}

Action prepareCall(const CommandLine& command, const std::string& handle) {
  if (command.argCount() < 4) command.fail("expected client H call ROLE OPERATION ARG ...");
  const std::string& role = command.word(2, "a server role, session, tovi or settings");
  if (!isCallRole(role)) {
    command.fail("\"" + role + "\" is no server role; expected one of: " + joined(callRoles()));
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
    const CallResult result = call(context.state<ClientsState>().handle(handle), context);
    if (result.hasResult) {
      context.transcript().write("result " + handle + " " + role + " " + operation + " -> " + result.text);
    }
  };
}

Action prepareThrow(const CommandLine& command, const std::string& handle) {
  command.requireArgs(5, 5, "client H throw ROLE OPERATION \"MESSAGE\"|off");
  const std::string& role = command.word(2, "a client role");
  const auto& roles = simclients::roles();
  if (std::find(roles.begin(), roles.end(), role) == roles.end()) {
    command.fail("\"" + role + "\" is no client role; expected one of: " + joined(roles));
  }
  const std::vector<std::string>& operations = simclients::operations(role);
  const std::string& operation = command.word(3, "a client operation");
  if (std::find(operations.begin(), operations.end(), operation) == operations.end()) {
    command.fail("the " + role + " client has no operation \"" + operation + "\"; expected one of: " +
                 joined(operations));
  }
  const bool off = command.args()[4] == "off";
  const std::string message = off ? std::string() : command.quoted(4, "a message or off");
  return [handle, role, operation, off, message](SimContext& context) {
    std::shared_ptr<simclients::RecordingClient> client = context.state<ClientsState>().handle(handle).client(role);
    if (off) {
      client->clearThrow(operation);
    } else {
      client->setThrow(operation, message);
    }
  };
}

Action prepareRelease(const CommandLine& command, const std::string& handle) {
  command.requireArgs(2, 2, "client H release");
  return [handle](SimContext& context) {
    ClientHandle& client = context.state<ClientsState>().existing(handle);
    client.session()->releaseServers();
    client.dropServers();
  };
}

Action prepareDrop(const CommandLine& command, const std::string& handle) {
  command.requireArgs(2, 2, "client H drop");
  return [handle](SimContext& context) {
    ClientsState& clients = context.state<ClientsState>();
    clients.existing(handle);
    clients.handles.erase(handle);
  };
}

// A client sub-command: the handle is argument 0, checked before the verb.
SubCommand clientSubCommand(std::string verb, std::string synopsis, std::string help,
                            Action (*prepare)(const CommandLine&, const std::string&)) {
  return {std::move(verb), std::move(synopsis), std::move(help),
          [prepare](const CommandLine& command) { return prepare(command, command.args()[0]); }};
}

const SubCommands& clientSubCommands() {
  static const SubCommands table(
      {
          clientSubCommand("register", "client H register [NAME]",
                           "registerClient on the central server with NAME (default H); keeps the session,\n"
                           "replacing one kept before.",
                           prepareRegister),
          clientSubCommand("get", "client H get ROLE",
                           "obtains the server of ROLE and keeps it; prints \"got H ROLE <Name>|null\". ROLE:\n"
                           "printer, scanner, swdl, backup, serial, ei, colorcalibration, maintenance (from the session);\n"
                           "finishing, cleaning, consumables, dfd (from the kept printer server; dfd subscribes and keeps\n"
                           "nothing); counters-printer, counters-scanner, tray, printererror, scannererror, waitinfo,\n"
                           "colorcalibrationserver, consumableblacklist (from the central server).",
                           prepareGet),
          clientSubCommand("subscribe", "client H subscribe sessionid|counters-printer|counters-scanner",
                           "subscribeEngineSessionIdentifier on the session, or subscribe(0, c) on the kept\n"
                           "(else newly obtained and kept) billing counter server.",
                           prepareSubscribe),
          clientSubCommand("call", "client H call ROLE OPERATION ARG ...",
                           "OPERATION on the server kept for ROLE, on session, on tovi (the central server) or on\n"
                           "settings (the simulator's settings server). Every argument is written but client arguments,\n"
                           "which are the handle's recording clients. Prints \"result H ROLE OPERATION -> VALUE\" for an\n"
                           "operation with a result. Nothing obtained this way is kept, except that a settings server\n"
                           "from tovi getSettingsServer becomes the simulator's settings server if it has none.",
                           prepareCall),
          clientSubCommand("throw", "client H throw ROLE OPERATION \"MESSAGE\"|off",
                           "H's ROLE client throws std::runtime_error(MESSAGE) from OPERATION from now on (off: no\n"
                           "more). Client roles: printer, scanner, finishing, cleaning, dfd, swdl, backup, sessionid,\n"
                           "counters-printer, counters-scanner, consumable, colorcalibration-client.",
                           prepareThrow),
          clientSubCommand("release", "client H release",
                           "releaseServers on the session; the servers kept for H are dropped.", prepareRelease),
          clientSubCommand("drop", "client H drop",
                           "lets go of everything kept for H (session, servers, recording clients).", prepareDrop),
      },
      1);
  return table;
}

Action prepareClient(const CommandLine& command) {
  handleArgument(command, 0);
  return clientSubCommands().prepare(command);
}

Action prepareSame(const CommandLine& command) {
  command.requireArgs(4, 4, "same H ROLE H2 ROLE2");
  const std::string& first = handleArgument(command, 0);
  const std::string& firstRole = command.word(1, "a server role or session");
  const std::string& second = handleArgument(command, 2);
  const std::string& secondRole = command.word(3, "a server role or session");
  for (const std::string& role : {firstRole, secondRole}) {
    if (role != "session" && !contains(getRoles(), role)) {
      command.fail("\"" + role + "\" is no server role; expected session or one of: " + joined(getRoles()));
    }
  }
  return [first, firstRole, second, secondRole](SimContext& context) {
    ClientsState& clients = context.state<ClientsState>();
    const void* a = clients.existing(first).keptObject(firstRole);
    const void* b = clients.existing(second).keptObject(secondRole);
    context.transcript().write(std::string("same ") + (a != nullptr && a == b ? "true" : "false"));
  };
}

}  // namespace

void registerClientCommands(CommandRegistry& registry) {
  Command client = commandOf("client", "A client of the module under the handle H (letters, digits, - and _).",
                             clientSubCommands());
  client.prepare = prepareClient;
  registry.add(std::move(client));
  registry.add({"same", "same H ROLE H2 ROLE2",
                "Prints \"same true\" when the servers kept for H under ROLE and for H2 under ROLE2 are one\n"
                "object, else \"same false\" (also when either is null). ROLE may be session.",
                prepareSame});
}

}  // namespace zelksim

#pragma once
// The servers a client handle reaches, by role: how `client H get ROLE`
// obtains and keeps each one, and which operations `client H call ROLE
// OPERATION ARG ...` can make on it. Every operation of every Tovi server
// interface can be called; client arguments are left out of the scenario and
// filled with the handle's recording clients (sim_call_binding.h).
//
// Besides the roles of `get`, `call` reaches `session` (the handle's
// session), `tovi` (the central server, looked up at each call) and
// `settings` (the simulator's one settings server, sim_settings_state.h).
// `call` keeps nothing it obtains, except that a settings server obtained
// through `tovi getSettingsServer` becomes the simulator's settings server
// when it has none yet.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim_call_binding.h"
#include "sim_client_handle.h"
#include "simcore/notation.h"

namespace zelksim {

class SimContext;

// `client H get ROLE`: obtains the server, keeps it for the handle and
// returns the value of the `got` line.
using ServerGet = std::function<std::string(ClientHandle& handle)>;
// The roles of `get`, in the order of the simulator's documentation.
const std::vector<std::string>& getRoles();
// nullptr for a role `get` does not know.
const ServerGet* findServerGet(const std::string& role);

// `client H call ROLE OPERATION ARG ...`, prepared from its line.
using ServerCall = std::function<CallResult(ClientHandle& handle, SimContext& context)>;
// The roles of `call`.
const std::vector<std::string>& callRoles();
bool isCallRole(const std::string& role);
// The operations of ROLE's interface, sorted; empty for a role without any.
std::vector<std::string> callOperations(const std::string& role);
// How each operation of ROLE's interface is written (its client arguments,
// which the handle's recording clients fill, left out), sorted by name.
std::vector<simcore::Signature> callSignatures(const std::string& role);
// Binds OPERATION of ROLE's interface to ARGS. Throws simcore::ParseError for
// an unknown role or operation or arguments that do not fit.
ServerCall prepareServerCall(const std::string& role, const std::string& operation,
                             const std::vector<simcore::Value>& args);

}  // namespace zelksim

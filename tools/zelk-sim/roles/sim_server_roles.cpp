#include "sim_server_roles.h"

#include <algorithm>
#include <map>
#include <utility>

#include "activeobject/touch_recorder.h"
#include "sim_central_server.h"
#include "sim_context.h"
#include "sim_did_you_mean.h"
#include "sim_guarding_object.h"
#include "sim_settings_state.h"
#include "tovi/ITovi.h"
#include "tovi/session.h"

namespace zelksim {
namespace {

using simcore::Value;

// ---- operations --------------------------------------------------------

template <class I>
using Binder = std::function<BoundCall<I>(const std::vector<Value>& args, const std::string& callRole)>;
// An operation: how a call of it is bound, and how it is written.
template <class I>
struct Operation {
  Binder<I> bind;
  simcore::Signature signature;
};
template <class I>
using Operations = std::map<std::string, Operation<I>>;

template <class I, class R, class... P>
Operation<I> operation(R (I::*method)(P...), const std::string& name) {
  return {[method, name](const std::vector<Value>& args, const std::string& callRole) {
            return bindOperation(method, name, args, callRole);
          },
          writtenSignature<P...>(name)};
}

#define ZELK_SIM_OPERATION(Interface, name) \
  { #name, operation(&Interface::name, #name) }

// The getters can be called here as ordinary operations too, but such a call only returns its
// result: apart from getSettingsServer, which prepareServerCall treats specially, nothing is
// stored. To keep a server for later calls, a scenario has to go through the get table.
const Operations<tovi::ITovi>& toviOperations() {
  using I = tovi::ITovi;
  // Built by the first caller, with the thread-safe initialisation of local statics, and never
  // changed. The tables must live this long because callRole captures them by reference.
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, getSettingsServer),
      ZELK_SIM_OPERATION(I, registerClient),
      ZELK_SIM_OPERATION(I, getTrayServer),
      ZELK_SIM_OPERATION(I, getPrinterErrorServer),
      ZELK_SIM_OPERATION(I, getScannerErrorServer),
      ZELK_SIM_OPERATION(I, getPrinterBillingCounterServer),
      ZELK_SIM_OPERATION(I, getScannerBillingCounterServer),
      ZELK_SIM_OPERATION(I, getWaitInfoServer),
      ZELK_SIM_OPERATION(I, getColorCalibrationServer),
      ZELK_SIM_OPERATION(I, getConsumableBlacklistServer),
  };
  return table;
}

// getServiceServer, getOmappServer and subscribeEngineSessionIdentifier have no row in the get
// table, so here they are reached only as calls of the session role.
const Operations<tovi::IServerSession>& sessionOperations() {
  using I = tovi::IServerSession;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, releaseServers),
      ZELK_SIM_OPERATION(I, getSwdlServer),
      ZELK_SIM_OPERATION(I, getSerial),
      ZELK_SIM_OPERATION(I, getColorCalibration),
      ZELK_SIM_OPERATION(I, getEiServer),
      ZELK_SIM_OPERATION(I, getEngineBackupServer),
      ZELK_SIM_OPERATION(I, getPrinterStatus),
      ZELK_SIM_OPERATION(I, getScannerStatus),
      ZELK_SIM_OPERATION(I, getServiceServer),
      ZELK_SIM_OPERATION(I, getMaintenanceCounterServer),
      ZELK_SIM_OPERATION(I, setOfflineModulesToAbsent),
      ZELK_SIM_OPERATION(I, getOmappServer),
      ZELK_SIM_OPERATION(I, subscribeEngineSessionIdentifier),
  };
  return table;
}

// subscribeDfdSettings called from here gets the same recording client as subscribeDfd passes,
// since both ask the handle for its client of the role "dfd".
const Operations<tovi::IPrinterStatusServer>& printerOperations() {
  using I = tovi::IPrinterStatusServer;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, getFinishingServer),   ZELK_SIM_OPERATION(I, getConsumableServer),
      ZELK_SIM_OPERATION(I, getCleaningServer),    ZELK_SIM_OPERATION(I, printerRequestA),
      ZELK_SIM_OPERATION(I, crossRequestA),        ZELK_SIM_OPERATION(I, crossRequestB),
      ZELK_SIM_OPERATION(I, printerRequestB),      ZELK_SIM_OPERATION(I, printerRequestC),
      ZELK_SIM_OPERATION(I, printerRequestD),      ZELK_SIM_OPERATION(I, flushEngineLogging),
      ZELK_SIM_OPERATION(I, setGeneralInfo),       ZELK_SIM_OPERATION(I, printerRequestE),
      ZELK_SIM_OPERATION(I, subscribeDfdSettings), ZELK_SIM_OPERATION(I, setPartState),
  };
  return table;
}

const Operations<tovi::IScannerStatusServer>& scannerOperations() {
  using I = tovi::IScannerStatusServer;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, scannerRequestA),
  };
  return table;
}

const Operations<tovi::IFinishingServer>& finishingOperations() {
  using I = tovi::IFinishingServer;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, keepGlueWarm),
      ZELK_SIM_OPERATION(I, setMaxStackerFillHeight),
      ZELK_SIM_OPERATION(I, getMaxStackerFillHeight),
      ZELK_SIM_OPERATION(I, setMinFillLevel),
      ZELK_SIM_OPERATION(I, getMinFillLevel),
      ZELK_SIM_OPERATION(I, ejectStack),
  };
  return table;
}

const Operations<tovi::ICleaningServer>& cleaningOperations() {
  using I = tovi::ICleaningServer;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, setCleaningLevel),
      ZELK_SIM_OPERATION(I, getCleaningLevel),
      ZELK_SIM_OPERATION(I, startWhiteSheetsSeries),
      ZELK_SIM_OPERATION(I, stopWhiteSheetsSeries),
  };
  return table;
}

const Operations<tovi::IConsumableServer>& consumableOperations() {
  using I = tovi::IConsumableServer;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, openTonerBottleCover),
      ZELK_SIM_OPERATION(I, resetWasteTonerCounter),
  };
  return table;
}

// One table serves both counter roles. The call role given at binding tells them apart: an
// ICounterClient argument is filled by the client of that same name, so a call on counters-scanner
// passes the counters-scanner client.
const Operations<tovi::ICounterServer>& counterOperations() {
  using I = tovi::ICounterServer;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, subscribe),
      ZELK_SIM_OPERATION(I, resetDayCounters),
      ZELK_SIM_OPERATION(I, getCounters),
      ZELK_SIM_OPERATION(I, increaseCounter),
      ZELK_SIM_OPERATION(I, setKestroCounterMappings),
      ZELK_SIM_OPERATION(I, getAllAvailableKestroCounterIds),
      ZELK_SIM_OPERATION(I, getKestroTotalCounters),
  };
  return table;
}

const Operations<tovi::ISerial>& serialOperations() {
  using I = tovi::ISerial;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, getSerialAndBillingInfo),
      ZELK_SIM_OPERATION(I, resetSerial),
      ZELK_SIM_OPERATION(I, setSerial),
  };
  return table;
}

const Operations<tovi::IEiServer>& eiOperations() {
  using I = tovi::IEiServer;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, setEiItem),
      ZELK_SIM_OPERATION(I, setEiItemList),
      ZELK_SIM_OPERATION(I, getEiItem),
      ZELK_SIM_OPERATION(I, getEiItemList),
  };
  return table;
}

const Operations<tovi::IColorCalibration>& colorCalibrationOperations() {
  using I = tovi::IColorCalibration;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, requestCalibration),
      ZELK_SIM_OPERATION(I, cancelCalibration),
      ZELK_SIM_OPERATION(I, getCalibrationState),
      ZELK_SIM_OPERATION(I, getCalibrationTargets),
      ZELK_SIM_OPERATION(I, getCalibrationProfile),
      ZELK_SIM_OPERATION(I, getLastCalibrationResult),
      ZELK_SIM_OPERATION(I, subscribeCalibrationState),
      ZELK_SIM_OPERATION(I, getShadingCorrectionState),
      ZELK_SIM_OPERATION(I, getGradationAdjustmentState),
      ZELK_SIM_OPERATION(I, unsubscribeCalibrationState),
      ZELK_SIM_OPERATION(I, getCalibrationHistory),
      ZELK_SIM_OPERATION(I, setCalibrationMode),
      ZELK_SIM_OPERATION(I, setCalibrationInterval),
      ZELK_SIM_OPERATION(I, getDateTimeLastShadingCorrection),
      ZELK_SIM_OPERATION(I, getDateTimeLastAutoGradationAdjustment),
      ZELK_SIM_OPERATION(I, setCalibrationTarget),
      ZELK_SIM_OPERATION(I, resetCalibration),
  };
  return table;
}

const Operations<tovi::IEngineBackupServer>& backupOperations() {
  using I = tovi::IEngineBackupServer;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, setAutoBackup),
      ZELK_SIM_OPERATION(I, getAutoBackup),
      ZELK_SIM_OPERATION(I, forceBackup),
  };
  return table;
}

const Operations<tovi::ISwdlServer>& swdlOperations() {
  using I = tovi::ISwdlServer;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, forceSwdlUnconditional),
      ZELK_SIM_OPERATION(I, getEngineTargetName),
  };
  return table;
}

const Operations<tovi::IMaintenanceCounterServer>& maintenanceOperations() {
  using I = tovi::IMaintenanceCounterServer;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, getMaintenanceCounter),
      ZELK_SIM_OPERATION(I, setMaintenanceCounter),
  };
  return table;
}

const Operations<tovi::ISettings>& settingsOperations() {
  using I = tovi::ISettings;
  static const Operations<I> table = {
      ZELK_SIM_OPERATION(I, getSetting),
      ZELK_SIM_OPERATION(I, setSetting),
      ZELK_SIM_OPERATION(I, getPossibleValues),
  };
  return table;
}

#undef ZELK_SIM_OPERATION

// The sibling servers' interfaces have no operations of their own.
template <class I>
const Operations<I>& noOperations() {
  // A separate empty table for each interface. Being empty is what makes prepare answer that the
  // server has no operations, while the role can still be obtained and kept.
  static const Operations<I> table;
  return table;
}

// ---- call roles --------------------------------------------------------

// Where the call of a role goes.
template <class I>
using Target = std::function<std::shared_ptr<I>(ClientHandle& handle, SimContext& context)>;

struct CallRole {
  std::function<ServerCall(const std::string& role, const std::string& operation, const std::vector<Value>& args)>
      prepare;
  std::function<std::vector<std::string>()> operations;
  std::function<std::vector<simcore::Signature>()> signatures;
};

// Follows the map's order, so the names are already sorted.
template <class I>
std::vector<std::string> namesOf(const Operations<I>& operations) {
  std::vector<std::string> names;
  for (const auto& entry : operations) names.push_back(entry.first);
  return names;
}

// The separator goes before each name but the first: "a" and "b" give "a, b", and no names give an
// empty text.
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

template <class I>
CallRole callRole(const Operations<I>& operations, Target<I> target) {
  CallRole role;
  role.prepare = [&operations, target](const std::string& roleName, const std::string& operation,
                                       const std::vector<Value>& args) -> ServerCall {
    const auto found = operations.find(operation);
    if (found == operations.end()) {
      if (operations.empty()) throw simcore::ParseError("the " + roleName + " server has no operations");
      throw simcore::ParseError("the " + roleName + " server has no operation \"" + operation +
                                "\"; expected one of: " + joined(namesOf(operations)) +
                                didYouMean(operation, namesOf(operations)));
    }
    const BoundCall<I> call = found->second.bind(args, roleName);
    return [call, target](ClientHandle& handle, SimContext& context) {
      const std::shared_ptr<I> server = target(handle, context);
      return call(*server, handle);
    };
  };
  role.operations = [&operations] { return namesOf(operations); };
  role.signatures = [&operations] {
    std::vector<simcore::Signature> signatures;
    for (const auto& entry : operations) signatures.push_back(entry.second.signature);
    return signatures;
  };
  return role;
}

// The server kept for the handle under ROLE.
template <class I>
CallRole keptRole(const std::string& role, const Operations<I>& operations) {
  return callRole<I>(operations, [role](ClientHandle& handle, SimContext&) { return handle.kept<I>(role); });
}

// A vector rather than a map, so callRoles lists the roles in the order written here. Each name
// passed to keptRole is the key under which obtain stores the server, so a renamed role has to
// change in getTable as well. The role "dfd" is absent because its get keeps no server to call.
const std::vector<std::pair<std::string, CallRole>>& callRoleTable() {
  static const std::vector<std::pair<std::string, CallRole>> table = {
      {"printer", keptRole("printer", printerOperations())},
      {"scanner", keptRole("scanner", scannerOperations())},
      {"swdl", keptRole("swdl", swdlOperations())},
      {"backup", keptRole("backup", backupOperations())},
      {"serial", keptRole("serial", serialOperations())},
      {"ei", keptRole("ei", eiOperations())},
      {"colorcalibration", keptRole("colorcalibration", colorCalibrationOperations())},
      {"maintenance", keptRole("maintenance", maintenanceOperations())},
      {"finishing", keptRole("finishing", finishingOperations())},
      {"cleaning", keptRole("cleaning", cleaningOperations())},
      {"consumables", keptRole("consumables", consumableOperations())},
      {"counters-printer", keptRole("counters-printer", counterOperations())},
      {"counters-scanner", keptRole("counters-scanner", counterOperations())},
      {"tray", keptRole("tray", noOperations<tovitray::ITrayServer>())},
      {"printererror", keptRole("printererror", noOperations<toviprintererror::IPrinterErrorServer>())},
      {"scannererror", keptRole("scannererror", noOperations<toviscannererror::IScannerErrorServer>())},
      {"waitinfo", keptRole("waitinfo", noOperations<toviwaitinfo::IWaitInfoServer>())},
      {"colorcalibrationserver",
       keptRole("colorcalibrationserver", noOperations<tovicolorcalibration::IColorCalibrationServer>())},
      {"consumableblacklist",
       keptRole("consumableblacklist", noOperations<toviconsumableblacklist::IConsumableBlacklistServer>())},
      {"session", callRole<tovi::IServerSession>(sessionOperations(),
                                                 [](ClientHandle& handle, SimContext&) { return handle.session(); })},
      {"tovi", callRole<tovi::ITovi>(toviOperations(), [](ClientHandle&, SimContext&) { return centralServer(); })},
      {"settings", callRole<tovi::ISettings>(settingsOperations(),
                                             [](ClientHandle&, SimContext& context) {
                                               // The state is asked at call time, since the context
                                               // arrives only with the call and this table is
                                               // shared by every context.
                                               return context.state<SettingsState>().server();
                                             })},
  };
  return table;
}

// The pointer leads into the static table, which never changes, so it stays valid after the
// return. An unknown role gives nullptr, and the callers decide whether that is an error.
const CallRole* findCallRole(const std::string& role) {
  for (const auto& entry : callRoleTable()) {
    if (entry.first == role) return &entry.second;
  }
  return nullptr;
}

// ---- get ---------------------------------------------------------------

// What a getter is called on: the handle's session, its kept printer
// server or the central server, with the active object guarding it where
// the handle keeps one (the central server's is found as the first one its
// getters lock).
template <class Owner>
struct OwnerOf {
  // Plain function pointers are enough because the lambdas below capture nothing. Both take the
  // handle at the time of the get, so they see the session or printer server kept at that moment.
  std::shared_ptr<Owner> (*server)(ClientHandle& handle);
  std::shared_ptr<IActiveObject> (*activeObject)(const ClientHandle& handle);
};

// Without a session the server function throws a UsageError, so every get that goes through the
// session needs the client to be registered first.
const OwnerOf<tovi::IServerSession> sessionOf = {[](ClientHandle& handle) { return handle.session(); },
                                                 [](const ClientHandle& handle) {
                                                   return handle.activeObjectOf("session");
                                                 }};
const OwnerOf<tovi::IPrinterStatusServer> printerOf = {[](ClientHandle& handle) {
                                                         // Makes the order of gets matter: finishing,
                                                         // cleaning, consumables and dfd fail with a
                                                         // UsageError until "get printer" has kept a
                                                         // non-empty server.
                                                         return handle.kept<tovi::IPrinterStatusServer>("printer");
                                                       },
                                                       [](const ClientHandle& handle) {
                                                         return handle.activeObjectOf("printer");
                                                       }};
// There is no known owner object here, so guardingObject takes the first living object that the
// getter touched. If there was none, the guard stays empty and activeObjectOf later returns
// nullptr.
const OwnerOf<tovi::ITovi> centralOf = {[](ClientHandle&) { return centralServer(); },
                                        [](const ClientHandle&) { return std::shared_ptr<IActiveObject>(); }};

// A getter's argument: the handle's client of the role got, or 0 for an
// unused one.
template <class A>
A getArgument(ClientHandle& handle, const std::string& role) {
  // The branch is chosen at compile time because neither form compiles for the other kind of type.
  // The interface usually fixes the client whatever the role: an IColorCalibrationClient argument
  // gets "colorcalibration-client". An ICounterClient argument follows the role got, such as
  // "counters-printer".
  if constexpr (IsClientArgument<A>::value) {
    return handle.clientAs<typename A::element_type>(ClientArgumentRole<typename A::element_type>::of(role));
  } else {
    return A{0};
  }
}

// `get ROLE` through GETTER of what OWNER gives; keeps the server got and
// the active object guarding it.
template <class Owner, class I, class... A>
ServerGet obtain(const std::string& role, const OwnerOf<Owner>& owner, std::shared_ptr<I> (Owner::*getter)(A...)) {
  return [role, owner, getter](ClientHandle& handle) {
    // Looked up first, so a missing owner throws before the getter is called and before the server
    // kept earlier is replaced. The local pointer also keeps the owner alive during the call.
    const std::shared_ptr<Owner> from = owner.server(handle);
    const std::shared_ptr<IActiveObject> ownerObject = owner.activeObject(handle);
    std::shared_ptr<I> server;
    std::weak_ptr<IActiveObject> guard;
    {
      // The recorder is made just before the getter and read just after it, within this block, so
      // the owner lookups above and the keep below stay outside what it covers.
      const activeobject::TouchRecorder recorder;
      server = ((*from).*getter)(getArgument<std::decay_t<A>>(handle, role)...);
      guard = guardingObject(recorder, ownerObject);
    }
    // The text has to be taken before the move below, which leaves the local pointer empty.
    const std::string got = simcore::objectRef(server);
    // An empty result is kept as well and replaces an earlier server. A later call of the role
    // then reports that the kept server is null, not that a get has to come first.
    handle.keep(role, std::move(server), std::move(guard));
    return got;
  };
}

// The DFD settings subscription hands out no server: nothing is kept.
std::string subscribeDfd(ClientHandle& handle) {
  // Goes through the kept printer server, so "get printer" has to come before "get dfd". The text
  // returned is the one used for an empty server reference, which gives this get the same form of
  // result as the others.
  printerOf.server(handle)->subscribeDfdSettings(handle.clientAs<tovi::IDfdSettingsClient>("dfd"));
  return "null";
}

const std::vector<std::pair<std::string, ServerGet>>& getTable() {
  using Session = tovi::IServerSession;
  using Printer = tovi::IPrinterStatusServer;
  using Central = tovi::ITovi;
  // Each role is written twice, as the key that is searched and as the name under which obtain
  // keeps the server, and the two must agree. For "finishing", printerOf gives the kept printer
  // server, getFinishingServer returns an IFinishingServer, and this is stored under "finishing",
  // where keptRole("finishing", ...) asks for that same interface. A new row needs its counterpart
  // in callRoleTable before its server can be called.
  static const std::vector<std::pair<std::string, ServerGet>> table = {
      {"printer", obtain("printer", sessionOf, &Session::getPrinterStatus)},
      {"scanner", obtain("scanner", sessionOf, &Session::getScannerStatus)},
      {"swdl", obtain("swdl", sessionOf, &Session::getSwdlServer)},
      {"backup", obtain("backup", sessionOf, &Session::getEngineBackupServer)},
      {"serial", obtain("serial", sessionOf, &Session::getSerial)},
      {"ei", obtain("ei", sessionOf, &Session::getEiServer)},
      {"colorcalibration", obtain("colorcalibration", sessionOf, &Session::getColorCalibration)},
      {"maintenance", obtain("maintenance", sessionOf, &Session::getMaintenanceCounterServer)},
      {"finishing", obtain("finishing", printerOf, &Printer::getFinishingServer)},
      {"cleaning", obtain("cleaning", printerOf, &Printer::getCleaningServer)},
      {"consumables", obtain("consumables", printerOf, &Printer::getConsumableServer)},
      {"dfd", subscribeDfd},
      {"counters-printer", obtain("counters-printer", centralOf, &Central::getPrinterBillingCounterServer)},
      {"counters-scanner", obtain("counters-scanner", centralOf, &Central::getScannerBillingCounterServer)},
      {"tray", obtain("tray", centralOf, &Central::getTrayServer)},
      {"printererror", obtain("printererror", centralOf, &Central::getPrinterErrorServer)},
      {"scannererror", obtain("scannererror", centralOf, &Central::getScannerErrorServer)},
      {"waitinfo", obtain("waitinfo", centralOf, &Central::getWaitInfoServer)},
      {"colorcalibrationserver", obtain("colorcalibrationserver", centralOf, &Central::getColorCalibrationServer)},
      {"consumableblacklist", obtain("consumableblacklist", centralOf, &Central::getConsumableBlacklistServer)},
  };
  return table;
}

// Reads only the first member of each entry, so it serves both tables although their second
// members differ.
template <class Table>
std::vector<std::string> rolesOf(const Table& table) {
  std::vector<std::string> roles;
  for (const auto& entry : table) roles.push_back(entry.first);
  return roles;
}

}  // namespace

const std::vector<std::string>& getRoles() {
  // Collected once from the constant table, so callers may hold on to the reference.
  static const std::vector<std::string> roles = rolesOf(getTable());
  return roles;
}

// An unknown role gives nullptr rather than an exception, unlike prepareServerCall, so the caller
// has to test the result.
const ServerGet* findServerGet(const std::string& role) {
  for (const auto& entry : getTable()) {
    if (entry.first == role) return &entry.second;
  }
  return nullptr;
}

const std::vector<std::string>& callRoles() {
  static const std::vector<std::string> roles = rolesOf(callRoleTable());
  return roles;
}

bool isCallRole(const std::string& role) { return findCallRole(role) != nullptr; }

// The list is empty both for an unknown role and for a known one without operations, such as
// "tray"; isCallRole tells the two apart.
std::vector<std::string> callOperations(const std::string& role) {
  const CallRole* found = findCallRole(role);
  return found ? found->operations() : std::vector<std::string>{};
}

std::vector<simcore::Signature> callSignatures(const std::string& role) {
  const CallRole* found = findCallRole(role);
  return found ? found->signatures() : std::vector<simcore::Signature>{};
}

// Checks the role, then the operation, then the arguments, and throws a ParseError at the first
// that does not fit. No server is looked up or called here, so a line can be rejected before
// anything has run.
ServerCall prepareServerCall(const std::string& role, const std::string& operation, const std::vector<Value>& args) {
  const CallRole* found = findCallRole(role);
  if (found == nullptr) {
    throw simcore::ParseError("\"" + role + "\" is no server role; expected one of: " + joined(callRoles()) +
                              didYouMean(role, callRoles()));
  }
  // Complete as it stands for every role and operation but the pair tested next, which is wrapped
  // in a second function.
  ServerCall call = found->prepare(role, operation, args);
  if (role != "tovi" || operation != "getSettingsServer") return call;
  // The central server hands out its settings server once: the one a
  // scenario obtains this way is the one the settings commands use.
  return [call](ClientHandle& handle, SimContext& context) {
    CallResult result = call(handle, context);
    // Reached only when the call did not throw, so a failed call adopts nothing. The cast copies
    // the pointer, so the result returned still holds it. It needs the exact type
    // std::shared_ptr<tovi::ISettings> and would throw std::bad_any_cast if the getter returned a
    // pointer to another interface.
    context.state<SettingsState>().adopt(std::any_cast<std::shared_ptr<tovi::ISettings>>(result.value));
    return result;
  };
}

}  // namespace zelksim

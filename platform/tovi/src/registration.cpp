// Publication of servers: the central ITovi server, the six sibling libraries
// and the two billing-counter libraries, with the control surface that makes a
// library present or absent.
//
// One mutex guards all of it. A line is recorded while the mutex is held, so
// that lines keep the order of the changes they report. A server that a call
// withdraws or replaces is released only after the mutex is let go: its
// destructor may call back into these functions (a billing-counter plug-in
// unregisters itself when it dies).

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "simcore/failure_book.h"
#include "simcore/object_name.h"
#include "simcore/recorder.h"
#include "simcore/scheduled_lock.h"
#include "stand_in_servers.h"
#include "threadsafety/mutex.h"
#include "tovi/ITovi.h"
#include "tovi/control.h"

namespace tovisim {
namespace {

enum Library {
  Tray,
  PrinterError,
  ScannerError,
  WaitInfo,
  ColorCalibration,
  ConsumableBlacklist,
  PrinterBillingCounter,
  ScannerBillingCounter,
  LibraryCount
};

// The names in transcript lines, in the order of Library.
const char* const kLibraryNames[LibraryCount] = {
    "tray",
    "printererror",
    "scannererror",
    "waitinfo",
    "colorcalibration",
    "consumableblacklist",
    "printerbillingcounter",
    "scannerbillingcounter",
};

// The name of the central server's library in transcript lines.
const char* const kCentralLibrary = "tovi";

using FailureBooks = std::map<std::string, std::unique_ptr<simcore::FailureBook>>;

struct Registry {
  threadsafety::Mutex mutex;
  std::shared_ptr<tovi::ITovi> central ZELK_GUARDED_BY(mutex);
  std::tuple<std::shared_ptr<toviprinterbillingcounter::IServer>, std::shared_ptr<toviscannerbillingcounter::IServer>>
      billing ZELK_GUARDED_BY(mutex);
  std::array<bool, LibraryCount> present ZELK_GUARDED_BY(mutex) = presentEverywhere();
  // By library name; the map itself never changes, each book guards itself.
  const FailureBooks failures = failureBooks();

  static std::array<bool, LibraryCount> presentEverywhere() {
    std::array<bool, LibraryCount> all{};
    all.fill(true);
    return all;
  }

  // Each library's operations as its lines name them.
  static FailureBooks failureBooks() {
    FailureBooks books;
    const auto add = [&books](const std::string& library, std::vector<std::string> operations) {
      books[library] = std::make_unique<simcore::FailureBook>("Tovi " + library, std::move(operations));
    };
    add(kCentralLibrary, {"RegisterServer", "UnregisterServer"});
    for (int library = Tray; library < PrinterBillingCounter; ++library) add(kLibraryNames[library], {"Connect"});
    for (int library : {PrinterBillingCounter, ScannerBillingCounter}) {
      add(kLibraryNames[library], {"RegisterServer", "UnregisterServer", "Connect"});
    }
    return books;
  }

  simcore::FailureBook& failuresOf(const std::string& library) const {
    const auto found = failures.find(library);
    if (found == failures.end()) throw std::invalid_argument("unknown Tovi library: " + library);
    return *found->second;
  }
};

// Never destroyed: a server still registered when the process ends must not
// be torn down by a static destructor, after the libraries it calls may
// already be gone.
Registry& registry() {
  static Registry* const instance = new Registry;
  return *instance;
}

// Each stand-in library object exists once and is handed out to every caller.
template <class StandIn>
const std::shared_ptr<StandIn>& standIn() {
  static const std::shared_ptr<StandIn> instance = std::make_shared<StandIn>();
  return instance;
}

// Records "tovi LIBRARY OPERATION[ ARG][ -> RESULT]", or throws the failure
// set for OPERATION after recording the call with the failure instead of a
// result; the caller holds the registry's mutex.
void recordCall(const std::string& library, const std::string& operation, const std::string& argText,
                const std::string& resultText = std::string()) {
  simcore::Record call = simcore::Record::call("tovi", {library}, operation);
  if (!argText.empty()) call.arguments.push_back(argText);
  registry().failuresOf(library).throwIfSet(operation, call);
  if (!resultText.empty()) call.returning(resultText);
  simcore::record(std::move(call));
}

void recordCall(Library library, const std::string& operation, const std::string& argText,
                const std::string& resultText = std::string()) {
  recordCall(kLibraryNames[library], operation, argText, resultText);
}

template <class StandIn, class Interface>
std::shared_ptr<Interface> connectSibling(Library library) {
  Registry& r = registry();
  simcore::ScheduledLock lock(r.mutex);
  std::shared_ptr<Interface> server;
  if (r.present[library]) server = standIn<StandIn>();
  recordCall(library, "Connect", "", simcore::objectRef(server));
  return server;
}

template <class Interface>
void registerBillingServer(Library library, std::shared_ptr<Interface> server) {
  Registry& r = registry();
  std::shared_ptr<Interface> previous;
  {
    simcore::ScheduledLock lock(r.mutex);
    recordCall(library, "RegisterServer", simcore::objectRef(server));
    previous = std::exchange(std::get<std::shared_ptr<Interface>>(r.billing), std::move(server));
  }
}

template <class Interface>
void unregisterBillingServer(Library library) {
  Registry& r = registry();
  std::shared_ptr<Interface> previous;
  {
    simcore::ScheduledLock lock(r.mutex);
    recordCall(library, "UnregisterServer", "");
    previous = std::exchange(std::get<std::shared_ptr<Interface>>(r.billing), nullptr);
  }
}

// The registered server while there is one; otherwise the outside provider's,
// unless the library is set absent.
template <class Interface>
std::shared_ptr<Interface> connectBillingServer(Library library) {
  Registry& r = registry();
  simcore::ScheduledLock lock(r.mutex);
  std::shared_ptr<Interface> server = std::get<std::shared_ptr<Interface>>(r.billing);
  if (!server && r.present[library]) server = standIn<ExternalBillingCounterLibrary<Interface>>();
  recordCall(library, "Connect", "", simcore::objectRef(server));
  return server;
}

}  // namespace

const std::vector<std::string>& siblingLibraries() {
  static const std::vector<std::string> names(std::begin(kLibraryNames), std::end(kLibraryNames));
  return names;
}

void setSiblingPresent(const std::string& library, bool present) {
  const auto& names = siblingLibraries();
  const auto it = std::find(names.begin(), names.end(), library);
  if (it == names.end()) throw std::invalid_argument("unknown Tovi library: " + library);
  Registry& r = registry();
  simcore::ScheduledLock lock(r.mutex);
  r.present[static_cast<std::size_t>(it - names.begin())] = present;
}

const std::vector<std::string>& libraries() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all{kCentralLibrary};
    all.insert(all.end(), std::begin(kLibraryNames), std::end(kLibraryNames));
    return all;
  }();
  return names;
}

const std::vector<std::string>& operations(const std::string& library) {
  return registry().failuresOf(library).operations();
}

void setFailure(const std::string& library, const std::string& operation, const std::string& message,
                simcore::Failing failing) {
  registry().failuresOf(library).set(operation, message, failing);
}

void clearFailure(const std::string& library, const std::string& operation) {
  registry().failuresOf(library).clear(operation);
}

void resetEngine() {
  Registry& r = registry();
  for (const auto& book : r.failures) book.second->clearAll();
  simcore::ScheduledLock lock(r.mutex);
  r.present = Registry::presentEverywhere();
}

void reset() {
  resetEngine();
  Registry& r = registry();
  std::shared_ptr<tovi::ITovi> central;
  decltype(Registry::billing) billing;
  {
    simcore::ScheduledLock lock(r.mutex);
    central = std::move(r.central);
    billing = std::move(r.billing);
    r.central = nullptr;
    r.billing = {};
  }
}

}  // namespace tovisim

namespace tovi {

void ITovi::RegisterServer(std::shared_ptr<ITovi> server) {
  tovisim::Registry& r = tovisim::registry();
  std::shared_ptr<ITovi> previous;
  {
    simcore::ScheduledLock lock(r.mutex);
    tovisim::recordCall(tovisim::kCentralLibrary, "RegisterServer", simcore::objectRef(server));
    previous = std::exchange(r.central, std::move(server));
  }
}

void ITovi::UnregisterServer() {
  tovisim::Registry& r = tovisim::registry();
  std::shared_ptr<ITovi> previous;
  {
    simcore::ScheduledLock lock(r.mutex);
    tovisim::recordCall(tovisim::kCentralLibrary, "UnregisterServer", "");
    previous = std::exchange(r.central, nullptr);
  }
}

std::shared_ptr<ITovi> ITovi::GetServer() {
  tovisim::Registry& r = tovisim::registry();
  simcore::ScheduledLock lock(r.mutex);
  return r.central;
}

}  // namespace tovi

std::shared_ptr<tovitray::IServer> tovitray::IServer::Connect() {
  return tovisim::connectSibling<tovisim::TrayLibraryServer, IServer>(tovisim::Tray);
}

std::shared_ptr<toviprintererror::IServer> toviprintererror::IServer::Connect() {
  return tovisim::connectSibling<tovisim::PrinterErrorLibraryServer, IServer>(tovisim::PrinterError);
}

std::shared_ptr<toviscannererror::IServer> toviscannererror::IServer::Connect() {
  return tovisim::connectSibling<tovisim::ScannerErrorLibraryServer, IServer>(tovisim::ScannerError);
}

std::shared_ptr<toviwaitinfo::IServer> toviwaitinfo::IServer::Connect() {
  return tovisim::connectSibling<tovisim::WaitInfoLibraryServer, IServer>(tovisim::WaitInfo);
}

std::shared_ptr<tovicolorcalibration::IServer> tovicolorcalibration::IServer::Connect() {
  return tovisim::connectSibling<tovisim::ColorCalibrationLibraryServer, IServer>(tovisim::ColorCalibration);
}

std::shared_ptr<toviconsumableblacklist::IServer> toviconsumableblacklist::IServer::Connect() {
  return tovisim::connectSibling<tovisim::ConsumableBlacklistLibraryServer, IServer>(tovisim::ConsumableBlacklist);
}

void toviprinterbillingcounter::IServer::RegisterServer(std::shared_ptr<IServer> server) {
  tovisim::registerBillingServer(tovisim::PrinterBillingCounter, std::move(server));
}

void toviprinterbillingcounter::IServer::UnregisterServer() {
  tovisim::unregisterBillingServer<IServer>(tovisim::PrinterBillingCounter);
}

std::shared_ptr<toviprinterbillingcounter::IServer> toviprinterbillingcounter::IServer::Connect() {
  return tovisim::connectBillingServer<IServer>(tovisim::PrinterBillingCounter);
}

void toviscannerbillingcounter::IServer::RegisterServer(std::shared_ptr<IServer> server) {
  tovisim::registerBillingServer(tovisim::ScannerBillingCounter, std::move(server));
}

void toviscannerbillingcounter::IServer::UnregisterServer() {
  tovisim::unregisterBillingServer<IServer>(tovisim::ScannerBillingCounter);
}

std::shared_ptr<toviscannerbillingcounter::IServer> toviscannerbillingcounter::IServer::Connect() {
  return tovisim::connectBillingServer<IServer>(tovisim::ScannerBillingCounter);
}

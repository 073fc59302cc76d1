/*
 * Simulates the engine: every IConfigServer operation writes its arguments as canonical texts and
 * passes through perform or query, which count the call, run the hook, apply a set failure and
 * record the outcome. Setters with a matching getter keep their value under the getter's name, so
 * a later query reads it back from the answer book. Events go the other way: the control side
 * posts them to the engine thread, which calls the clients and listeners. The state mutex covers
 * the answers and the recording, and the counting and the hook come before it is taken.
 */
#include "simulated_config_server.h"

#include <stdexcept>

#include "config_events.h"
#include "simcore/object_name.h"
#include "simcore/recorder.h"
#include "simcore/scheduled_lock.h"
#include "tovi/notation.h"

namespace configconnector {
namespace {

using tovisim::format;

// The texts come out in parameter order, which the setters rely on when they pick args[0] and
// args[1] as the getter's key.
template <class... A>
std::vector<std::string> texts(const A&... args) {
  return {format(args)...};
}

simcore::Record callOf(const std::string& operation, const std::vector<std::string>& argTexts) {
  return simcore::Record::call("engine", {}, operation, argTexts);
}

}  // namespace

// Counts one IConfigServer call as in progress while it lives and runs the
// call hook at its start.
class SimulatedConfigServer::CallInProgress {
public:
  CallInProgress(SimulatedConfigServer& server, const std::string& operation) : mServer(server) {
    const int now = ++server.mCallsInProgress;
    int most = server.mMaxCallsInProgress.load();
    // A failed exchange reloads most, so the loop ends once another thread has stored a value at
    // least as high. If calls 2 and 3 both read 1 and 3 is stored first, call 2 reloads 3 and
    // stops.
    while (now > most && !server.mMaxCallsInProgress.compare_exchange_weak(most, now)) {
    }
    try {
      // The hook runs after the call is counted, so a hook that blocks keeps its call in progress
      // while others start.
      runHook(operation);
    } catch (...) {
      // The destructor does not run for an object whose constructor threw, so the count has to be
      // taken back here.
      --server.mCallsInProgress;
      throw;
    }
  }
  ~CallInProgress() { --mServer.mCallsInProgress; }
  CallInProgress(const CallInProgress&) = delete;
  CallInProgress& operator=(const CallInProgress&) = delete;

private:
  void runHook(const std::string& operation) {
    CallHook hook;
    {
      threadsafety::MutexLock lock(mServer.mHookMutex);
      // Running a copy outside the mutex lets the hook itself call setCallHook without deadlock. A
      // hook replaced in the meantime may still run for this call.
      hook = mServer.mCallHook;
    }
    if (hook) hook(operation);
  }

  SimulatedConfigServer& mServer;
};

const std::shared_ptr<SimulatedConfigServer>& SimulatedConfigServer::instance() {
  // Only the raw pointer is static, so the shared_ptr behind it is not released at exit and its
  // reference keeps the server alive however many copies the callers drop.
  static const auto* server = new std::shared_ptr<SimulatedConfigServer>(std::make_shared<SimulatedConfigServer>());
  return *server;
}

SimulatedConfigServer::SimulatedConfigServer() = default;

// ---- control -----------------------------------------------------------------

void SimulatedConfigServer::setAnswer(const std::string& operation, const std::vector<simcore::Value>& args,
                                      const simcore::Value& value) {
  threadsafety::MutexLock lock(mStateMutex);
  mAnswers.setAnswer(operation, args, value);
}

void SimulatedConfigServer::fireEvent(const connectorsim::Delivery<zelk::IConfigClient>& delivery) {
  // The clients registered when the event fires receive it, unless they
  // withdraw before their turn.
  mEvents.post([this, clients = mClients.snapshot(), delivery] { mClients.forEach(clients, delivery); });
}

// The listener is captured now and called later on the engine thread, so one that is set after
// this call does not get this signal.
void SimulatedConfigServer::fireSwdlBusy(bool busy) {
  mEvents.post([this, listener = mSwdlServer.snapshot(), busy] {
    mSwdlServer.forEach(listener, [busy](ISwdlServer& server) { server.swdlBusy(busy); });
  });
}

void SimulatedConfigServer::fireRestoreBusy(bool busy) {
  mEvents.post([this, listener = mRestoreServer.snapshot(), busy] {
    mRestoreServer.forEach(listener, [busy](IRestoreServer& server) { server.restoreBusy(busy); });
  });
}

std::size_t SimulatedConfigServer::registeredClientCount() const { return mClients.size(); }

int SimulatedConfigServer::maxConcurrentCalls() const { return mMaxCallsInProgress.load(); }

// An empty hook switches the hook off, as runHook tests it before calling.
void SimulatedConfigServer::setCallHook(CallHook hook) {
  threadsafety::MutexLock lock(mHookMutex);
  mCallHook = std::move(hook);
}

// Clears what the control side has set up and what the module has written, but leaves clients and
// listeners registered.
void SimulatedConfigServer::resetEngine() {
  {
    threadsafety::MutexLock lock(mStateMutex);
    mAnswers.clear();
  }
  mFailures.clearAll();
  mConnectorFailures.clearAll();
  setCallHook(nullptr);
  // The count of calls in progress is left alone, because running calls will still take themselves
  // off it. With two calls still running, the next one to start sets the maximum to 3.
  mMaxCallsInProgress = 0;
}

// Also forgets the clients and listeners. Nothing here touches the event thread, so events already
// posted still take their turn.
void SimulatedConfigServer::reset() {
  resetEngine();
  mClients.clear();
  mSwdlServer.clear();
  mRestoreServer.clear();
}

void SimulatedConfigServer::setSwdlServer(std::shared_ptr<ISwdlServer> server) {
  // Replacing instead of adding means a new listener takes the place of the former one.
  mSwdlServer.replaceAll(std::move(server));
}

void SimulatedConfigServer::setRestoreServer(std::shared_ptr<IRestoreServer> server) {
  mRestoreServer.replaceAll(std::move(server));
}

// ---- call plumbing ---------------------------------------------------------------

void SimulatedConfigServer::perform(const std::string& operation, const std::vector<std::string>& argTexts,
                                    const std::function<void()>& effect) {
  // This must come before the lock: calls waiting for the mutex then count as concurrent, and the
  // hook runs without the mutex held. Counted under the lock, the maximum could not exceed 1.
  CallInProgress call(*this, operation);
  simcore::Record record = callOf(operation, argTexts);
  simcore::ScheduledLock lock(mStateMutex);
  // A set failure throws before the effect, so a failed write changes no answer and a failed
  // registration adds no client.
  mFailures.throwIfSet(operation, record);
  // The effect runs before the call is recorded, so an effect that throws leaves no record of a
  // completed call. Both happen under one lock, which keeps the records in the order of the
  // effects.
  if (effect) effect();
  simcore::record(std::move(record));
}

template <class R>
R SimulatedConfigServer::query(const std::string& operation, const std::vector<std::string>& argTexts) {
  CallInProgress call(*this, operation);
  simcore::Record record = callOf(operation, argTexts);
  simcore::ScheduledLock lock(mStateMutex);
  mFailures.throwIfSet(operation, record);
  const auto answer = mAnswers.find(operation, argTexts);
  // Without an answer the result is the value-initialised R, such as 0, false or an empty list.
  const R result = answer ? tovisim::parse<R>(*answer) : R{};
  // A default result is recorded in the same way as a set one, so the record does not tell them
  // apart.
  simcore::record(std::move(record.returning(format(result))));
  return result;
}

// Unlike setAnswer, this path does not check the operation or the arguments against the table. The
// caller must pass the getter's name, the getter's own arguments and a value of the type that its
// query parses; a mistyped name would be kept but not found.
template <class T>
void SimulatedConfigServer::keepAnswer(const std::string& operation, const std::vector<std::string>& argTexts,
                                       const T& value) {
  mAnswers.keep(operation, argTexts, format(value));
}

void SimulatedConfigServer::enroll(const char* operation, std::shared_ptr<zelk::IConfigClient> client,
                                   Registration kind) {
  // Capturing by reference works because perform runs the effect before it returns.
  perform(operation, {simcore::objectRef(client)}, [&] {
    // A null client is recorded like any other call but not added.
    if (client) mClients.add(client, kind);
  });
}

void SimulatedConfigServer::withdraw(const char* operation, const std::shared_ptr<zelk::IConfigClient>& client,
                                     Registration kind) {
  // The client is identified by its address together with the kind, so the caller must pass the
  // same object that was registered.
  perform(operation, {simcore::objectRef(client)}, [&] { mClients.remove(client.get(), kind); });
}

// ---- IConfigServer ---------------------------------------------------------------

void SimulatedConfigServer::registerClient(std::shared_ptr<zelk::IConfigClient> client) {
  enroll("registerClient", std::move(client), General);
}

void SimulatedConfigServer::unregisterClient(std::shared_ptr<zelk::IConfigClient> client) {
  // The kind has to match the one used by registerClient; the two counter registrations below pair
  // up in the same way with their own kinds.
  withdraw("unregisterClient", client, General);
}

void SimulatedConfigServer::registerScannerCounterClient(std::shared_ptr<zelk::IConfigClient> client) {
  enroll("registerScannerCounterClient", std::move(client), ScannerCounters);
}

void SimulatedConfigServer::unregisterScannerCounterClient(std::shared_ptr<zelk::IConfigClient> client) {
  withdraw("unregisterScannerCounterClient", client, ScannerCounters);
}

void SimulatedConfigServer::registerPrinterCounterClient(std::shared_ptr<zelk::IConfigClient> client) {
  enroll("registerPrinterCounterClient", std::move(client), PrinterCounters);
}

void SimulatedConfigServer::unregisterPrinterCounterClient(std::shared_ptr<zelk::IConfigClient> client) {
  withdraw("unregisterPrinterCounterClient", client, PrinterCounters);
}

void SimulatedConfigServer::setEiItem(const std::string& resource, const std::string& item, std::int32_t value) {
  const auto args = texts(resource, item, value);
  // All three arguments are recorded, but only the first two form the getter's key. After
  // setEiItem("a", "b", 5), getEiItem("a", "b") returns 5, while other pairs keep their own answer
  // or the default.
  perform("setEiItem", args, [&]() ZELK_REQUIRES(mStateMutex) { keepAnswer("getEiItem", {args[0], args[1]}, value); });
}

// The whole list is kept as one answer, so a second call for the same resource and item replaces
// it and does not add to it.
void SimulatedConfigServer::setEiItemList(const std::string& resource, const std::string& item,
                                          const tovi::ItemValueList& values) {
  const auto args = texts(resource, item, values);
  perform("setEiItemList", args, [&]() ZELK_REQUIRES(mStateMutex) {
    keepAnswer("getEiItemList", {args[0], args[1]}, values);
  });
}

std::int32_t SimulatedConfigServer::getEiItem(const std::string& resource, const std::string& item) {
  return query<std::int32_t>("getEiItem", texts(resource, item));
}

tovi::ItemValueList SimulatedConfigServer::getEiItemList(const std::string& resource, const std::string& item) {
  return query<tovi::ItemValueList>("getEiItemList", texts(resource, item));
}

void SimulatedConfigServer::setNextRebootForceEngineSwDownload(bool force) {
  // The getter takes no arguments, so the value is kept under its bare name and replaces an answer
  // set there through the control side.
  perform("setNextRebootForceEngineSwDownload", texts(force),
          [&]() ZELK_REQUIRES(mStateMutex) { keepAnswer("getNextRebootForceEngineSwDownload", {}, force); });
}

bool SimulatedConfigServer::getNextRebootForceEngineSwDownload() {
  return query<bool>("getNextRebootForceEngineSwDownload", {});
}

void SimulatedConfigServer::setAutoBackup(bool enabled) {
  perform("setAutoBackup", texts(enabled),
          [&]() ZELK_REQUIRES(mStateMutex) { keepAnswer("getAutoBackup", {}, enabled); });
}

bool SimulatedConfigServer::getAutoBackup() { return query<bool>("getAutoBackup", {}); }

// With no effect passed, the call is only counted, recorded and open to a set failure.
void SimulatedConfigServer::forceBackup() { perform("forceBackup", {}); }

std::int32_t SimulatedConfigServer::getMaintenanceCounter(std::int32_t unit, std::int32_t counter) {
  return query<std::int32_t>("getMaintenanceCounter", texts(unit, counter));
}

void SimulatedConfigServer::setMaintenanceCounter(std::int32_t unit, std::int32_t counter, std::int32_t value) {
  const auto args = texts(unit, counter, value);
  // Unit and counter form the key: after setting 70 for unit 2 and counter 5, only a query for
  // that pair reads this entry.
  perform("setMaintenanceCounter", args, [&]() ZELK_REQUIRES(mStateMutex) {
    keepAnswer("getMaintenanceCounter", {args[0], args[1]}, value);
  });
}

void SimulatedConfigServer::setCleaningLevel(tovi::CleanMode mode) {
  perform("setCleaningLevel", texts(mode),
          [&]() ZELK_REQUIRES(mStateMutex) { keepAnswer("getCleaningLevel", {}, mode); });
}

tovi::CleanMode SimulatedConfigServer::getCleaningLevel() { return query<tovi::CleanMode>("getCleaningLevel", {}); }

void SimulatedConfigServer::startWhiteSheetsSeries() { perform("startWhiteSheetsSeries", {}); }

void SimulatedConfigServer::stopWhiteSheetsSeries() { perform("stopWhiteSheetsSeries", {}); }

void SimulatedConfigServer::printerRequestA() { perform("printerRequestA", {}); }

void SimulatedConfigServer::printerRequestB(std::int32_t value) { perform("printerRequestB", texts(value)); }

void SimulatedConfigServer::printerRequestC() { perform("printerRequestC", {}); }

void SimulatedConfigServer::printerRequestD() { perform("printerRequestD", {}); }

// Reads, merges and writes back inside one effect, so the state mutex covers the whole update and
// two concurrent calls cannot lose each other's flags. The record shows INFO as it was passed, not
// the merged result.
void SimulatedConfigServer::setGeneralInfo(const tovi::GeneralInfo& info) {
  perform("setGeneralInfo", texts(info), [&]() ZELK_REQUIRES(mStateMutex) {
    // Only the flags that INFO carries change; the others keep their value.
    const auto stored = mAnswers.find("getGeneralInfo", {});
    tovi::GeneralInfo merged = stored ? tovisim::parse<tovi::GeneralInfo>(*stored) : tovi::GeneralInfo{};
    // Each flag is copied only if INFO has it. If double sheet detection is stored as true and
    // INFO carries only the low temperature flag, detection stays true. A flag added to
    // GeneralInfo needs its own test here, or writes to it would be dropped.
    if (info.hasCanProcessSlipperyMedia()) merged.setCanProcessSlipperyMedia(info.getCanProcessSlipperyMedia());
    if (info.hasDoubleSheetDetectionEnabled()) {
      merged.setDoubleSheetDetectionEnabled(info.getDoubleSheetDetectionEnabled());
    }
    if (info.hasLowTemperatureModeEnabled()) merged.setLowTemperatureModeEnabled(info.getLowTemperatureModeEnabled());
    keepAnswer("getGeneralInfo", {}, merged);
  });
}

// No operation here writes this value, so it comes from the control side or is 0.
std::int32_t SimulatedConfigServer::getWarmUpTime() { return query<std::int32_t>("getWarmUpTime", {}); }

tovi::GeneralInfo SimulatedConfigServer::getGeneralInfo() { return query<tovi::GeneralInfo>("getGeneralInfo", {}); }

void SimulatedConfigServer::scannerRequestA(std::int32_t value) { perform("scannerRequestA", texts(value)); }

void SimulatedConfigServer::keepGlueWarm(std::int32_t value) { perform("keepGlueWarm", texts(value)); }

void SimulatedConfigServer::setMaxStackerFillHeight(std::int32_t height) {
  perform("setMaxStackerFillHeight", texts(height),
          [&]() ZELK_REQUIRES(mStateMutex) { keepAnswer("getMaxStackerFillHeight", {}, height); });
}

std::int32_t SimulatedConfigServer::getMaxStackerFillHeight() {
  return query<std::int32_t>("getMaxStackerFillHeight", {});
}

void SimulatedConfigServer::setMinFillLevel(std::int32_t level) {
  perform("setMinFillLevel", texts(level),
          [&]() ZELK_REQUIRES(mStateMutex) { keepAnswer("getMinFillLevel", {}, level); });
}

std::int32_t SimulatedConfigServer::getMinFillLevel() { return query<std::int32_t>("getMinFillLevel", {}); }

void SimulatedConfigServer::getCombinedCounters(tovi::CombinedCounters& out) {
  // The assignment happens after query returns, so a set failure leaves the caller's object
  // unchanged.
  out = query<tovi::CombinedCounters>("getCombinedCounters", {});
}

void SimulatedConfigServer::increaseCounter(tovi::CounterId id, std::int32_t amount) {
  // Only records the request; no stored counter changes, so later counter queries still give the
  // answers set for them.
  perform("increaseCounter", texts(id, amount));
}

void SimulatedConfigServer::resetDayCounters(std::int32_t engineType) {
  // As with increaseCounter, the stored answers stay as they are.
  perform("resetDayCounters", texts(engineType));
}

std::int32_t SimulatedConfigServer::getBillingCounter(std::int32_t number) {
  // The number is part of the key, so each billing counter can have its own answer beside a
  // general one.
  return query<std::int32_t>("getBillingCounter", texts(number));
}

bool SimulatedConfigServer::isBillingCounterProvider() { return query<bool>("isBillingCounterProvider", {}); }

bool SimulatedConfigServer::areKestroCountersRequired() { return query<bool>("areKestroCountersRequired", {}); }

std::vector<tovi::KestroCounterMapping> SimulatedConfigServer::getKestroCounterMappings() {
  return query<std::vector<tovi::KestroCounterMapping>>("getKestroCounterMappings", {});
}

void SimulatedConfigServer::setKestroCounterMappings(const std::vector<tovi::KestroCounterMapping>& mappings) {
  // The new list replaces the stored one as a whole, and an empty list is kept as an answer too.
  perform("setKestroCounterMappings", texts(mappings),
          [&]() ZELK_REQUIRES(mStateMutex) { keepAnswer("getKestroCounterMappings", {}, mappings); });
}

std::vector<std::int32_t> SimulatedConfigServer::getKestroTotalCounterIds() {
  return query<std::vector<std::int32_t>>("getKestroTotalCounterIds", {});
}

bool SimulatedConfigServer::getHighVolumeModeEnabledIfPossible() {
  return query<bool>("getHighVolumeModeEnabledIfPossible", {});
}

void SimulatedConfigServer::setHighVolumeModeEnabledIfPossible(bool enabled) {
  // The getter returns exactly what was last kept here, whatever the engine might otherwise allow.
  perform("setHighVolumeModeEnabledIfPossible", texts(enabled),
          [&]() ZELK_REQUIRES(mStateMutex) { keepAnswer("getHighVolumeModeEnabledIfPossible", {}, enabled); });
}

}  // namespace configconnector

#include "zelk_printerstatus.h"

#include <exception>
#include <utility>

#include "activeobject/IObjectFactory.h"
#include "configconnector/IConfigServer.h"
#include "zelk_cleaning.h"
#include "zelk_consumables.h"
#include "zelk_conventions.h"
#include "zelk_counters.h"
#include "zelk_finishing.h"
#include "zelk_firstfailure.h"
#include "zelk_posteddelivery.h"
#include "zelk_scopedlock.h"

namespace zelk {

using configconnector::Connector;
using tovi::PrintEngineState;

namespace {

// The power state in which the engine warms up from a cold start; the
// warm-up time reported before it no longer applies.
constexpr std::int32_t kPowerStateColdWarmUp = 6;

tovi::PrintEngineStateInfo stateInfo(PrintEngineState state, std::int32_t warmUpTime) {
  tovi::PrintEngineStateInfo info;
  info.setState(state);
  info.setWarmUpTime(warmUpTime);
  return info;
}

}  // namespace

ZelkPrinterStatus::ZelkPrinterStatus(std::shared_ptr<ZelkServer> server,
                                     std::shared_ptr<IActiveObject> /*activeObject*/)
    : mActiveObject(IObjectFactory::GetObjectFactory()->create()),
      mServer(std::move(server)),
      mCounterServer(new ZelkCounters(mActiveObject, EngineType::Printer)),
      mFinishingServer(new ZelkFinishingServer(mActiveObject)),
      mConsumableServer(new ZelkConsumables()) {}

ZelkPrinterStatus::~ZelkPrinterStatus() = default;

// ---- session operations ---------------------------------------------------------

// When a registration throws, the observer registration made before it is
// withdrawn again and the client is let go: the session drops a server whose
// registerClient failed, and nothing may keep delivering to that client.
void ZelkPrinterStatus::registerClient(std::shared_ptr<tovi::IPrinterStatusClient> client) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_CHECK(!mPrinterStatusClient, "registerClient is only allowed once");
  mPrinterStatusClient = std::move(client);
  try {
    mCrossConnector = wolt::WOLTConnector::GetPrinterWoltZelkConnector();
    if (mCrossConnector) {
      mCrossConnector->registerObserver(shared_from_this());
      mObserving = true;
    }
    Connector::getConfigServer()->registerClient(shared_from_this());
  } catch (...) {
    undoObserverRegistration();
    mPrinterStatusClient.reset();
    throw;
  }
}

// The servers created here are withdrawn while this server's lock is held;
// they take only their own locks and never call back into this server. Each
// is forgotten only once its withdrawal has succeeded, so that after a
// withdrawal throws the next unregisterClient goes on where this one stopped.
void ZelkPrinterStatus::unregisterClient() {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE_EMPTY(2);
  mConsumableServer.reset();
  if (mCounterServer) {
    mCounterServer->unregisterClient();
    mCounterServer.reset();
  }
  if (mFinishingServer) {
    mFinishingServer->unregisterClient();
    mFinishingServer.reset();
  }
  if (mCleaningServer) {
    mCleaningServer->unregisterClient();
    mCleaningServer.reset();
  }
  mFinishingClient.reset();
  // The connector stays known, so that cross requests still reach the engine.
  if (mCrossConnector && mObserving) {
    mCrossConnector->unregisterObserver(shared_from_this());
    mObserving = false;
  }
  Connector::getConfigServer()->unregisterClient(shared_from_this());
  mPrinterStatusClient.reset();
  mDfdSettingsClient.reset();
}

// Called while a registration's failure is on its way to the caller: a
// withdrawal that fails as well is reported, and the first failure is the one
// the caller gets.
void ZelkPrinterStatus::undoObserverRegistration() {
  if (!mObserving) return;
  try {
    mCrossConnector->unregisterObserver(shared_from_this());
    mObserving = false;
  } catch (...) {
    reportFailure(std::current_exception());
  }
}

void ZelkPrinterStatus::preparePhase() {
  ZELK_TRACE_EMPTY(2);
  publishPrintEngineState(Connector::getConfigServer()->getWarmUpTime());
  const tovi::GeneralInfo info = Connector::getConfigServer()->getGeneralInfo();
  Connector::getConfigServer()->setGeneralInfo(info);
}

void ZelkPrinterStatus::enginePowerStateChanged(std::int32_t powerState) {
  auto self = shared_from_this();
  mActiveObject->postFunction([this, self, powerState] {
    ZelkScopedLock lock(mActiveObject);
    PrintEngineState newState = convertKALMToDeviceState(powerState);
    if (powerState == kPowerStateColdWarmUp) {
      mWarmUpTime = 0;
      newState = PrintEngineState::WarmingUp;
    }
    if (newState == mDeviceState) return;
    mDeviceState = newState;
    // Only a warming-up engine has a warm-up time worth telling.
    const std::int32_t warmUpTime = newState == PrintEngineState::WarmingUp ? mWarmUpTime : 0;
    if (const auto client = mPrinterStatusClient) client->printEngineStateChanged(stateInfo(mDeviceState, warmUpTime));
  });
}

void ZelkPrinterStatus::publishPrintEngineState(std::int32_t warmUpTime) {
  auto self = shared_from_this();
  mActiveObject->postFunction([this, self, warmUpTime] {
    ZelkScopedLock lock(mActiveObject);
    if (warmUpTime != mWarmUpTime && mDeviceState == PrintEngineState::WarmingUp) {
      ZELK_TRACE(2, "zelk: updated device state: %d and warmup time: %d", static_cast<int>(mDeviceState),
                 static_cast<int>(warmUpTime));
      if (const auto client = mPrinterStatusClient)
        client->printEngineStateChanged(stateInfo(mDeviceState, warmUpTime));
    }
    mWarmUpTime = warmUpTime;
  });
}

PrintEngineState ZelkPrinterStatus::convertKALMToDeviceState(std::int32_t powerState) {
  switch (powerState) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
      return PrintEngineState::NotReady;
    case 7:
      return PrintEngineState::WarmingUp;
    case 8:
    case 12:
      return PrintEngineState::Off;
    case 9:
      return PrintEngineState::Error;
    case 10:
      return PrintEngineState::Ready;
    case 13:
    case 14:
    case 15:
      return PrintEngineState::Sleeping;
    case 16:
      return PrintEngineState::Unknown;
    default:
      ZELK_FAIL("Unknown state");
  }
}

// ---- IPrinterStatusServer ---------------------------------------------------------

std::shared_ptr<tovi::IFinishingServer> ZelkPrinterStatus::getFinishingServer(
    std::shared_ptr<tovi::IFinishingClient> client) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_CHECK((!mFinishingClient), "only one client allowed.");
  if (withdrawn()) return nullptr;
  mFinishingClient = client;
  // A client whose registration failed gets no direct notifications either.
  try {
    mFinishingServer->registerClient(std::move(client));
  } catch (...) {
    mFinishingClient.reset();
    throw;
  }
  return mFinishingServer;
}

std::shared_ptr<tovi::IConsumableServer> ZelkPrinterStatus::getConsumableServer() {
  ZelkScopedLock lock(mActiveObject);
  return mConsumableServer;
}

std::shared_ptr<tovi::ICleaningServer> ZelkPrinterStatus::getCleaningServer(
    std::shared_ptr<tovi::ICleaningClient> client) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_PRE(!mCleaningServer);
  // With contract checking off, a second request gets the one cleaning
  // server there is: a replacement would leave the first one registered with
  // the config connector for good.
  if (mCleaningServer) return mCleaningServer;
  // Likewise a cleaning server made after unregisterClient, which nothing
  // would withdraw.
  if (withdrawn()) return nullptr;
  // Kept only once registered: a cleaning server whose registration failed
  // would block every later request.
  const std::shared_ptr<ZelkCleaning> cleaning(new ZelkCleaning(mActiveObject));
  cleaning->registerClient(std::move(client));
  mCleaningServer = cleaning;
  return cleaning;
}

void ZelkPrinterStatus::printerRequestA() { Connector::getConfigServer()->printerRequestA(); }

void ZelkPrinterStatus::crossRequestA(std::int32_t value) {
  const auto connector = crossConnectorFor("crossRequestA");
  if (connector) connector->crossRequestA(value);
}

void ZelkPrinterStatus::crossRequestB(std::int32_t value) {
  const auto connector = crossConnectorFor("crossRequestB");
  if (connector) connector->crossRequestB(value);
}

void ZelkPrinterStatus::printerRequestB(std::int32_t value) { Connector::getConfigServer()->printerRequestB(value); }

void ZelkPrinterStatus::printerRequestC() { Connector::getConfigServer()->printerRequestC(); }

void ZelkPrinterStatus::printerRequestD() { Connector::getConfigServer()->printerRequestD(); }

void ZelkPrinterStatus::flushEngineLogging() { ZELK_FATAL("Not implemented!"); }

void ZelkPrinterStatus::setGeneralInfo(const tovi::GeneralInfo& info) {
  Connector::getConfigServer()->setGeneralInfo(info);
}

void ZelkPrinterStatus::printerRequestE() {}

// A second subscriber is reported and then takes the place of the first.
void ZelkPrinterStatus::subscribeDfdSettings(std::shared_ptr<tovi::IDfdSettingsClient> client) {
  ZelkScopedLock lock(mActiveObject);
  if (mDfdSettingsClient) ZELK_FATAL("Client already subscribed");
  mDfdSettingsClient = std::move(client);
}

void ZelkPrinterStatus::setPartState(std::int32_t /*part*/, std::int32_t /*state*/) {
  ZELK_FATAL("setPartState not supported");
}

// ---- helpers ------------------------------------------------------------------------

template <class Deliver>
void ZelkPrinterStatus::postToClient(Deliver deliver) {
  postDelivery(this, &ZelkPrinterStatus::mActiveObject, &ZelkPrinterStatus::mPrinterStatusClient, std::move(deliver));
}

// The finishing server lives from construction until unregisterClient.
bool ZelkPrinterStatus::withdrawn() const { return !mFinishingServer; }

// The call is made outside the lock, on the caller's thread. Without a
// connector (before registerClient, or when the library has none) the
// request cannot reach the engine: that is reported, not silently dropped.
std::shared_ptr<wolt::IWoltZelkConnector> ZelkPrinterStatus::crossConnectorFor(const char* request) {
  auto connector = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mCrossConnector);
  if (!connector) ZELK_FATAL("No cross connector for %s", request);
  return connector;
}

// ---- IConfigClient ---------------------------------------------------------------------

void ZelkPrinterStatus::printEngineStateChanged(const tovi::PrintEngineStateInfo& info) {
  postToClient([info](tovi::IPrinterStatusClient& client) { client.printEngineStateChanged(info); });
}

void ZelkPrinterStatus::printerValueAChanged(std::int32_t value) {
  postToClient([value](tovi::IPrinterStatusClient& client) { client.printerValueAChanged(value); });
}

void ZelkPrinterStatus::moduleStatusChanged(const tovi::ModuleStatus& status) {
  postToClient([status](tovi::IPrinterStatusClient& client) { client.moduleStatusChanged(status); });
}

void ZelkPrinterStatus::printerValueBChanged(std::int32_t value) {
  postToClient([value](tovi::IPrinterStatusClient& client) { client.printerValueBChanged(value); });
}

void ZelkPrinterStatus::maintenanceRequired(const tovi::MaintenanceRequiredType& type) {
  postToClient([type](tovi::IPrinterStatusClient& client) { client.maintenanceRequired(type); });
}

void ZelkPrinterStatus::consumableStateChanged(const std::string& name, std::int32_t value,
                                               const tovi::ConsumableStateInfo& state) {
  postToClient(
      [name, value, state](tovi::IPrinterStatusClient& client) { client.consumableStateChanged(name, value, state); });
}

void ZelkPrinterStatus::generalInfoChanged(const tovi::GeneralInfo& info) {
  postToClient([info](tovi::IPrinterStatusClient& client) { client.generalInfoChanged(info); });
}


// Shared with the cross connector's observer operations of the same name.
void ZelkPrinterStatus::finishingValueAChanged(std::int32_t value) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mFinishingClient))
    client->finishingValueAChanged(value);
}

void ZelkPrinterStatus::finishingValueBChanged(std::int32_t value) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mFinishingClient))
    client->finishingValueBChanged(value);
}

// ---- IZelkWoltObserver ---------------------------------------------------------------

void ZelkPrinterStatus::moduleOfflineChanged(const std::string& name, bool offline) {
  postToClient([name, offline](tovi::IPrinterStatusClient& client) {
    tovi::ModuleStatus status;
    status.setName(name);
    status.setOffline(offline);
    client.moduleStatusChanged(status);
  });
}

void ZelkPrinterStatus::crossFinishingNamedValueChanged(std::string name, std::int32_t value) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mFinishingClient))
    client->finishingNamedValueChanged(name, value);
}

void ZelkPrinterStatus::crossOutputLocationStatusChanged(std::string name, const tovi::OutputLocationStatus& status) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mFinishingClient))
    client->outputLocationStatusChanged(name, status);
}

void ZelkPrinterStatus::crossConsumableStateChanged(const std::string& name, std::int32_t value,
                                                    tovi::ConsumableStateInfo state) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mPrinterStatusClient))
    client->consumableStateChanged(name, value, state);
}

void ZelkPrinterStatus::crossFinishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                                             tovi::ConsumableStateInfo state) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mFinishingClient))
    client->finishingConsumableStateChanged(name, value, state);
}

void ZelkPrinterStatus::crossWasteContainerChanged(tovi::WasteContainerDetails details) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mFinishingClient))
    client->wasteContainerChanged(details);
}

void ZelkPrinterStatus::crossWarmUpTimeChanged(std::int32_t warmUpTime) { publishPrintEngineState(warmUpTime); }

void ZelkPrinterStatus::dfdValueAChanged(std::int32_t value) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mDfdSettingsClient))
    client->dfdValueAChanged(value);
}

void ZelkPrinterStatus::dfdValueBChanged(std::int32_t value) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mDfdSettingsClient))
    client->dfdValueBChanged(value);
}

void ZelkPrinterStatus::dfdValueCChanged(std::int32_t value) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mDfdSettingsClient))
    client->dfdValueCChanged(value);
}

void ZelkPrinterStatus::crossPrinterValuesChanged(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (const auto client = lockedCopy(mActiveObject, *this, &ZelkPrinterStatus::mPrinterStatusClient))
    client->crossPrinterValuesChanged(a, b, c);
}

}  // namespace zelk

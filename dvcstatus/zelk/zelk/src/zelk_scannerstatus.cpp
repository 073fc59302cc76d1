#include "zelk_scannerstatus.h"

#include <utility>

#include "activeobject/IObjectFactory.h"
#include "configconnector/IConfigServer.h"
#include "tovi/to_string.h"
#include "zelk_conventions.h"
#include "zelk_counters.h"
#include "zelk_posteddelivery.h"
#include "zelk_scopedlock.h"

namespace zelk {

using configconnector::Connector;

ZelkScannerStatus::ZelkScannerStatus(std::shared_ptr<ZelkServer> server,
                                     std::shared_ptr<IActiveObject> /*activeObject*/)
    : mServer(std::move(server)), mScannerState(tovi::ScannerState::Sleeping) {
  ZELK_TRACE_EMPTY(3);
  // The active object passed in is ignored: locking and posting here are separate from the
  // session's, and the counter server shares this new one.
  mActiveObject = IObjectFactory::GetObjectFactory()->create();
  mCounterServer = std::shared_ptr<ZelkCounters>(new ZelkCounters(mActiveObject, EngineType::Scanner));
}

// Taking the lock once waits for another thread that still works on the
// members under it.
ZelkScannerStatus::~ZelkScannerStatus() { ZelkScopedLock lock(mActiveObject); }

void ZelkScannerStatus::registerClient(std::shared_ptr<tovi::IScannerStatusClient> client) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE_EMPTY(2);
  ZELK_CHECK(!mClient, "registerClient is only allowed once");
  const std::shared_ptr<IConfigClient> self = shared_from_this();
  // Stored before the connector knows this object, so a report arriving during the registration
  // already finds the client.
  mClient = std::move(client);
  // A client whose registration failed is let go: nothing may deliver to it.
  try {
    Connector::getConfigServer()->registerClient(self);
  } catch (...) {
    mClient.reset();
    throw;
  }
}

void ZelkScannerStatus::unregisterClient() {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE_EMPTY(2);
  // Empty on a repeated call: if the connector's withdrawal below throws, the counter server is
  // already gone but the client is still set, and the session keeps this object for another try.
  if (mCounterServer) {
    mCounterServer->unregisterClient();
    mCounterServer.reset();
  }
  Connector::getConfigServer()->unregisterClient(shared_from_this());
  mClient.reset();
}

template <class Deliver>
void ZelkScannerStatus::postToClient(Deliver deliver) {
  postDelivery(this, &ZelkScannerStatus::mActiveObject, &ZelkScannerStatus::mClient, std::move(deliver));
}

// The state sent is the one stored when the posted function runs.
void ZelkScannerStatus::preparePhase() {
  ZELK_TRACE(2, "current device state [%s]", tovi::ToString(mScannerState.load()).c_str());
  postToClient([this](tovi::IScannerStatusClient& client) { client.scannerStateChanged(mScannerState); });
}

void ZelkScannerStatus::enginePowerStateChanged(std::int32_t powerState) {
  const std::shared_ptr<ZelkScannerStatus> self = shared_from_this();
  // The captured self keeps the object alive until the function runs. Posting also means the
  // session, which calls this under its own lock, never waits here for this object's lock.
  mActiveObject->postFunction([this, self, powerState] { publishPowerState(powerState); });
}

void ZelkScannerStatus::publishPowerState(std::int32_t powerState) {
  ZelkScopedLock lock(mActiveObject);
  const tovi::ScannerState newState = convertKALMToScannerState(powerState);
  // The stored state starts as Sleeping, so a first power state of 13 ends here without a
  // callback. A following 10 delivers Ready, and 8 followed by 12 delivers Off once.
  if (newState == mScannerState) return;
  mScannerState = newState;
  // A copy: the client may withdraw from within its own callback.
  if (const auto client = mClient) client->scannerStateChanged(newState);
}

tovi::ScannerState ZelkScannerStatus::convertKALMToScannerState(std::int32_t powerState) {
  switch (powerState) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
      return tovi::ScannerState::NotReady;
    case 8:
    case 12:
      return tovi::ScannerState::Off;
    case 9:
      return tovi::ScannerState::Error;
    case 10:
      return tovi::ScannerState::Ready;
    case 13:
    case 14:
    case 15:
    case 16:
      return tovi::ScannerState::Sleeping;
    default:
      ZELK_FAIL("Unknown state");
  }
}

void ZelkScannerStatus::scannerRequestA(std::int32_t value) {
  ZelkScopedLock lock(mActiveObject);
  Connector::getConfigServer()->scannerRequestA(value);
}

// The config connector's scanner state goes to the client as it is; the state
// derived from the power state stays as it was.
void ZelkScannerStatus::scannerStateChanged(tovi::ScannerState state) {
  // Since the stored state is untouched, a connector report of Error followed by power state 10
  // brings no callback if Ready was already stored.
  postToClient([state](tovi::IScannerStatusClient& client) { client.scannerStateChanged(state); });
}

void ZelkScannerStatus::scanMediaInfoChanged(const tovi::ScanMediaInfo& info) {
  // Captured by copy, because the caller's reference may no longer be valid when the posted
  // function runs.
  postToClient([info](tovi::IScannerStatusClient& client) { client.scanMediaInfoChanged(info); });
}

void ZelkScannerStatus::adfCoverStateChanged(const tovi::AdfCoverState& state) {
  postToClient([state](tovi::IScannerStatusClient& client) { client.adfCoverStateChanged(state); });
}

void ZelkScannerStatus::scannerFlagChanged(bool flag) {
  postToClient([flag](tovi::IScannerStatusClient& client) { client.scannerFlagChanged(flag); });
}


}  // namespace zelk

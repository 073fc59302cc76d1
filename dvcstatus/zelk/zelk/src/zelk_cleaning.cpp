#include "zelk_cleaning.h"

#include <utility>

#include "activeobject/IObjectFactory.h"
#include "configconnector/IConfigServer.h"
#include "zelk_conventions.h"
#include "zelk_posteddelivery.h"
#include "zelk_scopedlock.h"

namespace zelk {

using configconnector::Connector;

namespace {

// The trace text of a cleaning level; every value past the first two is the
// third level as far as the trace is concerned.
const char* cleanModeText(tovi::CleanMode mode) {
  switch (static_cast<std::int32_t>(mode)) {
    case 0:
      return "CLEANMODE_BI_A";
    case 1:
      return "CLEANMODE_BI_B";
    default:
      return "CLEANMODE_BI_C";
  }
}

}  // namespace

// Traced before the active object is made, so that the construction shows
// in the trace even when making it fails.
ZelkCleaning::ZelkCleaning(std::shared_ptr<IActiveObject> /*activeObject*/) {
  ZELK_TRACE_EMPTY(3);
  mActiveObject = IObjectFactory::GetObjectFactory()->create();
}

ZelkCleaning::~ZelkCleaning() { ZELK_TRACE_EMPTY(3); }

void ZelkCleaning::registerClient(std::shared_ptr<tovi::ICleaningClient> client) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_CHECK(!mClient, "registerClient is only allowed once");
  mClient = std::move(client);
  // A client whose registration failed is let go: nothing may deliver to it.
  try {
    Connector::getConfigServer()->registerClient(shared_from_this());
  } catch (...) {
    mClient.reset();
    throw;
  }
}

void ZelkCleaning::unregisterClient() {
  ZelkScopedLock lock(mActiveObject);
  if (!mClient) return;
  // The client is let go once the withdrawal has succeeded (the lock keeps
  // notifications out meanwhile): when it throws, the registration is still
  // in place and the next unregisterClient withdraws it.
  Connector::getConfigServer()->unregisterClient(shared_from_this());
  mClient.reset();
}

bool ZelkCleaning::moreSheetsToBeDone() const { return false; }

void ZelkCleaning::setCleaningLevel(tovi::CleanMode mode) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(1, "setCleaningLevel() [clean_mode=%s]", cleanModeText(mode));
  Connector::getConfigServer()->setCleaningLevel(mode);
}

tovi::CleanMode ZelkCleaning::getCleaningLevel() {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(1, "getCleaningLevel()");
  return Connector::getConfigServer()->getCleaningLevel();
}

void ZelkCleaning::startWhiteSheetsSeries() {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(1, "startWhiteSheetsSeries()");
  Connector::getConfigServer()->startWhiteSheetsSeries();
}

void ZelkCleaning::stopWhiteSheetsSeries() {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(1, "stopWhiteSheetsSeries()");
  Connector::getConfigServer()->stopWhiteSheetsSeries();
}

template <class Deliver>
void ZelkCleaning::postToClient(Deliver deliver) {
  postDelivery(this, &ZelkCleaning::mActiveObject, &ZelkCleaning::mClient, std::move(deliver));
}

void ZelkCleaning::cleaningValueAChanged(std::int32_t value) {
  postToClient([value](tovi::ICleaningClient& client) { client.cleaningValueAChanged(value); });
}

void ZelkCleaning::cleaningValueBChanged(std::int32_t value) {
  postToClient([value](tovi::ICleaningClient& client) { client.cleaningValueBChanged(value); });
}


}  // namespace zelk

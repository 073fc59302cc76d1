/*
 * Stands between one finishing client and the config server. Requests from the session are passed
 * to the config server under this object's lock, except for stack ejection, which goes to the
 * cross connector. Notifications travel the other way: each is wrapped in a function and handed to
 * postDelivery together with the members that hold the active object and the client.
 * registerClient must come first for notifications to have a receiver, and unregisterClient ends
 * both the registration and the hold on the client.
 */
#include "zelk_finishing.h"

#include <utility>

#include "activeobject/IObjectFactory.h"
#include "configconnector/IConfigServer.h"
#include "wolt/IWoltZelkConnector.h"
#include "zelk_conventions.h"
#include "zelk_posteddelivery.h"
#include "zelk_scopedlock.h"

namespace zelk {

using configconnector::Connector;

// The active object passed in is ignored. With one of its own, this server has a lock separate
// from that of its creator, which may hold its own lock while calling in here.
ZelkFinishingServer::ZelkFinishingServer(std::shared_ptr<IActiveObject> /*activeObject*/)
    : mActiveObject(IObjectFactory::GetObjectFactory()->create()) {}

ZelkFinishingServer::~ZelkFinishingServer() { ZELK_TRACE_EMPTY(2); }

void ZelkFinishingServer::registerClient(std::shared_ptr<tovi::IFinishingClient> client) {
  ZELK_TRACE_EMPTY(2);
  ZelkScopedLock lock(mActiveObject);
  // Checked before anything changes, so a refused second client leaves the first one registered.
  // After unregisterClient a new client is accepted again.
  ZELK_CHECK((!mClient), "only one client allowed.");
  mClient = std::move(client);
  // A client whose registration failed is let go: nothing may deliver to it.
  try {
    // The client is already stored at this point, so a notification that follows the registration
    // at once finds its receiver. shared_from_this needs this server to be owned by a shared
    // pointer already.
    Connector::getConfigServer()->registerClient(shared_from_this());
  } catch (...) {
    // Letting the client go also allows another attempt, which the check above would otherwise
    // refuse.
    mClient.reset();
    throw;
  }
}

void ZelkFinishingServer::unregisterClient() {
  ZelkScopedLock lock(mActiveObject);
  // The client is let go once the withdrawal has succeeded (the lock keeps
  // notifications out meanwhile): when it throws, the registration is still
  // in place and the next unregisterClient withdraws it.
  if (mClient) {
    // A held client stands for a registration in place, so a repeated call after a success
    // withdraws nothing.
    Connector::getConfigServer()->unregisterClient(shared_from_this());
    mClient.reset();
  }
  ZELK_TRACE(2, "Unregistered");
}

void ZelkFinishingServer::keepGlueWarm(std::int32_t value) {
  ZelkScopedLock lock(mActiveObject);
  Connector::getConfigServer()->keepGlueWarm(value);
}

void ZelkFinishingServer::setMaxStackerFillHeight(std::int32_t height) {
  ZelkScopedLock lock(mActiveObject);
  Connector::getConfigServer()->setMaxStackerFillHeight(height);
}

std::int32_t ZelkFinishingServer::getMaxStackerFillHeight() {
  ZelkScopedLock lock(mActiveObject);
  // The lock is held until the config server has answered.
  return Connector::getConfigServer()->getMaxStackerFillHeight();
}

void ZelkFinishingServer::setMinFillLevel(std::int32_t level) {
  ZelkScopedLock lock(mActiveObject);
  Connector::getConfigServer()->setMinFillLevel(level);
}

std::int32_t ZelkFinishingServer::getMinFillLevel() {
  ZelkScopedLock lock(mActiveObject);
  return Connector::getConfigServer()->getMinFillLevel();
}

// Stacks leave through the printer's cross connector; without one there is
// nobody to eject them.
void ZelkFinishingServer::ejectStack(const std::string& stack) {
  // Looked up on each call and not kept; no member is used, so no lock is taken.
  const auto connector = wolt::WOLTConnector::GetPrinterWoltZelkConnector();
  if (connector) connector->ejectStack(stack);
}

// Deliver is called with a reference to the client. The members are passed as member pointers, so
// neither is read here and postDelivery does the access.
template <class Deliver>
void ZelkFinishingServer::postToClient(Deliver deliver) {
  postDelivery(this, &ZelkFinishingServer::mActiveObject, &ZelkFinishingServer::mClient, std::move(deliver));
}

void ZelkFinishingServer::outputLocationStatusChanged(std::string name, const tovi::OutputLocationStatus& status) {
  // Name and status are captured as copies, because the delivery may run after the caller's
  // arguments are gone.
  postToClient([name, status](tovi::IFinishingClient& client) { client.outputLocationStatusChanged(name, status); });
}

void ZelkFinishingServer::finishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                                          tovi::ConsumableStateInfo state) {
  postToClient([name, value, state](tovi::IFinishingClient& client) {
    client.finishingConsumableStateChanged(name, value, state);
  });
}

// The details are built only when there is a client to receive them.
void ZelkFinishingServer::wasteContainerChanged(std::string name, tovi::WasteContainerStatus status) {
  postToClient([name, status](tovi::IFinishingClient& client) {
    tovi::WasteContainerDetails details;
    details.setName(name);
    details.setStatus(status);
    client.wasteContainerChanged(details);
  });
}

void ZelkFinishingServer::finishingValueAChanged(std::int32_t value) {
  // The function captures the value but not the client, so it does not itself keep a client alive
  // that has been unregistered.
  postToClient([value](tovi::IFinishingClient& client) { client.finishingValueAChanged(value); });
}

void ZelkFinishingServer::finishingValueBChanged(std::int32_t value) {
  postToClient([value](tovi::IFinishingClient& client) { client.finishingValueBChanged(value); });
}

void ZelkFinishingServer::finishingValueCChanged(std::int32_t value) {
  postToClient([value](tovi::IFinishingClient& client) { client.finishingValueCChanged(value); });
}

void ZelkFinishingServer::finishingValueDChanged(std::int32_t value) {
  postToClient([value](tovi::IFinishingClient& client) { client.finishingValueDChanged(value); });
}

void ZelkFinishingServer::finishingNamedValueChanged(std::string name, std::int32_t value) {
  postToClient([name, value](tovi::IFinishingClient& client) { client.finishingNamedValueChanged(name, value); });
}

void ZelkFinishingServer::finishingFlagChanged(bool flag) {
  postToClient([flag](tovi::IFinishingClient& client) { client.finishingFlagChanged(flag); });
}


}  // namespace zelk

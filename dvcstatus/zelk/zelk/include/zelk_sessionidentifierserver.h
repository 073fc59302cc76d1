#pragma once
// Engine session identifiers: a fresh random identifier when the module is
// prepared and whenever printer and scanner are both powered up again after
// at least one of them was not, published to every subscriber.
//
// Threads: connect, update, clearSubscribers and disconnect run on
// mActiveObject's thread (the central server's phases). subscribe and the
// power listener's callbacks come from any thread and only post. Every field
// but the active object lives in mInner, touched only on that thread; no lock.

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include "active_object/inner.h"
#include "activeobject/IActiveObject.h"
#include "kalmi/kalmi.h"
#include "tovi/machine.h"

namespace zelk {

// The identifier made of the UUID's 16 bytes: four fields, each four bytes
// taken big-endian and read as a signed 32-bit value.
tovi::EngineSessionIdentifier toEngineSessionIdentifier(const boost::uuids::uuid& uuid);

class ZelkSessionIdentifierServer : public std::enable_shared_from_this<ZelkSessionIdentifierServer> {
public:
  explicit ZelkSessionIdentifierServer(std::shared_ptr<IActiveObject> activeObject);
  ZelkSessionIdentifierServer(const ZelkSessionIdentifierServer&) = delete;
  ZelkSessionIdentifierServer& operator=(const ZelkSessionIdentifierServer&) = delete;

  // Registers this server's power listener with the power control manager.
  // Without a manager, or when it refuses the registration, nothing is
  // registered and disconnect has nothing to withdraw.
  void connect();
  // Makes a new identifier and publishes it to every subscriber in order; a
  // subscriber that throws is reported and the next one is called all the same.
  void update();
  void clearSubscribers();
  // Withdraws the power listener, if one is registered.
  void disconnect();
  // The client receives every identifier made after the subscription has
  // been applied on the active object's thread. An empty client subscribes
  // nobody.
  void subscribe(std::shared_ptr<tovi::IEngineSessionIdentifierClient> client);

private:
  class KalmEnginePowerListenerClient;

  struct InnerData {
    std::vector<std::shared_ptr<tovi::IEngineSessionIdentifierClient>> mSubscribers;
    std::shared_ptr<Kalmi::IEnginePowerControlManager> mKalmManager;
    std::shared_ptr<Kalmi::IEnginePowerListenerServer> mKalmServer;
    bool mPrinterPoweredUp = false;
    bool mScannerPoweredUp = true;
  };

  // The listener's callbacks, run on the active object's thread.
  void enginePowerStateChanged(std::int32_t engine, std::int32_t state);
  void answerPowerStateRequest();

  std::shared_ptr<IActiveObject> mActiveObject;
  Inner<InnerData> mInner;
};

}  // namespace zelk

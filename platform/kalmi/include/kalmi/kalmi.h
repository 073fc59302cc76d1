#pragma once
// The engine power control manager. A client registers a listener under its
// name and receives a registration handle; the manager calls the listener on
// its own thread, starts no call to it once the handle's unregistration has
// returned, and then releases it.
//
// Engine numbers in notifications: 0 is the scanner, 1 the printer. Power
// state 15 means powered up.

#include <cstdint>
#include <memory>
#include <string>

namespace Kalmi {

class IEnginePowerListenerClient {
public:
  virtual void enginePowerStateChanged(std::int32_t engine, std::int32_t state) = 0;
  // A finer-grained notification that clients may ignore.
  virtual void enginePowerSubStateChanged(std::int32_t engine, std::int32_t state) = 0;
  // The manager asks the client to confirm; the client answers through its
  // registration handle.
  virtual void powerStateRequest() = 0;
  virtual ~IEnginePowerListenerClient() = default;
};

// The registration handle.
class IEnginePowerListenerServer {
public:
  virtual void unregisterListener() = 0;
  virtual void answerRequest() = 0;
  virtual ~IEnginePowerListenerServer() = default;
};

class IEnginePowerControlManager {
public:
  // The manager, or an empty pointer when it is not available.
  static std::shared_ptr<IEnginePowerControlManager> Connect();

  // The registration handle, or an empty pointer when refused.
  virtual std::shared_ptr<IEnginePowerListenerServer> registerListener(
      const std::string& clientName, std::shared_ptr<IEnginePowerListenerClient> listener) = 0;
  virtual ~IEnginePowerControlManager() = default;
};

}  // namespace Kalmi

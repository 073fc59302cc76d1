#pragma once
// The system state manager. A client opens a session under its name and
// registers a system-mode client with it; the manager calls that client on
// its own thread and starts no call to it once the session is closed.

#include <cstdint>
#include <memory>
#include <string>

namespace brundi {

enum class SystemMode : std::int32_t {
  Standby = 0,
  Production = 1,
  Maintenance = 2,
  Service = 3,
};

std::string ToString(SystemMode mode);

class ISystemModeClient {
public:
  // The manager asks the client to confirm; the client answers through its
  // system-mode registration.
  virtual void systemModeRequest() = 0;
  virtual void systemModeChanged(SystemMode mode) = 0;
  virtual ~ISystemModeClient() = default;
};

// The system-mode registration.
class ISystemModeServer {
public:
  virtual void answerSystemModeRequest() = 0;
  virtual ~ISystemModeServer() = default;
};

class IBrunSession {
public:
  // The registration, or an empty pointer when refused.
  virtual std::shared_ptr<ISystemModeServer> registerSystemModeClient(std::shared_ptr<ISystemModeClient> client) = 0;
  virtual void closeSession() = 0;
  virtual ~IBrunSession() = default;
};

class IBrunManager {
public:
  // The manager, or an empty pointer when it is not available.
  static std::shared_ptr<IBrunManager> Connect();

  // A session, or an empty pointer when refused.
  virtual std::shared_ptr<IBrunSession> openSession(const std::string& clientName) = 0;
  virtual ~IBrunManager() = default;
};

}  // namespace brundi

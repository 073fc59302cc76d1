/*
 * Acts as the factory for a registered client: ITovi::registerClient returns a session, and its
 * getters hand out the individual servers as shared pointers. Where a getter takes a client, that
 * callback object is supplied along with the request for the server.
 */
#pragma once
// A client's session with the central server and the maintenance counters.

#include <cstdint>
#include <memory>

#include "tovi/machine.h"
#include "tovi/printer.h"
#include "tovi/scanner.h"

namespace tovi {

class IMaintenanceCounterServer {
public:
  // The unit is a plain integer here, not the Units enumeration that ISerial::resetSerial takes.
  // Unit and counter together select the value, in the same order as in the setter.
  virtual std::int32_t getMaintenanceCounter(std::int32_t unit, std::int32_t counter) = 0;
  virtual void setMaintenanceCounter(std::int32_t unit, std::int32_t counter, std::int32_t value) = 0;
  virtual ~IMaintenanceCounterServer() = default;
};

// Servers that exist in the interface but not in this system.
class IServiceServer {
public:
  virtual ~IServiceServer() = default;
};

class IOmappServer {
public:
  virtual ~IOmappServer() = default;
};

class IServerSession {
public:
  virtual void releaseServers() = 0;
  virtual std::shared_ptr<ISwdlServer> getSwdlServer(std::shared_ptr<ISwdlClient> client) = 0;
  virtual std::shared_ptr<ISerial> getSerial() = 0;
  // Takes no client; one is passed later, to requestCalibration or subscribeCalibrationState on
  // the returned object.
  virtual std::shared_ptr<IColorCalibration> getColorCalibration() = 0;
  virtual std::shared_ptr<IEiServer> getEiServer(std::int32_t reserved) = 0;
  virtual std::shared_ptr<IEngineBackupServer> getEngineBackupServer(std::shared_ptr<IEngineBackupClient> client) = 0;
  virtual std::shared_ptr<IPrinterStatusServer> getPrinterStatus(std::shared_ptr<IPrinterStatusClient> client) = 0;
  virtual std::shared_ptr<IScannerStatusServer> getScannerStatus(std::shared_ptr<IScannerStatusClient> client) = 0;
  virtual std::shared_ptr<IServiceServer> getServiceServer() = 0;
  virtual std::shared_ptr<IMaintenanceCounterServer> getMaintenanceCounterServer() = 0;
  virtual void setOfflineModulesToAbsent() = 0;
  virtual std::shared_ptr<IOmappServer> getOmappServer() = 0;
  virtual void subscribeEngineSessionIdentifier(std::shared_ptr<IEngineSessionIdentifierClient> client) = 0;
  virtual ~IServerSession() = default;
};

}  // namespace tovi

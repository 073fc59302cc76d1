#pragma once
// The central device-management server. A module publishes its one server
// with RegisterServer; clients find it with GetServer, register under a name
// and receive a session of their own.

#include <cstdint>
#include <memory>
#include <string>

#include "tovi/counters.h"
#include "tovi/session.h"
#include "tovi/settings.h"
#include "tovi/siblings.h"

namespace tovi {

class ITovi {
public:
  static void RegisterServer(std::shared_ptr<ITovi> server);
  static void UnregisterServer();
  // The server registered now, or an empty pointer.
  static std::shared_ptr<ITovi> GetServer();

  // Each getter's argument is part of the interface and carries no meaning.
  virtual std::shared_ptr<ISettings> getSettingsServer(std::int32_t reserved) = 0;
  virtual std::shared_ptr<IServerSession> registerClient(const std::string& name) = 0;
  virtual std::shared_ptr<tovitray::ITrayServer> getTrayServer(std::int32_t reserved) = 0;
  virtual std::shared_ptr<toviprintererror::IPrinterErrorServer> getPrinterErrorServer(std::int32_t reserved) = 0;
  virtual std::shared_ptr<toviscannererror::IScannerErrorServer> getScannerErrorServer(std::int32_t reserved) = 0;
  virtual std::shared_ptr<ICounterServer> getPrinterBillingCounterServer(std::int32_t reserved) = 0;
  virtual std::shared_ptr<ICounterServer> getScannerBillingCounterServer(std::int32_t reserved) = 0;
  virtual std::shared_ptr<toviwaitinfo::IWaitInfoServer> getWaitInfoServer(std::int32_t reserved) = 0;
  virtual std::shared_ptr<tovicolorcalibration::IColorCalibrationServer> getColorCalibrationServer(
      std::int32_t reserved) = 0;
  virtual std::shared_ptr<toviconsumableblacklist::IConsumableBlacklistServer> getConsumableBlacklistServer(
      std::int32_t reserved) = 0;
  virtual ~ITovi() = default;
};

}  // namespace tovi

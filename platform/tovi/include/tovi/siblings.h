#pragma once
// The sibling device-management libraries. Each publishes one server object;
// Connect() returns it, or an empty pointer when the library has none. Its
// first operation hands out the library's actual server.

#include <memory>

#include "tovi/counters.h"

namespace tovitray {
class ITrayServer {
public:
  virtual ~ITrayServer() = default;
};
class IServer {
public:
  static std::shared_ptr<IServer> Connect();
  virtual std::shared_ptr<ITrayServer> getServer() = 0;
  virtual ~IServer() = default;
};
}  // namespace tovitray

namespace toviprintererror {
class IPrinterErrorServer {
public:
  virtual ~IPrinterErrorServer() = default;
};
class IServer {
public:
  static std::shared_ptr<IServer> Connect();
  virtual std::shared_ptr<IPrinterErrorServer> getServer() = 0;
  virtual ~IServer() = default;
};
}  // namespace toviprintererror

namespace toviscannererror {
class IScannerErrorServer {
public:
  virtual ~IScannerErrorServer() = default;
};
class IServer {
public:
  static std::shared_ptr<IServer> Connect();
  virtual std::shared_ptr<IScannerErrorServer> getServer() = 0;
  virtual ~IServer() = default;
};
}  // namespace toviscannererror

namespace toviwaitinfo {
class IWaitInfoServer {
public:
  virtual ~IWaitInfoServer() = default;
};
class IServer {
public:
  static std::shared_ptr<IServer> Connect();
  virtual std::shared_ptr<IWaitInfoServer> getServer() = 0;
  virtual ~IServer() = default;
};
}  // namespace toviwaitinfo

namespace tovicolorcalibration {
class IColorCalibrationServer {
public:
  virtual ~IColorCalibrationServer() = default;
};
class IServer {
public:
  static std::shared_ptr<IServer> Connect();
  virtual std::shared_ptr<IColorCalibrationServer> getServer() = 0;
  virtual ~IServer() = default;
};
}  // namespace tovicolorcalibration

namespace toviconsumableblacklist {
class IConsumableBlacklistServer {
public:
  virtual ~IConsumableBlacklistServer() = default;
};
class IServer {
public:
  static std::shared_ptr<IServer> Connect();
  virtual std::shared_ptr<IConsumableBlacklistServer> getServer() = 0;
  virtual ~IServer() = default;
};
}  // namespace toviconsumableblacklist

// The two billing-counter libraries also take a server from whoever provides
// the billing counters: RegisterServer publishes it, Connect returns it.
namespace toviprinterbillingcounter {
class IServer {
public:
  static void RegisterServer(std::shared_ptr<IServer> server);
  static void UnregisterServer();
  static std::shared_ptr<IServer> Connect();
  virtual std::shared_ptr<tovi::ICounterServer> getCounterServer() = 0;
  virtual ~IServer() = default;
};
}  // namespace toviprinterbillingcounter

namespace toviscannerbillingcounter {
class IServer {
public:
  static void RegisterServer(std::shared_ptr<IServer> server);
  static void UnregisterServer();
  static std::shared_ptr<IServer> Connect();
  virtual std::shared_ptr<tovi::ICounterServer> getCounterServer() = 0;
  virtual ~IServer() = default;
};
}  // namespace toviscannerbillingcounter

#pragma once
// A central server for tests that need one registered with Tovi but not the
// module's: each getter hands out the server a test put in its field (null
// until then), getSettingsServer counts its calls, and a test may give an
// action to run when the server is destroyed.
//
// Threads: a test sets the fields before the server is shared; the getters
// only read them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "tovi/ITovi.h"

namespace tovitest {

class FakeTovi : public tovi::ITovi {
public:
  FakeTovi() = default;
  explicit FakeTovi(std::function<void()> onDestroy) : mOnDestroy(std::move(onDestroy)) {}
  ~FakeTovi() override {
    if (mOnDestroy) mOnDestroy();
  }
  FakeTovi(const FakeTovi&) = delete;
  FakeTovi& operator=(const FakeTovi&) = delete;

  std::shared_ptr<tovi::ISettings> getSettingsServer(std::int32_t) override {
    ++settingsServersHandedOut;
    return settings;
  }
  std::shared_ptr<tovi::IServerSession> registerClient(const std::string&) override { return session; }
  std::shared_ptr<tovitray::ITrayServer> getTrayServer(std::int32_t) override { return tray; }
  std::shared_ptr<toviprintererror::IPrinterErrorServer> getPrinterErrorServer(std::int32_t) override {
    return printerError;
  }
  std::shared_ptr<toviscannererror::IScannerErrorServer> getScannerErrorServer(std::int32_t) override {
    return scannerError;
  }
  std::shared_ptr<tovi::ICounterServer> getPrinterBillingCounterServer(std::int32_t) override {
    return printerCounters;
  }
  std::shared_ptr<tovi::ICounterServer> getScannerBillingCounterServer(std::int32_t) override {
    return scannerCounters;
  }
  std::shared_ptr<toviwaitinfo::IWaitInfoServer> getWaitInfoServer(std::int32_t) override { return waitInfo; }
  std::shared_ptr<tovicolorcalibration::IColorCalibrationServer> getColorCalibrationServer(std::int32_t) override {
    return colorCalibration;
  }
  std::shared_ptr<toviconsumableblacklist::IConsumableBlacklistServer> getConsumableBlacklistServer(
      std::int32_t) override {
    return consumableBlacklist;
  }

  // What the getters hand out.
  std::shared_ptr<tovi::ISettings> settings;
  std::shared_ptr<tovi::IServerSession> session;
  std::shared_ptr<tovitray::ITrayServer> tray;
  std::shared_ptr<toviprintererror::IPrinterErrorServer> printerError;
  std::shared_ptr<toviscannererror::IScannerErrorServer> scannerError;
  std::shared_ptr<tovi::ICounterServer> printerCounters;
  std::shared_ptr<tovi::ICounterServer> scannerCounters;
  std::shared_ptr<toviwaitinfo::IWaitInfoServer> waitInfo;
  std::shared_ptr<tovicolorcalibration::IColorCalibrationServer> colorCalibration;
  std::shared_ptr<toviconsumableblacklist::IConsumableBlacklistServer> consumableBlacklist;

  int settingsServersHandedOut = 0;

private:
  std::function<void()> mOnDestroy;
};

}  // namespace tovitest

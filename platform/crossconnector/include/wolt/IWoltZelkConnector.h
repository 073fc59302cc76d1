#pragma once
// The cross connector: module status and finishing values of the printer's
// modules. One connector exists for the printer and one for the scanner;
// either may be missing.
//
// Threads: any thread may call; observers are called on the connector's own
// thread until their unregistration returns.

#include <cstdint>
#include <memory>
#include <string>

#include "tovi/types.h"

namespace wolt {

class IWoltZelkConnector {
public:
  // Implemented by the printer status server; the connector never deletes an
  // observer through this interface.
  class IZelkWoltObserver {
  public:
    virtual void moduleOfflineChanged(const std::string& name, bool offline) = 0;
    virtual void crossFinishingNamedValueChanged(std::string name, std::int32_t value) = 0;
    virtual void crossOutputLocationStatusChanged(std::string name, const tovi::OutputLocationStatus& status) = 0;
    virtual void crossConsumableStateChanged(const std::string& name, std::int32_t value,
                                             tovi::ConsumableStateInfo state) = 0;
    virtual void crossFinishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                                      tovi::ConsumableStateInfo state) = 0;
    virtual void crossWasteContainerChanged(tovi::WasteContainerDetails details) = 0;
    virtual void crossWarmUpTimeChanged(std::int32_t warmUpTime) = 0;
    virtual void dfdValueAChanged(std::int32_t value) = 0;
    virtual void dfdValueBChanged(std::int32_t value) = 0;
    virtual void finishingValueAChanged(std::int32_t value) = 0;
    virtual void finishingValueBChanged(std::int32_t value) = 0;
    virtual void dfdValueCChanged(std::int32_t value) = 0;
    virtual void crossPrinterValuesChanged(std::int32_t a, std::int32_t b, std::int32_t c) = 0;

  protected:
    ~IZelkWoltObserver() = default;
  };

  virtual void connect() = 0;
  virtual void setOfflineModulesToAbsent() = 0;
  virtual void ejectStack(std::string stack) = 0;
  virtual void crossRequestA(std::int32_t value) = 0;
  virtual void crossRequestB(std::int32_t value) = 0;
  virtual void registerObserver(std::shared_ptr<IZelkWoltObserver> observer) = 0;
  virtual void unregisterObserver(std::shared_ptr<IZelkWoltObserver> observer) = 0;
  virtual ~IWoltZelkConnector() = default;
};

class WOLTConnector {
public:
  // The printer's and the scanner's connector; either may be empty.
  static std::shared_ptr<IWoltZelkConnector> GetPrinterWoltZelkConnector();
  static std::shared_ptr<IWoltZelkConnector> GetScannerWoltZelkConnector();
};

}  // namespace wolt

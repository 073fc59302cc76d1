/*
 * Declares the printer side as abstract interfaces in which requests go to server objects and
 * changes come back through client objects. IPrinterStatusServer is the entry point: the session
 * returns it in exchange for an IPrinterStatusClient, and it hands out the finishing, consumable
 * and cleaning servers. The finishing and cleaning clients are supplied when their server is
 * fetched, the DFD client through a separate subscription.
 */
#pragma once
// Printer status, finishing, consumables, cleaning and DFD settings: servers
// and the clients they call.

#include <cstdint>
#include <memory>
#include <string>

#include "tovi/types.h"

namespace tovi {

// Every callback is pure virtual, so a concrete client has to define them all, even for changes it
// ignores. Adding one here stops existing implementations from being instantiated until they
// define it too.
class IPrinterStatusClient {
public:
  virtual void printEngineStateChanged(const PrintEngineStateInfo& info) = 0;
  virtual void printerValueAChanged(std::int32_t value) = 0;
  virtual void moduleStatusChanged(const ModuleStatus& status) = 0;
  virtual void printerValueBChanged(std::int32_t value) = 0;
  virtual void maintenanceRequired(const MaintenanceRequiredType& type) = 0;
  virtual void consumableStateChanged(const std::string& name, std::int32_t value,
                                      const ConsumableStateInfo& state) = 0;
  virtual void printerValueCChanged(std::int32_t value) = 0;
  virtual void printerValueDChanged(std::int32_t value) = 0;
  virtual void generalInfoChanged(const GeneralInfo& info) = 0;
  virtual void printerValueEChanged(std::int32_t value) = 0;
  // Delivers three values in one call, so a receiver gets them as a set. They share one type, and
  // only their position tells them apart.
  virtual void crossPrinterValuesChanged(std::int32_t a, std::int32_t b, std::int32_t c) = 0;
  virtual ~IPrinterStatusClient() = default;
};

class IDfdSettingsClient {
public:
  virtual void dfdValueAChanged(std::int32_t value) = 0;
  virtual void dfdValueBChanged(std::int32_t value) = 0;
  virtual void dfdValueCChanged(std::int32_t value) = 0;
  virtual ~IDfdSettingsClient() = default;
};

class IFinishingClient {
public:
  virtual void outputLocationStatusChanged(const std::string& name, const OutputLocationStatus& status) = 0;
  // Has the same parameters as IPrinterStatusClient::consumableStateChanged but a different name,
  // so one class can implement both interfaces and still tell the two sources apart; with equal
  // names a single override would serve both.
  virtual void finishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                               const ConsumableStateInfo& state) = 0;
  virtual void wasteContainerChanged(const WasteContainerDetails& details) = 0;
  virtual void stackerStateChanged(std::int32_t value) = 0;
  virtual void finishingValueAChanged(std::int32_t value) = 0;
  virtual void finishingValueBChanged(std::int32_t value) = 0;
  virtual void finishingValueCChanged(std::int32_t value) = 0;
  virtual void finishingValueDChanged(std::int32_t value) = 0;
  virtual void finishingNamedValueChanged(const std::string& name, std::int32_t value) = 0;
  virtual void finishingFlagChanged(bool flag) = 0;
  virtual ~IFinishingClient() = default;
};

class IFinishingServer {
public:
  // Has no matching getter, unlike the fill height and fill level below, so the value cannot be
  // read back through this interface.
  virtual void keepGlueWarm(std::int32_t value) = 0;
  virtual void setMaxStackerFillHeight(std::int32_t height) = 0;
  virtual std::int32_t getMaxStackerFillHeight() = 0;
  virtual void setMinFillLevel(std::int32_t level) = 0;
  virtual std::int32_t getMinFillLevel() = 0;
  virtual void ejectStack(const std::string& stack) = 0;
  virtual ~IFinishingServer() = default;
};

class IConsumableClient {
public:
  virtual void tonerBottleCoverOpened(bool opened) = 0;
  virtual ~IConsumableClient() = default;
};

class IConsumableServer {
public:
  // The client comes with this call and not with getConsumableServer, which takes none; the answer
  // arrives through its tonerBottleCoverOpened.
  virtual void openTonerBottleCover(std::int32_t value, std::shared_ptr<IConsumableClient> client) = 0;
  virtual void resetWasteTonerCounter() = 0;
  virtual ~IConsumableServer() = default;
};

class ICleaningClient {
public:
  virtual void cleaningValueAChanged(std::int32_t value) = 0;
  virtual void cleaningValueBChanged(std::int32_t value) = 0;
  virtual ~ICleaningClient() = default;
};

class ICleaningServer {
public:
  virtual void setCleaningLevel(CleanMode mode) = 0;
  virtual CleanMode getCleaningLevel() = 0;
  // Starting and stopping return nothing, and the interface has no query for a running series, so
  // a caller that needs to know must keep track itself.
  virtual void startWhiteSheetsSeries() = 0;
  virtual void stopWhiteSheetsSeries() = 0;
  virtual ~ICleaningServer() = default;
};

class IPrinterStatusServer {
public:
  virtual std::shared_ptr<IFinishingServer> getFinishingServer(std::shared_ptr<IFinishingClient> client) = 0;
  virtual std::shared_ptr<IConsumableServer> getConsumableServer() = 0;
  virtual std::shared_ptr<ICleaningServer> getCleaningServer(std::shared_ptr<ICleaningClient> client) = 0;
  virtual void printerRequestA() = 0;
  virtual void crossRequestA(std::int32_t value) = 0;
  virtual void crossRequestB(std::int32_t value) = 0;
  virtual void printerRequestB(std::int32_t value) = 0;
  virtual void printerRequestC() = 0;
  virtual void printerRequestD() = 0;
  virtual void flushEngineLogging() = 0;
  virtual void setGeneralInfo(const GeneralInfo& info) = 0;
  virtual void printerRequestE() = 0;
  virtual void subscribeDfdSettings(std::shared_ptr<IDfdSettingsClient> client) = 0;
  // Part and state are both plain 32-bit integers, so the compiler cannot notice a swapped pair.
  virtual void setPartState(std::int32_t part, std::int32_t state) = 0;
  virtual ~IPrinterStatusServer() = default;
};

}  // namespace tovi
